#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// A slanted piece taller than this many rows is cut off rather than flooding the renderer.
constexpr int kMaxRows = 4096;
constexpr float kAlignTolerance = 1e-3f;

bool Near(float a, float b) {
    return std::abs(a - b) <= kAlignTolerance;
}

void Visit(GameObject& object, const Canvas& owner, std::vector<Graphic*>& out) {
    if (!object.activeInHierarchy()) return;
    if (&object != owner.gameObject()) {
        if (auto* nested = object.GetComponent<Canvas>()) {
            // A disabled canvas hides its branch; an overriding one draws it in its own turn.
            if (!nested->enabled() || nested->overrideSorting()) return;
        }
    }
    for (const auto& c : object.components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g != nullptr && g->isActiveAndEnabled())
            out.push_back(g);
    }
    for (const auto& child : object.children())
        Visit(*child, owner, out);
}
}  // namespace

UISystem::UISystem() {
    Engine::Current().GetSystem<RenderSystem>().AddOverlay(this);
}

// Both systems live exactly as long as their engine, and nothing renders while it is torn down,
// so the overlay is not removed here (the render system may already be gone).
UISystem::~UISystem() = default;

void UISystem::AddCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    std::erase(canvases_, canvas);
}

void UISystem::UpdateLayouts() {
    for (Canvas* c : canvases_) {
        if (c->isRootCanvas()) c->UpdateLayout();
    }
}

std::vector<UISystem::CanvasGraphics> UISystem::CollectByCanvas() {
    std::vector<CanvasGraphics> groups;
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled() || !(c->isRootCanvas() || c->overrideSorting())) continue;
        CanvasGraphics group{c, c->drawOrder(), {}};
        Visit(*c->gameObject(), *c, group.graphics);
        groups.push_back(std::move(group));
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const CanvasGraphics& a, const CanvasGraphics& b) { return a.order < b.order; });
    return groups;
}

std::vector<Graphic*> UISystem::CollectGraphics() {
    std::vector<Graphic*> all;
    for (const CanvasGraphics& g : CollectByCanvas())
        all.insert(all.end(), g.graphics.begin(), g.graphics.end());
    return all;
}

const UIDrawList& UISystem::BuildDrawList() {
    builtFrame_ = Time::frameCount();
    UpdateLayouts();
    RectTransform::FreshLayoutScope fresh;
    drawList_.Clear();
    for (const CanvasGraphics& group : CollectByCanvas()) {
        // Glyphs follow the canvas scale only: a punching label must not rasterise a new size
        // every frame.
        const float pixelsPerUnit = group.canvas->rootCanvas()->scaleFactor();
        for (Graphic* g : group.graphics) {
            const float opacity = CanvasGroup::AlphaOf(*g->gameObject());
            if (opacity <= 0) continue;
            scratch_.Clear();
            g->PopulateMesh(scratch_, pixelsPerUnit);
            if (scratch_.empty()) continue;
            ++drawList_.graphicCount;
            AddMesh(scratch_, g->transform()->localToWorldMatrix(), opacity);
        }
    }
    return drawList_;
}

void UISystem::AddMesh(const UIMesh& mesh, const Matrix4x4& toScreen, float opacity) {
    for (const UIMeshPart& part : mesh.parts()) {
        for (const UIQuad& q : part.quads) {
            std::array<Vector2, 4> s;
            for (size_t i = 0; i < 4; ++i) {
                const Vector4 p = toScreen * Vector4(q.position[i], 0, 1);
                s[i] = {p.x, p.y};
            }
            // The common case, an upright rectangle whose texture runs with the screen axes, is one
            // quad as it is.
            const float minX = std::min({s[0].x, s[1].x, s[2].x, s[3].x});
            const float maxX = std::max({s[0].x, s[1].x, s[2].x, s[3].x});
            const float minY = std::min({s[0].y, s[1].y, s[2].y, s[3].y});
            const float maxY = std::max({s[0].y, s[1].y, s[2].y, s[3].y});
            // Upright when the four corners are the four corners of their bounding box.
            int low = -1, high = -1;
            unsigned cornersSeen = 0;
            bool upright = maxX - minX > 0 && maxY - minY > 0;
            for (size_t i = 0; upright && i < 4; ++i) {
                const bool left = Near(s[i].x, minX), right = Near(s[i].x, maxX);
                const bool bottom = Near(s[i].y, minY), top = Near(s[i].y, maxY);
                if (!(left || right) || !(bottom || top)) upright = false;
                cornersSeen |= 1u << ((left ? 0 : 1) + (bottom ? 0 : 2));
                if (left && bottom) low = static_cast<int>(i);
                if (right && top) high = static_cast<int>(i);
            }
            if (upright && cornersSeen == 15u && low >= 0 && high >= 0) {
                const Vector2 uvLow = q.uv[static_cast<size_t>(low)],
                              uvHigh = q.uv[static_cast<size_t>(high)];
                // The texture must also run with the axes: u along x, v along y.
                for (size_t i = 0; upright && i < 4; ++i) {
                    const Vector2 expect{Near(s[i].x, minX) ? uvLow.x : uvHigh.x,
                                         Near(s[i].y, minY) ? uvLow.y : uvHigh.y};
                    upright = Near(q.uv[i].x, expect.x) && Near(q.uv[i].y, expect.y);
                }
                if (upright) {
                    drawList_.quads.push_back({Rect{minX, minY, maxX - minX, maxY - minY},
                                               Rect{uvLow.x, uvLow.y, uvHigh.x - uvLow.x, uvHigh.y - uvLow.y},
                                               q.color, opacity, part.texture});
                    continue;
                }
            }
            AddSlanted(q, s, opacity, part.texture);
        }
    }
}

void UISystem::AddSlanted(const UIQuad& q, const std::array<Vector2, 4>& s, float opacity,
                          const UITexture& texture) {
    // Texture coordinates are affine in the position over a quad: fit them from three corners
    // that span it.
    int a = 0, b = -1, c = -1;
    auto cross = [](Vector2 u, Vector2 v) { return u.x * v.y - u.y * v.x; };
    for (int i = 1; i < 4 && c < 0; ++i) {
        for (int j = i + 1; j < 4 && c < 0; ++j) {
            if (std::abs(cross(s[static_cast<size_t>(i)] - s[0], s[static_cast<size_t>(j)] - s[0])) > 1e-6f) {
                b = i;
                c = j;
            }
        }
    }
    if (c < 0) return;  // no area
    const Vector2 e1 = s[static_cast<size_t>(b)] - s[static_cast<size_t>(a)];
    const Vector2 e2 = s[static_cast<size_t>(c)] - s[static_cast<size_t>(a)];
    const Vector2 f1 = q.uv[static_cast<size_t>(b)] - q.uv[static_cast<size_t>(a)];
    const Vector2 f2 = q.uv[static_cast<size_t>(c)] - q.uv[static_cast<size_t>(a)];
    const float det = cross(e1, e2);
    auto uvAt = [&](Vector2 p) {
        const Vector2 d = p - s[static_cast<size_t>(a)];
        const float k1 = cross(d, e2) / det;
        const float k2 = cross(e1, d) / det;
        return q.uv[static_cast<size_t>(a)] + f1 * k1 + f2 * k2;
    };

    const float minY = std::min({s[0].y, s[1].y, s[2].y, s[3].y});
    const float maxY = std::max({s[0].y, s[1].y, s[2].y, s[3].y});
    int rows = 0;
    for (float y0 = std::floor(minY); y0 < maxY && rows < kMaxRows; y0 += 1.0f, ++rows) {
        const float bottom = std::max(y0, minY), top = std::min(y0 + 1.0f, maxY);
        if (top <= bottom) continue;
        const float mid = (bottom + top) * 0.5f;
        float left = 0, right = 0;
        bool any = false;
        for (size_t i = 0; i < 4; ++i) {
            const Vector2 p = s[i], n = s[(i + 1) % 4];
            if (p.y == n.y || mid < std::min(p.y, n.y) || mid > std::max(p.y, n.y)) continue;
            const float x = p.x + (mid - p.y) * (n.x - p.x) / (n.y - p.y);
            left = any ? std::min(left, x) : x;
            right = any ? std::max(right, x) : x;
            any = true;
        }
        if (!any || right - left <= 0) continue;
        const Vector2 uvLow = uvAt({left, bottom}), uvHigh = uvAt({right, top});
        drawList_.quads.push_back({Rect{left, bottom, right - left, top - bottom},
                                   Rect{uvLow.x, uvLow.y, uvHigh.x - uvLow.x, uvHigh.y - uvLow.y}, q.color,
                                   opacity, texture});
    }
}

void UISystem::RunPhase(FramePhase phase) {
    // The render system usually asks first (it was created first); build when it did not, so the
    // draw list is current after every frame, drawn or not.
    if (phase == FramePhase::Render && builtFrame_ != Time::frameCount()) BuildDrawList();
}

void UISystem::CollectScreenQuads(std::vector<ScreenQuad>& out) {
    if (builtFrame_ != Time::frameCount()) BuildDrawList();
    out.reserve(out.size() + drawList_.quads.size());
    for (const UIDrawQuad& q : drawList_.quads) {
        ScreenQuad s;
        s.rect = q.rect;
        s.uv = q.uv;
        s.color = q.color;
        s.opacity = q.opacity;
        s.texture = q.texture.glyphPage >= 0 ? GlyphPageTexture(q.texture.glyphPage) : q.texture.texture;
        out.push_back(s);
    }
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
