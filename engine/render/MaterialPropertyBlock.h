// Per-renderer overrides of material properties: a renderer draws with its shared material but
// these values in place of the material's own, so one material serves thousands of objects that
// each flash, tint or grey out on their own.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class MaterialPropertyBlock {
  public:
    void SetColor(std::string_view name, Color value);
    void SetFloat(std::string_view name, float value);
    // The value set under `name`, or transparent black / 0 when none is.
    Color GetColor(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool HasColor(std::string_view name) const;
    bool HasFloat(std::string_view name) const;

    void Clear();
    bool isEmpty() const { return colors_.empty() && floats_.empty(); }

    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }
    const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

  private:
    // A block holds a handful of values: a flat list beats a map.
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace engine
