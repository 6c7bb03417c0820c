// What clip players and animators share: the objects a clip's tracks name, found below the
// animated object and held weakly, their rest pose (as found when first bound), and the blending
// of weighted clip samples into one pose written once per frame.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"

namespace engine {

class CanvasGroup;
class GameObject;
class Graphic;
class Transform;

class PoseBinding {
  public:
    // `owner` names the animating component in error messages.
    PoseBinding(GameObject& root, std::string owner);

    // Starts a frame's pose: no channel written yet.
    void Begin();
    // Adds `clip` sampled at `time` with `weight` in [0, 1]. Weights of one frame should sum to at
    // most 1; what is missing to 1 is taken from the rest pose, so a channel only one of two
    // cross-fading clips animates moves between that clip and the rest pose.
    void Add(const std::shared_ptr<const AnimationClip>& clip, float time, float weight);
    // Writes every channel added since Begin. Channels of a group no clip animates (say position.y
    // when only position.x is keyed) keep the object's current value; rotation axes keep their
    // rest angles, since angles read back from a rotation are not the ones written.
    void Apply();
    // Puts every bound object back to its rest pose.
    void RestoreRest();

  private:
    struct Target {
        std::string path;
        WeakRef<Transform> transform;
        WeakRef<Graphic> graphic;
        WeakRef<CanvasGroup> group;
        Vector3 restPosition{0}, restEuler{0}, restScale{1};
        Color restColor = Color::White();
        float restOpacity = 1;
        bool reportedMissing[3] = {false, false, false};  // transform, graphic, opacity
        float sum[kAnimPropertyCount] = {};
        float weight[kAnimPropertyCount] = {};
    };

    int Resolve(const std::string& path);
    const std::vector<int>& TargetsOf(const std::shared_ptr<const AnimationClip>& clip);
    float Rest(const Target& target, int channel) const;
    void ReportMissing(Target& target, int kind, std::string_view what);

    WeakRef<GameObject> root_;
    std::string owner_;
    std::vector<Target> targets_;
    // Per clip, the target of each of its tracks (-1 when the object is missing). The clip is held
    // so its address cannot be reused by another clip while the entry lives.
    std::vector<std::pair<std::shared_ptr<const AnimationClip>, std::vector<int>>> clipTargets_;
};

}  // namespace engine
