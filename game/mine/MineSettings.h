// One record of everything a stone mine is generated from (its rings, its blocks' life and look),
// read from a designer's data file, so a level can carry its own mine without code.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/assets/AssetReader.h"

namespace game {

// A look a block may take; the generator spreads the variants over the mine.
struct StoneBlockVariant {
    std::string name = "StoneBlock";
    engine::Color color = engine::Color(0x8C / 255.0f, 0x7B / 255.0f, 0x6B / 255.0f);
};

struct MineSettings {
    // The data file the game's mine is read from, under the asset folder.
    static constexpr const char* kAssetName = "level.json";

    // Defaults: the mine of the first sub-level.
    float initialRadiusDistance = 6;  // world units from the centre to the innermost ring. [>= 0]
    int generatedLayerCount = 3;      // rings. [>= 1]
    float stoneSize = 1;              // edge of a block, world units. [> 0]
    float rowSpacing = 0;             // gap between rings, world units. [>= 0]
    int blockLifeStrength = 5;        // drill hits a block takes. [>= 1]
    int fracturePiecesPerSide = 2;    // the worn block's model is this many cubes a side. [2 to 5]
    float faceShading = 0.04f;        // per-face shading of a block, as a fraction. [0 to 1]
    std::vector<StoneBlockVariant> variants = {StoneBlockVariant{}};

    // Each variant becomes a block template and a material of its own, so a mine lists only a
    // handful; a file listing more is refused.
    static constexpr size_t kMaxVariants = 64;

    // How far from the mine's centre its stone reaches, in world units: the outer corners of the
    // outermost ring's blocks. Everything closer, the ground enclosed by the innermost ring
    // included, belongs to the mine.
    double OuterReach() const;

    // Reads the object `key` of `parent` (the "mine" of the level file's root, or of a level
    // template); missing optional fields keep their defaults. Problems are recorded in the
    // reader, naming the field.
    static MineSettings Read(const AssetReader::Field& parent, std::string_view key = "mine");
    // The same over `base`: a field left out keeps the base's value, the variants included, so a
    // level template names only what makes its mine its own.
    static MineSettings Read(const AssetReader::Field& parent, std::string_view key,
                             const MineSettings& base);
    // Reads `file`, whose root holds a "mine" object. Returns the first problem (naming the file
    // and the field), or nothing when `settings` was filled.
    static std::optional<AssetError> Load(const std::filesystem::path& file, MineSettings& settings);

  private:
    static MineSettings ReadOver(const AssetReader::Field& parent, std::string_view key,
                                 const MineSettings* base);
};

}  // namespace game
