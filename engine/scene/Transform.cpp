/*
 * Stores each object's local pose and works out world poses only when they are read. Setters
 * change the local values, world setters first converting through the parent, and end in
 * MarkMoved, which takes a new stamp, marks cached poses in the subtree dirty and tells listeners.
 * A later read reaches localToWorldMatrix, which refreshes the ancestors before the transform
 * itself. Listener counts kept up the ancestry let a move skip subtrees that are already dirty
 * with nobody to tell, so a change of parent or listener must keep those counts right.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// One counter serves all transforms, so a new stamp is larger than the earlier ones. That is why
// poseStamp can take the maximum up the ancestry and still change when an ancestor moves. The
// first stamp is 1; 0 means not moved yet.
uint64_t NextPoseStamp() {
    static uint64_t stamp = 0;
    return ++stamp;
}

}  // namespace

const std::string& Transform::name() const {
    return gameObject_->name();
}

Transform::~Transform() {
    // Listeners left behind still count in the ancestors, which would keep their walks long.
    if (parent_ != nullptr && subtreeListeners_ > 0) parent_->CountListeners(-subtreeListeners_);
}

uint64_t Transform::poseStamp() const {
    // With 5 here, 9 on the parent and 7 above it, the result is 9.
    uint64_t stamp = moveStamp_;
    for (const Transform* t = parent_; t != nullptr; t = t->parent_)
        stamp = std::max(stamp, t->moveStamp_);
    return stamp;
}

// Moving a root twice with no read between costs little the second time: its direct children are
// still dirty, and those with no listener below are skipped with everything under them.
void Transform::MarkMoved() {
    moveStamp_ = NextPoseStamp();
    worldDirty_ = true;
    if (hasListeners()) TellListeners();
    // Below here the stamps change through this one; only world poses and listeners need the walk.
    auto walk = [](auto& self, Transform& t) -> void {
        // By index: a listener may add or remove children while it is told.
        const auto& children = t.gameObject_->children_;
        // Siblings lie apart in memory: ask for all of them before looking at the first.
        for (const auto& child : children) {
            __builtin_prefetch(&child->transform_.worldDirty_);
            __builtin_prefetch(&child->children_);
        }
        for (size_t i = 0; i < children.size(); ++i) {
            Transform& child = children[i]->transform_;
            // Already dirty with no listener below: its whole subtree is dirty already.
            if (child.worldDirty_ && child.subtreeListeners_ == 0) continue;
            child.worldDirty_ = true;
            if (child.hasListeners()) child.TellListeners();
            self(self, child);
        }
    };
    walk(walk, *this);
}

void Transform::TellListeners() {
    if (!listeners_) {
        // One added meanwhile makes the list, and hears from the next move on.
        if (TransformListener* l = soleListener_) l->OnTransformMoved(*this);
        return;
    }
    // RemoveListener does not reset the list while telling is above zero, so this reference stays
    // valid through the calls.
    ListenerList& list = *listeners_;
    ++list.telling;
    // Only the listeners there when the move began; the list may grow meanwhile.
    const size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i) {
        if (TransformListener* l = list.items[i]) l->OnTransformMoved(*this);
    }
    // Only the outermost call compacts. If a listener moves this transform again, telling reaches
    // 2, and the inner call leaves the holes because erasing would shift items under the outer
    // loop.
    if (--list.telling > 0 || !list.holes) return;
    std::erase(list.items, nullptr);
    list.holes = false;
    if (list.items.empty()) listeners_.reset();
}

void Transform::CountListeners(int delta) {
    for (Transform* t = this; t != nullptr; t = t->parent_)
        t->subtreeListeners_ += delta;
}

// soleListener_ and listeners_ are never both set. Once made, the list stays until it is empty,
// even with one listener left.
void Transform::AddListener(TransformListener* listener) {
    if (listener == nullptr || listener == soleListener_) return;
    if (!listeners_) {
        if (soleListener_ == nullptr) {
            soleListener_ = listener;
            CountListeners(1);
            return;
        }
        // A second: both go to a list, the first one first.
        listeners_ = std::make_unique<ListenerList>();
        listeners_->items.push_back(soleListener_);
        soleListener_ = nullptr;
    }
    auto& items = listeners_->items;
    // A repeat is not counted, so a single removal undoes it. A listener removed and added again
    // while being told finds no entry of its own and goes to the end, past the count being walked.
    if (std::find(items.begin(), items.end(), listener) != items.end()) return;
    items.push_back(listener);
    CountListeners(1);
}

void Transform::RemoveListener(TransformListener* listener) {
    if (listener == nullptr) return;
    if (listener == soleListener_) {
        soleListener_ = nullptr;
        CountListeners(-1);
        return;
    }
    if (!listeners_) return;
    ListenerList& list = *listeners_;
    const auto it = std::find(list.items.begin(), list.items.end(), listener);
    if (it == list.items.end()) return;
    // The count drops at once, even when the slot stays behind as a hole.
    CountListeners(-1);
    if (list.telling > 0) {
        // Being told: leave a hole, so the walk over the list stays in step.
        *it = nullptr;
        list.holes = true;
        return;
    }
    list.items.erase(it);
    if (list.items.empty()) listeners_.reset();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would leave the walks up parent_ without an end.
    if (parent != nullptr && (parent == this || parent->IsChildOf(this))) {
        Log::Error("[ERROR] Cannot make " + name() + " a child of itself or of its own descendant.");
        return;
    }
    // Read before the move, while parent_ is still the old parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();

    // The whole subtree's listeners leave the old ancestors here and join the new ones once
    // MoveUnder has switched parent_.
    const int listening = subtreeListeners_;
    if (parent_ != nullptr && listening > 0) parent_->CountListeners(-listening);
    gameObject_->MoveUnder(parent);
    ++hierarchyVersion_;
    if (parent_ != nullptr && listening > 0) parent_->CountListeners(listening);

    if (worldPositionStays) {
        // A world position of (5, 0, 0) under an unrotated, unscaled parent at (2, 0, 0) becomes
        // local (3, 0, 0).
        localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
        localRotation_ =
            parent_ != nullptr ? glm::inverse(parent_->rotation()) * worldRotation : worldRotation;
        const Vector3 parentScale = parent_ != nullptr ? parent_->lossyScale() : Vector3{1, 1, 1};
        // World scale 4 under parent scale 2 gives local 2; a zero parent axis gives 0 instead of
        // a division by zero.
        localScale_ = {parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : 0};
    }
    // Needed even when the world pose is kept: the cache was worked out through the old parent,
    // and poseStamp now follows another ancestry.
    MarkMoved();
    gameObject_->RefreshActivity();
}

int Transform::childCount() const {
    return static_cast<int>(gameObject_->children_.size());
}

Transform* Transform::GetChild(int index) const {
    const auto& children = gameObject_->children_;
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return children[index]->transform();
}

int Transform::GetSiblingIndex() const {
    const auto& list = gameObject_->OwnerList();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == gameObject_) return static_cast<int>(i);
    }
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = gameObject_->OwnerList();
    const int current = GetSiblingIndex();
    if (current < 0) return;
    // The list holds at least this object, so the upper bound is not below 0. The target is the
    // place in the finished list: moving A to 2 in A, B, C, D leaves B, C, D, then gives B, C, A,
    // D.
    const int target = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (target == current) return;
    auto owned = std::move(list[current]);
    list.erase(list.begin() + current);
    list.insert(list.begin() + target, std::move(owned));
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(gameObject_->OwnerList().size()) - 1);
}

// Goes down one name per turn and takes the first child that matches, without trying a later
// sibling of the same name if the rest of the path fails. An empty path gives this transform, and
// "Body/" gives the same as "Body".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        Transform* next = nullptr;
        for (const auto& child : current->gameObject_->children_) {
            if (child->name() == part) {
                next = child->transform();
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_ != nullptr)
        t = t->parent_;
    return const_cast<Transform*>(t);
}

// A transform counts as its own child here; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

void Transform::setLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkMoved();
}

void Transform::setLocalRotation(Quaternion q) {
    // Repeated products drift from unit length, and a non-unit rotation would distort the matrix
    // built from it.
    localRotation_ = glm::normalize(q);
    MarkMoved();
}

void Transform::setLocalScale(Vector3 s) {
    localScale_ = s;
    MarkMoved();
}

Vector3 Transform::localEulerAngles() const {
    return math::EulerAngles(localRotation_);
}
void Transform::setLocalEulerAngles(Vector3 degrees) {
    setLocalRotation(math::Euler(degrees));
}

// Recurses up to the nearest clean ancestor, so a transform never becomes clean before its parent.
// Scaling the rotation's columns makes scale apply first, then rotation, then the translation in
// the last column.
const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Matrix4x4 local = glm::mat4_cast(localRotation_);
        local[0] *= localScale_.x;
        local[1] *= localScale_.y;
        local[2] *= localScale_.z;
        local[3] = Vector4(localPosition_, 1.0f);
        if (parent_ != nullptr) {
            world_ = parent_->localToWorldMatrix() * local;
            // Kept beside the matrix because scale is mixed into the matrix axes. The parent was
            // refreshed just above, so this read is cheap.
            worldRotation_ = parent_->rotation() * localRotation_;
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        worldDirty_ = false;
    }
    return world_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::position() const {
    return Vector3(localToWorldMatrix()[3]);
}

void Transform::setPosition(Vector3 p) {
    setLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    // Called for its refresh of worldRotation_; the matrix is not used.
    localToWorldMatrix();
    return worldRotation_;
}

void Transform::setRotation(Quaternion q) {
    // The parent's rotation times this local one must give q, so the parent's part is undone on
    // the left.
    setLocalRotation(parent_ != nullptr ? glm::inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const {
    return math::EulerAngles(rotation());
}
void Transform::setEulerAngles(Vector3 degrees) {
    setRotation(math::Euler(degrees));
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    if (parent_ != nullptr) {
        localPosition_ = parent_->InverseTransformPoint(p);
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    // One mark for both values, so listeners are told once and see the finished pose.
    MarkMoved();
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    MarkMoved();
}

// Multiplies axis by axis up to the root on each call, uncached: 2 under a parent of 3 gives 6.
Vector3 Transform::lossyScale() const {
    return parent_ != nullptr ? parent_->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // The 1 brings in the translation; TransformVector passes 0 to leave it out.
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

Vector3 Transform::TransformVector(Vector3 local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 0.0f));
}

Vector3 Transform::InverseTransformVector(Vector3 world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 0.0f));
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    // Self turns the step by this rotation but does not scale it, so its length stays the same in
    // world units.
    setPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion turn = math::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        setLocalRotation(localRotation_ * turn);
    } else {
        setRotation(turn * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion turn = math::AngleAxis(degrees, axis);
    // Turns the offset from the point along with the object: (2, 0, 0) after a half turn about the
    // y axis becomes (-2, 0, 0).
    SetPositionAndRotation(point + turn * (position() - point), turn * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 direction = worldPosition - position();
    // Too short an offset has no usable direction, so the rotation stays as it is. Comparing
    // squares saves a square root.
    if (math::SqrMagnitude(direction) < math::kEpsilon * math::kEpsilon) return;
    setRotation(math::LookRotation(direction, worldUp));
}

}  // namespace engine
