// A game object's place in the world: its parent, and its local pose (position, rotation, scale)
// relative to that parent. World poses are derived and cached.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

// Told whenever a transform's world pose may have changed (its own move or an ancestor's), so a
// system can mirror moving objects without looking at still ones every frame.
class TransformListener {
  public:
    virtual void OnTransformMoved(Transform& transform) = 0;

  protected:
    ~TransformListener() = default;
};

class Transform : public Object {
  public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    ~Transform() override;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return gameObject_; }
    const std::string& name() const;

    // Hierarchy. Children keep their order (the sibling index).
    Transform* parent() const { return parent_; }
    // Moves this object under `parent` (to the scene's roots when null). With worldPositionStays
    // the world pose is kept, otherwise the local pose is.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform* root() const;
    bool IsChildOf(const Transform* ancestor) const;

    // Local pose.
    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s);
    Vector3 localEulerAngles() const;
    void setLocalEulerAngles(Vector3 degrees);

    // World pose.
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const;
    void setEulerAngles(Vector3 degrees);
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q);
    // World scale, ignoring the shear that rotated non-uniform parents would add.
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * math::kForward; }
    Vector3 right() const { return rotation() * math::kRight; }
    Vector3 up() const { return rotation() * math::kUp; }
    void setForward(Vector3 direction) { setRotation(math::LookRotation(direction)); }

    const Matrix4x4& localToWorldMatrix() const;
    // Asks for the local and world pose to be brought near ahead of a read of them (a hint that
    // reads nothing): loops over a crowd's objects use it to overlap their waits for memory.
    void PrefetchPose() const {
        __builtin_prefetch(&localPosition_);
        __builtin_prefetch(&world_);
        __builtin_prefetch(&worldDirty_);
    }
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Directions are rotated only; vectors are also scaled.
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return glm::inverse(rotation()) * world; }
    Vector3 TransformVector(Vector3 local) const;
    Vector3 InverseTransformVector(Vector3 world) const;

    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = math::kUp);
    void LookAt(const Transform& target, Vector3 worldUp = math::kUp) { LookAt(target.position(), worldUp); }

    // Changes whenever this transform's world pose may have changed (its own or an ancestor's
    // move). Systems that mirror poses (physics, rendering) compare it to skip still objects.
    uint64_t poseStamp() const;
    // A listener is told of every move until removed; it must be removed before it goes. One
    // added while this transform's listeners are being told hears from the next move on; one
    // removed meanwhile is not told again, even later in the same move.
    void AddListener(TransformListener* listener);
    void RemoveListener(TransformListener* listener);

    // Changes with every change of parent anywhere, so a system that keeps what it found above
    // an object (physics: the body a collider belongs to) knows without walking up that it still
    // holds.
    static uint64_t hierarchyVersion() { return hierarchyVersion_; }

  private:
    friend class GameObject;
    inline static uint64_t hierarchyVersion_ = 0;
    struct ListenerList {
        std::vector<TransformListener*> items;  // null where one left while they were being told
        int telling = 0;                        // nested moves being told right now
        bool holes = false;
    };
    void MarkMoved();
    bool hasListeners() const { return soleListener_ != nullptr || listeners_ != nullptr; }
    void TellListeners();
    // Adds `delta` to the listener count of this transform and every ancestor.
    void CountListeners(int delta);

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4x4 world_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    // A dirty transform's descendants are all dirty too (a world pose is only worked out after
    // its parent's), which lets a move skip subtrees that are dirty and nobody listens in.
    mutable bool worldDirty_ = true;
    // The stamp of this transform's own last move or re-parenting; the pose stamp is the newest
    // of these up the ancestry, so a move need not visit its descendants to change theirs.
    uint64_t moveStamp_ = 0;
    // Listeners here and in the whole subtree below.
    int subtreeListeners_ = 0;
    // Most transforms have no listener and most others one (a renderer or a collider): that one
    // is kept here, read along with the pose, and a list is made only for a second.
    TransformListener* soleListener_ = nullptr;
    std::unique_ptr<ListenerList> listeners_;
};

}  // namespace engine
