#include "game/scenes/LevelSettings.h"

namespace game {

namespace {
constexpr float kFar = 10000;
}  // namespace

LevelSettings LevelSettings::Read(const AssetReader::Field& root) {
    LevelSettings s;
    s.mine = MineSettings::Read(root);

    const auto ground = root["ground"];
    s.groundSize = ground["size"].FloatOr(s.groundSize, 1, kFar);
    if (ground.Has("color")) s.groundColor = ground["color"].Color();

    const auto camera = root["camera"];
    s.cameraFieldOfView = camera["fieldOfView"].FloatOr(s.cameraFieldOfView, 10, 120);
    s.cameraPitch = camera["pitch"].FloatOr(s.cameraPitch, 10, 90);
    s.cameraDistance = camera["distance"].FloatOr(s.cameraDistance, 1, kFar);
    if (camera.Has("target")) s.cameraTarget = camera["target"].Vector3();
    s.panSensitivity = camera["panSensitivity"].FloatOr(s.panSensitivity, 0, 1000);
    s.panHeightFactor = camera["panHeightFactor"].FloatOr(s.panHeightFactor, 0, 100);
    s.panSquareLimit = camera["panSquareLimit"].FloatOr(s.panSquareLimit, 0, kFar);

    const auto avatar = root["avatar"];
    if (avatar.Has("position")) s.avatarPosition = avatar["position"].Vector3();
    s.avatarAcceleration = avatar["acceleration"].FloatOr(s.avatarAcceleration, 0, kFar);

    const auto crowd = root["crowd"];
    s.machineCount = crowd["machineCount"].IntOr(s.machineCount, 1, 500);
    s.machineSpeed = crowd["machineSpeed"].FloatOr(s.machineSpeed, 0.01f, 100);
    s.diggingSpeed = crowd["diggingSpeed"].FloatOr(s.diggingSpeed, 1, 100000);
    if (crowd.Has("spawn")) s.crowdSpawn = crowd["spawn"].Vector3();

    const auto selling = root["sellingArea"];
    if (selling.Has("position")) s.sellingAreaPosition = selling["position"].Vector3();
    s.sellingAreaSize = selling["size"].FloatOr(s.sellingAreaSize, 0.5f, 100);

    s.inventoryCapacity = root["inventory"]["capacity"].IntOr(s.inventoryCapacity, 1, 1000000);
    s.startingMoney = root["money"]["start"].IntOr(s.startingMoney, 0, 1000000000);
    return s;
}

std::optional<AssetError> LevelSettings::Load(const std::filesystem::path& file, LevelSettings& settings) {
    const AssetReader reader(file);
    LevelSettings read = Read(reader.root());
    if (!reader.ok()) return reader.error();
    settings = std::move(read);
    return std::nullopt;
}

}  // namespace game
