// A point of a stone block kept as plain data, in the block's own frame, and read in the world
// when asked: where a machine stands to drill the block and where its pieces start to break. A
// mine of many thousand blocks then carries no object per point.
//
// It reads like the transform reference it stands for: `point->position()`, `if (point)`, and
// get() gives the world point, or nothing once the block's object is gone.
#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Transform.h"

namespace game {

class BlockPoint {
  public:
    BlockPoint() = default;
    // `localPosition` in the frame of `frame` (the block's root); a null frame makes an empty point.
    BlockPoint(const engine::Transform* frame, engine::Vector3 localPosition)
        : frame_(frame), local_(localPosition) {}

    // The point in the world, from the frame's pose now; the origin for an empty point.
    engine::Vector3 position() const {
        const engine::Transform* frame = frame_.get();
        return frame != nullptr ? frame->TransformPoint(local_) : engine::Vector3(0);
    }
    engine::Vector3 localPosition() const { return local_; }
    const engine::Transform* frame() const { return frame_.get(); }

    explicit operator bool() const { return frame_.get() != nullptr; }
    const BlockPoint* operator->() const { return this; }
    std::optional<engine::Vector3> get() const {
        if (!*this) return std::nullopt;
        return position();
    }

  private:
    engine::WeakRef<const engine::Transform> frame_;
    engine::Vector3 local_{0};
};

}  // namespace game
