/*
 * Turns a level file into checked layout settings. Loading opens the file through a reader, fills
 * a fresh settings object field by field over the built-in defaults, and hands it over only if the
 * reader recorded no problem. Limits that involve several fields, such as the avatar inside its
 * playing field or the mine clear of the spawn area, pad and avatar, are tested once the values
 * they depend on have been read. The mine test is separate from the reading, so it can also be run
 * against another mine.
 */
#include "game/scenes/LevelSettings.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

namespace game {

namespace {
// Upper bound for the ground's size, the camera's distance, the pan limit and the field margin.
constexpr float kFar = 10000;

// Distance on the ground from the mine's centre to `point`.
double GroundDistance(const engine::Vector3& point) {
    return std::hypot(static_cast<double>(point.x), static_cast<double>(point.z));
}

// Keeps four significant digits, so 23.456 appears in a message as 23.46.
std::string Number(double value) {
    std::ostringstream text;
    text << std::setprecision(4) << value;
    return text.str();
}

}  // namespace

// Checks in a fixed order and reports only the first hit. The section and field names returned
// must match the keys Read uses, since Read looks them up again to place the failure.
std::optional<LevelSettings::MineOverlap> LevelSettings::FindMineOverlap(const MineSettings& mine) const {
    const double reach = mine.OuterReach() + kMineClearance;
    const std::string within = "within " + Number(kMineClearance) +
                               " unit of the mine, whose stone reaches " + Number(mine.OuterReach()) +
                               " units from the centre (" + std::to_string(mine.generatedLayerCount) +
                               " layers from radius " + Number(mine.initialRadiusDistance) + ")";
    // Measures from the edge of the spawn circle nearest the mine: the default spawn is 22 units
    // out, less 1.5 gives 20.5, so a mine reaching beyond 19.5 is refused. Exactly touching the
    // clearance passes.
    if (GroundDistance(crowdSpawn) - kCrowdSpawnRadius < reach)
        return MineOverlap{
            "crowd", "spawn",
            "puts the machines' spawn area (" + Number(kCrowdSpawnRadius) + " units around it) " + within};
    // The pad is a square along the world axes: its point nearest the centre.
    const double half = 0.5 * static_cast<double>(sellingAreaSize);
    // Clamps to 0 on an axis where the pad spans the centre. The default pad at x 0, z -27 with
    // half 3 gives 0 and 24, hence a distance of 24.
    const auto nearest = [half](float centre) {
        return std::max(0.0, std::fabs(static_cast<double>(centre)) - half);
    };
    if (std::hypot(nearest(sellingAreaPosition.x), nearest(sellingAreaPosition.z)) < reach)
        return MineOverlap{"sellingArea", "position",
                           "puts the selling pad (" + Number(sellingAreaSize) + " units a side) " + within};
    if (GroundDistance(avatarPosition) < reach)
        return MineOverlap{"avatar", "position", "puts the avatar's start " + within};
    return std::nullopt;
}

// Returns settings even when problems were recorded, so a caller must check the reader before
// using them.
LevelSettings LevelSettings::Read(const AssetReader::Field& root) {
    LevelSettings s;
    s.mine = MineSettings::Read(root);

    const auto ground = root["ground"];
    s.groundSize = ground["size"].FloatOr(s.groundSize, 1, kFar);

    const auto camera = root["camera"];
    s.cameraFieldOfView = camera["fieldOfView"].FloatOr(s.cameraFieldOfView, 10, 120);
    s.cameraPitch = camera["pitch"].FloatOr(s.cameraPitch, 10, 90);
    s.cameraDistance = camera["distance"].FloatOr(s.cameraDistance, 1, kFar);
    // The vector read takes no fallback, so the default survives only by skipping an absent field.
    if (camera.Has("target")) s.cameraTarget = camera["target"].Vector3();
    s.panSensitivity = camera["panSensitivity"].FloatOr(s.panSensitivity, 0, 1000);
    s.panHeightFactor = camera["panHeightFactor"].FloatOr(s.panHeightFactor, 0, 100);
    s.panSquareLimit = camera["panSquareLimit"].FloatOr(s.panSquareLimit, 0, kFar);

    const auto avatar = root["avatar"];
    if (avatar.Has("position")) s.avatarPosition = avatar["position"].Vector3();
    s.avatarWalkSpeed = avatar["walkSpeed"].FloatOr(s.avatarWalkSpeed, 0.1f, 100);
    s.avatarDrag = avatar["drag"].FloatOr(s.avatarDrag, 0.1f, 20);
    s.avatarFieldMargin = avatar["fieldMargin"].FloatOr(s.avatarFieldMargin, 0, kFar);
    // A ground of 1 with the default margin of 2 gives -1.5 and fails here; the position is
    // compared only against a field that exists.
    if (!(s.FieldHalfExtent() > 0))
        avatar["fieldMargin"].Fail("leaves no playing field on a ground of " + Number(s.groundSize) +
                                   " units a side");
    else if (std::fabs(s.avatarPosition.x) > s.FieldHalfExtent() ||
             std::fabs(s.avatarPosition.z) > s.FieldHalfExtent())
        avatar["position"].Fail("lies off the playing field, which reaches " + Number(s.FieldHalfExtent()) +
                                " units from the centre along x and z");

    const auto crowd = root["crowd"];
    if (crowd.Has("spawn")) s.crowdSpawn = crowd["spawn"].Vector3();
    s.machineAgentRadius = crowd["agentRadius"].FloatOr(s.machineAgentRadius, 0.05f, 5);
    s.machineAcceleration = crowd["acceleration"].FloatOr(s.machineAcceleration, 0.1f, 1000);
    s.machineAngularSpeed = crowd["angularSpeed"].FloatOr(s.machineAngularSpeed, 1, 10000);

    const auto selling = root["sellingArea"];
    if (selling.Has("position")) s.sellingAreaPosition = selling["position"].Vector3();
    s.sellingAreaSize = selling["size"].FloatOr(s.sellingAreaSize, 0.5f, 100);

    s.startingMoney = root["money"]["start"].IntOr(s.startingMoney, 0, 1000000000);
    // Needs the spawn, pad and avatar values read above.
    if (const auto overlap = s.FindMineOverlap(s.mine))
        root[overlap->section][overlap->field].Fail(overlap->message);
    return s;
}

// Reads into a local first, so a failed load leaves the caller's settings untouched.
std::optional<AssetError> LevelSettings::Load(const std::filesystem::path& file, LevelSettings& settings) {
    const AssetReader reader(file);
    LevelSettings read = Read(reader.root());
    if (!reader.ok()) return reader.error();
    settings = std::move(read);
    return std::nullopt;
}

}  // namespace game
