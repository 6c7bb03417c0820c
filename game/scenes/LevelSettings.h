// Everything a designer tunes about the mining level's layout, read from its data file: the mine
// every level template starts from, the ground, the camera, the avatar, the crowd's spawn and
// agents, the selling area and the starting money. What the upgrades raise (the machine count,
// their speeds, the inventory's capacity) starts from the upgrades' file instead.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "game/assets/AssetReader.h"
#include "game/mine/MineSettings.h"

namespace game {

struct LevelSettings {
    // The shipped first level, under the asset folder.
    static constexpr const char* kAssetName = "level.json";

    MineSettings mine;
    float groundSize = 120;  // edge of the square ground, world units. [> 0]

    float cameraFieldOfView = 50;  // vertical, degrees. [10 to 120]
    float cameraPitch = 55;        // degrees below the horizon. [10 to 90]
    float cameraDistance = 22;     // from the target point, world units. [> 0]
    engine::Vector3 cameraTarget{0, 0, -14};
    float panSensitivity = 10;
    float panHeightFactor = 1;  // how much a vertical drag pans, relative to a horizontal one
    float panSquareLimit = 60;  // the target point stays within this many units of the centre

    engine::Vector3 avatarPosition{6, 0, -24};  // on the playing field
    // The avatar's walking pace at full joystick deflection, units per second: about twice a
    // machine's, so a player can follow it. [0.1 to 100]
    float avatarWalkSpeed = 7;
    // How quickly the avatar gains and loses its pace: its body's linear drag, 1/s (about
    // 3 / drag seconds to full pace and to a stop). [0.1 to 20]
    float avatarDrag = 12;
    // The avatar's playing field is the ground less this many units along each edge, so it
    // always stands on the ground, clear of its edge. [0, less than half groundSize]
    float avatarFieldMargin = 2;

    engine::Vector3 crowdSpawn{0, 0, -22};
    // The machines' navigation agents.
    float machineAgentRadius = 0.55f;  // kept clear of the others, world units. [0.05 to 5]
    float machineAcceleration = 40;    // units per second squared. [0.1 to 1000]
    float machineAngularSpeed = 720;   // turning toward where they go, degrees per second. [1 to 10000]

    engine::Vector3 sellingAreaPosition{0, 0, -27};
    float sellingAreaSize = 6;  // edge of the square selling pad. [> 0]

    int startingMoney = 0;

    // The machines spawn at up to this many world units from crowdSpawn.
    static constexpr float kCrowdSpawnRadius = 1.5f;
    // Room kept, in world units, between the mine's stone (centred on the world origin) and what
    // must start outside it: the crowd's spawn area, the selling pad and the avatar. More than the
    // widest body, so nothing starts touching stone, walled in or on a pad under the blocks.
    static constexpr float kMineClearance = 1.0f;

    // Something that must start outside the mine but lies in `mine`'s stone: the level file's
    // field that places it and what is wrong, in words.
    struct MineOverlap {
        const char* section;
        const char* field;
        std::string message;
    };
    // The first overlap of `mine` with the spawn area, the selling pad or the avatar's start, or
    // nothing when the mine leaves them all clear.
    std::optional<MineOverlap> FindMineOverlap(const MineSettings& mine) const;

    // The avatar's playing field reaches this far from the centre along x and along z.
    float FieldHalfExtent() const { return groundSize / 2 - avatarFieldMargin; }

    // Reads the level object at the root of a level file. Missing optional fields keep their
    // defaults; problems are recorded in the reader, naming the field. A layout whose spawn area,
    // selling pad or avatar start lies within kMineClearance of the mine is refused on that
    // field (the crowd would start in the stone, or the pad sit under it).
    static LevelSettings Read(const AssetReader::Field& root);
    // Reads `file`. Returns the first problem (naming the file and the field), or nothing when
    // `settings` was filled.
    static std::optional<AssetError> Load(const std::filesystem::path& file, LevelSettings& settings);
};

}  // namespace game
