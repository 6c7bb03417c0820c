/*
 * Keeps a Bullet world and a query grid in step with the scene's colliders and bodies. Add, change
 * and move calls mostly mark records dirty; a query brings the grid up to date at once, while the
 * simulation waits for Step. Step synchronises records into Bullet, runs one simulation step,
 * writes body poses back to transforms, gathers contacts and then raises the enter and exit calls.
 * Records live in vectors addressed by slot, and slots are reused, so Bullet objects and the work
 * lists hold slot numbers rather than pointers to records.
 */
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/WeakRef.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/QueryGrid.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriangleMeshQuery.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Broadphase groups. Two objects are paired only when each one's group is in the other's mask, which
// keeps still colliders from ever being paired with each other or with moving solids, and moving
// solids from being paired with each other.
constexpr int kStaticGroup = 1 << 0;
constexpr int kStaticTriggerGroup = 1 << 1;
constexpr int kMovingGroup = 1 << 2;  // moved colliders without a body, and kinematic bodies
constexpr int kMovingTriggerGroup = 1 << 3;
constexpr int kDynamicGroup = 1 << 4;
constexpr int kEveryGroup =
    kStaticGroup | kStaticTriggerGroup | kMovingGroup | kMovingTriggerGroup | kDynamicGroup;

// Both sides' masks must agree, so the table has to stay symmetric: kStaticTriggerGroup lists
// kMovingGroup and kMovingGroup lists it back. kStaticGroup and kMovingGroup name neither each
// other nor themselves, so a kinematic body passes still ground without a pair. Group 0 gets mask
// 0 and meets nothing.
constexpr int MaskFor(int group) {
    switch (group) {
        case kStaticGroup:
            return kDynamicGroup | kMovingTriggerGroup;
        case kStaticTriggerGroup:
            return kDynamicGroup | kMovingGroup | kMovingTriggerGroup;
        case kMovingGroup:
            return kDynamicGroup | kStaticTriggerGroup | kMovingTriggerGroup;
        case kMovingTriggerGroup:
        case kDynamicGroup:
            return kEveryGroup;
        default:
            return 0;
    }
}

// What a collision object stands for, in its user index 2; its user index is the record's slot.
constexpr int kColliderOwner = 1;
constexpr int kBodyOwner = 2;

// A solid without a body meets only bodies and triggers, so it is in the simulation only while one of
// those is near: a still field costs nothing, and neither does a crowd moved by hand, whose members
// would otherwise be walked against one another in the broadphase every step only to be refused
// as a pair. One loaded for something near stays this many steps after the last one left.
constexpr int64_t kKeepLoadedSteps = 50;
// Slack around a box when looking for the solids it may touch in the coming step; well beyond the
// gap at which Bullet begins to track a pair, so a pair is there before its first contact.
constexpr float kNearSlack = 0.25f;
// A collision that has begun lasts while its contacts stay within this gap (Bullet keeps contact
// points up to its breaking threshold), so a resting body does not re-enter at every jitter.
constexpr float kContactKeepGap = 0.02f;

// The part a collider plays in the simulation, worked out by RoleOf. Solids on a body become
// children of its compound and use no object of their own. Triggers keep their own object even on
// a body, because the flag that stops them from pushing applies to a whole collision object.
enum class Role : uint8_t { None, StaticSolid, StaticTrigger, MovingSolid, MovingTrigger, BodyPart };

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Bullet's constructor takes w last and the engine's takes it first, so the two conversions
// reorder the components.
btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// The pose of a shape's simulation object; a plane's slab hangs below its surface.
btTransform SimulationPose(const ColliderShape& shape) {
    Vector3 position = shape.position;
    if (shape.kind == ColliderShape::Kind::Plane) {
        // The slab is a box centred on its pose, so lowering it by half its depth along the
        // plane's up direction puts the box's top face on the plane.
        position -= shape.rotation * math::kUp * (PlaneCollider::kSimulationDepth * 0.5f);
    }
    return btTransform(ToBt(shape.rotation), ToBt(position));
}

// Compares kind and size but not pose, so a collider that only moves keeps its shape. Meshes
// compare by pointer: a rebuilt query counts as new geometry even when its triangles are equal.
// The floats are compared exactly, so any change in size rebuilds.
bool SameGeometry(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
           a.halfSegment == b.halfSegment && a.axis == b.axis && a.mesh == b.mesh;
}

// Allows for rounding: 1e-10 is a squared length, so origins may differ by just under 1e-5 units.
// The dot product's sign is dropped because q and -q are the same rotation.
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

// Bullet damps by v *= (1 - d)^dt; pick d so that a step multiplies by 1 / (1 + drag · dt).
float DampingFor(float drag, float dt) {
    // Traced for drag 1 and dt 0.02: the wanted factor is 1 / 1.02 = 0.980; raised to 1 / 0.02 =
    // 50 it is about 0.372, so d is about 0.628, and Bullet's 0.372^0.02 gives 0.980 back. Zero or
    // negative drag or step means no damping, which also keeps 1 / dt from dividing by zero.
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}
}  // namespace

struct PhysicsWorld::Impl {
    // What the world keeps about one collider. The grid side (gridSlot, queryDirty, shape) and the
    // simulation side (role, built shapes, object) are refreshed separately, each with its own
    // dirty flag. A free slot has alive false and is reset before reuse.
    struct ColliderRecord {
        Collider* collider = nullptr;
        bool alive = false;
        // A fresh number for each collider that joins, so that a Newcomer entry written for an
        // earlier user of the slot is recognised as stale.
        uint32_t generation = 0;
        int gridSlot = -1;
        bool queryDirty = false;
        bool simDirty = false;
        // Settled once a step has passed since it joined; a move after that makes it a moving collider.
        bool settled = false;
        bool moving = false;
        int body = -1;  // the body record it is attached to, as of the last synchronisation
        // The hierarchy and the bodies as they were when `body` was found: while neither changed,
        // the collider belongs to the same body, and a move needs no walk up its parents.
        bool attachmentKnown = false;
        uint64_t attachedAtHierarchy = 0;
        uint64_t attachedAtBodies = 0;
        Role role = Role::None;
        ColliderShape shape;       // as read at the last move or change
        ColliderShape builtShape;  // the geometry the simulation shape was built from
        bool hasBuiltShape = false;
        std::unique_ptr<btCollisionShape> ownShape;
        std::shared_ptr<const TriangleMeshQuery> meshShape;  // keeps a mesh's shared tree alive
        // What Bullet is given: ownShape's pointer or the shared mesh tree's; null when nothing is
        // built or the mesh is empty.
        btCollisionShape* simShape = nullptr;
        std::unique_ptr<btCollisionObject> object;  // for every role but BodyPart
        bool inSim = false;
        int simGroup = 0;
        btTransform localPose = btTransform::getIdentity();  // BodyPart: pose in the body's frame
        int64_t lastNeededStep = 0;
        bool listedAsLoaded = false;
        bool listedAsMover = false;
        bool listedAsStillTrigger = false;
    };

    // One rigidbody. The three dirty flags start true, so the first SyncBody builds the compound,
    // applies the settings and sets the pose. The body points at the compound and the compound at
    // shapes owned by collider records, so a shape must outlive each compound that holds it.
    struct BodyRecord {
        Rigidbody* rb = nullptr;
        bool alive = false;
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> body;
        std::vector<int> attached;  // collider records that move with it (parts and triggers)
        std::vector<int> parts;     // the compound's children, in child order
        bool partsDirty = true;
        bool settingsDirty = true;
        bool poseDirty = true;
        // False until the pose has been set once; until then even a kinematic body is placed
        // rather than moved, so its first pose gives it no velocity.
        bool placed = false;
        bool inSim = false;
        bool kinematic = false;  // as applied to the simulation
        int simGroup = 0;
        bool moveWritten = false;  // MovePosition / MoveRotation went in this step
        Vector3 preStepVelocity{0, 0, 0};
    };

    struct PendingCollision {
        int first, second;  // collider records: the manifold's body 0 side, then body 1
        struct Point {
            Vector3 point, normalOnSecond;
            float separation;
        };
        std::vector<Point> points;
    };

    // Names a collider by slot and generation, since the slot alone may pass to another collider
    // before the step is over.
    struct Newcomer {
        int slot;
        uint32_t generation;
    };

    Impl() {
        world.setGravity(ToBt(gravity));
        // Still objects are never re-bounded each step; moved ones are refreshed when they move.
        world.setForceUpdateAllAabbs(false);
    }

    // Bullet's world holds raw pointers to the objects the records own, and the records, declared
    // after it, are destroyed before it. So the objects are taken out here first, and only then
    // are their owners told.
    ~Impl() {
        for (BodyRecord& b : bodies) {
            if (b.alive && b.inSim) world.removeRigidBody(b.body.get());
            if (b.alive) b.rb->WorldGone();
        }
        for (ColliderRecord& r : colliders) {
            if (r.alive && r.inSim) world.removeCollisionObject(r.object.get());
            if (r.alive) r.collider->WorldGone();
        }
    }

    // ---- Records

    int NewColliderRecord() {
        // Takes the slot freed last before growing the vector. Growth moves the records, so no
        // reference to one may be held across this call.
        int slot;
        if (!freeColliders.empty()) {
            slot = freeColliders.back();
            freeColliders.pop_back();
        } else {
            slot = static_cast<int>(colliders.size());
            colliders.emplace_back();
        }
        return slot;
    }

    // However often a collider changes between flushes, its slot is listed once and its shape
    // computed once.
    void MarkQueryDirty(int slot) {
        ColliderRecord& r = colliders[slot];
        if (r.queryDirty) return;
        r.queryDirty = true;
        queryDirty.push_back(slot);
    }

    void MarkSimDirty(int slot) {
        ColliderRecord& r = colliders[slot];
        if (r.simDirty) return;
        r.simDirty = true;
        simDirty.push_back(slot);
    }

    void MarkAttachedDirty(int body) {
        for (int slot : bodies[body].attached)
            MarkSimDirty(slot);
    }

    // ---- Queries

    void FlushQueries() {
        if (queryDirty.empty()) return;
        for (size_t i = 0; i < queryDirty.size(); ++i) {
            ColliderRecord& r = colliders[queryDirty[i]];
            // A slot reused since the last flush can be in the list twice; the first visit clears
            // the flag, so the second is skipped. A freed slot fails the alive test.
            if (!r.alive || !r.queryDirty) continue;
            r.queryDirty = false;
            r.shape = r.collider->ComputeWorldShape();
            QueryShape shape = QueryShape::From(r.shape);
            if (r.gridSlot < 0) {
                r.gridSlot = grid.Insert(r.collider, r.collider->GetInstanceID(), r.collider->isTrigger(),
                                         std::move(shape));
            } else {
                grid.Update(r.gridSlot, r.collider->isTrigger(), std::move(shape));
            }
        }
        queryDirty.clear();
    }

    // ---- Simulation objects of colliders

    Role RoleOf(const ColliderRecord& r) const {
        // A body settles the matter first: its solids become parts and its triggers count as
        // moving, whether or not the collider itself was seen to move. Without a body, `moving`
        // decides.
        const bool trigger = r.collider->isTrigger();
        if (r.body >= 0) return trigger ? Role::MovingTrigger : Role::BodyPart;
        if (trigger) return r.moving ? Role::MovingTrigger : Role::StaticTrigger;
        return r.moving ? Role::MovingSolid : Role::StaticSolid;
    }

    int GroupOf(const ColliderRecord& r) const {
        switch (r.role) {
            case Role::StaticSolid:
                return kStaticGroup;
            case Role::StaticTrigger:
                return kStaticTriggerGroup;
            case Role::MovingSolid:
                return kMovingGroup;
            case Role::MovingTrigger:
                // A trigger on a body whose collisions are off gets group 0, which PlaceObject
                // takes as a reason to keep it out of the world.
                return r.body >= 0 && !bodies[r.body].rb->detectCollisions() ? 0 : kMovingTriggerGroup;
            case Role::BodyPart:
            case Role::None:
                break;
        }
        return 0;
    }

    void BuildShape(ColliderRecord& r, bool onBody) {
        // The old shape is retired, not destroyed, because a body's compound may still point at it
        // until RebuildCompound runs later in the same Synchronise.
        if (r.ownShape) retiredShapes.push_back(std::move(r.ownShape));
        r.meshShape.reset();
        r.simShape = nullptr;
        const ColliderShape& s = r.shape;
        switch (s.kind) {
            case ColliderShape::Kind::Box:
                r.ownShape = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
                break;
            case ColliderShape::Kind::Sphere:
                r.ownShape = std::make_unique<btSphereShape>(s.radius);
                break;
            case ColliderShape::Kind::Capsule:
                if (s.axis == 0) {
                    // Bullet wants the distance between the cap centres, not the full height:
                    // radius 0.5 and halfSegment 0.5 pass 1, for a capsule 2 long.
                    r.ownShape = std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfSegment);
                } else if (s.axis == 2) {
                    r.ownShape = std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfSegment);
                } else {
                    r.ownShape = std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
                }
                break;
            case ColliderShape::Kind::Plane:
                r.ownShape = std::make_unique<btBoxShape>(
                    btVector3(s.halfExtents.x, PlaneCollider::kSimulationDepth * 0.5f, s.halfExtents.z));
                break;
            case ColliderShape::Kind::Mesh:
                // Leaves simShape null, so PlaceObject and RebuildCompound pass the collider over.
                if (!s.mesh || s.mesh->empty()) break;
                if (onBody) {
                    // Bodies need convex shapes: the mesh rides as its hull.
                    auto hull = std::make_unique<btConvexHullShape>();
                    for (const Vector3& v : s.mesh->vertices())
                        hull->addPoint(ToBt(v), false);
                    hull->recalcLocalAabb();
                    r.ownShape = std::move(hull);
                } else {
                    // Shares the tree instead of copying it; meshShape keeps it alive even when
                    // the collider already has a newer one.
                    r.meshShape = s.mesh;
                    r.simShape = s.mesh->bulletShape();
                }
                break;
        }
        if (r.ownShape) r.simShape = r.ownShape.get();
        r.builtShape = s;
        // Set even when no shape came out, so LoadNear does not try an empty mesh again.
        r.hasBuiltShape = true;
    }

    void DropShape(ColliderRecord& r) {
        if (r.ownShape) retiredShapes.push_back(std::move(r.ownShape));
        r.meshShape.reset();
        r.simShape = nullptr;
        r.hasBuiltShape = false;
    }

    void RemoveObject(ColliderRecord& r) {
        if (!r.inSim) return;
        world.removeCollisionObject(r.object.get());
        r.inSim = false;
    }

    // Gives the collider its own object, moves it to the pose of the current shape and sees to it
    // that it is in the world under its present group. Callers need r.role, r.shape and r.simShape
    // up to date.
    void PlaceObject(ColliderRecord& r, int slot) {
        if (r.simShape == nullptr) return;
        if (!r.object) {
            r.object = std::make_unique<btCollisionObject>();
            r.object->setUserIndex(slot);
            r.object->setUserIndex2(kColliderOwner);
        }
        btCollisionObject& o = *r.object;
        if (o.getCollisionShape() != r.simShape) o.setCollisionShape(r.simShape);
        o.setWorldTransform(SimulationPose(r.shape));
        const int group = GroupOf(r);
        // Flags and activation are set only on the way in. That holds because UpdateSimCollider
        // takes the object out whenever its role changes, so an object still in the world has the
        // flags of its role.
        if (r.inSim && group == r.simGroup) {
            // Still objects are not re-bounded by the step: tell the broadphase of the move.
            if (r.role == Role::StaticSolid || r.role == Role::StaticTrigger) world.updateSingleAabb(&o);
            return;
        }
        RemoveObject(r);
        if (group == 0) return;
        const bool still = r.role == Role::StaticSolid || r.role == Role::StaticTrigger;
        const bool trigger = r.role == Role::StaticTrigger || r.role == Role::MovingTrigger;
        int flags = still ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
        // Bullet still finds contact points but applies no push, and GatherContacts reads those
        // points.
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        // DISABLE_DEACTIVATION keeps moving objects active, so Bullet refreshes their bounds each
        // step; sleeping still ones are skipped and need the updateSingleAabb above.
        o.forceActivationState(still ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        world.addCollisionObject(&o, group, MaskFor(group));
        r.inSim = true;
        r.simGroup = group;
        if (LoadedWhenNear(r.role) && !r.listedAsLoaded) {
            r.listedAsLoaded = true;
            loadedNear.push_back(slot);
        }
        if (r.role == Role::MovingTrigger && !r.listedAsMover) {
            r.listedAsMover = true;
            movingTriggers.push_back(slot);
        }
        if (r.role == Role::StaticTrigger && !r.listedAsStillTrigger) {
            r.listedAsStillTrigger = true;
            stillTriggers.push_back(slot);
        }
    }

    btTransform BodyPose(const BodyRecord& b) const {
        const Transform& t = *b.rb->transform();
        return btTransform(ToBt(t.rotation()), ToBt(t.position()));
    }

    void UpdateAttachment(int slot) {
        ColliderRecord& r = colliders[slot];
        const uint64_t hierarchy = Transform::hierarchyVersion();
        if (r.attachmentKnown && r.attachedAtHierarchy == hierarchy && r.attachedAtBodies == bodiesVersion)
            return;
        r.attachmentKnown = true;
        r.attachedAtHierarchy = hierarchy;
        r.attachedAtBodies = bodiesVersion;
        Rigidbody* rb = r.collider->attachedRigidbody();
        // A rigidbody without a slot in this world counts as no body at all, and the collider then
        // stands on its own.
        const int body = rb != nullptr && rb->world_ == owner && rb->slot_ >= 0 ? rb->slot_ : -1;
        if (body == r.body) return;
        if (r.body >= 0) {
            std::erase(bodies[r.body].attached, slot);
            bodies[r.body].partsDirty = true;
        }
        r.body = body;
        if (body >= 0) {
            bodies[body].attached.push_back(slot);
            bodies[body].partsDirty = true;
        }
    }

    // Brings one collider's simulation side in line with its shape, role and body. It relies on
    // FlushQueries having refreshed r.shape and on UpdateAttachment having set r.body; Synchronise
    // calls them in that order.
    void UpdateSimCollider(int slot) {
        ColliderRecord& r = colliders[slot];
        const Role role = RoleOf(r);
        const bool onBody = role == Role::BodyPart;
        // A mesh is a tree on its own and a hull on a body, so moving between the two rebuilds it.
        const bool rebuild =
            !r.hasBuiltShape || !SameGeometry(r.builtShape, r.shape) ||
            (r.shape.kind == ColliderShape::Kind::Mesh && onBody != (r.role == Role::BodyPart));
        if (rebuild || role != r.role) {
            // Bullet keeps collision algorithms chosen for the shape types of a pair, so the
            // object leaves the world before its shape is swapped.
            RemoveObject(r);
            // Covers a solid that turns into a trigger, or back, on the same body, and a part that
            // changes its size, neither of which UpdateAttachment notices.
            if ((r.role == Role::BodyPart || onBody) && r.body >= 0) bodies[r.body].partsDirty = true;
            if (rebuild) {
                // A still solid is built the first time a mover comes near it; most never are.
                if (role == Role::StaticSolid) {
                    DropShape(r);
                } else {
                    BuildShape(r, onBody);
                }
            }
            r.role = role;
        }
        switch (role) {
            case Role::BodyPart: {
                // A part carried along by its body keeps the same local pose, so a moving body
                // does not rebuild its compound each step; a part moved against its body does
                // cause a rebuild.
                const btTransform local = BodyPose(bodies[r.body]).inverse() * SimulationPose(r.shape);
                if (!SamePose(local, r.localPose)) bodies[r.body].partsDirty = true;
                break;
            }
            case Role::StaticSolid:
            case Role::MovingSolid:
                // Loaded only while something it can meet is near; when loaded, follow the move.
                if (r.inSim) PlaceObject(r, slot);
                break;
            case Role::StaticTrigger:
            case Role::MovingTrigger:
                // Triggers are placed at once rather than when something is near, since their
                // boxes are what LoadNearWhatTheyMeet searches around.
                PlaceObject(r, slot);
                break;
            case Role::None:
                break;
        }
    }

    // ---- Bodies

    void RemoveBodyFromSim(BodyRecord& b) {
        if (!b.inSim) return;
        world.removeRigidBody(b.body.get());
        b.inSim = false;
    }

    void RebuildCompound(BodyRecord& b) {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.attached.size()));
        b.parts.clear();
        const btTransform inverseBody = BodyPose(b).inverse();
        for (int slot : b.attached) {
            ColliderRecord& r = colliders[slot];
            if (r.role != Role::BodyPart || r.simShape == nullptr) continue;
            r.localPose = inverseBody * SimulationPose(r.shape);
            compound->addChildShape(r.localPose, r.simShape);
            // Kept in child order, because ColliderSlotOf turns a contact's child index into a
            // collider through this list.
            b.parts.push_back(slot);
        }
        // The body is given the new compound before the assignment below destroys the old one, so
        // it does not point at a dead shape in between.
        b.body->setCollisionShape(compound.get());
        b.compound = std::move(compound);
        b.partsDirty = false;
        b.settingsDirty = true;  // the inertia follows the shape
    }

    btVector3 InertiaOf(const BodyRecord& b, float mass) const {
        btVector3 inertia(0, 0, 0);
        if (b.parts.size() == 1) {
            colliders[b.parts[0]].simShape->calculateLocalInertia(mass, inertia);
        } else if (b.parts.size() > 1) {
            b.compound->calculateLocalInertia(mass, inertia);
        }
        // 0.4 · m · r² with r = 0.5 is 0.1 · m, so a mass of 2 gets 0.2 on each axis. The test is
        // negated so that a NaN also falls back.
        if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0)) {
            // No volume to go by: a ball of radius 0.5.
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
        }
        return inertia;
    }

    void ApplySettings(BodyRecord& b) {
        // Mass, flags and group decide which lists and pairs Bullet keeps the body in, so it
        // leaves the world first; SyncBody adds it back with the new group.
        RemoveBodyFromSim(b);
        const Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        b.kinematic = rb.isKinematic();
        if (b.kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            // Mass 0 marks a body static in Bullet; a kinematic one must stay in the moving lists.
            body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(DISABLE_DEACTIVATION);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                                btCollisionObject::CF_STATIC_OBJECT));
            body.setMassProps(rb.mass(), InertiaOf(b, rb.mass()));
            // The velocity Bullet worked out from a kinematic body's moves is not the body's own.
            body.setLinearVelocity(ToBt(rb.velocity()));
            body.setAngularVelocity(ToBt(rb.angularVelocity()));
            // Forced, because setActivationState would not replace the DISABLE_DEACTIVATION of a
            // body that was kinematic.
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0);
        }
        if (b.kinematic || !rb.useGravity()) {
            // Without this flag, addRigidBody would overwrite a dynamic body's zero gravity with
            // the world's.
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        } else {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(ToBt(gravity));
        }
        const float dt = Time::fixedDeltaTime();
        body.setDamping(DampingFor(rb.drag(), dt), DampingFor(rb.angularDrag(), dt));
        const RigidbodyConstraints c = rb.constraints();
        body.setLinearFactor(btVector3(HasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                       HasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                       HasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
        body.setAngularFactor(btVector3(HasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                        HasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                        HasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
        body.updateInertiaTensor();
        // Unlike a lone trigger, a body in group 0 is still added to the world, where it goes on
        // moving but is paired with nothing.
        b.simGroup = !rb.detectCollisions() ? 0 : (b.kinematic ? kMovingGroup : kDynamicGroup);
        b.settingsDirty = false;
    }

    // Brings one body up to date before the step. The order matters: a new compound marks the
    // settings dirty, the settings fix whether the body is kinematic, and that decides how the
    // pose is set. Requested moves then override the pose, and forces come last, on the final
    // orientation.
    void SyncBody(int index) {
        BodyRecord& b = bodies[index];
        Rigidbody& rb = *b.rb;
        if (!b.body) {
            b.compound = std::make_unique<btCompoundShape>(true, 0);
            btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, b.compound.get());
            b.body = std::make_unique<btRigidBody>(info);
            b.body->setUserIndex(index);
            b.body->setUserIndex2(kBodyOwner);
            b.body->setSleepingThresholds(0.05f, 0.05f);
        }
        if (b.partsDirty) {
            RemoveBodyFromSim(b);
            RebuildCompound(b);
        }
        if (b.settingsDirty) ApplySettings(b);
        btRigidBody& body = *b.body;
        if (b.poseDirty || !b.placed) {
            const btTransform pose = BodyPose(b);
            body.setWorldTransform(pose);
            // A kinematic body travels from where it was, which gives its velocity; anything else is placed.
            if (!b.kinematic || !b.placed) body.setInterpolationWorldTransform(pose);
            // A sleeping body would otherwise hang where it was put.
            if (!b.kinematic) body.activate(true);
            b.poseDirty = false;
            b.placed = true;
        }
        b.moveWritten = false;
        if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
            btTransform pose = body.getWorldTransform();
            if (rb.hasMovePosition_) pose.setOrigin(ToBt(rb.movePosition_));
            if (rb.hasMoveRotation_) pose.setRotation(ToBt(rb.moveRotation_));
            body.setWorldTransform(pose);
            if (!b.kinematic) {
                // A dynamic body is put there at once. A kinematic one keeps its old interpolation
                // pose, from which Bullet derives the velocity it hands on to what it touches.
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
            }
            rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
            // Makes WriteBackBodies copy the pose to the transform, which for a kinematic body it
            // does only then.
            b.moveWritten = true;
        }
        if (!b.inSim) {
            world.addRigidBody(&body, b.simGroup, MaskFor(b.simGroup));
            b.inSim = true;
        }
        if (!b.kinematic) ApplyMotion(b);
        // Read after ApplyMotion, so written velocities and impulses count, while forces and
        // gravity, which Bullet adds during the step, do not. A kinematic body has zero here,
        // whatever moves it makes.
        b.preStepVelocity = b.kinematic ? Vector3(0) : FromBt(body.getLinearVelocity());
    }

    void ApplyMotion(BodyRecord& b) {
        Rigidbody& rb = *b.rb;
        btRigidBody& body = *b.body;
        body.updateInertiaTensor();
        bool wake = false;
        // Written velocities go in first, so pending impulses and velocity changes add to them
        // instead of being overwritten.
        if (rb.velocityWritten_) {
            body.setLinearVelocity(ToBt(rb.velocity_));
            wake = true;
        }
        if (rb.angularVelocityWritten_) {
            body.setAngularVelocity(ToBt(rb.angularVelocity_));
            wake = true;
        }
        const auto any = [](Vector3 v) { return v != Vector3(0); };
        // Bullet clears applied forces after each step, so a force handed over here acts for one
        // step.
        if (any(rb.pendingForce_)) body.applyCentralForce(ToBt(rb.pendingForce_));
        if (any(rb.pendingTorque_)) body.applyTorque(ToBt(rb.pendingTorque_));
        if (any(rb.pendingImpulse_)) body.applyCentralImpulse(ToBt(rb.pendingImpulse_));
        if (any(rb.pendingAngularImpulse_)) body.applyTorqueImpulse(ToBt(rb.pendingAngularImpulse_));
        if (any(rb.pendingAngularAcceleration_)) {
            // Torque = I · α, with the inertia about the body's axes.
            const btMatrix3x3& basis = body.getWorldTransform().getBasis();
            // The acceleration is turned into the body's axes, divided by the inverse inertia
            // there and turned back: with an inverse inertia of 10 about X, an acceleration of 2
            // needs a torque of 0.2. An inverse of 0 means that the axis cannot turn, so it gets
            // no torque.
            const btVector3 local = basis.transpose() * ToBt(rb.pendingAngularAcceleration_);
            const btVector3& inverse = body.getInvInertiaDiagLocal();
            const btVector3 torque(inverse.x() > 0 ? local.x() / inverse.x() : 0,
                                   inverse.y() > 0 ? local.y() / inverse.y() : 0,
                                   inverse.z() > 0 ? local.z() / inverse.z() : 0);
            body.applyTorque(basis * torque);
        }
        if (any(rb.pendingAngularVelocityChange_)) {
            // setAngularVelocity ignores the angular factor, so frozen axes are masked by hand.
            body.setAngularVelocity(body.getAngularVelocity() +
                                    ToBt(rb.pendingAngularVelocityChange_) * body.getAngularFactor());
        }
        wake = wake || any(rb.pendingForce_) || any(rb.pendingTorque_) || any(rb.pendingImpulse_) ||
               any(rb.pendingAngularImpulse_) || any(rb.pendingAngularAcceleration_) ||
               any(rb.pendingAngularVelocityChange_);
        rb.pendingForce_ = rb.pendingTorque_ = rb.pendingImpulse_ = rb.pendingAngularImpulse_ = Vector3(0);
        rb.pendingAngularAcceleration_ = rb.pendingAngularVelocityChange_ = Vector3(0);
        rb.velocityWritten_ = rb.angularVelocityWritten_ = false;
        if (rb.wakeRequested_ || wake) body.activate(true);
        // A sleep request loses to any velocity, force or impulse given for the same step but wins
        // over a wake request alone: the body is activated, then put to sleep.
        if (rb.sleepRequested_ && !wake) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setActivationState(ISLAND_SLEEPING);
        }
        rb.wakeRequested_ = rb.sleepRequested_ = false;
    }

    // ---- Solids without a body near what they can meet

    static bool LoadedWhenNear(Role role) { return role == Role::StaticSolid || role == Role::MovingSolid; }

    // Loads the solids without a body around a box: the moving ones, and the still ones too when
    // what is there meets them (a still trigger does not).
    void LoadNear(Vector3 min, Vector3 max, bool stillToo) {
        grid.CollectInBox(min - Vector3(kNearSlack), max + Vector3(kNearSlack), nearScratch);
        for (Collider* c : nearScratch) {
            const int slot = c->slot_;
            ColliderRecord& r = colliders[slot];
            if (r.role != Role::MovingSolid && !(stillToo && r.role == Role::StaticSolid)) continue;
            r.lastNeededStep = stepCount;
            if (r.inSim) continue;
            if (!r.hasBuiltShape) BuildShape(r, false);
            PlaceObject(r, slot);
        }
    }

    void LoadNearWhatTheyMeet() {
        const float dt = Time::fixedDeltaTime();
        for (BodyRecord& b : bodies) {
            // Only dynamic bodies need solids around them: kMovingGroup, which kinematic bodies
            // use, is not paired with solids that have no body.
            if (!b.alive || !b.inSim || b.simGroup != kDynamicGroup || b.parts.empty()) continue;
            btVector3 lo, hi;
            b.compound->getAabb(b.body->getWorldTransform(), lo, hi);
            // Widens the box by the distance covered in one step, in every direction: 10 m/s at
            // 0.02 s adds 0.2, and LoadNear adds kNearSlack, for 0.45 on each side.
            const Vector3 reach(FromBt(b.body->getLinearVelocity()).length() * dt);
            LoadNear(FromBt(lo) - reach, FromBt(hi) + reach, true);
        }
        // Compacts the list in place while walking it, dropping triggers that left or changed
        // role. LoadNear places only solids, so it does not add to this list meanwhile.
        size_t keep = 0;
        for (size_t i = 0; i < movingTriggers.size(); ++i) {
            const int slot = movingTriggers[i];
            ColliderRecord& r = colliders[slot];
            if (!r.alive || r.role != Role::MovingTrigger || !r.inSim) {
                r.listedAsMover = false;
                continue;
            }
            movingTriggers[keep++] = slot;
            btVector3 lo, hi;
            r.object->getCollisionShape()->getAabb(r.object->getWorldTransform(), lo, hi);
            LoadNear(FromBt(lo), FromBt(hi), true);
        }
        movingTriggers.resize(keep);

        keep = 0;
        for (size_t i = 0; i < stillTriggers.size(); ++i) {
            const int slot = stillTriggers[i];
            ColliderRecord& r = colliders[slot];
            if (!r.alive || r.role != Role::StaticTrigger || !r.inSim) {
                r.listedAsStillTrigger = false;
                continue;
            }
            stillTriggers[keep++] = slot;
            btVector3 lo, hi;
            r.object->getCollisionShape()->getAabb(r.object->getWorldTransform(), lo, hi);
            LoadNear(FromBt(lo), FromBt(hi), false);
        }
        stillTriggers.resize(keep);

        keep = 0;
        // Comes last, after the searches above have renewed lastNeededStep for what is still near.
        for (size_t i = 0; i < loadedNear.size(); ++i) {
            const int slot = loadedNear[i];
            ColliderRecord& r = colliders[slot];
            if (!r.alive || !LoadedWhenNear(r.role) || !r.inSim) {
                r.listedAsLoaded = false;
                continue;
            }
            // A solid last needed at step 100 stays through step 150 and leaves at 151, where the
            // difference is 51.
            if (stepCount - r.lastNeededStep > kKeepLoadedSteps) {
                RemoveObject(r);
                r.listedAsLoaded = false;
                continue;
            }
            loadedNear[keep++] = slot;
        }
        loadedNear.resize(keep);
    }

    // ---- The step

    void Synchronise() {
        FlushQueries();
        for (size_t i = 0; i < simDirty.size(); ++i) {
            const int slot = simDirty[i];
            ColliderRecord& r = colliders[slot];
            if (!r.alive || !r.simDirty) continue;
            r.simDirty = false;
            UpdateAttachment(slot);
            UpdateSimCollider(slot);
        }
        simDirty.clear();
        const float dt = Time::fixedDeltaTime();
        const bool stepChanged = dt != lastStep;
        lastStep = dt;
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (!bodies[i].alive) continue;
            if (stepChanged) bodies[i].settingsDirty = true;  // drag depends on the step
            // Runs after all the colliders, so a body rebuilds its compound once, however many of
            // its parts changed.
            SyncBody(static_cast<int>(i));
        }
        // Every compound that held a retired shape has been rebuilt by now.
        retiredShapes.clear();
        LoadNearWhatTheyMeet();
    }

    void WriteBackBodies() {
        // BodyMoved ignores calls while this is set. A pose marked dirty here would be placed
        // again by the next SyncBody, which also wakes the body, and so it could not fall asleep.
        writingPoses = true;
        for (BodyRecord& b : bodies) {
            if (!b.alive || !b.inSim) continue;
            Rigidbody& rb = *b.rb;
            btRigidBody& body = *b.body;
            // The transform leads a kinematic body, so nothing is written back unless MovePosition
            // or MoveRotation set the pose.
            if (b.kinematic) {
                if (b.moveWritten) {
                    const btTransform& pose = body.getWorldTransform();
                    rb.transform()->SetPositionAndRotation(FromBt(pose.getOrigin()),
                                                           FromBt(pose.getRotation()));
                }
                continue;
            }
            btVector3 spin = body.getAngularVelocity();
            if (spin.length() > rb.maxAngularVelocity()) {
                // Scales the length and keeps the axis: a spin of 14 with a limit of 7 is halved.
                spin *= rb.maxAngularVelocity() / spin.length();
                body.setAngularVelocity(spin);
            }
            if (body.isActive() || b.moveWritten) {
                const btTransform& pose = body.getWorldTransform();
                rb.transform()->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            }
            rb.velocity_ = FromBt(body.getLinearVelocity());
            rb.angularVelocity_ = FromBt(spin);
            rb.sleeping_ = !body.isActive();
        }
        writingPoses = false;
    }

    int ColliderSlotOf(const btCollisionObject* object, int childIndex) const {
        if (object->getUserIndex2() == kColliderOwner) return object->getUserIndex();
        if (object->getUserIndex2() != kBodyOwner) return -1;
        const BodyRecord& b = bodies[object->getUserIndex()];
        // A contact on a compound carries the child's index, which is the place in parts. Without
        // a usable index, a body with one part still has a single answer; with more, the contact
        // is dropped.
        if (childIndex >= 0 && childIndex < static_cast<int>(b.parts.size())) return b.parts[childIndex];
        return b.parts.size() == 1 ? b.parts[0] : -1;
    }

    bool OnDynamicBody(const ColliderRecord& r) const { return r.body >= 0 && !bodies[r.body].kinematic; }

    // Sorts Bullet's contact points into trigger overlaps and solid collisions. It must run before
    // RaiseEvents finishes the trackers, because WasTouching has to answer for the step before.
    void GatherContacts() {
        pendingCollisions.clear();
        btDispatcher& d = dispatcher;
        const int manifolds = d.getNumManifolds();
        for (int m = 0; m < manifolds; ++m) {
            const btPersistentManifold* manifold = d.getManifoldByIndexInternal(m);
            const int points = manifold->getNumContacts();
            if (points == 0) continue;
            // Consecutive points of the same two colliders go into one record; an index is used
            // because push_back may move the records.
            int lastPending = -1;
            for (int k = 0; k < points; ++k) {
                const btManifoldPoint& p = manifold->getContactPoint(k);
                const int s0 = ColliderSlotOf(manifold->getBody0(), p.m_index0);
                const int s1 = ColliderSlotOf(manifold->getBody1(), p.m_index1);
                if (s0 < 0 || s1 < 0 || s0 == s1) continue;
                const ColliderRecord& r0 = colliders[s0];
                const ColliderRecord& r1 = colliders[s1];
                if (!r0.alive || !r1.alive) continue;
                // Parts of one object or one body do not meet each other.
                if (r0.collider->gameObject() == r1.collider->gameObject()) continue;
                if (r0.body >= 0 && r0.body == r1.body) continue;
                const float separation = p.getDistance();
                if (r0.collider->isTrigger() || r1.collider->isTrigger()) {
                    // Triggers get no tolerance: a point with any gap does not count as an
                    // overlap.
                    if (separation <= 0) triggers.Touch(r0.collider, r1.collider);
                    continue;
                }
                // Without a dynamic body on either side there is no collision to report, only
                // trigger calls.
                if (!OnDynamicBody(r0) && !OnDynamicBody(r1)) continue;
                // A gap of 0.01 keeps up a collision that was there last step but does not begin a
                // new one; a point 0.02 or more away does neither.
                if (separation > 0 &&
                    !(separation < kContactKeepGap && collisions.WasTouching(r0.collider, r1.collider))) {
                    continue;
                }
                if (lastPending < 0 || pendingCollisions[lastPending].first != s0 ||
                    pendingCollisions[lastPending].second != s1) {
                    lastPending = static_cast<int>(pendingCollisions.size());
                    pendingCollisions.push_back({s0, s1, {}});
                }
                pendingCollisions[lastPending].points.push_back(
                    {(FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f,
                     FromBt(p.m_normalWorldOnB), separation});
                collisions.Touch(r0.collider, r1.collider, lastPending);
            }
        }
    }

    Rigidbody* BodyOf(const Collider& c) const {
        const ColliderRecord& r = colliders[c.slot_];
        return r.body >= 0 ? bodies[r.body].rb : nullptr;
    }

    Vector3 PreStepVelocity(const Collider& c) const {
        const ColliderRecord& r = colliders[c.slot_];
        return r.body >= 0 ? bodies[r.body].preStepVelocity : Vector3(0);
    }

    bool InWorld(const Collider* c) const { return c != nullptr && c->world_ == owner && c->slot_ >= 0; }

    // Calls `call` on every component of the collider's object, and of its body's object when that is
    // another one. The list is taken first: a call may add or remove components.
    template <class Call>
    void Deliver(Collider& collider, Call&& call) {
        std::vector<WeakRef<Component>> targets;
        const auto take = [&targets](GameObject* o) {
            for (const auto& component : o->components())
                targets.emplace_back(component.get());
        };
        take(collider.gameObject());
        if (Rigidbody* rb = BodyOf(collider); rb != nullptr && rb->gameObject() != collider.gameObject()) {
            take(rb->gameObject());
        }
        for (const WeakRef<Component>& ref : targets) {
            if (Component* c = ref.get()) call(*c);
        }
    }

    Collision MakeCollision(Collider& self, Collider& other, const PendingCollision& pending) const {
        Collision collision;
        collision.collider = &other;
        collision.rigidbody = BodyOf(other);
        // A receiver falling at (0, -5, 0) onto a still collider gets (0, 5, 0).
        collision.relativeVelocity = PreStepVelocity(other) - PreStepVelocity(self);
        // The pending record follows the manifold's order and the caller the tracker's, so the
        // side is looked up here. With a ball first and a floor second, the normal on the floor is
        // (0, 1, 0): the ball receives it as it is, and the floor receives (0, -1, 0).
        const bool selfFirst = colliders[pending.first].collider == &self;
        for (const PendingCollision::Point& p : pending.points) {
            // Bullet's normal lies on the second object and points at the first.
            collision.contacts.push_back(
                {p.point, selfFirst ? p.normalOnSecond : -p.normalOnSecond, p.separation, &self, &other});
        }
        return collision;
    }

    void RaiseEvents() {
        // Both trackers are finished even if nothing is to be raised, because this step's pairs
        // have to become the reference for the next. Ended collisions raise no call, so
        // collisionEnded is left out of the test below.
        triggers.Finish(triggerStarted, triggerEnded);
        collisions.Finish(collisionStarted, collisionEnded);
        if (triggerStarted.empty() && triggerEnded.empty() && collisionStarted.empty()) return;

        // The collision records are built before any call, while every collider is still in place.
        struct Event {
            enum Kind { TriggerExit, TriggerEnter, CollisionEnter } kind;
            WeakRef<Collider> a, b;
            Collision forA, forB;
        };
        std::vector<Event> events;
        for (const ContactTracker::Change& c : triggerEnded)
            events.push_back({Event::TriggerExit, c.first, c.second, {}, {}});
        for (const ContactTracker::Change& c : triggerStarted)
            events.push_back({Event::TriggerEnter, c.first, c.second, {}, {}});
        for (const ContactTracker::Change& c : collisionStarted) {
            // The tag is an index into pendingCollisions, which stays as it is until the next
            // GatherContacts.
            const PendingCollision& pending = pendingCollisions[c.tag];
            events.push_back({Event::CollisionEnter, c.first, c.second,
                              MakeCollision(*c.first, *c.second, pending),
                              MakeCollision(*c.second, *c.first, pending)});
        }
        for (Event& e : events) {
            for (int side = 0; side < 2; ++side) {
                Collider* self = side == 0 ? e.a.get() : e.b.get();
                Collider* other = side == 0 ? e.b.get() : e.a.get();
                // A collider that left the world during an earlier call takes no further part.
                if (!InWorld(self) || !InWorld(other)) break;
                switch (e.kind) {
                    case Event::TriggerExit:
                        Deliver(*self, [other](Component& c) { c.OnTriggerExit(*other); });
                        break;
                    case Event::TriggerEnter:
                        Deliver(*self, [other](Component& c) { c.OnTriggerEnter(*other); });
                        break;
                    case Event::CollisionEnter: {
                        const Collision& record = side == 0 ? e.forA : e.forB;
                        Deliver(*self, [&record](Component& c) { c.OnCollisionEnter(record); });
                        break;
                    }
                }
            }
        }
    }

    void Step() {
        // Only colliders that joined before this point settle in this step; ones that a component
        // adds during the calls below go into the emptied list and wait for the next.
        std::vector<Newcomer> settling = std::move(unsettled);
        unsettled.clear();
        Synchronise();
        // Zero substeps makes Bullet take one step of the given length instead of cutting the time
        // into its own fixed steps.
        world.stepSimulation(Time::fixedDeltaTime(), 0);
        ++stepCount;
        WriteBackBodies();
        // Comes after the write-back, so poses written during a newcomer's first step do not count
        // as moves that make it a moving collider.
        for (const Newcomer& n : settling) {
            ColliderRecord& r = colliders[n.slot];
            if (r.alive && r.generation == n.generation) r.settled = true;
        }
        GatherContacts();
        RaiseEvents();
    }

    PhysicsWorld* owner = nullptr;
    Vector3 gravity{0, -9.81f, 0};

    // Declared in this order because the world keeps pointers to the four before it, and members
    // are destroyed in reverse order.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    QueryGrid grid;
    std::vector<ColliderRecord> colliders;
    std::vector<int> freeColliders;
    std::vector<BodyRecord> bodies;
    std::vector<int> freeBodies;
    std::vector<int> queryDirty;
    std::vector<int> simDirty;
    // Changes whenever a body joins or leaves the world (enabled, disabled, destroyed).
    uint64_t bodiesVersion = 0;
    std::vector<Newcomer> unsettled;
    std::vector<int> loadedNear;
    std::vector<int> movingTriggers;
    std::vector<int> stillTriggers;
    // Shapes that no record uses any more but a compound may still point at; Synchronise empties
    // the list once the bodies are rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    uint32_t generations = 0;
    int liveColliders = 0;
    int liveBodies = 0;
    int64_t stepCount = 0;
    float lastStep = 0;
    bool writingPoses = false;

    ContactTracker triggers;
    ContactTracker collisions;
    std::vector<PendingCollision> pendingCollisions;
    std::vector<ContactTracker::Change> triggerStarted, triggerEnded, collisionStarted, collisionEnded;
    std::vector<Collider*> nearScratch;
    std::vector<QueryGrid::Hit> hitScratch;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Current() {
    return Engine::Current().GetSystem<PhysicsWorld>();
}

void PhysicsWorld::RunPhase(FramePhase phase) {
    if (phase == FramePhase::PhysicsStep) impl_->Step();
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(Vector3 gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    for (Impl::BodyRecord& b : impl_->bodies) {
        if (b.alive && b.body) b.body->activate(true);
    }
}

std::vector<Collider*> PhysicsWorld::CollidersOnLayers(int layerMask) const {
    std::vector<Collider*> found;
    for (const Impl::ColliderRecord& r : impl_->colliders) {
        if (!r.alive || r.collider->isTrigger()) continue;
        if (LayerMask::HasLayer(layerMask, r.collider->gameObject()->layer())) found.push_back(r.collider);
    }
    // Slots are reused, so their order says nothing about age; sorting by instance id makes the
    // result independent of it.
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return found;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                           bool includeTriggers, RaycastHit& hit) const {
    // Makes moves since the last step visible to the query; the simulation objects are not
    // touched.
    impl_->FlushQueries();
    QueryGrid::Hit found;
    if (!impl_->grid.Raycast(origin, direction, maxDistance, {layerMask, includeTriggers}, found))
        return false;
    // Holds only for a direction of length 1, which CheckRay in Physics.cpp provides.
    hit = {origin + direction * found.distance, found.normal, found.distance, found.collider};
    return true;
}

void PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                              bool includeTriggers, std::vector<RaycastHit>& hits) const {
    impl_->FlushQueries();
    impl_->grid.RaycastAll(origin, direction, maxDistance, {layerMask, includeTriggers}, impl_->hitScratch);
    hits.clear();
    for (const QueryGrid::Hit& h : impl_->hitScratch)
        hits.push_back({origin + direction * h.distance, h.normal, h.distance, h.collider});
}

void PhysicsWorld::OverlapSphere(Vector3 center, float radius, int layerMask, bool includeTriggers,
                                 std::vector<Collider*>& results) const {
    impl_->FlushQueries();
    impl_->grid.OverlapSphere(center, radius, {layerMask, includeTriggers}, results);
}

int PhysicsWorld::colliderCount() const {
    return impl_->liveColliders;
}

int PhysicsWorld::bodyCount() const {
    return impl_->liveBodies;
}

int PhysicsWorld::simulatedObjectCount() const {
    return impl_->world.getNumCollisionObjects();
}

void PhysicsWorld::AddCollider(Collider& collider) {
    Impl& w = *impl_;
    const int slot = w.NewColliderRecord();
    Impl::ColliderRecord& r = w.colliders[slot];
    r = Impl::ColliderRecord{};
    r.collider = &collider;
    r.alive = true;
    r.generation = ++w.generations;
    // A collider known to move comes back as a moving one and does not have to be caught moving
    // again.
    r.moving = collider.seenMoving_;
    collider.slot_ = slot;
    ++w.liveColliders;
    w.MarkQueryDirty(slot);
    w.MarkSimDirty(slot);
    w.unsettled.push_back({slot, r.generation});
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    Impl& w = *impl_;
    const int slot = collider.slot_;
    if (slot < 0) return;
    Impl::ColliderRecord& r = w.colliders[slot];
    // With its pairs forgotten, neither side gets an exit call for them.
    w.triggers.Forget(&collider);
    w.collisions.Forget(&collider);
    if (r.gridSlot >= 0) w.grid.Remove(r.gridSlot);
    if (r.body >= 0) {
        Impl::BodyRecord& b = w.bodies[r.body];
        std::erase(b.attached, slot);
        // parts no longer matches the compound's children until the next Synchronise rebuilds it,
        // which comes before contacts are read again.
        std::erase(b.parts, slot);
        b.partsDirty = true;
    }
    w.RemoveObject(r);
    r.object.reset();
    // A body's compound may still hold the shape until it is rebuilt at the next step.
    if (r.ownShape) w.retiredShapes.push_back(std::move(r.ownShape));
    const uint32_t generation = r.generation;
    r = Impl::ColliderRecord{};
    r.generation = generation;
    w.freeColliders.push_back(slot);
    collider.slot_ = -1;
    --w.liveColliders;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (collider.slot_ < 0) return;
    impl_->MarkQueryDirty(collider.slot_);
    impl_->MarkSimDirty(collider.slot_);
}

void PhysicsWorld::ColliderMoved(Collider& collider) {
    if (collider.slot_ < 0) return;
    Impl::ColliderRecord& r = impl_->colliders[collider.slot_];
    // Moves before the end of its first step count as setting the scene up, so a collider placed
    // right after it joined still counts as still.
    if (r.settled) r.moving = collider.seenMoving_ = true;
    impl_->MarkQueryDirty(collider.slot_);
    impl_->MarkSimDirty(collider.slot_);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    Impl& w = *impl_;
    int slot;
    if (!w.freeBodies.empty()) {
        slot = w.freeBodies.back();
        w.freeBodies.pop_back();
    } else {
        slot = static_cast<int>(w.bodies.size());
        w.bodies.emplace_back();
    }
    Impl::BodyRecord& b = w.bodies[slot];
    b = Impl::BodyRecord{};
    b.rb = &body;
    b.alive = true;
    body.slot_ = slot;
    ++w.liveBodies;
    // Makes every cached attachment stale, so UpdateAttachment looks for the body again.
    ++w.bodiesVersion;
    // Colliders below it may move onto it.
    for (Collider* c : body.gameObject()->GetComponentsInChildren<Collider>()) {
        if (c->world_ == this && c->slot_ >= 0) w.MarkSimDirty(c->slot_);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    Impl& w = *impl_;
    const int slot = body.slot_;
    if (slot < 0) return;
    Impl::BodyRecord& b = w.bodies[slot];
    ++w.bodiesVersion;
    w.RemoveBodyFromSim(b);
    for (int part : b.attached) {
        // Cut here, because the body record is reset below and UpdateAttachment must not reach
        // into it for the old body.
        w.colliders[part].body = -1;
        w.MarkSimDirty(part);
    }
    b = Impl::BodyRecord{};
    w.freeBodies.push_back(slot);
    body.slot_ = -1;
    --w.liveBodies;
}

void PhysicsWorld::BodyChanged(Rigidbody& body) {
    if (body.slot_ < 0) return;
    impl_->bodies[body.slot_].settingsDirty = true;
    // Triggers riding on the body pair with others or not as its collisions are on or off.
    impl_->MarkAttachedDirty(body.slot_);
}

void PhysicsWorld::BodyMoved(Rigidbody& body) {
    if (body.slot_ < 0 || impl_->writingPoses) return;
    impl_->bodies[body.slot_].poseDirty = true;
}

}  // namespace engine
