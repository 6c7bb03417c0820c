// Draws a flat picture (or a plain coloured rectangle) in its object's local XY plane, facing -Z,
// centred on the object: markers, icons and flat effects in the world. Sprites are transparent and
// drawn after the opaque scene, by sorting order and then from back to front.
#pragma once

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteRenderer final : public Renderer {
  public:
    ~SpriteRenderer() override;

    // Null draws the plain colour.
    const std::shared_ptr<Texture2D>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Texture2D> texture) { sprite_ = std::move(texture); }
    // Tints the picture; its alpha fades it.
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    // World units before the object's scale; default 1 x 1.
    Vector2 size() const { return size_; }
    void setSize(Vector2 size) { size_ = glm::abs(size); }
    bool flipX() const { return flipX_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool flip) { flipY_ = flip; }

    // The quad's matrix: the object's pose with the size applied.
    Matrix4x4 quadMatrix() const;
    Bounds bounds() const override;

  private:
    void OnRegister(RenderSystem& system) override;
    void OnUnregister(RenderSystem& system) override;

    std::shared_ptr<Texture2D> sprite_;
    Color color_ = Color::White();
    Vector2 size_{1, 1};
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
