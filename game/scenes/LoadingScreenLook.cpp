/*
 * Builds the loading cover from a square picture with a round hole and four bands that fill the
 * rest of the frame. Prefab assembles the canvas, the mask, the bands and the screen component,
 * then places the bands once. From then on LateUpdate calls Refresh, which derives the bands'
 * inner edges from the mask's scale, so whatever scales the mask needs to know nothing of the
 * bands.
 */
#include "game/scenes/LoadingScreenLook.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "game/flow/DefaultLoadingScreen.h"
#include "game/scenes/SceneParts.h"

namespace game {

namespace {

constexpr int kHoleTexture = 128;
// Above every other layer of the game.
constexpr int kSortingOrder = 1000;

// The cover's colour outside a circle, clear inside it, with a soft pixel of edge.
std::shared_ptr<engine::Texture2D> HoleTexture(engine::Color color) {
    auto texture = std::make_shared<engine::Texture2D>(kHoleTexture, kHoleTexture);
    // The circle stops one texel short of the picture's edge, 63 of 64, so the outermost texels
    // are opaque and join the bands without a gap.
    const float centre = kHoleTexture / 2.0f, radius = kHoleTexture / 2.0f - 1;
    for (int y = 0; y < kHoleTexture; ++y) {
        for (int x = 0; x < kHoleTexture; ++x) {
            const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            engine::Color c = color;
            // Alpha climbs over one texel across the rim: with radius 63, a distance of 62.5 gives
            // 0, 63 gives 0.5 and 63.5 gives 1, each times the colour's own alpha.
            c.a = std::clamp(d - radius + 0.5f, 0.0f, 1.0f) * color.a;
            texture->SetPixel(x, y, c);
        }
    }
    return texture;
}

// Sets the anchors that tie a band to the frame's sides and centre lines; the offsets that size it
// come from Refresh.
engine::RectTransform* Band(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                            engine::Vector2 anchorMax, engine::Color color) {
    engine::RectTransform* rect = parts::Stretch(name, parent);
    rect->setAnchorMin(anchorMin);
    rect->setAnchorMax(anchorMax);
    parts::Rounded(*rect->gameObject(), color, 0);
    return rect;
}

}  // namespace

engine::Color LoadingScreenLook::CoverColor() {
    return engine::Color::FromHex("#2E6FA8");
}

std::shared_ptr<const engine::Prefab> LoadingScreenLook::Prefab() {
    return engine::Prefab::Make("LoadingScreen", [](engine::GameObject& root) {
        auto* rootRect = engine::RectTransform::Require(root);
        auto* canvas = root.AddComponent<engine::Canvas>();
        canvas->setSortingOrder(kSortingOrder);
        auto* scaler = root.AddComponent<engine::CanvasScaler>();
        scaler->setReferenceResolution({1080, 1920});
        scaler->setMatchWidthOrHeight(0.5f);

        const engine::Color color = CoverColor();
        engine::RectTransform* mask =
            parts::UiRect("Mask", rootRect->transform(), {0.5f, 0.5f}, {0, 0}, {kMaskSize, kMaskSize});
        mask->setPivot({0.5f, 0.5f});
        auto* hole = mask->gameObject()->AddComponent<engine::Image>();
        hole->setTexture(HoleTexture(color));
        // The picture's square includes the clear hole, so it is kept out of hit tests.
        hole->setRaycastTarget(false);

        auto* frame = root.AddComponent<LoadingMaskFrame>();
        frame->mask = mask;
        frame->area = rootRect;
        frame->left = Band("CoverLeft", rootRect->transform(), {0, 0}, {0.5f, 1}, color);
        frame->right = Band("CoverRight", rootRect->transform(), {0.5f, 0}, {1, 1}, color);
        frame->top = Band("CoverTop", rootRect->transform(), {0.5f, 0.5f}, {0.5f, 1}, color);
        frame->bottom = Band("CoverBottom", rootRect->transform(), {0.5f, 0}, {0.5f, 0.5f}, color);

        auto* screen = root.AddComponent<DefaultLoadingScreen>();
        screen->mask = mask->transform();
        // Open wide until the fade-in closes it.
        mask->transform()->setLocalScale({screen->maxScale, screen->maxScale, screen->maxScale});
        // Needs the mask's scale and all six references set above; it places the bands before the
        // first LateUpdate.
        frame->Refresh();
    });
}

void LoadingMaskFrame::LateUpdate() {
    Refresh();
}

void LoadingMaskFrame::Refresh() {
    engine::RectTransform* m = mask.get();
    engine::RectTransform* a = area.get();
    if (m == nullptr || a == nullptr || !left || !right || !top || !bottom) return;
    // Read at each call, since the canvas's size in its own units changes with the screen's shape.
    const engine::Rect bounds = a->rect();
    // Only the x scale is read, so the mask must be scaled evenly. At scale 1 half is 240; at 5 it
    // is 1200, which a 1080 x 1920 frame limits to 540 and 960, leaving the bands empty. A
    // negative scale counts as 0, where left and right meet at the centre and cover everything.
    const float half = LoadingScreenLook::kMaskSize * std::max(0.0f, m->transform()->localScale().x) / 2;
    // Bands never turn inside out: past the frame's edge the hole alone is left.
    const float hx = std::min(half, bounds.width / 2), hy = std::min(half, bounds.height / 2);
    left->setOffsetMin({0, 0});
    left->setOffsetMax({-hx, 0});
    right->setOffsetMin({hx, 0});
    right->setOffsetMax({0, 0});
    // Left and right span the full height, so top and bottom fill just the column between them, 2
    // * hx wide.
    top->setOffsetMin({-hx, hy});
    top->setOffsetMax({hx, 0});
    bottom->setOffsetMin({-hx, 0});
    bottom->setOffsetMax({hx, -hy});
}

}  // namespace game
