// Each mine scene's environment, built into the level: the environment manager with one object per
// environment (the current one active), the tint its stone takes, and the low-poly props around
// the playing field. The level scene builder makes one call and hands the returned colours to its
// ground and camera:
//
//     const EnvironmentLook look = Environment::Build(EnvironmentKind::DESERT, content);
//
// Props are scenery only: no colliders, on the default layer (neither the ground the navigation
// bakes nor the blocks' layer the machines' rays see), outside the mine and the ring the machines
// dig it from, clear of the selling pad, the crowd's spawn area, the avatar's start and the lanes
// from the mine to them; a few of each kind where the level's camera frames them at the start.
// Their layout follows the environment's seed alone (never the run's random source), so every run
// of a level looks the same.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/scenes/EnvironmentSettings.h"

namespace game {

class EnvironmentManager;
struct LevelContent;
struct LevelSettings;

// What the level scene takes from the environment.
struct EnvironmentLook {
    EnvironmentKind kind = EnvironmentKind::GRASSCLIFF;
    engine::Color groundColor;  // the ground's colour
    engine::Color skyColor;     // the camera's background
    // Already in the scene (EnvironmentBlockTint), so the mines the level loader builds take it.
    BlockTint blockTint;
    EnvironmentManager* manager = nullptr;
};

// The ground the level keeps for play, in world units on the ground plane (x, z): the mine with
// the ring its machines stand in to dig the outer blocks, the selling pad, the crowd's spawn
// area, the avatar's start, and the lanes from the mine's centre to each of those three.
struct PlayingField {
    // Room around the avatar's start, world units.
    static constexpr float kAvatarRoom = 0.5f;

    float mineRadius = 0;
    engine::Vector2 padCentre;
    float padHalfSize = 0;
    engine::Vector2 spawn;
    float spawnRadius = 0;
    engine::Vector2 avatar;
    float avatarRadius = kAvatarRoom;
    float groundHalfSize = 0;

    static PlayingField Of(const LevelSettings& level);
    // How far `p` lies outside the field; negative inside.
    float DistanceOutside(engine::Vector2 p) const;
};

// One prop as placed: on the ground at `position`, its footprint within `radius` of it.
struct PlacedProp {
    PropShape shape = PropShape::Rock;
    engine::Vector3 position;
    float radius = 0;
    float height = 0;
    float yaw = 0;  // degrees
    engine::Color color;
    uint32_t seed = 0;    // of its own shape's details
    bool inView = false;  // placed within the start frame
};

class Environment {
  public:
    Environment() = delete;

    // The portrait reference frame the start view is worked out for (width / height).
    static constexpr float kReferenceAspect = 1080.0f / 1920.0f;
    // Props meant for the start frame keep off its bottom and top share, which the upgrade cards
    // and the counters cover.
    static constexpr float kViewBottomShare = 0.12f;
    static constexpr float kViewTopShare = 0.12f;
    // Draws of a place before a prop is given up.
    static constexpr int kPlaceAttempts = 400;

    // The environment of a mine scene by its name, or none for another scene.
    static std::optional<EnvironmentKind> KindOfScene(std::string_view sceneName);
    static std::string_view SceneOf(EnvironmentKind kind);

    // Builds `kind`'s environment into the scene being built, with `content`'s environments and
    // level layout. Returns the colours the ground and the camera take.
    static EnvironmentLook Build(EnvironmentKind kind, const LevelContent& content);
    static EnvironmentLook Build(EnvironmentKind kind, const EnvironmentSettings& environments,
                                 const LevelSettings& level);

    // Where `environment`'s props go on `level`'s layout: those meant for the start frame first,
    // then the others. A prop that finds no room in kPlaceAttempts draws is left out, with a
    // "[WARNING]".
    static std::vector<PlacedProp> Place(const EnvironmentLookSettings& environment,
                                         const LevelSettings& level);

    // The ground seen by the level's camera at its start in the portrait frame, between the bottom
    // and top shares kept for the interface: corners bottom-left, bottom-right, top-right,
    // top-left, as (x, z).
    static std::array<engine::Vector2, 4> StartView(const LevelSettings& level);
    // Whether `p` lies within `view` grown by `margin`.
    static bool InView(const std::array<engine::Vector2, 4>& view, engine::Vector2 p, float margin = 0);
};

}  // namespace game
