// A screen-space interface layer drawn over the 3D scene. A root canvas (one with no canvas above
// it) covers the whole screen: it places itself at the screen's centre, scaled by its scale factor
// (from a CanvasScaler on the same object when there is one), so that its rectangle is the screen
// in canvas units. Canvases draw in order of sortingOrder, the higher on top; a nested canvas
// draws with its root unless it overrides the sorting.
//
// A world-space root canvas is a flat panel in the scene instead (labels over machines, a sign on
// the ground): its rectangle keeps the size it is given and its Transform places, turns and
// scales it like any object. It is drawn in each camera's pass after the scene, hidden by what
// stands in front of it, farther canvases first (as the main camera sees them), and under the
// screen canvases; it can turn to face the main camera. It shows only: pointer events never hit
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WeakRef.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class Transform;

class Canvas : public Component {
  public:
    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

    RenderMode renderMode() const { return renderMode_; }
    // Meaningful on a root canvas; nested canvases follow their root.
    void setRenderMode(RenderMode mode);
    // A world-space canvas drawn turned to the camera's orientation, whatever its Transform's
    // rotation; its position and scale stay its own.
    bool facesCamera() const { return facesCamera_; }
    void setFacesCamera(bool value) { facesCamera_ = value; }

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    // For a nested canvas: draw by its own sortingOrder instead of with its root.
    bool overrideSorting() const { return overrideSorting_; }
    void setOverrideSorting(bool value) {
        if (value != overrideSorting_) NoteVisibilityChanged();
        overrideSorting_ = value;
    }

    // Screen pixels per canvas unit: the scaler's answer, else the factor set here. A world-space
    // canvas has no fixed answer, so the factor set here is the resolution its text and curves
    // are made at, in pixels per canvas unit. [Limit: > 0]
    float scaleFactor();
    void setScaleFactor(float factor);

    bool isRootCanvas() const { return rootCanvas() == this; }
    // The topmost canvas at or above this one.
    Canvas* rootCanvas() const;
    // The combined alpha of the enabled groups at and above the canvas's object, multiplied into
    // `alpha` from the canvas's object upwards until an object whose group ignores its parents
    // (a fading window fades its buttons and labels).
    float GroupAlpha(float alpha = 1) const;
    RectTransform* rectTransform();

    // Brings a root canvas in line with the screen size and its scale factor; lays out the
    // elements below it when either changed. Cheap when nothing changed. Nested canvases ignore it.
    void UpdateLayout();

    // The order among canvases that draw on their own (root, or overriding the sorting); ties keep
    // the order in which the canvases were enabled.
    int drawOrder() { return isRootCanvas() || overrideSorting_ ? sortingOrder_ : rootCanvas()->drawOrder(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class CanvasGroup;
    friend class Graphic;
    friend class UISystem;

    // Every frame asks each canvas for its root, its groups' alpha and its graphics, and a crowd
    // carries hundreds of canvases: what lies above a canvas and the branch below it are kept, and
    // looked at again only when the objects around them changed or a canvas, group or graphic
    // came or went anywhere. Alphas and enabled and active flags are read live from what is kept,
    // so fades and toggles need no refresh.
    static void NoteGroupsOrCanvasesChanged() {
        ++ancestryTypesVersion_, ++branchTypesVersion_;
        NoteVisibilityChanged();
    }
    // Whether a canvas draws on its own and whether a group above it fades it out entirely follow
    // only from the canvases and groups above it, which of their alphas are 0, their enabled flags,
    // render modes and sorting, and the hierarchy: any change to those changes this version. The
    // interface pass keeps which canvases it left out, and looks at them again only when it or the
    // hierarchy changed, so a crowd's hidden signs cost it nothing.
    static void NoteVisibilityChanged() { ++visibilityVersion_; }
    static uint64_t visibilityVersion() { return visibilityVersion_; }
    static void NoteGraphicsChanged() { ++branchTypesVersion_; }
    void RefreshAncestry() const;
    bool AncestryCurrent() const;
    // GroupAlpha right after the ancestry was brought up to date.
    float KeptGroupAlpha(float alpha = 1) const;
    // Whether one of the groups KeptGroupAlpha multiplies has an alpha of 0 (rather than alphas
    // too small to multiply), which only a change that notes visibility can undo.
    bool KeptGroupAtZero() const;

    // The graphics of the canvas's branch that draw (active and enabled), in hierarchy order,
    // leaving out the branch of a nested canvas that is disabled or draws in its own turn; with
    // `opacities`, each one's group alpha alongside.
    void CollectBranch(std::vector<Graphic*>& graphics, std::vector<float>* opacities) const;
    struct BranchObject {
        const GameObject* object;
        size_t childCount;
        size_t end;            // the index after this object's branch
        const Canvas* canvas;  // the first on an object below the canvas's own
        size_t firstGraphic, graphicEnd;
        size_t firstGroup, groupEnd;  // below the canvas's own object only: those are kept above
    };
    struct BranchWalk;
    bool BranchCurrent() const;
    bool BranchMatches(const GameObject& object, size_t& next) const;
    void AddToBranch(const GameObject& object) const;
    void WalkBranch(size_t index, BranchWalk& walk) const;
    float BranchOpacity(const BranchWalk& walk) const;

    static inline uint64_t ancestryTypesVersion_ = 1;
    static inline uint64_t branchTypesVersion_ = 1;
    static inline uint64_t visibilityVersion_ = 1;
    struct GroupAt {
        CanvasGroup* group;
        int level;  // 0 on the canvas's object, 1 on its parent, and so on up
    };
    mutable uint64_t ancestryVersion_ = 0;
    mutable std::vector<const Transform*> ancestors_;  // the parent first
    mutable std::vector<GroupAt> groups_;              // bottom-up, in component order
    mutable uint64_t branchVersion_ = 0;
    mutable std::vector<BranchObject> branch_;  // depth first, the canvas's own object first
    mutable std::vector<Graphic*> branchGraphics_;
    mutable std::vector<CanvasGroup*> branchGroups_;
    mutable Canvas* root_ = nullptr;
    WeakRef<RectTransform> rect_;

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    bool facesCamera_ = false;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1;
    Vector2 appliedScreen_{0, 0};
    float appliedScale_ = 0;
    uint64_t appliedPose_ = 0;
};

}  // namespace engine
