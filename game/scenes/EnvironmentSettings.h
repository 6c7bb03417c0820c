// The look of each mine scene's environment, read from a designer's data file: the ground, the sky
// behind the world, how the mine's stone is tinted, and the low-poly props dotted around the
// playing field (their shapes, counts, sizes, colours and the ring they are placed in).
//
//     "desert": { "groundColor": "#E8C170", "skyColor": "#F6D9A8",
//                 "blockTint": { "color": "#C9A36B", "amount": 0.2 },
//                 "placement": { "seed": 2, "clearance": 0.4, "ringWidth": 9, "spacing": 0.3 },
//                 "props": [ { "shape": "cactus", "count": 8, "inView": 2, "radius": [0.5, 0.8],
//                              "height": [1.4, 2.4], "colors": ["#4E9A4A"] }, … ] }
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/assets/AssetReader.h"

namespace game {

// The mine scenes' environments, in the catalogue's order.
enum class EnvironmentKind { GRASSCLIFF = 0, DESERT = 1, ICE = 2 };
inline constexpr std::array kEnvironmentKinds{EnvironmentKind::GRASSCLIFF, EnvironmentKind::DESERT,
                                              EnvironmentKind::ICE};

// The low-poly shapes a prop may take.
enum class PropShape { Rock, Bush, Cactus, Dune, Shard, Drift };

// How the mine's stone takes on its environment: each block variant's colour moved `amount` of
// the way toward `color`, so the variants keep their differences, only scaled by 1 - amount.
struct BlockTint {
    engine::Color color = engine::Color(0x8C / 255.0f, 0x7B / 255.0f, 0x6B / 255.0f);
    float amount = 0;  // 0 keeps the stone's own colour. [0 to kMaxAmount]

    static constexpr float kMaxAmount = 0.5f;
    engine::Color Apply(engine::Color stone) const;
};

// One kind of prop of an environment.
struct PropGroup {
    static constexpr int kMaxCount = 64;
    static constexpr size_t kMaxColors = 8;

    PropShape shape = PropShape::Rock;
    int count = 0;   // props of this kind. [0 to kMaxCount]
    int inView = 0;  // of them, placed where the level's camera frames them at the start. [0 to count]
    // The footprint's radius, world units: nothing of a prop reaches further from its centre
    // along the ground. Drawn for each prop from [min, max]. [0.1 to 10]
    float radiusMin = 0.5f, radiusMax = 0.5f;
    float heightMin = 0.5f, heightMax = 0.5f;  // world units. [0.05 to 20]
    std::vector<engine::Color> colors;         // each prop takes one. [1 to kMaxColors]
};

struct EnvironmentLookSettings {
    EnvironmentKind kind = EnvironmentKind::GRASSCLIFF;
    engine::Color groundColor = engine::Color::FromHex("#6DBE45");
    engine::Color skyColor = engine::Color::FromHex("#9FD8F0");
    BlockTint blockTint;
    // Placement: the same seed lays the props out the same way in every run.
    uint32_t seed = 1;
    float clearance = 0.5f;  // kept between a prop and the playing field, world units. [0 to 20]
    float ringWidth = 8;     // props lie at most this far beyond the playing field, world units. [1 to 200]
    float spacing = 0.3f;    // kept between two props' footprints, world units. [0 to 10]
    std::vector<PropGroup> props;
};

struct EnvironmentSettings {
    static constexpr const char* kAssetName = "environments.json";

    // The file's key of each environment.
    static std::string_view KeyOf(EnvironmentKind kind);

    // Indexed by EnvironmentKind. Before a file is read each has its ground colour and no props.
    std::array<EnvironmentLookSettings, 3> environments = Defaults();

    const EnvironmentLookSettings& Of(EnvironmentKind kind) const {
        return environments[static_cast<size_t>(kind)];
    }

    // Reads the three environments at the root of an environments file; every one must be there.
    // Problems are recorded in the reader, naming the field.
    static EnvironmentSettings Read(const AssetReader::Field& root);
    // Reads `file`. Returns the first problem (naming the file and the field), or nothing when
    // `settings` was filled.
    static std::optional<AssetError> Load(const std::filesystem::path& file, EnvironmentSettings& settings);

  private:
    static std::array<EnvironmentLookSettings, 3> Defaults();
};

}  // namespace game
