#include "game/scenes/Environment.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/mine/StoneMineGenerator.h"
#include "game/scenes/EnvironmentBlockTint.h"
#include "game/scenes/EnvironmentManager.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/LevelContent.h"
#include "game/scenes/LevelSettings.h"
#include "game/scenes/SceneParts.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// The game's mine scenes come in the order of the environment kinds.
static_assert(std::size(GameScenes::kMineScenes) == std::size(kEnvironmentKinds));
constexpr const char* kObjectNames[] = {"ENV_GRASSCLIF_GO", "ENV_DESERT_GO", "ENV_ICE_GO"};

// A small generator of the placement's own (splitmix64), so a layout depends on its seed only and
// the run's random source is left as it was.
class PlacementRandom {
  public:
    explicit PlacementRandom(uint32_t seed) : state_(0x9E3779B97F4A7C15ull * (uint64_t{seed} + 1)) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
    float Range(float min, float max) { return min + (max - min) * Unit(); }
    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }

  private:
    uint64_t state_;
};

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

float Length(Vector2 v) {
    return std::hypot(v.x, v.y);
}

// Distance from `p` to the segment from `a` to `b`.
float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    const float t = lengthSquared > 0 ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return Length(p - (a + ab * t));
}

Vector2 OnGround(const Vector3& v) {
    return {v.x, v.z};
}

const char* ShapeName(PropShape shape) {
    switch (shape) {
        case PropShape::Rock:
            return "Rock";
        case PropShape::Bush:
            return "Bush";
        case PropShape::Cactus:
            return "Cactus";
        case PropShape::Dune:
            return "Dune";
        case PropShape::Shard:
            return "IceShard";
        case PropShape::Drift:
            return "SnowDrift";
    }
    return "Prop";
}

// The meshes every prop of a build shares; rocks get their own, from their seed.
struct PropMeshes {
    std::shared_ptr<engine::Mesh> ball = engine::MeshFactory::Sphere(1, 8, 5);
    std::shared_ptr<engine::Mesh> mound = engine::MeshFactory::Sphere(1, 10, 6);
    std::shared_ptr<engine::Mesh> stem = engine::MeshFactory::Capsule(1, 4, 8);
    std::shared_ptr<engine::Mesh> spike = engine::MeshFactory::Cone(1, 1, 5);
};

// A part of a prop: `mesh` under `parent`, at a local pose and scale.
GameObject* Part(GameObject& parent, const char* name, const std::shared_ptr<engine::Mesh>& mesh,
                 const std::shared_ptr<engine::Material>& material, Vector3 position, Vector3 scale,
                 Vector3 euler = {0, 0, 0}) {
    GameObject* part = GameObject::Create(name, parent.transform());
    part->transform()->setLocalPosition(position);
    part->transform()->setLocalRotation(engine::math::Euler(euler.x, euler.y, euler.z));
    part->transform()->setLocalScale(scale);
    auto* renderer = part->AddComponent<engine::MeshRenderer>();
    renderer->setMesh(mesh);
    renderer->setSharedMaterial(material);
    return part;
}

// The shape of `prop` under `root`, drawn about the root's origin within about its radius.
void Shape(GameObject& root, const PlacedProp& prop, const PropMeshes& meshes) {
    const float r = prop.radius;
    const float h = prop.height;
    const auto material = parts::FlatMaterial(prop.color);
    switch (prop.shape) {
        case PropShape::Rock: {
            constexpr float kRoughness = 0.3f;
            auto mesh = engine::MeshFactory::Rock(1, kRoughness, prop.seed);
            const float across = r / (1 + kRoughness);
            // Its top at the prop's height and a third of it sunk, so it sits in the ground
            // rather than on it.
            Part(root, "Stone", mesh, material, {0, h * 0.25f, 0},
                 {across, h * 0.75f / (1 + kRoughness), across});
            break;
        }
        case PropShape::Bush: {
            Part(root, "Crown", meshes.ball, material, {0, h * 0.5f, 0}, {r * 0.6f, h * 0.5f, r * 0.6f});
            Part(root, "Side", meshes.ball, material, {r * 0.5f, h * 0.3f, r * 0.1f},
                 {r * 0.4f, h * 0.32f, r * 0.4f});
            Part(root, "Side", meshes.ball, material, {-r * 0.35f, h * 0.28f, -r * 0.35f},
                 {r * 0.38f, h * 0.3f, r * 0.38f});
            break;
        }
        case PropShape::Cactus: {
            const float trunk = r * 0.28f;
            const float arm = r * 0.18f;
            // The capsule mesh is 4 long and 1 round: scaled to the trunk's height and width.
            Part(root, "Trunk", meshes.stem, material, {0, h * 0.5f, 0}, {trunk, h / 4, trunk});
            for (const float side : {1.0f, -1.0f}) {
                const float up = side > 0 ? 0.38f : 0.5f;
                Part(root, "Elbow", meshes.stem, material, {side * r * 0.35f, h * up, 0},
                     {arm, r * 0.6f / 4, arm}, {0, 0, 90});
                Part(root, "Arm", meshes.stem, material, {side * r * 0.62f, h * (up + 0.17f), 0},
                     {arm, h * 0.38f / 4, arm});
            }
            break;
        }
        case PropShape::Dune:
            // A long low mound; its lower half lies under the ground.
            Part(root, "Mound", meshes.mound, material, {0, 0, 0}, {r, h, r * 0.55f});
            break;
        case PropShape::Drift:
            Part(root, "Mound", meshes.mound, material, {0, 0, 0}, {r, h, r * 0.7f});
            Part(root, "Crest", meshes.mound, material, {r * 0.25f, 0, r * 0.1f},
                 {r * 0.5f, h * 1.3f, r * 0.4f});
            break;
        case PropShape::Shard: {
            // A cluster of crystals leaning out from one another.
            Part(root, "Crystal", meshes.spike, material, {0, h * 0.5f, 0}, {r * 0.42f, h, r * 0.42f},
                 {0, 0, 6});
            Part(root, "Crystal", meshes.spike, material, {r * 0.45f, h * 0.3f, 0},
                 {r * 0.3f, h * 0.6f, r * 0.3f}, {0, 0, -18});
            Part(root, "Crystal", meshes.spike, material, {-r * 0.3f, h * 0.25f, r * 0.3f},
                 {r * 0.28f, h * 0.5f, r * 0.28f}, {-16, 0, 14});
            break;
        }
    }
}

// Scales `root` across the ground until every vertex of its parts lies within `radius` of its
// centre, so the footprint the placement kept clear holds whatever the shape's proportions.
void FitFootprint(GameObject& root, float radius) {
    float reach = 0;
    for (int i = 0; i < root.transform()->childCount(); ++i) {
        engine::Transform* child = root.transform()->GetChild(i);
        auto* renderer = child->gameObject()->GetComponent<engine::MeshRenderer>();
        if (renderer == nullptr || !renderer->mesh()) continue;
        for (const Vector3& v : renderer->mesh()->vertices()) {
            const Vector3 local = root.transform()->InverseTransformPoint(child->TransformPoint(v));
            reach = std::max(reach, std::hypot(local.x, local.z));
        }
    }
    if (reach > radius) root.transform()->setLocalScale({radius / reach, 1, radius / reach});
}

GameObject* BuildProp(const PlacedProp& prop, engine::Transform* parent, const PropMeshes& meshes) {
    GameObject* root = GameObject::Create(ShapeName(prop.shape), parent);
    root->transform()->setPosition(prop.position);
    root->transform()->setRotation(engine::math::Euler(0, prop.yaw, 0));
    Shape(*root, prop, meshes);
    FitFootprint(*root, prop.radius);
    return root;
}

}  // namespace

PlayingField PlayingField::Of(const LevelSettings& level) {
    PlayingField field;
    // Machines dig the outer blocks from their mining points, their bodies a little further out.
    field.mineRadius = static_cast<float>(level.mine.OuterReach()) +
                       StoneMineGenerator::kMiningPointClearance + 2 * level.machineAgentRadius;
    field.padCentre = OnGround(level.sellingAreaPosition);
    field.padHalfSize = level.sellingAreaSize / 2;
    field.spawn = OnGround(level.crowdSpawn);
    field.spawnRadius = LevelSettings::kCrowdSpawnRadius;
    field.avatar = OnGround(level.avatarPosition);
    field.groundHalfSize = level.groundSize / 2;
    return field;
}

float PlayingField::DistanceOutside(Vector2 p) const {
    const Vector2 centre{0, 0};
    float d = Length(p) - mineRadius;
    const Vector2 offset{std::fabs(p.x - padCentre.x) - padHalfSize,
                         std::fabs(p.y - padCentre.y) - padHalfSize};
    const float pad = Length(glm::max(offset, Vector2(0, 0))) + std::min(std::max(offset.x, offset.y), 0.0f);
    d = std::min(d, pad);
    d = std::min(d, Length(p - spawn) - spawnRadius);
    d = std::min(d, Length(p - avatar) - avatarRadius);
    // The ways between the mine and the pad, the spawn and the avatar's start.
    d = std::min(d, SegmentDistance(p, centre, padCentre) - padHalfSize);
    d = std::min(d, SegmentDistance(p, centre, spawn) - spawnRadius);
    d = std::min(d, SegmentDistance(p, centre, avatar) - avatarRadius);
    return d;
}

std::optional<EnvironmentKind> Environment::KindOfScene(std::string_view sceneName) {
    for (const EnvironmentKind kind : kEnvironmentKinds)
        if (SceneOf(kind) == sceneName) return kind;
    return std::nullopt;
}

std::string_view Environment::SceneOf(EnvironmentKind kind) {
    return GameScenes::kMineScenes[static_cast<size_t>(kind)];
}

std::array<Vector2, 4> Environment::StartView(const LevelSettings& level) {
    const float pitch = level.cameraPitch * engine::math::kDeg2Rad;
    const Vector3 target = level.cameraTarget;
    // Where the level's camera rig puts the camera: behind the target and above it, looking at it.
    const Vector3 eye =
        target + Vector3(0, level.cameraDistance * std::sin(pitch), -level.cameraDistance * std::cos(pitch));
    const Vector3 forward = engine::math::Normalized(target - eye);
    const Vector3 right = engine::math::kRight;
    const Vector3 up = glm::cross(forward, right);
    const float tanHalf = std::tan(level.cameraFieldOfView * 0.5f * engine::math::kDeg2Rad);
    const auto ground = [&](float across, float upward) {
        Vector3 ray = forward + right * (across * tanHalf * kReferenceAspect) + up * (upward * tanHalf);
        // A ray at or above the horizon meets the ground at its edge.
        const float far = level.groundSize;
        if (ray.y > -1e-4f) return Vector2(eye.x + ray.x * far, eye.z + ray.z * far);
        const float t = -eye.y / ray.y;
        return Vector2(eye.x + ray.x * t, eye.z + ray.z * t);
    };
    const float bottom = -1 + 2 * kViewBottomShare;
    const float top = 1 - 2 * kViewTopShare;
    return {ground(-1, bottom), ground(1, bottom), ground(1, top), ground(-1, top)};
}

bool Environment::InView(const std::array<Vector2, 4>& view, Vector2 p, float margin) {
    for (size_t i = 0; i < view.size(); ++i) {
        const Vector2 a = view[i];
        const Vector2 edge = view[(i + 1) % view.size()] - a;
        const float length = Length(edge);
        if (length <= 0) continue;
        if (Cross(edge, p - a) / length < -margin) return false;
    }
    return true;
}

std::vector<PlacedProp> Environment::Place(const EnvironmentLookSettings& environment,
                                           const LevelSettings& level) {
    PlacementRandom random(environment.seed);
    const PlayingField field = PlayingField::Of(level);
    const std::array<Vector2, 4> view = StartView(level);
    Vector2 viewMin = view[0], viewMax = view[0];
    for (const Vector2& corner : view) {
        viewMin = glm::min(viewMin, corner);
        viewMax = glm::max(viewMax, corner);
    }
    // Every prop's own draws first, in the file's order, so a layout change in one place does not
    // reshuffle the sizes and colours of the rest.
    std::vector<PlacedProp> props;
    for (const PropGroup& group : environment.props) {
        for (int i = 0; i < group.count; ++i) {
            PlacedProp prop;
            prop.shape = group.shape;
            prop.radius = random.Range(group.radiusMin, group.radiusMax);
            prop.height = random.Range(group.heightMin, group.heightMax);
            prop.yaw = random.Range(0, 360);
            prop.color =
                group.colors.empty() ? Color::White() : group.colors[random.Below(group.colors.size())];
            prop.seed = static_cast<uint32_t>(random.Next());
            prop.inView = i < group.inView;
            props.push_back(prop);
        }
    }
    // The start frame leaves little free ground beside the mine and the pad: the props meant for
    // it go first, the largest first, while it still has room for them.
    std::stable_sort(props.begin(), props.end(), [](const PlacedProp& a, const PlacedProp& b) {
        if (a.inView != b.inView) return a.inView;
        return a.inView && a.radius > b.radius;
    });
    std::vector<PlacedProp> placed;
    int missing = 0;
    for (PlacedProp& prop : props) {
        const float r = prop.radius;
        const float inner = field.mineRadius + environment.clearance + r;
        const float outer = inner + environment.ringWidth;
        bool found = false;
        for (int attempt = 0; attempt < kPlaceAttempts && !found; ++attempt) {
            Vector2 p;
            if (prop.inView) {
                p = {random.Range(viewMin.x, viewMax.x), random.Range(viewMin.y, viewMax.y)};
                // At least half of it in the frame.
                if (!InView(view, p, r * 0.5f)) continue;
            } else {
                // Uniform over the ring's area.
                const float angle = random.Range(0, 2 * engine::math::kPi);
                const float distance = std::sqrt(random.Range(inner * inner, outer * outer));
                p = {distance * std::sin(angle), distance * std::cos(angle)};
            }
            if (field.DistanceOutside(p) < r + environment.clearance) continue;
            if (std::fabs(p.x) > field.groundHalfSize - r || std::fabs(p.y) > field.groundHalfSize - r)
                continue;
            const bool crowded = std::any_of(placed.begin(), placed.end(), [&](const PlacedProp& other) {
                return Length(p - OnGround(other.position)) < r + other.radius + environment.spacing;
            });
            if (crowded) continue;
            prop.position = {p.x, 0, p.y};
            found = true;
        }
        if (found) {
            placed.push_back(prop);
        } else {
            ++missing;
        }
    }
    if (missing > 0)
        engine::Log::Warning(
            "[WARNING] Environment " + std::string(EnvironmentSettings::KeyOf(environment.kind)) + ": " +
            std::to_string(missing) +
            " props found no room clear of the playing field and one another; they are left out");
    return placed;
}

EnvironmentLook Environment::Build(EnvironmentKind kind, const LevelContent& content) {
    return Build(kind, content.environments, content.settings);
}

EnvironmentLook Environment::Build(EnvironmentKind kind, const EnvironmentSettings& environments,
                                   const LevelSettings& level) {
    GameObject* holder = GameObject::Create("EnvironmentManager");
    auto* manager = holder->AddComponent<EnvironmentManager>();
    manager->currentEnvironment = kind;
    const EnvironmentLookSettings& current = environments.Of(kind);
    holder->AddComponent<EnvironmentBlockTint>()->tint = current.blockTint;

    const PropMeshes meshes;
    engine::WeakRef<GameObject>* slots[] = {&manager->ENV_GRASSCLIF_GO, &manager->ENV_DESERT_GO,
                                            &manager->ENV_ICE_GO};
    for (const EnvironmentKind each : kEnvironmentKinds) {
        const size_t index = static_cast<size_t>(each);
        GameObject* root = GameObject::Create(kObjectNames[index], holder->transform());
        *slots[index] = root;
        for (const PlacedProp& prop : Place(environments.Of(each), level))
            BuildProp(prop, root->transform(), meshes);
        root->SetActive(each == kind);
    }

    EnvironmentLook look;
    look.kind = kind;
    look.groundColor = current.groundColor;
    look.skyColor = current.skyColor;
    look.blockTint = current.blockTint;
    look.manager = manager;
    return look;
}

}  // namespace game
