// The floating texts of the level: the big message above the avatar ("LEVEL UP !") and the pool
// of small "+N" texts in the world. The level scene builds them and feeds them.
#pragma once

#include <memory>

namespace engine {
class AnimationClip;
class Transform;
}  // namespace engine

namespace game {

class PlayerTextFeedback;
class TextFeedbackPool;

class PlayerMessage {
  public:
    PlayerMessage() = delete;

    // The "+N" texts' animation, under the asset folder.
    static constexpr const char* kTextClipFile = "anim/text_float.json";

    // The message under `avatar`, invisible until shown: a world-space panel turned to the
    // camera with big bold white text edged in dark.
    static PlayerTextFeedback* Build(engine::Transform* avatar);
    // A root "TextFeedbackPool" of `poolSize` world-space "+N" texts playing `clip` (the one of
    // kTextClipFile); without a clip the texts go back as soon as they are asked for.
    static TextFeedbackPool* BuildPool(std::shared_ptr<const engine::AnimationClip> clip, int poolSize = 50);
};

}  // namespace game
