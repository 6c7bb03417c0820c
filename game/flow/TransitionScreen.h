// The transition cover: an object with a clip player that plays an in-clip over the game and an
// out-clip to uncover it again.
#pragma once

#include <string>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace game {

class TransitionScreen : public engine::Component {
  public:
    std::string inAnimClip;
    std::string outAnimClip;
    engine::WeakRef<engine::ClipPlayer> anim;

    // Finds the clip player on this object and hides the cover.
    void Init();
    void Show();
    void Hide();
    // Play the in- or out-clip; each returns the clip's length in seconds (0 without a player).
    float StartIn();
    float StartOut();

  private:
    float PlayClip(const std::string& clip);
};

}  // namespace game
