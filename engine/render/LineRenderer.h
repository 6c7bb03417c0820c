// Draws a polyline (or a closed loop) as a ribbon facing the camera, with widths and colours
// that blend from its start to its end: circles on the ground, paths, markers.
#pragma once

#include <span>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
  public:
    ~LineRenderer() override;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin; >= 0.
    void setPositionCount(int count);
    // Out-of-range indices are refused with an error (set) or read the origin (get).
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::span<const Vector3> positions);
    const std::vector<Vector3>& positions() const { return positions_; }

    // Points are world positions by default, else local to the object.
    bool useWorldSpace() const { return useWorldSpace_; }
    void setUseWorldSpace(bool world) { useWorldSpace_ = world; }
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }

    // World units, >= 0.
    float startWidth() const { return startWidth_; }
    void setStartWidth(float width) { startWidth_ = width < 0 ? 0 : width; }
    float endWidth() const { return endWidth_; }
    void setEndWidth(float width) { endWidth_ = width < 0 ? 0 : width; }
    void setWidth(float width) {
        setStartWidth(width);
        setEndWidth(width);
    }
    Color startColor() const { return startColor_; }
    void setStartColor(Color color) { startColor_ = color; }
    Color endColor() const { return endColor_; }
    void setEndColor(Color color) { endColor_ = color; }
    // Sets both ends.
    void setColor(Color color) { startColor_ = endColor_ = color; }

    // The points in world space.
    void GetWorldPositions(std::vector<Vector3>& out) const;
    Bounds bounds() const override;

  private:
    void OnRegister(RenderSystem& system) override;
    void OnUnregister(RenderSystem& system) override;

    std::vector<Vector3> positions_;
    bool useWorldSpace_ = true;
    bool loop_ = false;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
    Color startColor_ = Color::White();
    Color endColor_ = Color::White();
};

}  // namespace engine
