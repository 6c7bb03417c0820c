// The interface's part of the frame: it keeps the enabled canvases, lays them out for the screen,
// orders their graphics for drawing and hit-testing, and in the render phase turns their meshes
// into quads for the renderer: world canvases' in world space, drawn in the camera's pass, and
// screen canvases' in pixels, drawn after the 3D scene. Every piece of a mesh, turned, slanted or
// a triangle, reaches the renderer as one quad.
//
// Draw order: world canvases farthest first; then screen canvases by sortingOrder (ties in the
// order they were enabled). In a canvas its graphics go in hierarchy order (depth first), each
// drawn over the ones before. A nested canvas that overrides the sorting draws its branch at its
// own sortingOrder.
#pragma once

#include <vector>

#include <cstdint>
#include <memory>

#include "engine/render/InterfaceOverlay.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIMesh.h"

namespace engine {

class Canvas;
class Graphic;
class RenderSystem;
class Texture2D;

class UISystem : public EngineSystem, public InterfaceOverlay {
  public:
    // Joins the engine's render system as an overlay (creating that system if needed).
    UISystem();
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    int canvasCount() const { return static_cast<int>(canvases_.size()); }

    // Brings every root canvas in line with the screen.
    void UpdateLayouts();
    // Every graphic the screen canvases draw this frame, bottom-most first: what pointer events
    // can hit.
    std::vector<Graphic*> CollectGraphics();

    // Lays out and builds this frame's quads.
    const UIDrawList& BuildDrawList();
    // This frame's quads, built when first asked for in the frame. The render system asks in
    // every frame it renders, whatever its backend (the null backend of a headless run counts
    // them); with rendering switched off nobody asks and the meshes cost nothing.
    const UIDrawList& drawList();

    // Nothing to do at any phase: the quads wait to be asked for.
    void RunPhase(FramePhase) override {}

    // Called by the render system each frame: the world canvases' quads, farthest canvas first,
    // and the screen canvases', bottom-most first.
    void CollectWorldQuads(std::vector<WorldQuad>& out) override;
    void CollectScreenQuads(std::vector<ScreenQuad>& out) override;

    // The texture a glyph atlas page is drawn from, refreshed when the page grew.
    const Texture2D* GlyphPageTexture(int page);

  private:
    struct CanvasGraphics {
        Canvas* canvas;
        bool inWorld;
        int order;
        float depth;  // a world canvas's distance along the camera's view
        std::vector<Graphic*> graphics;
        std::vector<float> opacities;  // each graphic's group alpha, when drawing
    };
    // The canvases that draw on their own, in draw order (the world's first, as the main camera
    // sees them), each with its graphics (and their opacities, when the world is wanted: drawing).
    std::vector<CanvasGraphics> CollectByCanvas(bool withWorld);
    // Whether the left-out marks below still hold: nothing that decides them changed since.
    bool LeftOutCurrent() const;
    // Moves a graphic's mesh into the world (the screen, for a screen canvas) as drawn quads.
    template <class Drawn>
    void AddMesh(const UIMesh& mesh, const Matrix4x4& toWorld, float opacity, std::vector<Drawn>& out);
    // The drawn quads as the renderer takes them, glyph pages turned into their textures.
    template <class Quad, class Drawn>
    void HandOver(const std::vector<Drawn>& drawn, std::vector<Quad>& out);

    std::vector<Canvas*> canvases_;  // in the order they were enabled
    // Per canvas, in the same order: left out of the pass as nested in its root or as a world panel
    // faded out entirely, as of the versions below; cleared whenever the list changes.
    std::vector<uint8_t> leftOut_;
    bool leftOutKnown_ = false;
    uint64_t leftOutVisibility_ = 0;
    uint64_t leftOutHierarchy_ = 0;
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
