// A window that asks a question with two answers. Its parameters: the title and the message
// (texts, optional) and a callback for each answer (optional); either answer closes the window
// as the player's own close before its callback runs.
#pragma once

#include "engine/core/Delegate.h"
#include "engine/core/WeakRef.h"
#include "game/ui/Window.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class YesNoWindow : public Window {
  public:
    using Answer = engine::Delegate<void()>;
    static constexpr const char* TITLE_KEY = "Title";
    static constexpr const char* MESSAGE_KEY = "Message";
    static constexpr const char* YES_CALLBACK = "YesCallback";
    static constexpr const char* NO_CALLBACK = "NoCallback";

    engine::WeakRef<engine::Text> m_titleLabel;
    engine::WeakRef<engine::Text> m_messageLabel;
    engine::WeakRef<engine::Button> m_yesButton;
    engine::WeakRef<engine::Button> m_noButton;

    bool Initialize(WindowOpenModes openMode, const GenericDataContainer& parameters,
                    bool onRefreshed) override;

    // What the two buttons do; callable directly too.
    void AnswerYes();
    void AnswerNo();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Answered(Answer answer);
    Answer yes_;
    Answer no_;
};

}  // namespace game
