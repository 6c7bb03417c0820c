// The geometry an interface graphic draws, in its rectangle's local space: convex quads with
// texture coordinates and a colour, grouped by the texture they sample. Triangles are quads whose
// last corner repeats. The interface system moves them to the screen and hands them to the
// renderer.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture2D;

// What a quad samples: a texture, or a page of the shared glyph atlas (coverage in alpha); with
// neither, the plain colour.
struct UITexture {
    const Texture2D* texture = nullptr;
    int glyphPage = -1;
    friend bool operator==(const UITexture&, const UITexture&) = default;
};

// Corners go around the quad (either way); texture coordinates have (0, 0) at the texture's
// bottom-left corner.
struct UIQuad {
    std::array<Vector2, 4> position;
    std::array<Vector2, 4> uv;
    Color color;
};

struct UIMeshPart {
    UITexture texture;
    std::vector<UIQuad> quads;
};

class UIMesh {
  public:
    void AddQuad(const UITexture& texture, const UIQuad& quad);
    void AddTriangle(const UITexture& texture, std::array<Vector2, 3> position, std::array<Vector2, 3> uv,
                     Color color);
    // An axis-aligned rectangle showing the `uv` region of the texture.
    void AddRect(const UITexture& texture, const Rect& rect, const Rect& uv, Color color);

    const std::vector<UIMeshPart>& parts() const { return parts_; }
    bool empty() const { return parts_.empty(); }
    int quadCount() const;
    // The area the quads cover (overlaps counted twice), and the box around them.
    float Area() const;
    Rect Bounds() const;
    void Clear() { parts_.clear(); }

  private:
    std::vector<UIMeshPart> parts_;
};

}  // namespace engine
