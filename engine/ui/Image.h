// A picture or a plain coloured panel: a texture region (or the plain colour) stretched over the
// rectangle, optionally with rounded corners, or filled in part: horizontally, vertically or
// radially around its centre (progress rings, cooldowns).
#pragma once

#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Texture2D;

class Image : public Graphic {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values per method.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    // The picture; null draws the plain colour.
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture2D> texture) { texture_ = std::move(texture); }
    // The region of the texture shown, in texture coordinates ((0, 0) bottom-left).
    Rect uvRect() const { return uvRect_; }
    void setUvRect(Rect uv) { uvRect_ = uv; }
    // Radius of the corners in canvas units, cut to half the shorter side; 0 for square corners.
    // Applies to simple images.
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float radius) { cornerRadius_ = radius > 0 ? radius : 0; }

    Type type() const { return type_; }
    void setType(Type type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod method) { fillMethod_ = method; }
    // One of the origin enums above, as an int, for the current method.
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    // The filled share, [0, 1].
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = math::Clamp01(amount); }
    // Radial fills sweep clockwise from the origin, or counter-clockwise.
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

    void PopulateMesh(UIMesh& mesh, float pixelsPerUnit) override;

  private:
    void AddRounded(UIMesh& mesh, const Rect& r, float pixelsPerUnit);
    void AddRadial(UIMesh& mesh, const Rect& r);
    // Texture coordinates of a local point of the rectangle `r`.
    Vector2 UvAt(const Rect& r, Vector2 p) const;

    std::shared_ptr<Texture2D> texture_;
    Rect uvRect_{0, 0, 1, 1};
    float cornerRadius_ = 0;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
};

}  // namespace engine
