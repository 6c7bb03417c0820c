/*
 * Ties a collider to the physics world while it is enabled: enabling registers it with the world
 * and its transform, and shape, trigger and movement changes are then passed on. `world_` is null
 * outside a world, which turns those notifications into no-ops.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryShape.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

Collider::~Collider() {
    Leave();
}

void Collider::setIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    if (world_ != nullptr) world_->ColliderChanged(*this);
}

void Collider::setCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_ != nullptr) world_->ColliderChanged(*this);
}

Vector3 Collider::WorldCenter() const {
    return transform()->TransformPoint(center_);
}

AxisAlignedBox Collider::bounds() const {
    const QueryShape shape = QueryShape::From(ComputeWorldShape());
    return AxisAlignedBox::FromMinMax(shape.boundsMin, shape.boundsMax);
}

// Walks from the collider's own object up through its parents; disabled or inactive bodies are
// passed over, so one further up can still be found.
Rigidbody* Collider::attachedRigidbody() const {
    for (GameObject* o = gameObject(); o != nullptr; o = o->parentObject()) {
        for (const auto& component : o->components()) {
            auto* body = detail::CastComponent<Rigidbody>(component.get());
            if (body != nullptr && body->isActiveAndEnabled()) return body;
        }
    }
    return nullptr;
}

void Collider::OnEnable() {
    world_ = &PhysicsWorld::Current();
    world_->AddCollider(*this);
    transform()->AddListener(this);
}

void Collider::OnDisable() {
    Leave();
}

// Reached from both disabling and destruction; clearing `world_` makes the second call do nothing.
void Collider::Leave() {
    if (world_ == nullptr) return;
    transform()->RemoveListener(this);
    world_->RemoveCollider(*this);
    world_ = nullptr;
}

// Clearing `world_` here keeps a later Leave() from calling into a world that is gone.
void Collider::WorldGone() {
    transform()->RemoveListener(this);
    world_ = nullptr;
    slot_ = -1;
}

void Collider::OnTransformMoved(Transform&) {
    if (world_ != nullptr) world_->ColliderMoved(*this);
}

}  // namespace engine
