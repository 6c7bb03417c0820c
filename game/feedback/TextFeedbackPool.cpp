/*
 * Keeps weak references to idle texts in a vector used as a stack. Awake fills it,
 * SpawnTextFeedback pops an entry, places the text and starts it, and the text's own Despawn
 * brings it back through BackInPool. Texts on show are not tracked here, so the pool relies on
 * that return call.
 */
#include "game/feedback/TextFeedbackPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Transform.h"
#include "game/feedback/TextFeedback.h"

namespace game {

void TextFeedbackPool::Awake() {
    if (textFeedbackTemplate == nullptr) {
        engine::Log::Error("[ERROR] TextFeedbackPool on " + name() + " has no text template; it stays empty");
        return;
    }
    // The clamp matters because a negative int cast to size_t becomes a huge number, which reserve
    // would reject; with -1 the loop below also runs zero times.
    inactiveTextFeedbackList.reserve(static_cast<size_t>(std::max(poolSize, 0)));
    for (int i = 0; i < poolSize; ++i) {
        engine::GameObject* copy = engine::Instantiate(*textFeedbackTemplate, transform());
        auto* feedback = copy->GetComponent<TextFeedback>();
        if (feedback == nullptr) {
            engine::Log::Error("[ERROR] TextFeedbackPool on " + name() + ": template " +
                               textFeedbackTemplate->name() + " has no TextFeedback; the pool stays empty");
            engine::Destroy(copy);
            // Stops at the first bad copy, since the remaining ones would come from the same
            // template.
            return;
        }
        feedback->pool_ = this;
        inactiveTextFeedbackList.emplace_back(feedback);
    }
}

TextFeedback* TextFeedbackPool::SpawnTextFeedback(engine::Vector3 position, const std::string& text,
                                                  engine::Transform* parent) {
    TextFeedback* feedback = nullptr;
    // An entry may refer to a text that has since been destroyed; such entries are popped and
    // dropped until a live one turns up or the list is empty.
    while (feedback == nullptr && !inactiveTextFeedbackList.empty()) {
        feedback = inactiveTextFeedbackList.back().get();
        inactiveTextFeedbackList.pop_back();
    }
    if (feedback == nullptr) {
        if (!warnedDry_)
            engine::Log::Warning("[WARNING] TextFeedbackPool on " + name() + ": all " +
                                 std::to_string(poolSize) + " texts are showing; '" + text + "' is skipped");
        warnedDry_ = true;
        return nullptr;
    }
    engine::Transform* t = feedback->transform();
    // The parent is set before rotation and position, so both are applied relative to the final
    // parent.
    t->SetParent(parent != nullptr ? parent : transform(), false);
    t->setLocalRotation(engine::math::Identity());
    t->setPosition(position);
    feedback->Init(text);
    return feedback;
}

void TextFeedbackPool::BackInPool(TextFeedback* feedback) {
    if (feedback == nullptr) return;
    const bool listed = std::any_of(inactiveTextFeedbackList.begin(), inactiveTextFeedbackList.end(),
                                    [feedback](const auto& idle) { return idle.get() == feedback; });
    if (listed) return;
    feedback->transform()->SetParent(transform(), false);
    inactiveTextFeedbackList.emplace_back(feedback);
    // A returned text ends the dry spell, so the next failed request logs again.
    warnedDry_ = false;
}

int TextFeedbackPool::idleCount() const {
    return static_cast<int>(std::count_if(inactiveTextFeedbackList.begin(), inactiveTextFeedbackList.end(),
                                          [](const auto& idle) { return idle.get() != nullptr; }));
}

}  // namespace game
