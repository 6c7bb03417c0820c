// The camera controller: a one-finger drag pans the point the camera rig follows, as if the board
// were dragged under the finger, and it tells the crowd control whether the current press has
// dragged (so a pan is never taken for a ground tap).
//
// The pan runs in the physics steps. Touch phases are per frame while a frame may hold zero,
// one or several physics steps, so each frame's touches are read exactly once: in its first
// physics step, or in its update when the frame had no physics step. A press in a frame without
// a step is therefore never missed (it would leave hasMoveDuringClick from the previous press
// and make the crowd refuse a tap). While time is frozen (scale 0) there are no steps and the
// pan does nothing. The target point glides in every physics step.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "game/core/Singleton.h"

namespace game {

class CameraController : public Singleton<CameraController> {
  public:
    void FixedUpdate() override;
    void Update() override;

    // Screen height over screen width.
    float GetHeightWidthRatio() const;
    // Heads the target point against a drag of `d` (normalised screen units) over one step.
    void MoveTargetPoint(engine::Vector2 d);
    // Clamps the heading to the square limit and moves the target point a step toward it.
    void UpdateTargetPointMove();

    // Scene data.
    // The point the camera rig follows; expected to have no parent (it moves in world space).
    engine::WeakRef<engine::GameObject> cameraTargetPoint;
    float mouseMoveSensitivity = 10;
    bool inverseMoveDirection = false;  // not read
    // Scales vertical drags; the scene sets it.
    float heightFactor = 0;
    // The target point stays within plus or minus this on x and z, in world units.
    float squareLimit = 200;

    // State.
    // The active finger's last position, divided by the screen size.
    engine::Vector2 lastInputPosition{0, 0};
    engine::Vector2 inputPositionDifference{0, 0};
    engine::Vector3 targetPos_cameraTargetPoint{0, 0, 0};
    // The current press has dragged. Kept after the release so the crowd can read it on the
    // release frame; cleared by the next press.
    bool hasMoveDuringClick = false;
    // The finger that drives the pan; -1 for none.
    int activeTouchId = -1;

    // A drag step counts as a move when |d.x + d.y| is above this.
    static constexpr float kMoveThreshold = 0.001f;
    // Per second of unscaled time, the share of the way the target point glides (times step time).
    static constexpr float kGlideSharpness = 15;

  private:
    // This frame's touches; returns true when a second finger holds the glide.
    bool ReadTouches();
    // Whether an interface graphic that catches pointers lies under the touch.
    static bool StartsOnInterface(const engine::Touch& touch);
    // The active finger's position divided by the screen size; (0, 0) when it is not down.
    engine::Vector2 NormalisedActivePosition() const;

    int64_t touchesReadFrame_ = -1;
    bool glideHeld_ = false;
    bool headingSet_ = false;
};

}  // namespace game
