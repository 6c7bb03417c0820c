/*
 * Turns a few layout numbers into rings of stone blocks under a mine manager. BuildMine is the
 * full route: it checks the settings, creates the manager, copies the layout onto it, makes one
 * template per variant and hands over to Generate, which can also be called alone on a manager
 * that already has its fields and templates. Both refuse a bad layout through the same check
 * before they create anything. Counting and placing share the same radius and ring formulas, so
 * the limit is tested against the very layout that gets built.
 */
#include "game/mine/StoneMineGenerator.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "game/core/Layers.h"
#include "game/mine/FractureKit.h"
#include "game/mine/StoneBlock.h"
#include "game/mine/StoneMineManager.h"

namespace game {

namespace {

// Kept in double, like the radii and angles, so rounding to float happens once, at the end of each
// calculation.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Distance from the mine's centre to the middle of a ring's blocks. With a first radius of 4, size
// 1 and spacing 0.5, ring 2 lies at 4 + 2 * 1.5 = 7.
double RingRadius(float initialRadiusDistance, int ring, float stoneSize, float rowSpacing) {
    return static_cast<double>(initialRadiusDistance) +
           static_cast<double>(ring) * (static_cast<double>(stoneSize) + static_cast<double>(rowSpacing));
}

// Empty when the generator can lay out this mine, else why not.
std::string LayoutProblem(float initialRadiusDistance, int layers, float stoneSize, float rowSpacing) {
    if (layers <= 0)
        return "generatedLayerCount is " + std::to_string(layers) + "; a mine needs at least one layer";
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too;
    // isfinite then catches infinity.
    if (!(stoneSize > 0) || !std::isfinite(stoneSize)) return "stoneSize must be a positive number";
    if (!(initialRadiusDistance >= 0) || !std::isfinite(initialRadiusDistance))
        return "initialRadiusDistance must be a number of at least 0";
    if (!(rowSpacing >= 0) || !std::isfinite(rowSpacing)) return "rowSpacing must be a number of at least 0";
    // Counted only after the single values have passed, because CountBlocks answers 0 for bad ones
    // and that would look like a small mine.
    const long long blocks =
        StoneMineGenerator::CountBlocks(initialRadiusDistance, layers, stoneSize, rowSpacing);
    if (blocks > StoneMineGenerator::kMaxBlocks)
        return "the layout gives more than " + std::to_string(StoneMineGenerator::kMaxBlocks) + " blocks";
    return {};
}

// Which variant a block takes: a fixed mix of its two numbers, so the pattern looks scattered and
// is the same in every build.
size_t VariantOf(int ring, int place, size_t variants) {
    // Unsigned arithmetic, so the products wrap around instead of overflowing. Changing any
    // constant here reshuffles the look of existing mines.
    uint32_t h = static_cast<uint32_t>(ring) * 73856093u ^ static_cast<uint32_t>(place) * 19349663u;
    // Folds high bits into the low ones, which weigh most in the remainder below.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Needs at least one variant, since the remainder by zero is undefined; Generate refuses an
    // empty template list first. Ring 0, place 0 hashes to 0 and so takes the first variant.
    return static_cast<size_t>(h) % variants;
}

}  // namespace

int StoneMineGenerator::StoneBlockLayer() {
    engine::LayerMask::SetLayerName(layers::kStoneBlock.number, std::string(layers::kStoneBlock.name));
    return layers::kStoneBlock.number;
}

// Rounds down so that blocks don't overlap along the circumference: radius 2 with size 1 gives
// 12.57, so 12 blocks. Radius 0 still gives one block, at the centre.
int StoneMineGenerator::BlocksInRing(float radius, float stoneSize) {
    if (!(stoneSize > 0) || !(radius >= 0)) return 0;
    const double fit = std::floor(kTwoPi * static_cast<double>(radius) / static_cast<double>(stoneSize));
    // Caught before the cast, because converting a double beyond int's range is undefined. An
    // infinite radius ends here as well.
    if (!(fit < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
    return fit < 1 ? 1 : static_cast<int>(fit);
}

// Sums the rings: first radius 2, size 1, spacing 0.5 and two layers give 12 blocks at radius 2
// and 21 at radius 3.5, so 33.
long long StoneMineGenerator::CountBlocks(float initialRadiusDistance, int layers, float stoneSize,
                                          float rowSpacing) {
    if (layers <= 0 || !(stoneSize > 0) || !std::isfinite(stoneSize) || !(initialRadiusDistance >= 0) ||
        !std::isfinite(initialRadiusDistance) || !(rowSpacing >= 0) || !std::isfinite(rowSpacing))
        return 0;
    // Wider than int because one ring may add up to int's maximum to a total already near the
    // limit.
    long long total = 0;
    // Stops once past the limit: the exact size of a refused mine does not matter.
    for (int ring = 0; ring < layers && total <= kMaxBlocks; ++ring) {
        const double radius = RingRadius(initialRadiusDistance, ring, stoneSize, rowSpacing);
        total += BlocksInRing(static_cast<float>(radius), stoneSize);
    }
    return total;
}

std::shared_ptr<const engine::Prefab> StoneMineGenerator::MakeBlockTemplate(
    std::string name, float stoneSize, int blockLife, int layer, std::shared_ptr<engine::Mesh> mesh,
    std::shared_ptr<engine::Material> material, std::shared_ptr<const engine::Prefab> fracture) {
    // The lambda captures by value, so the template holds its own shares of the mesh, material and
    // fracture model after the caller's variables are gone.
    return engine::Prefab::Make(std::move(name), [=](engine::GameObject& root) {
        const float half = 0.5f * stoneSize;
        const engine::Vector3 cube(stoneSize, stoneSize, stoneSize);
        // The root sits on the ground at the block's foot, so the cube's centre is half a block
        // above it.
        const engine::Vector3 middle(0, half, 0);
        root.setLayer(layer);

        engine::BoxCollider* collider = root.AddComponent<engine::BoxCollider>();
        collider->setCenter(middle);
        collider->setSize(cube);
        engine::NavMeshObstacle* obstacle = root.AddComponent<engine::NavMeshObstacle>();
        obstacle->setCenter(middle);
        obstacle->setSize(cube);
        // ApplyDestroyedState later disables this obstacle and the collider, which is why the
        // block keeps a reference to each.
        obstacle->setCarving(true);

        // The squash pivots on the block's foot, so a hit block stays on the ground.
        engine::GameObject* visual = engine::GameObject::Create("Visual", root.transform());
        visual->setLayer(layer);
        engine::GameObject* full = engine::GameObject::Create("FullStoneBlock", visual->transform());
        full->setLayer(layer);
        full->transform()->setLocalPosition(middle);
        engine::MeshRenderer* renderer = full->AddComponent<engine::MeshRenderer>();
        renderer->setMesh(mesh);
        renderer->setSharedMaterial(material);

        StoneBlock* block = root.AddComponent<StoneBlock>();
        block->_prefabFractureStoneManager = fracture;
        // Both points are in root space, with +Z as the front. For size 2 the pieces break from
        // (0, 1, 1) and the machine stands at (0, 0, 1.5).
        block->_fractureMiningPoint = BlockPoint(root.transform(), engine::Vector3(0, half, half));
        block->FullStoneBlockGameobject = full;
        block->stoneMaterial = material;
        block->visualGO = visual;
        block->miningPoint =
            BlockPoint(root.transform(), engine::Vector3(0, 0, half + kMiningPointClearance));
        block->_navMeshObstacle = obstacle;
        block->_collider = collider;
        block->stoneBlockCheckMask = engine::LayerMask::MaskOf(layer);
        block->blockLifeStrength = blockLife;
    });
}

int StoneMineGenerator::Generate(StoneMineManager& manager) {
    std::string problem = LayoutProblem(manager.initialRadiusDistance, manager.generatedLayerCount,
                                        manager.stoneSize, manager.rowSpacing);
    std::vector<std::shared_ptr<const engine::Prefab>> templates;
    // Null entries are dropped here, so a list holding nothing but nulls also falls back to the
    // single template.
    for (const auto& prefab : manager.stoneBlockPrefabs) {
        if (prefab) templates.push_back(prefab);
    }
    if (templates.empty() && manager.stoneBlockPrefab) templates.push_back(manager.stoneBlockPrefab);
    if (problem.empty() && templates.empty()) problem = "there is no block template";
    // A second run would number its blocks from (0, 0) again, giving pairs of blocks the same
    // stored-life key.
    if (problem.empty() && !manager._stoneBlocks.empty())
        problem = "the mine already holds " + std::to_string(manager._stoneBlocks.size()) + " blocks";
    if (!problem.empty()) {
        engine::Log::Error("[ERROR] Stone mine " + manager.name() + " not generated: " + problem);
        return 0;
    }

    // One build for the whole mine: colliders and obstacles join their worlds once every block
    // stands at its final pose.
    engine::Engine::BuildScope scope;
    engine::Transform* parent = manager.transform();
    manager._stoneBlocks.reserve(static_cast<size_t>(CountBlocks(
        manager.initialRadiusDistance, manager.generatedLayerCount, manager.stoneSize, manager.rowSpacing)));
    bool reportedBadTemplate = false;
    for (int ring = 0; ring < manager.generatedLayerCount; ++ring) {
        const double radius =
            RingRadius(manager.initialRadiusDistance, ring, manager.stoneSize, manager.rowSpacing);
        const int count = BlocksInRing(static_cast<float>(radius), manager.stoneSize);
        for (int place = 0; place < count; ++place) {
            // Four blocks stand at 0, 90, 180 and 270 degrees. With sine on X and cosine on Z,
            // that is +Z, +X, -Z and -X.
            const double angle = kTwoPi * static_cast<double>(place) / static_cast<double>(count);
            const engine::Vector3 outward(static_cast<float>(std::sin(angle)), 0.0f,
                                          static_cast<float>(std::cos(angle)));
            const engine::Prefab& prefab = *templates[VariantOf(ring, place, templates.size())];
            engine::GameObject* object = engine::Instantiate(prefab, parent);
            // The pose is local, so the rings follow the mine object's own position and rotation.
            // Looking along outward turns the front face away from the centre.
            object->transform()->SetLocalPositionAndRotation(outward * static_cast<float>(radius),
                                                             engine::math::LookRotation(outward));
            StoneBlock* block = object->GetComponent<StoneBlock>();
            if (block == nullptr) {
                // Logged once per call, as one bad template may fill thousands of places.
                if (!reportedBadTemplate)
                    engine::Log::Error("[ERROR] Stone mine " + manager.name() + ": the template " +
                                       prefab.name() + " makes no StoneBlock; its places stay empty");
                reportedBadTemplate = true;
                engine::Destroy(object);
                continue;
            }
            // Place goes first and ring second, though the key prints them the other way: ring 1,
            // place 3 becomes STONEBK_1_3_LIFE. Swapping them would detach the lives already
            // stored.
            block->SetReference(place, ring);
            manager._stoneBlocks.emplace_back(block);
        }
    }
    return static_cast<int>(manager._stoneBlocks.size());
}

StoneMineManager* StoneMineGenerator::BuildMine(const MineSettings& settings, engine::Transform* parent) {
    std::string problem = LayoutProblem(settings.initialRadiusDistance, settings.generatedLayerCount,
                                        settings.stoneSize, settings.rowSpacing);
    if (problem.empty() && settings.variants.empty()) problem = "there is no block variant";
    // Life below 1 counts as destroyed, and a full life of 0 would make the life ratio divide by
    // zero.
    if (problem.empty() && settings.blockLifeStrength < 1) problem = "blockLifeStrength must be at least 1";
    if (!problem.empty()) {
        engine::Log::Error("[ERROR] Stone mine not built: " + problem);
        return nullptr;
    }
    const int layer = StoneBlockLayer();

    engine::Engine::BuildScope scope;
    engine::GameObject* mine = engine::GameObject::Create("StoneMine", parent);
    StoneMineManager* manager = mine->AddComponent<StoneMineManager>();
    manager->initialRadiusDistance = settings.initialRadiusDistance;
    manager->generatedLayerCount = settings.generatedLayerCount;
    manager->stoneSize = settings.stoneSize;
    manager->rowSpacing = settings.rowSpacing;

    const float size = settings.stoneSize;
    // One pre-broken model serves every variant; a block gives its own stone material to the
    // pieces when it spawns them.
    const auto fracture = FractureKit::MakePreBrokenCube(size, settings.fracturePiecesPerSide, layer,
                                                         settings.faceShading, 1, "FractureStone");
    uint32_t seed = 1;
    for (const StoneBlockVariant& variant : settings.variants) {
        auto material = std::make_shared<engine::Material>("Standard");
        material->setName(variant.name);
        material->setColor(variant.color);
        // The seed is raised before use, so the first variant's cube gets 2 and the next 3.
        auto mesh = engine::MeshFactory::Cube(engine::Vector3(size, size, size), size * 0.04f,
                                              settings.faceShading, ++seed);
        manager->stoneBlockPrefabs.push_back(MakeBlockTemplate(variant.name, size, settings.blockLifeStrength,
                                                               layer, mesh, material, fracture));
    }
    // Variants were checked to be non-empty above, so there is a first template to take.
    manager->stoneBlockPrefab = manager->stoneBlockPrefabs.front();
    // Runs last because it reads the layout and templates back from the manager's fields.
    Generate(*manager);
    return manager;
}

}  // namespace game
