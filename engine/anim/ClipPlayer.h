// Plays named clips on the object it sits on (and the children the clips' tracks name): one clip
// at a time, once or looping, with an end event a caller can wait for.
//
//     auto* player = panel->AddComponent<ClipPlayer>();
//     player->AddClip(popClip);
//     player->onEnd = [](const std::string& clip) { ... };
//     player->Play("pop");
//     co_await WaitUntil([player] { return !player->isPlaying(); });
//
// Time is the frame's scaled seconds unless `setUnscaledTime(true)` (then a paused game still
// animates, as its pause menu does). The pose is written in Update; Play writes the clip's first
// pose at once, so nothing shows a frame of the old pose.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Playhead.h"
#include "engine/anim/PoseBinding.h"
#include "engine/scene/Component.h"

namespace engine {

class ClipPlayer : public Component {
  public:
    // Adds a clip under its name, replacing one of the same name (which stops if playing).
    // A null clip is ignored.
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    bool HasClip(std::string_view name) const;

    // Plays `name` from its start, looping as the clip says, or as `loop` says when given. An
    // unknown name logs an "[ERROR]", returns false and leaves the current playback alone.
    bool Play(std::string_view name);
    bool Play(std::string_view name, bool loop);
    // Plays the default clip: the one named by setDefaultClip, else the first added. Without
    // clips it logs an "[ERROR]" and returns false.
    bool Play();
    // An unknown name logs an "[ERROR]" and keeps the default as it was.
    void setDefaultClip(std::string_view name);
    const std::string& defaultClip() const;
    // Stops where it is: the pose stays, no end event.
    void Stop();

    bool isPlaying() const { return playing_; }
    // The clip playing or last played; empty before any.
    const std::string& currentClip() const;
    // Seconds into the current pass of the current clip.
    float time() const { return playhead_.time(); }
    // The length in seconds of a named clip; an unknown name logs an "[ERROR]" and gives 0.
    float Length(std::string_view name) const;

    // Playback rate, >= 0 (negative values count as 0); 1 by default.
    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }
    bool unscaledTime() const { return unscaledTime_; }
    void setUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

    // Called with the clip's name when a clip played once reaches its end, after its last pose
    // and events; never for a looping clip or a stopped one.
    std::function<void(const std::string&)> onEnd;
    // Called for each clip event passed, in time order. A listener may Play or Stop: the events
    // of the step that come after it are then dropped.
    std::function<void(const AnimEvent&)> onEvent;

    void Awake() override;
    void Update() override;

  private:
    const std::shared_ptr<const AnimationClip>* Find(std::string_view name) const;
    PoseBinding& Binding();
    void WritePose();

    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    std::shared_ptr<const AnimationClip> current_;
    std::string defaultClip_;  // empty: the first clip
    std::unique_ptr<PoseBinding> binding_;
    Playhead playhead_;
    std::vector<const AnimEvent*> passed_;
    unsigned generation_ = 0;  // moves on every Play and Stop, so a listener's change is seen
    float speed_ = 1;
    bool playing_ = false;
    bool unscaledTime_ = false;
};

}  // namespace engine
