#include "game/scenes/PlayerMessage.h"

#include <memory>

#include "engine/anim/ClipPlayer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/feedback/PlayerTextFeedback.h"
#include "game/feedback/TextFeedback.h"
#include "game/feedback/TextFeedbackPool.h"
#include "game/scenes/SceneParts.h"

namespace game {

using engine::GameObject;
using parts::WorldPanel;
using parts::WorldText;

PlayerTextFeedback* PlayerMessage::Build(engine::Transform* avatar) {
    // Creation waits for the fields below, also when no scene build is running.
    engine::Engine::BuildScope scope;
    GameObject* message = GameObject::Create("PlayerMessage", avatar);
    message->transform()->setLocalPosition(PlayerTextFeedback::kRestPosition);
    auto* group = message->AddComponent<engine::CanvasGroup>();
    // Wide enough for "LEVEL UP !" at its size, about half the portrait frame's width.
    engine::Canvas* panel = WorldPanel("Panel", message->transform(), {900, 180}, true);
    engine::Text* text = WorldText(panel->transform(), "", 110);
    auto* feedback = message->AddComponent<PlayerTextFeedback>();
    feedback->stringText = text;
    feedback->canvasGroup = group;
    return feedback;
}

TextFeedbackPool* PlayerMessage::BuildPool(std::shared_ptr<const engine::AnimationClip> clip, int poolSize) {
    // The clip animates the "Float" child, so the root stays where the pool placed it.
    auto text = engine::Prefab::Make("TextFeedback", [clip](GameObject& root) {
        auto* player = root.AddComponent<engine::ClipPlayer>();
        player->AddClip(clip);
        GameObject* content = GameObject::Create("Float", root.transform());
        content->AddComponent<engine::CanvasGroup>();
        engine::Canvas* panel = WorldPanel("Panel", content->transform(), {320, 110}, true);
        engine::Text* label = WorldText(panel->transform(), "+1", 80);
        label->setSupportRichText(true);
        auto* feedback = root.AddComponent<TextFeedback>();
        feedback->moneyText = label;
    });
    // The copies are made at creation, which must see the template.
    engine::Engine::BuildScope scope;
    auto* pool = GameObject::Create("TextFeedbackPool")->AddComponent<TextFeedbackPool>();
    pool->textFeedbackTemplate = std::move(text);
    pool->poolSize = poolSize;
    return pool;
}

}  // namespace game
