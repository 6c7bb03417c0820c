/*
 * Holds lists of the enabled scene pieces and turns them into backend calls. A mesh renderer lives
 * as instances inside batches: its slots name a batch and an index, the batch's owners name the
 * renderer and the slot, and both sides must change together. Moves and new overrides only queue a
 * renderer; Render empties that queue first, fills the particle and world-quad buffers the cameras
 * share, then draws the cameras and last the screen quads. The lists are raw pointers that own
 * nothing, so a registered object has to leave before it is destroyed.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <functional>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/InterfaceOverlay.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

// The instances of one (mesh, sub-mesh, material), contiguous so a backend can take them as
// they are.
struct RenderBatch {
    // The way back from an instance to its renderer, needed when ClearSlots moves an instance to
    // another index.
    struct Owner {
        MeshRenderer* renderer;
        uint32_t slot;      // which of the renderer's slots points here
        uint32_t layerBit;  // 1 << the object's layer
    };
    uint64_t id = 0;
    std::shared_ptr<Mesh> mesh;
    int subMesh = 0;
    std::shared_ptr<Material> material;
    std::vector<InstanceData> instances;
    // Runs parallel to `instances`: owners[i] describes instances[i], so both are pushed, moved
    // and popped together.
    std::vector<Owner> owners;
    // Every layer an instance has had; it only grows, and only picks the fast or the filtered
    // submission, never what is drawn.
    uint32_t layers = 0;
    // Starts above 0, since 0 tells a backend that the instances were assembled for a single draw.
    uint64_t version = 1;
};

namespace {

// The `& 31` keeps the shift below the width of the integer, beyond which it would be undefined;
// layer 33 therefore shares bit 1 with layer 1.
uint32_t LayerBit(const Component& c) {
    return 1u << (static_cast<uint32_t>(c.gameObject()->layer()) & 31u);
}

bool InMask(const Component& c, uint32_t mask) {
    return (LayerBit(c) & mask) != 0;
}

// Only the three names below reach an instance; other properties in the block are ignored. A flag
// left at 0 in `params` makes the material's own value count, so an override of 0 still differs
// from no override.
InstanceData MakeInstance(const MeshRenderer& r) {
    InstanceData d;
    d.model = r.transform()->localToWorldMatrix();
    const MaterialPropertyBlock& block = r.propertyBlock();
    for (const auto& [name, value] : block.colors()) {
        if (name == "_Color") {
            d.color = value;
            d.params.y = 1;
        } else if (name == "_Emission") {
            d.emission = value;
            d.params.z = 1;
        }
    }
    for (const auto& [name, value] : block.floats()) {
        if (name == "_HSV_S") {
            d.params.x = value;
            d.params.w = 1;
        }
    }
    return d;
}

// Past this an outline would cover the screen; a width from bad data stops here.
constexpr float kMaxOutlinePixels = 256;

// Registering twice leaves one entry, so nothing is drawn double. New items go to the end, which
// keeps the order of enabling that mainLight and equal-depth cameras depend on.
template <class T>
void AddUnique(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

// The multiplication spreads the material's bits before the xor, so two similar addresses do not
// largely cancel out. A collision costs only time, because the map still compares whole keys.
size_t RenderSystem::BatchKeyHash::operator()(const BatchKey& k) const {
    const size_t a = std::hash<const void*>()(k.mesh);
    const size_t b = std::hash<const void*>()(k.material);
    return a ^ (b * 0x9E3779B97F4A7C15ull) ^ (static_cast<size_t>(k.subMesh) << 17);
}

RenderSystem::RenderSystem() : backend_(std::make_unique<NullRenderBackend>()) {}

RenderSystem::~RenderSystem() {
    // The engine disables every object before its systems go, so these lists are normally empty.
    // Whatever is left must not keep pointing at this system.
    for (RenderBatch* batch : batchOrder_) {
        // A renderer with several slots turns up here several times; after the first visit it no
        // longer listens and its slots are empty, so repeating the steps does no harm.
        for (const RenderBatch::Owner& owner : batch->owners) {
            MeshRenderer* r = owner.renderer;
            if (r->listening_) {
                r->transform()->RemoveListener(r);
                r->listening_ = false;
            }
            r->slots_.clear();
            r->dirtyIndex_ = -1;
            r->system_ = nullptr;
        }
    }
    for (MeshRenderer* r : dirty_) {
        if (r != nullptr) r->dirtyIndex_ = -1;
    }
    for (Renderer* r : lines_)
        r->system_ = nullptr;
    for (Renderer* r : sprites_)
        r->system_ = nullptr;
    for (Renderer* r : particleSystems_)
        r->system_ = nullptr;
    for (Renderer* r : blobRenderers_)
        r->system_ = nullptr;
    for (Camera* c : cameras_)
        c->registered_ = false;
    for (Light* l : lights_)
        l->registered_ = false;
    for (Outline* o : outlines_)
        o->registered_ = false;
}

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // backend_ is never left null, which lets the drawing code use it without a check.
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderSystem::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Render) return;
    // Simulated before drawing, so the frame shows the particles where this step leaves them.
    SimulateParticles(Time::deltaTime());
    if (renderingEnabled_) Render();
}

void RenderSystem::SimulateParticles(float seconds) {
    for (ParticleSystem* ps : particleSystems_)
        ps->Simulate(seconds);
}

// ---- Registration -------------------------------------------------------------------------

void RenderSystem::AddCamera(Camera& camera) {
    AddUnique(cameras_, &camera);
}
void RenderSystem::RemoveCamera(Camera& camera) {
    std::erase(cameras_, &camera);
}
void RenderSystem::AddLight(Light& light) {
    AddUnique(lights_, &light);
}
void RenderSystem::RemoveLight(Light& light) {
    std::erase(lights_, &light);
}
void RenderSystem::AddOutline(Outline& outline) {
    AddUnique(outlines_, &outline);
}
void RenderSystem::RemoveOutline(Outline& outline) {
    std::erase(outlines_, &outline);
}
void RenderSystem::AddLine(LineRenderer& line) {
    AddUnique(lines_, &line);
}
void RenderSystem::RemoveLine(LineRenderer& line) {
    std::erase(lines_, &line);
}
void RenderSystem::AddSprite(SpriteRenderer& sprite) {
    AddUnique(sprites_, &sprite);
}
void RenderSystem::RemoveSprite(SpriteRenderer& sprite) {
    std::erase(sprites_, &sprite);
}
void RenderSystem::AddParticleSystem(ParticleSystem& particles) {
    AddUnique(particleSystems_, &particles);
}
void RenderSystem::RemoveParticleSystem(ParticleSystem& particles) {
    std::erase(particleSystems_, &particles);
}
void RenderSystem::AddBlobShadow(Renderer& renderer) {
    AddUnique(blobRenderers_, &renderer);
}
void RenderSystem::RemoveBlobShadow(Renderer& renderer) {
    std::erase(blobRenderers_, &renderer);
}

void RenderSystem::AddOverlay(InterfaceOverlay* overlay) {
    if (overlay != nullptr) AddUnique(overlays_, overlay);
}
void RenderSystem::RemoveOverlay(InterfaceOverlay* overlay) {
    std::erase(overlays_, overlay);
}

// ---- Mesh batches -------------------------------------------------------------------------

void RenderSystem::AddMeshRenderer(MeshRenderer& renderer) {
    // Counts the renderer even when it has no mesh and so gets no slots; RemoveMeshRenderer takes
    // it off again in the same way.
    ++meshRendererCount_;
    BuildSlots(renderer);
}

void RenderSystem::RemoveMeshRenderer(MeshRenderer& renderer) {
    ClearSlots(renderer);
    if (renderer.dirtyIndex_ >= 0) {
        // Nulled rather than erased, because the other queued renderers remember their positions:
        // with A, B, C queued and B leaving, C must still be found at 2. FlushDirty skips the
        // hole.
        dirty_[static_cast<size_t>(renderer.dirtyIndex_)] = nullptr;
        renderer.dirtyIndex_ = -1;
    }
    renderer.propertiesDirty_ = false;
    --meshRendererCount_;
}

void RenderSystem::RebuildSlots(MeshRenderer& renderer) {
    // Works from the batches stored in the slots, not from the renderer's current mesh and
    // materials, so it finds the old places even after those have changed.
    ClearSlots(renderer);
    BuildSlots(renderer);
}

void RenderSystem::MarkDirty(MeshRenderer& renderer, bool properties) {
    // Set before the early return: a renderer queued for a move and then given a new colour keeps
    // its one entry but gets the full refresh.
    if (properties) renderer.propertiesDirty_ = true;
    if (renderer.dirtyIndex_ >= 0) return;
    renderer.dirtyIndex_ = static_cast<int>(dirty_.size());
    dirty_.push_back(&renderer);
}

// Expects the renderer's slots to be empty; existing ones would stay beside the new ones and draw
// it twice.
void RenderSystem::BuildSlots(MeshRenderer& renderer) {
    const std::shared_ptr<Mesh>& mesh = renderer.mesh();
    if (mesh == nullptr) return;
    const auto& materials = renderer.sharedMaterials();
    const int lastSubMesh = mesh->subMeshCount() - 1;
    const InstanceData data = MakeInstance(renderer);
    const uint32_t bit = LayerBit(renderer);
    for (size_t i = 0; i < materials.size(); ++i) {
        if (materials[i] == nullptr) continue;
        // Materials beyond the last sub-mesh draw that sub-mesh again: with 2 sub-meshes and 3
        // materials the indices are 0, 1, 1.
        const int subMesh = std::min(static_cast<int>(i), lastSubMesh);
        // The key holds bare addresses. The batch shares ownership of the mesh and material, so
        // neither address can be reused while the key is in the map.
        const BatchKey key{mesh.get(), subMesh, materials[i].get()};
        auto it = batches_.find(key);
        if (it == batches_.end()) {
            // Allocated on its own so its address survives a rehash of the map; slots and
            // batchOrder_ point straight at it.
            auto batch = std::make_unique<RenderBatch>();
            batch->id = nextBatchId_++;
            batch->mesh = mesh;
            batch->subMesh = subMesh;
            batch->material = materials[i];
            batchOrder_.push_back(batch.get());
            it = batches_.emplace(key, std::move(batch)).first;
        }
        RenderBatch& batch = *it->second;
        const uint32_t index = static_cast<uint32_t>(batch.instances.size());
        batch.instances.push_back(data);
        // The slot number is the count of slots so far, not `i`, because null materials are
        // skipped: for {A, null, C}, C has i = 2 but slot 1. It must be read before the slot is
        // pushed below.
        batch.owners.push_back({&renderer, static_cast<uint32_t>(renderer.slots_.size()), bit});
        batch.layers |= bit;
        // Tells a backend that the copy it may have kept under this batch id is out of date.
        ++batch.version;
        renderer.slots_.push_back({&batch, index});
    }
}

// Removes by swapping with the last instance, so the cost does not grow with the batch, but the
// order of instances inside a batch is not kept.
void RenderSystem::ClearSlots(MeshRenderer& renderer) {
    for (size_t s = 0; s < renderer.slots_.size(); ++s) {
        RenderBatch& batch = *renderer.slots_[s].batch;
        // Read afresh on each pass, since an earlier pass may have moved this very renderer's
        // other instance. With two slots in one batch at 0 and 1, removing the first moves the
        // second to 0.
        const uint32_t index = renderer.slots_[s].index;
        const uint32_t last = static_cast<uint32_t>(batch.instances.size() - 1);
        if (index != last) {
            // The last instance fills the hole; its owner learns its new place.
            batch.instances[index] = batch.instances[last];
            batch.owners[index] = batch.owners[last];
            const RenderBatch::Owner& moved = batch.owners[index];
            moved.renderer->slots_[moved.slot].index = index;
        }
        batch.instances.pop_back();
        batch.owners.pop_back();
        ++batch.version;
        if (batch.instances.empty()) {
            // Drop the batch so it stops holding its mesh and material alive.
            const BatchKey key{batch.mesh.get(), batch.subMesh, batch.material.get()};
            // The map owns the batch, so it leaves the order list first and `batch` must not be
            // touched after the map's erase.
            std::erase(batchOrder_, &batch);
            batches_.erase(key);
        }
    }
    renderer.slots_.clear();
}

void RenderSystem::FlushDirty() {
    // A crowd's renderers lie all over memory and each refresh reads the renderer, its object and
    // the pose above it: ask for those a few renderers ahead, so the reads overlap instead of
    // waiting one after another.
    constexpr size_t kAheadRenderer = 8, kAheadObject = 4, kAheadParent = 2;
    const size_t count = dirty_.size();
    for (size_t i = 0; i < count; ++i) {
        // The three distances form stages: at i = 0 this asks for renderer 8, the object and pose
        // of renderer 4 and the parent pose of renderer 2. By the time renderer 8 is itself four
        // ahead, its own fields should have arrived and can be followed. Holes in the queue are
        // passed over.
        if (i + kAheadRenderer < count) {
            if (const MeshRenderer* ahead = dirty_[i + kAheadRenderer]) {
                __builtin_prefetch(ahead);
                __builtin_prefetch(&ahead->slots_);
            }
        }
        if (i + kAheadObject < count) {
            if (const MeshRenderer* ahead = dirty_[i + kAheadObject]) {
                const GameObject* object = ahead->gameObject();
                object->PrefetchLayer();
                object->transform()->PrefetchPose();
            }
        }
        // A moved renderer's parent moved with it, and its pose is worked out first.
        if (i + kAheadParent < count) {
            if (const MeshRenderer* ahead = dirty_[i + kAheadParent]) {
                if (const Transform* parent = ahead->transform()->parent()) parent->PrefetchPose();
            }
        }
        MeshRenderer* r = dirty_[i];
        if (r == nullptr) continue;
        // Cleared before the check for empty slots: a renderer with nothing to draw must leave the
        // queue too, or MarkDirty would take it for queued and never add it again.
        r->dirtyIndex_ = -1;
        const bool properties = r->propertiesDirty_;
        r->propertiesDirty_ = false;
        if (r->slots_.empty()) continue;
        // Cameras filter on this stored bit, so the layer that counts is the one read at the last
        // refresh or rebuild.
        const uint32_t bit = LayerBit(*r);
        if (properties) {
            // Builds the whole instance anew from defaults, so an override that has gone from the
            // block also goes from the batch.
            const InstanceData data = MakeInstance(*r);
            for (const MeshRenderer::Slot& slot : r->slots_)
                slot.batch->instances[slot.index] = data;
        } else {
            // Only moved: the overrides in the instances are still this renderer's.
            const Matrix4x4& model = r->transform()->localToWorldMatrix();
            for (const MeshRenderer::Slot& slot : r->slots_)
                slot.batch->instances[slot.index].model = model;
        }
        for (const MeshRenderer::Slot& slot : r->slots_) {
            slot.batch->owners[slot.index].layerBit = bit;
            slot.batch->layers |= bit;
            ++slot.batch->version;
        }
    }
    dirty_.clear();
}

// ---- The frame ----------------------------------------------------------------------------

CameraState RenderSystem::BuildCameraState(const Camera& camera) const {
    CameraState s;
    const Transform* t = camera.transform();
    const Quaternion rotation = t->rotation();
    s.view = camera.worldToCameraMatrix();
    s.projection = camera.projectionMatrix();
    s.position = t->position();
    // The axes come from the rotation alone, so the object's scale does not stretch them.
    s.right = rotation * math::kRight;
    s.up = rotation * math::kUp;
    s.forward = rotation * math::kForward;
    s.pixelRect = camera.pixelRect();
    s.clearFlags = camera.clearFlags();
    s.backgroundColor = camera.backgroundColor();
    s.ambientColor = RenderSettings::ambientLight();
    // Without a light, hasLight stays false and the light fields keep their defaults.
    if (const Light* light = mainLight()) {
        s.hasLight = true;
        s.lightDirection = light->direction();
        const Color c = light->color();
        const float k = light->intensity();
        // Intensity scales only the colour channels and nothing is clamped: 0.8 at intensity 1.5
        // becomes 1.2, while alpha stays 1.
        s.lightColor = {c.r * k, c.g * k, c.b * k, 1};
    }
    return s;
}

void RenderSystem::SubmitBatch(const RenderBatch& batch, uint32_t mask) {
    // `layers` may name too many layers but never too few, so no overlap with the mask proves
    // there is nothing to draw.
    if (batch.instances.empty() || (batch.layers & mask) == 0) return;
    MeshBatch draw{batch.mesh.get(), batch.subMesh, batch.material.get(), {}, batch.id, batch.version};
    // No layer outside the mask means the stored instances can go out whole, without a copy. With
    // layers 0b011 and mask 0b001 the test gives 0b010, and the filtered path runs instead.
    if ((batch.layers & ~mask) == 0) {
        draw.instances = batch.instances;
        backend_->DrawMeshInstances(draw);
        return;
    }
    // Some instances are on layers this camera leaves out.
    filtered_.clear();
    for (size_t i = 0; i < batch.instances.size(); ++i) {
        if ((batch.owners[i].layerBit & mask) != 0) filtered_.push_back(batch.instances[i]);
    }
    // Can happen although the masks overlapped, when the instances that once had the shared layer
    // have since left or changed layer.
    if (filtered_.empty()) return;
    draw.instances = filtered_;
    // The filtered list depends on this camera's mask, so it must not be kept as the contents of
    // the batch id.
    draw.version = 0;
    backend_->DrawMeshInstances(draw);
}

void RenderSystem::DrawCamera(const Camera& camera) {
    const uint32_t mask = camera.cullingMask();
    const CameraState state = BuildCameraState(camera);
    backend_->BeginCamera(state);

    // The material is asked on each pass rather than when the batch is built, so one that turns
    // transparent changes pass without a rebuild of its batches.
    for (const RenderBatch* batch : batchOrder_) {
        if (batch->material->opaque()) SubmitBatch(*batch, mask);
    }

    shadows_.clear();
    // A BlobShadow record has no colour, so only the alpha is used here, multiplied into the
    // opacity.
    const Color shadowColor = RenderSettings::blobShadowColor();
    for (const Renderer* r : blobRenderers_) {
        if (!InMask(*r, mask)) continue;
        const Bounds b = r->bounds();
        // Without a radius of its own the shadow takes the wider horizontal half-size plus a
        // tenth: extents of 0.5 and 0.3 give 0.55. Height plays no part.
        const float radius =
            r->blobShadowRadius() > 0 ? r->blobShadowRadius() : std::max(b.extents.x, b.extents.z) * 1.1f;
        if (radius <= 0) continue;
        // Just above the foot of the object, so it does not fight the ground for depth.
        shadows_.push_back(
            {{b.center.x, b.min().y + 0.02f, b.center.z}, radius, r->blobShadowOpacity() * shadowColor.a});
    }
    if (!shadows_.empty()) backend_->DrawBlobShadows(shadows_);

    for (const RenderBatch* batch : batchOrder_) {
        if (!batch->material->opaque()) SubmitBatch(*batch, mask);
    }

    if (!sprites_.empty()) {
        spriteOrder_.clear();
        // Stores indices with squared distances; comparing squares gives the same order as
        // comparing distances and saves the root.
        for (size_t i = 0; i < sprites_.size(); ++i) {
            if (!InMask(*sprites_[i], mask)) continue;
            spriteOrder_.emplace_back(
                math::SqrMagnitude(sprites_[i]->transform()->position() - state.position), i);
        }
        // Sorting order decides first, distance only within it: squared distances 25 and 100 at
        // order 0 and 400 at order 1 draw as 100, 25, 400. Being stable, the sort leaves full ties
        // in registration order, so they do not swap between frames.
        std::stable_sort(spriteOrder_.begin(), spriteOrder_.end(), [this](const auto& a, const auto& b) {
            const int oa = sprites_[a.second]->sortingOrder();
            const int ob = sprites_[b.second]->sortingOrder();
            if (oa != ob) return oa < ob;
            return a.first > b.first;  // far ones first
        });
        spriteDraws_.clear();
        for (const auto& [distance, i] : spriteOrder_) {
            const SpriteRenderer& s = *sprites_[i];
            spriteDraws_.push_back({s.quadMatrix(), s.color(), s.sprite().get(), s.flipX(), s.flipY()});
        }
        if (!spriteDraws_.empty()) backend_->DrawSprites(spriteDraws_);
    }

    for (size_t i = 0; i < particleSystems_.size(); ++i) {
        const ParticleSystem& ps = *particleSystems_[i];
        // Render filled particleDraws_[i] from particleSystems_[i], so this method relies on
        // Render having run and on that list keeping its order until the cameras are done.
        if (particleDraws_[i].empty() || !InMask(ps, mask)) continue;
        backend_->DrawParticles({particleDraws_[i], ps.texture().get(), ps.additive()});
    }

    for (const LineRenderer* line : lines_) {
        // Fewer than two points make no segment.
        if (line->positionCount() < 2 || !InMask(*line, mask)) continue;
        line->GetWorldPositions(linePoints_);
        // Held in a local so the material outlives the backend call that gets its bare pointer.
        const std::shared_ptr<Material> material = line->sharedMaterial();
        backend_->DrawLine({linePoints_, line->loop(), line->startWidth(), line->endWidth(),
                            line->startColor(), line->endColor(), material.get()});
    }

    for (const Outline* outline : outlines_) {
        if (!outline->visible() || !InMask(*outline, mask)) continue;
        outlineParts_.clear();
        // Gathered anew for each camera, so children that were added, disabled or given another
        // mesh need no registration with the outline.
        for (const MeshRenderer* r : outline->gameObject()->GetComponentsInChildren<MeshRenderer>()) {
            if (r->isActiveAndEnabled() && r->mesh() != nullptr) {
                outlineParts_.push_back({r->mesh().get(), r->transform()->localToWorldMatrix()});
            }
        }
        if (outlineParts_.empty()) continue;
        const float scale = outline->PixelScale(Screen::height());
        // The cap applies after scaling: a width of 3 at scale 2 gives 6 pixels, while 200 at
        // scale 2 stops at 256.
        const float width = std::min(outline->OutlineWidth * scale, kMaxOutlinePixels);
        // Written this way round, a blur that is not a number draws no blur.
        const float blur =
            outline->BlurWidth > 0 ? std::min(outline->BlurWidth * scale, kMaxOutlinePixels) : 0;
        backend_->DrawOutline({outlineParts_, outline->OutlineColor, width, blur});
    }

    // The same list goes to each camera, without a test against its culling mask.
    if (!worldQuads_.empty()) backend_->DrawWorldQuads(worldQuads_);
    backend_->EndCamera();
}

void RenderSystem::Render() {
    // Has to come before the cameras, which submit the stored matrices and layer bits as they are.
    FlushDirty();

    // Particles move once per frame, whatever the number of cameras.
    particleDraws_.resize(particleSystems_.size());
    for (size_t i = 0; i < particleSystems_.size(); ++i)
        particleSystems_[i]->GetDrawInstances(particleDraws_[i]);

    backend_->BeginFrame({Screen::width(), Screen::height()});

    // An overlay may add or remove overlays while it collects; walk a copy.
    const std::vector<InterfaceOverlay*> overlays = overlays_;
    worldQuads_.clear();
    for (InterfaceOverlay* overlay : overlays)
        overlay->CollectWorldQuads(worldQuads_);

    // Sorts a copy, so cameras() keeps the order of enabling. Equal depths fall back to that
    // order: depths 1, 0, 1 draw as second, first, third.
    cameraOrder_.assign(cameras_.begin(), cameras_.end());
    std::stable_sort(cameraOrder_.begin(), cameraOrder_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    for (const Camera* camera : cameraOrder_)
        DrawCamera(*camera);

    screenQuads_.clear();
    for (InterfaceOverlay* overlay : overlays)
        overlay->CollectScreenQuads(screenQuads_);
    // Appended after the overlays' quads, which puts them on top; clearing the queue then limits
    // each to one frame.
    screenQuads_.insert(screenQuads_.end(), queuedQuads_.begin(), queuedQuads_.end());
    queuedQuads_.clear();
    if (!screenQuads_.empty()) backend_->DrawScreenQuads(screenQuads_);

    backend_->EndFrame();
}

}  // namespace engine
