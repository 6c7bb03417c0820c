/*
 * Turns anchors, pivot, anchored position and size delta into a position on the Transform and a
 * rectangle around the pivot. Sizes are worked out on demand by recursing up the parents, while
 * the place is stored twice, as the anchored position and as the Transform's local x and y. Sync
 * carries a direct Transform move into the anchored position and Apply writes the other way, with
 * applied_ recording the last agreed value. Shape changes therefore sync this rectangle and its
 * children before altering a field, then apply. Public calls that depend on the canvas first have
 * the outermost canvas lay itself out, unless a FreshLayoutScope is open.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
RectTransform* RectOf(Transform* t) {
    return t == nullptr ? nullptr : t->gameObject()->GetComponent<RectTransform>();
}
}  // namespace

RectTransform* RectTransform::Require(GameObject& object) {
    if (auto* rect = object.GetComponent<RectTransform>()) return rect;
    return object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
    // Every rectangle read walks up through its parents' rectangles: the parent's is kept while
    // the parent is the same object and its rectangle lives. None found is never kept, so one
    // added later is seen.
    Transform* parent = gameObject()->transform()->parent();
    if (parent == nullptr) return nullptr;
    // The raw pointer serves only for comparison; the weak reference tells whether the kept
    // rectangle still lives.
    if (parent == parentSeen_) {
        if (RectTransform* kept = parentRect_.get()) return kept;
    }
    RectTransform* found = RectOf(parent);
    parentSeen_ = parent;
    parentRect_ = found;
    return found;
}

// The parent's rectangle in its own local space, found without touching the canvas. The chain ends
// at the first parent lacking a RectTransform. A parent stretched over 800x600 with size delta
// (-20, -20) and a centred pivot gives (-390, -290, 780, 580).
Rect RectTransform::ParentRect() const {
    RectTransform* parent = parentRect();
    if (parent == nullptr) return {};
    const Rect grand = parent->ParentRect();
    const Vector2 parentSize{grand.width, grand.height};
    const Vector2 size = (parent->anchorMax_ - parent->anchorMin_) * parentSize + parent->sizeDelta_;
    return {-parent->pivot_.x * size.x, -parent->pivot_.y * size.y, size.x, size.y};
}

// The pivot picks a point between the two anchors. With a parent spanning x from -400 to 400,
// anchors at 0 and 0.5 lie at -400 and 0, so a pivot of 0.5 gives -200.
Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    const Vector2 min{parent.x, parent.y};
    const Vector2 size{parent.width, parent.height};
    const Vector2 anchorLow = min + size * anchorMin_;
    const Vector2 anchorHigh = min + size * anchorMax_;
    return anchorLow + (anchorHigh - anchorLow) * pivot_;
}

void RectTransform::Sync() {
    if (placedByCanvas_) return;
    // A new rectangle sits at its anchors (anchored position 0), wherever its Transform was
    // made, as in other toolkits; changing its anchors first must not move it off them.
    if (!bound_) {
        Apply();
        return;
    }
    const Vector3 local = transform()->localPosition();
    const Vector2 xy{local.x, local.y};
    if (xy == applied_) return;
    // Someone moved the Transform directly (a tween, say): the position stands, the anchored
    // position follows from it.
    anchoredPosition_ = xy - AnchorReference(ParentRect());
    applied_ = xy;
    bound_ = true;
}

// Must follow a Sync wherever the Transform may have been moved directly, or that move is
// overwritten. Local z passes through unchanged.
void RectTransform::Apply() {
    if (placedByCanvas_) return;
    const Vector2 xy = AnchorReference(ParentRect()) + anchoredPosition_;
    const Vector3 local = transform()->localPosition();
    if (local.x != xy.x || local.y != xy.y) transform()->setLocalPosition({xy.x, xy.y, local.z});
    applied_ = xy;
    bound_ = true;
}

// A child without a RectTransform ends the walk on its branch, so rectangles below it are not
// visited.
void RectTransform::SyncChildren() {
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        if (RectTransform* child = RectOf(t->GetChild(i))) {
            child->Sync();
            child->SyncChildren();
        }
    }
}

void RectTransform::ApplyChildren() {
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        if (RectTransform* child = RectOf(t->GetChild(i))) {
            child->Apply();
            child->ApplyChildren();
        }
    }
}

namespace {
// A count rather than a flag, so scopes can nest: layout checks resume when the last one closes.
int freshLayoutDepth = 0;
}

RectTransform::FreshLayoutScope::FreshLayoutScope() {
    ++freshLayoutDepth;
}
RectTransform::FreshLayoutScope::~FreshLayoutScope() {
    --freshLayoutDepth;
}

void RectTransform::EnsureCanvasLayout() {
    if (freshLayoutDepth > 0) return;
    Canvas* root = nullptr;
    for (GameObject* o = gameObject(); o != nullptr; o = o->parentObject()) {
        // Overwritten at each canvas on the way up, so the outermost one wins.
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    }
    if (root != nullptr) root->UpdateLayout();
}

Vector2 RectTransform::anchorMin() {
    return anchorMin_;
}
void RectTransform::setAnchorMin(Vector2 anchor) {
    EnsureCanvasLayout();
    if (drivenByCanvas_) return;
    // The anchored position is kept, so the element moves and resizes. In a centred 800-wide
    // parent, lowering anchor x from 0.5 to 0 with the other at 0.5 and a centred pivot shifts
    // local x by -200 and widens the element by 400.
    ChangeShape([&] { anchorMin_ = anchor; });
}
Vector2 RectTransform::anchorMax() {
    return anchorMax_;
}
void RectTransform::setAnchorMax(Vector2 anchor) {
    EnsureCanvasLayout();
    if (drivenByCanvas_) return;
    ChangeShape([&] { anchorMax_ = anchor; });
}
Vector2 RectTransform::pivot() {
    return pivot_;
}
void RectTransform::setPivot(Vector2 pivot) {
    EnsureCanvasLayout();
    if (drivenByCanvas_) return;
    ChangeShape([&] { pivot_ = pivot; });
}
Vector2 RectTransform::anchoredPosition() {
    EnsureCanvasLayout();
    Sync();
    return anchoredPosition_;
}
// Children need no new layout here: their references depend on this rectangle's size and pivot,
// not on its position.
void RectTransform::setAnchoredPosition(Vector2 position) {
    EnsureCanvasLayout();
    if (drivenByCanvas_) return;
    Sync();
    anchoredPosition_ = position;
    Apply();
}
Vector2 RectTransform::sizeDelta() {
    return sizeDelta_;
}
void RectTransform::setSizeDelta(Vector2 size) {
    EnsureCanvasLayout();
    if (drivenByCanvas_) return;
    ChangeShape([&] { sizeDelta_ = size; });
}

Vector2 RectTransform::offsetMin() {
    return anchoredPosition() - sizeDelta_ * pivot_;
}
// Moves the lower-left corner and leaves the upper-right in place. With size 100, pivot 0.5 and
// position 0, going from -50 to -30 gives size 80 and position 10, so the right edge stays at 50.
// The call to offsetMin() also syncs the anchored position read directly below.
void RectTransform::setOffsetMin(Vector2 offset) {
    const Vector2 change = offset - offsetMin();
    const Vector2 size = sizeDelta_ - change;
    const Vector2 position = anchoredPosition_ + change * (Vector2(1, 1) - pivot_);
    setSizeDelta(size);
    setAnchoredPosition(position);
}
Vector2 RectTransform::offsetMax() {
    return anchoredPosition() + sizeDelta_ * (Vector2(1, 1) - pivot_);
}
// The mirror case, holding the lower-left corner: from 50 to 80 the same element gets size 130 and
// position 15, its left edge still at -50.
void RectTransform::setOffsetMax(Vector2 offset) {
    const Vector2 change = offset - offsetMax();
    const Vector2 size = sizeDelta_ + change;
    const Vector2 position = anchoredPosition_ + change * pivot_;
    setSizeDelta(size);
    setAnchoredPosition(position);
}

Rect RectTransform::rect() {
    EnsureCanvasLayout();
    const Rect parent = ParentRect();
    const Vector2 size = (anchorMax_ - anchorMin_) * Vector2(parent.width, parent.height) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// Solves rect()'s size formula for the size delta: 300 wide under full-width anchors in an
// 800-wide parent stores -500.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect parent = ParentRect();
    Vector2 delta = sizeDelta_;
    if (axis == Axis::Horizontal) {
        delta.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
    } else {
        delta.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
    }
    setSizeDelta(delta);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() {
    const Rect r = rect();
    return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
    std::array<Vector3, 4> corners = GetLocalCorners();
    for (Vector3& c : corners)
        c = transform()->TransformPoint(c);
    return corners;
}

void RectTransform::ForceUpdateRectTransforms() {
    EnsureCanvasLayout();
    // Direct moves are taken in throughout the branch before anything is written back.
    Sync();
    SyncChildren();
    Apply();
    ApplyChildren();
}

bool RectTransform::ScreenPointToLocalPointInRectangle(RectTransform& rect, Vector2 screenPoint,
                                                       Vector2& localPoint) {
    rect.EnsureCanvasLayout();
    const Matrix4x4& m = rect.transform()->localToWorldMatrix();
    const Vector3 origin{m[3]};
    const Vector3 normal = glm::cross(Vector3{m[0]}, Vector3{m[1]});
    // Screen points look along the view axis (z); the element's plane must face it.
    if (std::abs(normal.z) < 1e-8f) return false;
    // The plane's equation solved for z at the screen point. Turned 45° about y, with normal (0.7,
    // 0, 0.7), a point 10 to the right of the origin lies 10 lower in z.
    const float z =
        origin.z - (normal.x * (screenPoint.x - origin.x) + normal.y * (screenPoint.y - origin.y)) / normal.z;
    const Vector4 local = glm::inverse(m) * Vector4(screenPoint.x, screenPoint.y, z, 1);
    // A zero z scale passes the normal test yet leaves the matrix without an inverse. The output
    // point is untouched on failure.
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return false;
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransform::RectangleContainsScreenPoint(RectTransform& rect, Vector2 screenPoint) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, local)) return false;
    const Rect r = rect.rect();
    // Edges count as inside. A negative width or height, possible with a size delta below minus
    // the anchors' span, contains nothing.
    return local.x >= r.x && local.x <= r.xMax() && local.y >= r.y && local.y <= r.yMax();
}

}  // namespace engine
