/*
 * Sizes and places a root canvas to fill the screen, and gathers the graphics below a canvas with
 * their group opacity. Two kept structures avoid repeated component searches: the ancestry
 * (parents, groups and root canvas) and the branch (a flat list of the objects below). Each is
 * checked against the live hierarchy before use and rebuilt when it differs. Enabling a canvas
 * lays it out and registers it with UISystem; disabling removes it.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <limits>

#include "engine/render/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
Vector2 ScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}
}  // namespace

float Canvas::scaleFactor() {
    Canvas* root = rootCanvas();
    // Nested canvases take the scale of their root, so a whole tree shares one factor.
    if (root != this) return root->scaleFactor();
    if (renderMode_ == RenderMode::WorldSpace) return scaleFactor_;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler != nullptr && scaler->enabled()) {
        const float s = scaler->ComputeScaleFactor(ScreenSize());
        // UpdateLayout divides by the scale, so a zero, negative or non-finite result falls back
        // to the stored factor.
        if (s > 0 && std::isfinite(s)) return s;
    }
    return scaleFactor_;
}

void Canvas::setScaleFactor(float factor) {
    // NaN fails the comparison too and becomes 1.
    scaleFactor_ = factor > 0 ? factor : 1;
}

Canvas::Canvas() {
    // The kept lists hold raw canvas pointers, so a canvas announces its creation here and its end
    // in the destructor.
    NoteGroupsOrCanvasesChanged();
}

Canvas::~Canvas() {
    NoteGroupsOrCanvasesChanged();
}

// Reparenting is noticed by walking the live parents beside the kept ones. Kept pointers are
// compared but not followed, so one to a destroyed object does no harm.
bool Canvas::AncestryCurrent() const {
    if (ancestryVersion_ != ancestryTypesVersion_) return false;
    const Transform* t = gameObject()->transform()->parent();
    for (const Transform* kept : ancestors_) {
        if (t != kept) return false;
        t = t->parent();
    }
    // Anything left here is a new parent above the old top.
    return t == nullptr;
}

// Walks from this object to the top, so groups_ runs nearest first and root_, overwritten by each
// canvas met, ends as the topmost. Level 0 is the canvas's own object, which is left out of
// ancestors_ but whose groups count.
void Canvas::RefreshAncestry() const {
    if (AncestryCurrent()) return;
    ancestors_.clear();
    groups_.clear();
    root_ = const_cast<Canvas*>(this);
    int level = 0;
    for (const GameObject* o = gameObject(); o != nullptr; o = o->parentObject(), ++level) {
        if (level > 0) ancestors_.push_back(o->transform());
        bool canvasFound = level == 0;
        for (const auto& c : o->components()) {
            if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
                groups_.push_back({group, level});
            } else if (!canvasFound) {
                // The first canvas of an object is the one that counts, as GetComponent finds it.
                if (auto* canvas = dynamic_cast<Canvas*>(c.get())) {
                    root_ = canvas;
                    canvasFound = true;
                }
            }
        }
    }
    ancestryVersion_ = ancestryTypesVersion_;
}

Canvas* Canvas::rootCanvas() const {
    RefreshAncestry();
    return root_;
}

float Canvas::GroupAlpha(float alpha) const {
    RefreshAncestry();
    return KeptGroupAlpha(alpha);
}

// Works on the lists as they stand, so RefreshAncestry must have run. With alphas 0.5 at level 0,
// 0.5 at level 1 ignoring its parents and 0.2 at level 2, an alpha of 1 becomes 0.25.
float Canvas::KeptGroupAlpha(float alpha) const {
    int stopAfter = std::numeric_limits<int>::max();
    for (const GroupAt& at : groups_) {
        // Groups on the same object as the one that ignores its parents still count; only higher
        // levels are cut off.
        if (at.level > stopAfter) break;
        if (!at.group->enabled()) continue;
        alpha *= at.group->alpha();
        if (at.group->ignoreParentGroups()) stopAfter = at.level;
    }
    return alpha;
}

// Follows the same stopping rule as KeptGroupAlpha, and likewise does not refresh the lists.
bool Canvas::KeptGroupAtZero() const {
    int stopAfter = std::numeric_limits<int>::max();
    for (const GroupAt& at : groups_) {
        if (at.level > stopAfter) break;
        if (!at.group->enabled()) continue;
        if (at.group->alpha() == 0) return true;
        if (at.group->ignoreParentGroups()) stopAfter = at.level;
    }
    return false;
}

struct Canvas::BranchWalk {
    std::vector<Graphic*>& graphics;
    // Null when the caller wants no opacities; otherwise kept the same length as graphics.
    std::vector<float>* opacities;
    std::vector<size_t> levels;  // the objects below the canvas's own down to the current one
};

// Goes through the objects in the order AddToBranch stored them, with next as the shared position.
// Only objects and child counts are compared, so a change of components has to show in
// branchTypesVersion_.
bool Canvas::BranchMatches(const GameObject& object, size_t& next) const {
    if (next >= branch_.size()) return false;
    const BranchObject& kept = branch_[next++];
    if (kept.object != &object || kept.childCount != object.children().size()) return false;
    for (const auto& child : object.children()) {
        if (!BranchMatches(*child, next)) return false;
    }
    return true;
}

bool Canvas::BranchCurrent() const {
    if (branchVersion_ != branchTypesVersion_ || branch_.empty()) return false;
    size_t next = 0;
    return BranchMatches(*gameObject(), next) && next == branch_.size();
}

// Stores parents before children, each with the index just past its last descendant. For a root
// with children A (holding A1) and B the order is root 0, A 1, A1 2, B 3; A ends at 3 and the root
// at 4.
void Canvas::AddToBranch(const GameObject& object) const {
    const size_t index = branch_.size();
    const bool below = index > 0;
    BranchObject kept{&object, object.children().size(), 0, nullptr, branchGraphics_.size(),
                      0,       branchGroups_.size(),     0};
    for (const auto& c : object.components()) {
        if (auto* graphic = dynamic_cast<Graphic*>(c.get())) {
            branchGraphics_.push_back(graphic);
        } else if (!below) {
            // The groups of the canvas's own object are already in groups_ at level 0; adding them
            // here would apply their alpha twice.
            continue;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
            branchGroups_.push_back(group);
        } else if (kept.canvas == nullptr) {
            kept.canvas = dynamic_cast<const Canvas*>(c.get());
        }
    }
    kept.graphicEnd = branchGraphics_.size();
    kept.groupEnd = branchGroups_.size();
    branch_.push_back(kept);
    for (const auto& child : object.children())
        AddToBranch(*child);
    // Written through the index, because the recursion may have reallocated branch_ and kept is
    // only a copy.
    branch_[index].end = branch_.size();
}

// The enabled groups from the current object up, multiplied bottom-up until an object whose group
// ignores its parents, and then on above the canvas as GroupAlpha does.
float Canvas::BranchOpacity(const BranchWalk& walk) const {
    float alpha = 1;
    for (auto level = walk.levels.rbegin(); level != walk.levels.rend(); ++level) {
        const BranchObject& kept = branch_[*level];
        bool stop = false;
        for (size_t i = kept.firstGroup; i < kept.groupEnd; ++i) {
            const CanvasGroup& g = *branchGroups_[i];
            if (!g.enabled()) continue;
            alpha *= g.alpha();
            // Does not stop at once: the other groups of this object still multiply in.
            stop = stop || g.ignoreParentGroups();
        }
        if (stop) return alpha;
    }
    return KeptGroupAlpha(alpha);
}

// Only the structure is kept; active and enabled states and alphas are read live, so changing them
// needs no rebuild.
void Canvas::WalkBranch(size_t index, BranchWalk& walk) const {
    const BranchObject& kept = branch_[index];
    if (!kept.object->activeInHierarchy()) return;
    // A disabled canvas hides its branch; an overriding one draws it in its own turn.
    if (kept.canvas != nullptr && (!kept.canvas->enabled() || kept.canvas->overrideSorting())) return;
    // The canvas's own object stays out of levels, since KeptGroupAlpha covers its groups.
    const bool below = index > 0;
    const size_t firstDrawn = walk.graphics.size();
    for (size_t i = kept.firstGraphic; i < kept.graphicEnd; ++i) {
        if (branchGraphics_[i]->isActiveAndEnabled()) walk.graphics.push_back(branchGraphics_[i]);
    }
    if (below) walk.levels.push_back(index);
    // Worked out once per object, and only if it draws something. The resize fills just the new
    // entries, which relies on both lists having equal length on entry.
    if (walk.opacities != nullptr && walk.graphics.size() > firstDrawn)
        walk.opacities->resize(walk.graphics.size(), BranchOpacity(walk));
    // Jumps from sibling to sibling by each end: in the example at AddToBranch, from 1 to 3 and
    // then to 4, where the loop stops.
    for (size_t child = index + 1; child < kept.end; child = branch_[child].end)
        WalkBranch(child, walk);
    if (below) walk.levels.pop_back();
}

void Canvas::CollectBranch(std::vector<Graphic*>& graphics, std::vector<float>* opacities) const {
    // Needed even when the branch is current, because BranchOpacity reads groups_ without
    // refreshing it.
    RefreshAncestry();
    if (!BranchCurrent()) {
        branch_.clear();
        branchGraphics_.clear();
        branchGroups_.clear();
        AddToBranch(*gameObject());
        branchVersion_ = branchTypesVersion_;
    }
    BranchWalk walk{graphics, opacities, {}};
    WalkBranch(0, walk);
}

RectTransform* Canvas::rectTransform() {
    // Asked by every layout of every frame: kept, and looked for again only once it is gone.
    if (RectTransform* kept = rect_.get()) return kept;
    RectTransform* rect = RectTransform::Require(*gameObject());
    rect_ = rect;
    return rect;
}

void Canvas::setRenderMode(RenderMode mode) {
    if (mode == renderMode_) return;
    renderMode_ = mode;
    NoteVisibilityChanged();
    // The rectangle is handed back to its anchors; the next layout takes it over the new way.
    RectTransform* rect = rectTransform();
    rect->placedByCanvas_ = false;
    rect->drivenByCanvas_ = false;
    // No usable scale is 0, so the next screen layout cannot take the old one as still valid.
    appliedScale_ = 0;
    UpdateLayout();
}

void Canvas::UpdateLayout() {
    RectTransform* rect = rectTransform();
    // Nothing about the screen concerns a world canvas: only the first layout has anything to do,
    // so a crowd's panels, laid out every frame, return before the look up the hierarchy.
    if (renderMode_ == RenderMode::WorldSpace && rect->placedByCanvas_) return;
    if (!isRootCanvas()) return;
    if (renderMode_ == RenderMode::WorldSpace) {
        rect->SyncChildren();
        rect->placedByCanvas_ = true;
        rect->ApplyChildren();
        return;
    }
    const Vector2 screen = ScreenSize();
    const float scale = scaleFactor();
    Transform* t = transform();
    const Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
    const bool sized = rect->drivenByCanvas_ && screen == appliedScreen_ && scale == appliedScale_;
    // Anything that moved the canvas (or its parents) since it placed itself changes the stamp.
    const bool placed = sized && t->poseStamp() == appliedPose_;
    if (sized && placed) return;

    rect->SyncChildren();
    rect->placedByCanvas_ = rect->drivenByCanvas_ = true;
    // Anchored at the corner with a central pivot: on a 1920 by 1080 screen at scale 2 the centre
    // is (960, 540) and the size 960 by 540, which the scale brings back to the full screen.
    rect->anchorMin_ = rect->anchorMax_ = Vector2{0, 0};
    rect->pivot_ = Vector2{0.5f, 0.5f};
    rect->anchoredPosition_ = Vector2{centre.x, centre.y};
    rect->sizeDelta_ = screen / scale;
    t->SetPositionAndRotation(centre, math::Identity());
    const Vector3 parentScale = t->parent() != nullptr ? t->parent()->lossyScale() : Vector3(1, 1, 1);
    // Cancels the parents' scale: under a parent scaled by 4, a factor of 2 needs a local scale of
    // 0.5.
    t->setLocalScale(Vector3(scale, scale, scale) / parentScale);
    appliedScreen_ = screen;
    appliedScale_ = scale;
    // Read after the canvas has moved itself; an earlier stamp would make each layout look out of
    // date.
    appliedPose_ = t->poseStamp();
    rect->ApplyChildren();
}

void Canvas::Awake() {
    rectTransform();
}

void Canvas::OnEnable() {
    // Laid out before it is registered, so UISystem gets a canvas already in place.
    UpdateLayout();
    Engine::Current().GetSystem<UISystem>().AddCanvas(this);
}

void Canvas::OnDisable() {
    if (Engine::HasCurrent()) {
        // Looks the system up without making one, and does nothing if the engine or the system is
        // gone.
        if (auto* ui = Engine::Current().FindSystem<UISystem>()) ui->RemoveCanvas(this);
    }
}

}  // namespace engine
