#include "game/scenes/MachineTemplate.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/Layers.h"
#include "game/machines/DrillMinionAnimation.h"
#include "game/machines/FullWarningSign.h"
#include "game/machines/MachineSkin.h"
#include "game/machines/MiningMovementHandler.h"
#include "game/machines/MinionUnit.h"
#include "game/machines/OutlineSetter.h"
#include "game/mine/StoneMineGenerator.h"
#include "game/scenes/SceneParts.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

using namespace parts;

namespace {
// World units per unit of the drill head's push.
constexpr float kDrillMountScale = 0.2f;
}  // namespace

// A drilling machine: a yellow body with a dark drill in front, its navigation agent, a collider
// on the machines' layer for taps and the selling area, the drill's parts, the full-inventory
// sign and the selection outline.
std::shared_ptr<const engine::Prefab> MachineTemplate(const LevelSettings& s,
                                                      std::shared_ptr<FloatScriptableData> digging,
                                                      std::shared_ptr<FloatScriptableData> speed) {
    const int blockLayer = StoneMineGenerator::StoneBlockLayer();
    auto body = engine::MeshFactory::Cube(kMachineBodySize, 0.08f);
    // The parts that never move on their own are drawn as part of the mesh of what carries them,
    // so a crowd's frame has fewer objects to move: the cone lies along the spinning drill's X
    // axis, tip forward, and the four wheels sit with their axles across the body, standing out a
    // little at its sides.
    auto drillMesh =
        engine::MeshFactory::Merge({{engine::MeshFactory::Cone(0.22f, 0.6f),
                                     glm::translate(engine::Matrix4x4(1.0f), Vector3(0.3f, 0, 0)) *
                                         glm::mat4_cast(engine::math::Euler(0, 0, -90))}},
                                   "Drill");
    std::vector<engine::MeshFactory::Part> wheelParts;
    const std::shared_ptr<const engine::Mesh> wheel = engine::MeshFactory::Cylinder(0.2f, 0.14f, 14);
    for (const Vector3 at : {Vector3{-0.48f, 0.2f, 0.34f}, Vector3{0.48f, 0.2f, 0.34f},
                             Vector3{-0.48f, 0.2f, -0.34f}, Vector3{0.48f, 0.2f, -0.34f}}) {
        wheelParts.push_back({wheel, glm::translate(engine::Matrix4x4(1.0f), at) *
                                         glm::mat4_cast(engine::math::Euler(0, 0, 90))});
    }
    auto wheels = engine::MeshFactory::Merge(wheelParts, "Wheels");
    auto bodyMaterial = FlatMaterial(Color::FromHex("#FFC21A"));
    auto drillMaterial = FlatMaterial(Color::FromHex("#3A3A3A"));
    return engine::Prefab::Make("Minion", [=](GameObject& root) {
        root.setLayer(layers::kMinion.number);
        auto* agent = root.AddComponent<engine::NavMeshAgent>();
        agent->setRadius(s.machineAgentRadius);
        agent->setAcceleration(s.machineAcceleration);
        agent->setAngularSpeed(s.machineAngularSpeed);
        // Machines press on through one another (the crowd pushes overlapping members apart)
        // instead of steering around: a drilling machine never gives way, so two of them in front
        // of a block left the one behind steering on the spot, short of its goal, for good.
        agent->setObstacleAvoidanceType(engine::ObstacleAvoidanceType::NoObstacleAvoidance);
        auto* collider = root.AddComponent<engine::SphereCollider>();
        collider->setRadius(0.6f);
        collider->setCenter({0, 0.6f, 0});
        root.AddComponent<engine::Outline>();
        auto* look = root.AddComponent<OutlineSetter>();
        // The machine's look, which the selection bounce squashes and stretches from the ground
        // up; the machine itself keeps its scale for its collider and its turns.
        GameObject* model = GameObject::Create("Model", root.transform());
        look->model = model->transform();

        GameObject* hull = GameObject::Create("Body", model->transform());
        hull->transform()->setLocalPosition({0, 0.4f, 0});
        auto* hullRenderer = hull->AddComponent<engine::MeshRenderer>();
        hullRenderer->setMesh(body);
        hullRenderer->setSharedMaterial(bodyMaterial);
        hullRenderer->setBlobShadow(true);
        // The body wears the paint job chosen in the shop; the drill and wheels stay dark.
        root.AddComponent<MachinePaint>()->renderers = {hullRenderer};
        GameObject* wheelSet = GameObject::Create("Wheels", model->transform());
        auto* wheelRenderer = wheelSet->AddComponent<engine::MeshRenderer>();
        wheelRenderer->setMesh(wheels);
        wheelRenderer->setSharedMaterial(drillMaterial);

        // The drill at the front of the body. The head's push is measured in the mount's units,
        // a fifth of the world's, so its stroke (up to about 2.5 units as the block wears) is a
        // short jab into the block. The spinning part turns about its own X axis, so it lies
        // with X along the machine's forward; the cone's tip points along that axis.
        GameObject* mount = GameObject::Create("DrillMount", model->transform());
        mount->transform()->setLocalPosition({0, 0.45f, 0.5f});
        mount->transform()->setLocalScale({kDrillMountScale, kDrillMountScale, kDrillMountScale});
        GameObject* head = GameObject::Create("DrillHead", mount->transform());
        head->AddComponent<MiningMovementHandler>();
        GameObject* drill = GameObject::Create("Drill", head->transform());
        drill->transform()->setLocalRotation(engine::math::Euler(0, -90, 0));
        drill->transform()->setLocalScale(Vector3(1, 1, 1) / kDrillMountScale);
        auto* spin = drill->AddComponent<DrillMinionAnimation>();
        auto* coneRenderer = drill->AddComponent<engine::MeshRenderer>();
        coneRenderer->setMesh(drillMesh);
        coneRenderer->setSharedMaterial(drillMaterial);
        // Stone dust kicked up and back from the tip, left in the world as the machine moves.
        GameObject* sparks = GameObject::Create("Sparks", head->transform());
        sparks->transform()->setLocalPosition(Vector3(0, 0, 0.6f) / kDrillMountScale);
        sparks->transform()->setLocalRotation(engine::math::Euler(-135, 0, 0));
        sparks->transform()->setLocalScale(Vector3(1, 1, 1) / kDrillMountScale);
        auto* particles = sparks->AddComponent<engine::ParticleSystem>();
        particles->main.playOnAwake = false;
        particles->main.startLifetime = {0.25f, 0.45f};
        particles->main.startSpeed = {1.5f, 3.0f};
        particles->main.startSize = {0.08f, 0.16f};
        particles->main.startColor = Color::FromHex("#B5A592");
        particles->main.gravityModifier = 0.6f;
        particles->main.maxParticles = 40;
        particles->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
        particles->emission.rateOverTime = 30;
        particles->shape.angle = 35;
        particles->shape.radius = 0.1f;
        particles->sizeOverLifetime.enabled = true;
        particles->sizeOverLifetime.start = 1;
        particles->sizeOverLifetime.end = 0.3f;
        spin->drillParticles = particles;

        GameObject* sign = GameObject::Create("FullWarningSign", root.transform());
        sign->transform()->setLocalPosition({0, 2.2f, 0});
        sign->AddComponent<engine::CanvasGroup>();
        sign->AddComponent<FullWarningSign>();
        // A round red badge with a white "!": no words, so it reads in every language.
        engine::Canvas* badge = WorldPanel("Badge", sign->transform(), {90, 90}, true);
        Rounded(*badge->gameObject(), Color::FromHex("#E8483B"), 45);
        WorldText(badge->transform(), "!", 72);

        auto* unit = root.AddComponent<MinionUnit>();
        unit->diggingSpeedValue = digging;
        unit->machineSpeedValue = speed;
        unit->stoneBlockCheckMask = engine::LayerMask::MaskOf(blockLayer);
        unit->minionLayerMask = layers::kMinion.mask();
    });
}

}  // namespace game
