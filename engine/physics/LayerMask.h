// Physics layers: the 32 numbered layers a game object can be on, the names a scene gives them, and
// masks (one bit per layer) that select the layers a query or a collision looks at.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A mask with every layer set; the default of every query.
inline constexpr int kAllLayers = ~0;

class LayerMask {
  public:
    static constexpr int kLayerCount = 32;

    constexpr LayerMask() = default;
    // A mask reads as its bits and is built from them, so fields and queries can mix the two.
    constexpr LayerMask(int bits) : value_(bits) {}
    constexpr operator int() const { return value_; }
    constexpr int value() const { return value_; }
    void setValue(int bits) { value_ = bits; }

    // The layer named `name`, or -1 when no layer has that name (the lowest layer wins when several do).
    static int NameToLayer(std::string_view name);
    // The name of `layer`; empty when it has none or is outside 0 to 31.
    static std::string LayerToName(int layer);
    // The mask of the named layers. Unknown names add nothing and are reported with a warning.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    // Names a layer (an empty name clears it). Scenes call this as they are built; layer 0 starts as
    // "Default" and the others unnamed.
    static void SetLayerName(int layer, std::string name);
    // Back to the starting names; for tests and scene unloading.
    static void ResetLayerNames();

    // True when `layer` (0 to 31) is set in `mask`; false for layers outside that range.
    static constexpr bool HasLayer(int mask, int layer) {
        return layer >= 0 && layer < kLayerCount && (static_cast<unsigned>(mask) >> layer & 1u) != 0;
    }
    // The mask of one layer; 0 for layers outside 0 to 31.
    static constexpr int MaskOf(int layer) {
        return layer >= 0 && layer < kLayerCount ? static_cast<int>(1u << layer) : 0;
    }

  private:
    int value_ = 0;
};

}  // namespace engine
