// The pool of small world-space texts ("+25"): a fixed number of copies of one template, made at
// creation, handed out most recently returned first. Placed in the scene; found through
// SceneSingleton.
//
// SpawnTextFeedback puts the text at the given world position, as a child of the given parent
// (so it follows a moving object), or of the pool when no parent is given; the text's own
// animation then moves its content from there. A returned text goes back under the pool, so an
// idle text never dies with an object it once followed.
//
// At most poolSize texts show at once. A request beyond that is skipped: it returns null and logs
// one "[WARNING]" per dry spell (until a text comes back), not one per request.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "game/core/SceneSingleton.h"

namespace engine {
class Prefab;
class Transform;
}  // namespace engine

namespace game {

class TextFeedback;

class TextFeedbackPool : public SceneSingleton<TextFeedbackPool> {
  public:
    // At creation: poolSize copies of the template as children of the pool object, each idle.
    // Copies without a TextFeedback are destroyed again with an "[ERROR]"; so is a missing
    // template, and the pool stays empty.
    void Awake() override;

    // Takes the most recently returned idle text, places it (see above) and Inits it with `text`.
    // Returns it, or null when none is idle.
    TextFeedback* SpawnTextFeedback(engine::Vector3 position, const std::string& text,
                                    engine::Transform* parent = nullptr);
    // Puts `feedback` on top of the idle list, under the pool object. A text already on the list
    // is not added twice.
    void BackInPool(TextFeedback* feedback);

    // Idle texts (alive ones; a text destroyed with an object it followed is forgotten).
    int idleCount() const;

    // Scene data.
    std::shared_ptr<const engine::Prefab> textFeedbackTemplate;
    int poolSize = 50;  // copies made at creation, >= 0 (a negative size makes none)

  private:
    // Used as a stack: the back is the next text handed out.
    std::vector<engine::WeakRef<TextFeedback>> inactiveTextFeedbackList;
    bool warnedDry_ = false;
};

}  // namespace game
