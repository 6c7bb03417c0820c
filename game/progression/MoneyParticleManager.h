// The money popup: a short reaction ("Nice!", "Oops!") with an amount, coloured by its sign, that
// the popup's animator fades in and out on its "fade" trigger.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "game/core/SceneSingleton.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace game {

class MoneyParticleManager : public SceneSingleton<MoneyParticleManager> {
  public:
    // The animator's trigger that plays the popup.
    static constexpr const char* kFadeTrigger = "fade";

    // value <= 0: negativeColor and a random negative reaction, else positiveColor and a random
    // positive one; the text is the reaction, a line break and the short money text of `value`
    // with "$" ("Wow!\n1.5K$"), or the amount alone when that list is empty. Then "fade".
    void Popup(int value);
    // skinColor and a random skin reaction alone, then "fade"; with no skin reaction there is
    // nothing to say and nothing is shown.
    void SkinPopup();

    // Scene data.
    engine::WeakRef<engine::Text> text;
    engine::Color positiveColor = engine::Color::FromHex("#3CCB5A");
    engine::Color negativeColor = engine::Color::FromHex("#E5484D");
    engine::Color skinColor = engine::Color::FromHex("#9B5DE5");
    engine::WeakRef<engine::Animator> animator;
    std::vector<std::string> positiveReactions;
    std::vector<std::string> negativeReactions;
    std::vector<std::string> skinReactions;

  private:
    // A uniformly drawn entry, or "" for an empty list.
    static std::string Pick(const std::vector<std::string>& reactions);
    void Show(engine::Color color, std::string message);
};

}  // namespace game
