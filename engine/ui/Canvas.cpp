#include "engine/ui/Canvas.h"

#include <cmath>
#include <limits>

#include "engine/render/Screen.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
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
    if (root != this) return root->scaleFactor();
    if (renderMode_ == RenderMode::WorldSpace) return scaleFactor_;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler != nullptr && scaler->enabled()) {
        const float s = scaler->ComputeScaleFactor(ScreenSize());
        if (s > 0 && std::isfinite(s)) return s;
    }
    return scaleFactor_;
}

void Canvas::setScaleFactor(float factor) {
    scaleFactor_ = factor > 0 ? factor : 1;
}

Canvas::Canvas() {
    NoteHierarchyTypesChanged();
}

Canvas::~Canvas() {
    NoteHierarchyTypesChanged();
}

bool Canvas::AncestryCurrent() const {
    if (ancestryVersion_ != typesVersion_) return false;
    const Transform* t = gameObject()->transform()->parent();
    for (const Transform* kept : ancestors_) {
        if (t != kept) return false;
        t = t->parent();
    }
    return t == nullptr;
}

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
    ancestryVersion_ = typesVersion_;
}

Canvas* Canvas::rootCanvas() const {
    RefreshAncestry();
    return root_;
}

float Canvas::GroupAlpha(float alpha) const {
    RefreshAncestry();
    return KeptGroupAlpha(alpha);
}

float Canvas::KeptGroupAlpha(float alpha) const {
    int stopAfter = std::numeric_limits<int>::max();
    for (const GroupAt& at : groups_) {
        if (at.level > stopAfter) break;
        if (!at.group->enabled()) continue;
        alpha *= at.group->alpha();
        if (at.group->ignoreParentGroups()) stopAfter = at.level;
    }
    return alpha;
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
    // The rectangle is handed back to its anchors; the next layout takes it over the new way.
    RectTransform* rect = rectTransform();
    rect->placedByCanvas_ = false;
    rect->drivenByCanvas_ = false;
    appliedScale_ = 0;
    UpdateLayout();
}

void Canvas::UpdateLayout() {
    if (!isRootCanvas()) return;
    RectTransform* rect = rectTransform();
    if (renderMode_ == RenderMode::WorldSpace) {
        // Nothing about the screen concerns it: only the first layout has anything to do.
        if (rect->placedByCanvas_) return;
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
    rect->anchorMin_ = rect->anchorMax_ = Vector2{0, 0};
    rect->pivot_ = Vector2{0.5f, 0.5f};
    rect->anchoredPosition_ = Vector2{centre.x, centre.y};
    rect->sizeDelta_ = screen / scale;
    t->SetPositionAndRotation(centre, math::Identity());
    const Vector3 parentScale = t->parent() != nullptr ? t->parent()->lossyScale() : Vector3(1, 1, 1);
    t->setLocalScale(Vector3(scale, scale, scale) / parentScale);
    appliedScreen_ = screen;
    appliedScale_ = scale;
    appliedPose_ = t->poseStamp();
    rect->ApplyChildren();
}

void Canvas::Awake() {
    rectTransform();
}

void Canvas::OnEnable() {
    UpdateLayout();
    Engine::Current().GetSystem<UISystem>().AddCanvas(this);
}

void Canvas::OnDisable() {
    if (Engine::HasCurrent()) {
        if (auto* ui = Engine::Current().FindSystem<UISystem>()) ui->RemoveCanvas(this);
    }
}

}  // namespace engine
