/*
 * Plays one clip at a time on one object: Play picks it by name, starts a new playhead and writes
 * the first pose, and Update then advances, writes the pose and calls the listeners. Play and Stop
 * move generation_ on, which is how Update notices that a listener has changed the playback.
 * current_ shares ownership of its clip, so the clip outlives its replacement in clips_.
 */
#include "engine/anim/ClipPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

void ClipPlayer::Awake() {
    Binding();
}

PoseBinding& ClipPlayer::Binding() {
    if (binding_ == nullptr)
        binding_ = std::make_unique<PoseBinding>(*gameObject(), "ClipPlayer on '" + name() + "'");
    return *binding_;
}

// The result points into clips_, so it holds only until AddClip next changes the list; callers use
// it at once.
const std::shared_ptr<const AnimationClip>* ClipPlayer::Find(std::string_view name) const {
    for (const auto& clip : clips_)
        if (clip->name() == name) return &clip;
    return nullptr;
}

void ClipPlayer::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (clip == nullptr) return;
    for (auto& known : clips_) {
        if (known->name() != clip->name()) continue;
        // Tested while the slot still holds the old clip. current_ keeps that clip, so currentClip
        // and time go on reporting it until the next Play. The new clip takes over the slot, which
        // keeps the order that decides the default.
        if (known == current_) Stop();
        known = std::move(clip);
        return;
    }
    clips_.push_back(std::move(clip));
}

bool ClipPlayer::HasClip(std::string_view name) const {
    return Find(name) != nullptr;
}

bool ClipPlayer::Play(std::string_view name) {
    const auto* clip = Find(name);
    // An unknown name passes false here and is left to the overload to report, so the error is
    // logged once.
    return Play(name, clip != nullptr && (*clip)->loop());
}

bool ClipPlayer::Play(std::string_view name, bool loop) {
    const auto* clip = Find(name);
    if (clip == nullptr) {
        Log::Error("[ERROR] ClipPlayer on '" + this->name() + "': no clip named '" + std::string(name) + "'");
        return false;
    }
    current_ = *clip;
    playhead_ = Playhead(current_.get(), loop);
    playing_ = true;
    ++generation_;
    WritePose();
    return true;
}

bool ClipPlayer::Play() {
    if (clips_.empty()) {
        Log::Error("[ERROR] ClipPlayer on '" + name() + "': no clip to play");
        return false;
    }
    return Play(defaultClip());
}

void ClipPlayer::setDefaultClip(std::string_view name) {
    if (Find(name) == nullptr) {
        Log::Error("[ERROR] ClipPlayer on '" + this->name() + "': no clip named '" + std::string(name) +
                   "' to play by default");
        return;
    }
    defaultClip_ = name;
}

const std::string& ClipPlayer::defaultClip() const {
    static const std::string kNone;
    if (!defaultClip_.empty() && Find(defaultClip_) != nullptr) return defaultClip_;
    return clips_.empty() ? kNone : clips_.front()->name();
}

void ClipPlayer::Stop() {
    playing_ = false;
    ++generation_;
}

const std::string& ClipPlayer::currentClip() const {
    static const std::string kNone;
    return current_ == nullptr ? kNone : current_->name();
}

float ClipPlayer::Length(std::string_view name) const {
    const auto* clip = Find(name);
    if (clip == nullptr) {
        Log::Error("[ERROR] ClipPlayer on '" + this->name() + "': no clip named '" + std::string(name) + "'");
        return 0;
    }
    return (*clip)->length();
}

void ClipPlayer::WritePose() {
    PoseBinding& binding = Binding();
    binding.Begin();
    binding.Add(current_, playhead_.time(), 1);
    binding.Apply();
}

void ClipPlayer::Update() {
    if (!playing_) return;
    const float dt = (unscaledTime_ ? Time::unscaledDeltaTime() : Time::deltaTime()) * speed_;
    passed_.clear();
    const bool ended = playhead_.Advance(dt, passed_);
    WritePose();
    // Cleared before the listeners run: one that calls Play sets it again, and clearing it
    // afterwards would halt the new clip.
    if (ended) playing_ = false;
    // The listeners run last: they may start another clip, and the clip they see ended is done.
    const unsigned generation = generation_;
    const std::shared_ptr<const AnimationClip> clip = current_;  // events point into it
    const std::vector<const AnimEvent*> passed = passed_;
    for (const AnimEvent* event : passed) {
        if (generation_ != generation) return;
        // A copy, so a listener may replace the callback while it runs.
        if (const auto callback = onEvent) callback(*event);
    }
    // An event listener that called Play or Stop cancels the end event too, even though the clip
    // had reached its end.
    if (ended && generation_ == generation && onEnd) {
        // Copied so the callback may replace onEnd while it runs; `clip` keeps the name alive if
        // it starts another clip.
        const auto callback = onEnd;
        callback(clip->name());
    }
}

}  // namespace engine
