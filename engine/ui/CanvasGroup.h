// Fades and gates a whole branch of the interface: its alpha multiplies down the hierarchy (a
// fading window fades its buttons and labels), `interactable` switches its buttons and toggles,
// and `blocksRaycasts` decides whether its graphics catch the pointer at all.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup : public Component {
  public:
    CanvasGroup();
    ~CanvasGroup() override;
    CanvasGroup(const CanvasGroup&) = delete;
    CanvasGroup& operator=(const CanvasGroup&) = delete;

    // [0, 1]
    float alpha() const { return alpha_; }
    void setAlpha(float alpha);
    bool interactable() const { return interactable_; }
    void setInteractable(bool value) { interactable_ = value; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    // Stops the groups above this one from affecting this branch.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool value);

    void OnEnable() override;
    void OnDisable() override;

    // The combined effect of the enabled groups at and above `object`. (Their alpha is combined by
    // the canvas that holds them, which keeps its groups: Canvas::GroupAlpha.)
    static bool RaycastsAllowed(const GameObject& object);
    static bool InteractionAllowed(const GameObject& object);

  private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
