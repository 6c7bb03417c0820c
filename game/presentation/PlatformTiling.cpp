/*
 * Runs once at start: it checks for a second material, clones it, sets the clone's tiling from the
 * object's scale and hands the changed list back to the renderer.
 */
#include "game/presentation/PlatformTiling.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"

namespace game {

void PlatformTiling::Start() {
    auto* renderer = GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr || renderer->sharedMaterials().size() < 2 || !renderer->sharedMaterials()[1]) {
        engine::Log::Warning("[WARNING] PlatformTiling on " + gameObject()->name() +
                             " needs a mesh renderer with a second material");
        return;
    }
    std::vector<std::shared_ptr<engine::Material>> materials = renderer->sharedMaterials();
    auto own = std::make_shared<engine::Material>(*materials[1]);
    // An x scale of 3 gives 15 repeats. The scale is read only here, so resizing the platform
    // later leaves the tiling as it was.
    own->setMainTextureScale({transform()->localScale().x * kRepeatsPerUnit, 0});
    materials[1] = std::move(own);
    renderer->setSharedMaterials(std::move(materials));
}

}  // namespace game
