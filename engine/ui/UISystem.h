// The interface's part of the frame: it keeps the enabled canvases, lays them out for the screen,
// orders their graphics for drawing and hit-testing, and in the render phase turns their meshes
// into screen-space quads for the renderer, drawn after the 3D scene.
//
// Draw order: canvases by sortingOrder (ties in the order they were enabled), and in a canvas its
// graphics in hierarchy order (depth first), each drawn over the ones before. A nested canvas that
// overrides the sorting draws its branch at its own sortingOrder.
// Every piece of a mesh, turned, slanted or a triangle, reaches the renderer as one quad.
#pragma once

#include <vector>

#include <cstdint>
#include <memory>

#include "engine/render/ScreenOverlay.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Canvas;
class Graphic;
class RenderSystem;
class Texture2D;

class UISystem : public EngineSystem, public ScreenOverlay {
  public:
    // Joins the engine's render system as a screen overlay (creating that system if needed).
    UISystem();
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    int canvasCount() const { return static_cast<int>(canvases_.size()); }

    // Brings every root canvas in line with the screen.
    void UpdateLayouts();
    // Every graphic that draws this frame, bottom-most first.
    std::vector<Graphic*> CollectGraphics();

    // Lays out and builds this frame's quads.
    const UIDrawList& BuildDrawList();
    // The quads of the last frame built.
    const UIDrawList& drawList() const { return drawList_; }

    void RunPhase(FramePhase phase) override;
    // Called by the render system after the cameras: this frame's quads, bottom-most first.
    void CollectScreenQuads(std::vector<ScreenQuad>& out) override;

    // The texture a glyph atlas page is drawn from, refreshed when the page grew.
    const Texture2D* GlyphPageTexture(int page);

  private:
    struct CanvasGraphics {
        Canvas* canvas;
        int order;
        std::vector<Graphic*> graphics;
    };
    // The canvases that draw on their own, in draw order, each with its graphics.
    std::vector<CanvasGraphics> CollectByCanvas();
    void AddMesh(const UIMesh& mesh, const Matrix4x4& toScreen, float opacity);

    std::vector<Canvas*> canvases_;  // in the order they were enabled
    UIDrawList drawList_;
    UIMesh scratch_;
    int64_t builtFrame_ = -1;
    struct GlyphPage {
        std::shared_ptr<Texture2D> texture;
        uint64_t version = 0;
    };
    std::vector<GlyphPage> glyphPages_;
};

}  // namespace engine
