// The engine system that owns every tween and advances them once per frame in the tween phase
// (after updates and routines, before late updates). Game code reaches it through `Tweens`.
//
// Tweens may be killed, completed or created from inside any tween callback: a kill only marks
// the tween and frees its handle slot, and the dead are swept out between passes; tweens created
// during a pass first move in the next frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/WeakRef.h"
#include "engine/scene/Engine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenSystem final : public EngineSystem {
  public:
    TweenSystem();
    ~TweenSystem() override;

    void RunPhase(FramePhase phase) override;

    // Takes ownership of a new tween, gives it the default easing and a handle slot.
    Tween& Add(std::unique_ptr<Tween> tween);
    // The live tween behind a handle, or null.
    Tween* Find(uint32_t slot, uint64_t serial) const;

    // Tweens of `target` (alive and not yet complete).
    int Count(const Tracked* target) const;
    int Kill(const Tracked* target, bool complete);
    int Complete(const Tracked* target);
    int KillAll(bool complete);
    // Tweens alive, complete ones kept by SetAutoKill(false) included.
    int activeCount() const { return static_cast<int>(tweens_.size()) - deadCount_; }

    Ease defaultEase() const { return defaultEase_; }
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }

  private:
    friend class Tween;
    void Release(Tween& tween);
    void TargetChanged(const Tween& tween);
    void Sweep();

    struct Slot {
        Tween* tween = nullptr;
        uint64_t serial = 0;
    };

    std::vector<std::unique_ptr<Tween>> tweens_;  // in creation order, which is the update order
    // The target of each tween, side by side with tweens_ (null once dead): finding a target's
    // tweens scans this compact array instead of visiting every tween.
    std::vector<const Tracked*> targets_;
    std::vector<std::unique_ptr<Tween>> graveyard_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    int deadCount_ = 0;
    bool advancing_ = false;
    double lastRealtime_ = 0;
    Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace engine
