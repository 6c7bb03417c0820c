#include "engine/ui/UISystem.h"

#include <algorithm>
#include <type_traits>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

UISystem::UISystem() {
    Engine::Current().GetSystem<RenderSystem>().AddOverlay(this);
}

// Both systems live exactly as long as their engine, and nothing renders while it is torn down,
// so the overlay is not removed here (the render system may already be gone).
UISystem::~UISystem() = default;

void UISystem::AddCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) != canvases_.end()) return;
    // Another canvas coming or going leaves out no more and no fewer of the rest.
    canvases_.push_back(canvas);
    if (leftOutKnown_) leftOut_.push_back(0);
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    const auto it = std::find(canvases_.begin(), canvases_.end(), canvas);
    if (it == canvases_.end()) return;
    if (leftOutKnown_) leftOut_.erase(leftOut_.begin() + (it - canvases_.begin()));
    canvases_.erase(it);
}

bool UISystem::LeftOutCurrent() const {
    return leftOutKnown_ && leftOutVisibility_ == Canvas::visibilityVersion() &&
           leftOutHierarchy_ == Transform::hierarchyVersion() && leftOut_.size() == canvases_.size();
}

void UISystem::UpdateLayouts() {
    // Nested canvases ignore it.
    for (Canvas* c : canvases_)
        c->UpdateLayout();
}

std::vector<UISystem::CanvasGraphics> UISystem::CollectByCanvas(bool withWorld) {
    std::vector<CanvasGraphics> groups;
    const Camera* camera = Camera::main();
    const bool known = LeftOutCurrent();
    if (!known) leftOut_.assign(canvases_.size(), 0);
    for (size_t i = 0; i < canvases_.size(); ++i) {
        if (known && leftOut_[i] != 0) continue;
        Canvas* c = canvases_[i];
        if (!c->isActiveAndEnabled()) continue;
        // The canvas keeps what lies above it: its root and its groups come from one check.
        const Canvas* root = c->rootCanvas();
        if (root != c && !c->overrideSorting()) {
            leftOut_[i] = 1;
            continue;
        }
        const bool inWorld = root->renderMode() == Canvas::RenderMode::WorldSpace;
        CanvasGraphics group{c, inWorld, c->sortingOrder(), 0, {}, {}};
        if (inWorld) {
            // One faded out entirely has nothing to show, and a panel in the world is never hit.
            if (c->KeptGroupAlpha() <= 0) {
                leftOut_[i] = c->KeptGroupAtZero() ? 1 : 0;
                continue;
            }
            if (!withWorld) continue;
            if (camera != nullptr) {
                const Transform* eye = camera->transform();
                group.depth = glm::dot(c->transform()->position() - eye->position(), eye->forward());
            }
        }
        // Only drawing needs the opacities; hit tests take their groups' other flags.
        c->CollectBranch(group.graphics, withWorld ? &group.opacities : nullptr);
        groups.push_back(std::move(group));
    }
    leftOutKnown_ = true;
    leftOutVisibility_ = Canvas::visibilityVersion();
    leftOutHierarchy_ = Transform::hierarchyVersion();
    // Panels in the world blend over one another without hiding each other: the farthest first.
    std::stable_sort(groups.begin(), groups.end(), [](const CanvasGraphics& a, const CanvasGraphics& b) {
        if (a.inWorld != b.inWorld) return a.inWorld;
        return a.inWorld ? a.depth > b.depth : a.order < b.order;
    });
    return groups;
}

std::vector<Graphic*> UISystem::CollectGraphics() {
    std::vector<Graphic*> all;
    for (const CanvasGraphics& g : CollectByCanvas(false))
        all.insert(all.end(), g.graphics.begin(), g.graphics.end());
    return all;
}

const UIDrawList& UISystem::BuildDrawList() {
    builtFrame_ = Time::frameCount();
    UpdateLayouts();
    RectTransform::FreshLayoutScope fresh;
    drawList_.Clear();
    const Camera* camera = Camera::main();
    for (const CanvasGraphics& group : CollectByCanvas(true)) {
        // Glyphs follow the canvas scale only: a punching label must not rasterise a new size
        // every frame.
        Canvas* root = group.canvas->rootCanvas();
        const float pixelsPerUnit = root->scaleFactor();
        // A canvas facing the camera swaps its own rotation for the camera's.
        Matrix4x4 turn{1.0f};
        if (group.inWorld && root->facesCamera() && camera != nullptr) {
            const Transform* t = root->transform();
            turn = glm::translate(Matrix4x4(1.0f), t->position()) *
                   glm::mat4_cast(camera->transform()->rotation()) *
                   glm::scale(Matrix4x4(1.0f), t->lossyScale()) * t->worldToLocalMatrix();
        }
        for (size_t i = 0; i < group.graphics.size(); ++i) {
            Graphic* g = group.graphics[i];
            const float opacity = group.opacities[i];
            if (opacity <= 0) continue;
            scratch_.Clear();
            g->PopulateMesh(scratch_, pixelsPerUnit);
            if (scratch_.empty()) continue;
            ++drawList_.graphicCount;
            const Matrix4x4 toWorld = turn * g->transform()->localToWorldMatrix();
            // A screen canvas's world is the screen.
            if (group.inWorld) {
                AddMesh(scratch_, toWorld, opacity, drawList_.worldQuads);
            } else {
                AddMesh(scratch_, toWorld, opacity, drawList_.quads);
            }
        }
    }
    return drawList_;
}

template <class Drawn>
void UISystem::AddMesh(const UIMesh& mesh, const Matrix4x4& toWorld, float opacity, std::vector<Drawn>& out) {
    for (const UIMeshPart& part : mesh.parts()) {
        for (const UIQuad& q : part.quads) {
            Drawn& drawn = out.emplace_back();
            for (size_t i = 0; i < 4; ++i) {
                const Vector4 p = toWorld * Vector4(q.position[i], 0, 1);
                using Point = std::remove_cvref_t<decltype(drawn.quad.corners[i])>;
                if constexpr (std::is_same_v<Point, Vector2>) {
                    drawn.quad.corners[i] = {p.x, p.y};
                } else {
                    drawn.quad.corners[i] = {p.x, p.y, p.z};
                }
            }
            drawn.quad.uv = q.uv;
            drawn.quad.color = q.color;
            drawn.quad.opacity = opacity;
            drawn.quad.texture = part.texture.texture;
            drawn.glyphPage = part.texture.glyphPage;
        }
    }
}

template <class Quad, class Drawn>
void UISystem::HandOver(const std::vector<Drawn>& drawn, std::vector<Quad>& out) {
    out.reserve(out.size() + drawn.size());
    for (const Drawn& d : drawn) {
        out.push_back(d.quad);
        if (d.glyphPage >= 0) out.back().texture = GlyphPageTexture(d.glyphPage);
    }
}

void UISystem::CollectWorldQuads(std::vector<WorldQuad>& out) {
    HandOver(drawList().worldQuads, out);
}

void UISystem::CollectScreenQuads(std::vector<ScreenQuad>& out) {
    HandOver(drawList().quads, out);
}

const UIDrawList& UISystem::drawList() {
    if (builtFrame_ != Time::frameCount()) BuildDrawList();
    return drawList_;
}

const Texture2D* UISystem::GlyphPageTexture(int page) {
    GlyphAtlas& atlas = Text::glyphAtlas();
    if (page < 0 || page >= atlas.pageCount()) return nullptr;
    if (static_cast<int>(glyphPages_.size()) <= page) glyphPages_.resize(static_cast<size_t>(page) + 1);
    GlyphPage& entry = glyphPages_[static_cast<size_t>(page)];
    if (entry.texture && entry.version == atlas.pageVersion(page)) return entry.texture.get();
    // Coverage becomes white with alpha, rows flipped: textures count rows from the bottom.
    const Bitmap& coverage = atlas.page(page);
    std::vector<uint8_t> rgba(static_cast<size_t>(coverage.width) * static_cast<size_t>(coverage.height) * 4,
                              255);
    for (int y = 0; y < coverage.height; ++y) {
        const size_t from = static_cast<size_t>(y) * static_cast<size_t>(coverage.width);
        const size_t to = static_cast<size_t>(coverage.height - 1 - y) * static_cast<size_t>(coverage.width);
        for (int x = 0; x < coverage.width; ++x)
            rgba[(to + static_cast<size_t>(x)) * 4 + 3] = coverage.pixels[from + static_cast<size_t>(x)];
    }
    if (!entry.texture) entry.texture = std::make_shared<Texture2D>(coverage.width, coverage.height);
    entry.texture->LoadRawData(coverage.width, coverage.height, std::move(rgba));
    entry.version = atlas.pageVersion(page);
    return entry.texture.get();
}

}  // namespace engine
