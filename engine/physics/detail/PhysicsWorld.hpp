#pragma once
// Internal to engine/physics: the Bullet side of the module. Game code includes Physics.hpp and the
// component headers; this file is included only by the module's own .cpp files.
//
// Ownership: the World owns every Bullet object. A component that is in the world points at its record
// (ColliderImpl, BodyImpl, JointImpl) through impl_; the record dies when the component leaves the world
// (OnDisable), so nothing here outlives the component it describes.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Joint.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine::physics_detail {

inline btVector3 ToBt(Vector3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quaternion q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}

// btCollisionObject::getUserIndex() tells what the user pointer is.
enum ObjectTag : int { kTagNone = 0, kTagBody = 1, kTagCollider = 2 };

// Settings that outlive the world (it is rebuilt when it empties, so a new scene starts from scratch).
struct Settings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    uint32_t layerIgnore[32] = {};              // bit b of [a]: layers a and b do not collide
    std::unordered_set<uint64_t> ignoredPairs;  // collider instance-id pairs, PairKey order
};
Settings& GetSettings();

inline uint64_t PairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

struct BodyImpl;
struct JointImpl;

struct ColliderImpl {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    int id = 0;
    std::unique_ptr<btCollisionShape> shape;
    // Triangle-mesh storage (the Bullet mesh points into these arrays).
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::unique_ptr<btTriangleInfoMap> triangleInfo;
    // A collider of its own in the world: static colliders and triggers.
    std::unique_ptr<btCollisionObject> object;
    BodyImpl* body = nullptr;   // the rigid body it belongs to, if any
    btVector3 offset{0, 0, 0};  // shape origin in the collider transform's rotated (unscaled) frame
    btTransform local;          // shape pose in the body's simulation frame (when attached)
    Vector3 bakedScale;
    float volume = 0.0f;
    uint32_t version = 0;
    int layer = 0;
    int childIndex = -1;
    bool trigger = false;
    bool concave = false;
};

struct BodyImpl {
    Rigidbody* rb = nullptr;
    Transform* transform = nullptr;
    int id = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderImpl*> solids;    // in the body's shape
    std::vector<ColliderImpl*> triggers;  // own objects that follow the body
    std::vector<JointImpl*> joints;       // built joints that use this body
    btVector3 com{0, 0, 0};  // simulation frame origin in the transform's rotated (unscaled) frame
    btVector3 inertia{1, 1, 1};
    uint32_t version = 0;
    btTransform lastWritten;
    bool written = false;
    bool moveTarget = false;  // MovePosition / MoveRotation pending
    btVector3 movePosition{0, 0, 0};
    btQuaternion moveRotation = btQuaternion::getIdentity();
    btVector3 frozenPosition{0, 0, 0};
    btQuaternion frozenRotation = btQuaternion::getIdentity();
    // Velocities at the start of the step, for the relative velocity of new contacts.
    btVector3 preLinear{0, 0, 0};
    btVector3 preAngular{0, 0, 0};
    int depth = 0;
};

struct JointImpl {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyImpl* a = nullptr;
    BodyImpl* b = nullptr;  // null: joined to the world
    bool framesKnown = false;
    // The joint frame relative to each body's Transform (no scale, no centre of mass), or to the world.
    btTransform frameA;
    btTransform frameB;
};

class World {
public:
    static World* Get();      // creates the world on first use
    static World* Current();  // null when there is none
    // Deletes the world once nothing is left in it, so the next scene starts from a fresh one.
    static void ReleaseIfEmpty();

    World();
    ~World();

    // Structural changes; all refuse (with a log line) while the world steps.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void RebuildCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void UpdateBodySettings(BodyImpl* b);  // mass, gravity, drag, constraints, kinematic switch
    void RebuildBody(BodyImpl* b);         // shape, centre of mass, inertia
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    void RebuildJoint(Joint* j);
    // After a filter change: every pair of one object, every pair, or one pair.
    void RefreshPairs(btCollisionObject* obj);
    void RefreshAllPairs();
    void RefreshPair(btCollisionObject* a, btCollisionObject* b);

    // Brings Transform changes made by code, layer changes and pending joints into the world.
    void Sync();
    void Step(float dt);
    void DispatchContacts();
    bool CheckMutable(const char* what) const;

    // Filters.
    bool CollidersMayTouch(const ColliderImpl* a, const ColliderImpl* b) const;
    bool ObjectsMayTouch(const btCollisionObject* a, const btCollisionObject* b) const;
    static ColliderImpl* Resolve(const btCollisionObject* obj, int childIndex);
    static ColliderImpl* ResolveWrapper(const btCollisionObjectWrapper* w);
    static BodyImpl* BodyOf(const btCollisionObject* obj);
    // The nearest rigid body in the world on this transform or above it.
    static BodyImpl* FindBody(Transform* t);

    // Poses.
    btTransform BodyFrameFromTransform(const BodyImpl* b) const;
    btTransform ShapeWorldPose(const ColliderImpl* c) const;
    void SetBodyPose(BodyImpl* b, const btTransform& frame, bool teleport);
    btCollisionObject* ObjectOf(const ColliderImpl* c) const;
    void ApplyDamping(BodyImpl* b);

    btDiscreteDynamicsWorld* dynamics() { return dynamics_.get(); }
    btBroadphaseInterface* broadphase() { return broadphase_.get(); }
    bool stepping() const { return stepping_; }
    bool dispatching() const { return dispatching_; }
    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    int jointCount() const;
    void ApplyGravity();

    // Bumped by everything that changes what a query sees: a step, a pose brought in by Sync or set on a
    // body, a collider or body coming, going or changing its shape or layer.
    uint64_t generation() const { return generation_; }
    // CheckSphere's recent answers while the generation stands: a boat's ground probe asks the same
    // question several times between two changes of the world.
    const bool* RecallSphere(const btVector3& centre, float radius, int mask, bool triggers) const;
    void RememberSphere(const btVector3& centre, float radius, int mask, bool triggers, bool hit);

private:
    struct ContactRec {
        btVector3 point, normal;  // normal from b to a
        float separation;
        float impulse;
    };
    struct PairState {
        uint64_t key;
        Collider* a;
        Collider* b;
        bool trigger;
    };
    struct Event {
        enum Type { Enter, Stay, Exit } type;
        Collider* a;  // the collider with the lower instance id
        Collider* b;
        bool trigger;
        int contactBegin, contactCount;
        btVector3 relativeVelocity;  // velocity of b minus a
        btVector3 impulse;           // on a
    };
    struct RawPair {
        uint64_t key;
        int manifold;
        ColliderImpl* a;
        ColliderImpl* b;
        bool flip;  // a is the manifold's second body
    };

    void AttachCollider(ColliderImpl* ci);
    void FixActivation(BodyImpl* b);
    void DetachCollider(ColliderImpl* ci);
    void BuildShape(ColliderImpl* ci);
    void MakeOwnObject(ColliderImpl* ci);
    void RebuildBodyShape(BodyImpl* b);
    void AdoptColliders(BodyImpl* b);
    void RemoveBodyJoints(BodyImpl* b);
    void BuildPendingJoints();
    bool BuildJoint(JointImpl* j);
    void DestroyConstraint(JointImpl* j);
    void WriteBack();
    void PreStep(float dt);
    void PostStepVelocities();
    void CollectContacts();
    void ForgetCollider(Collider* c);
    void DeliverSide(Event& e, bool toA);
    void SyncObjects();
    void Changed() { ++generation_; }

    struct SphereAnswer {
        uint64_t generation = 0;  // 0: empty (the world's generation starts at 1)
        btVector3 centre{0, 0, 0};
        float radius = 0.0f;
        int mask = 0;
        bool triggers = false;
        bool hit = false;
    };

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    btEmptyShape emptyShape_;

    std::vector<BodyImpl*> bodies_;
    std::vector<ColliderImpl*> colliders_;
    std::vector<JointImpl*> joints_;
    std::vector<BodyImpl*> writeOrder_;
    bool stepping_ = false;
    bool dispatching_ = false;
    float lastDt_ = 0.0f;
    uint64_t generation_ = 1;
    // Transform::sceneChanges() at the last walk over the objects (none yet: the first Sync walks).
    uint64_t syncedChanges_ = UINT64_MAX;
    std::array<SphereAnswer, 8> sphereAnswers_{};
    size_t nextSphereAnswer_ = 0;

    std::vector<RawPair> raw_;
    std::vector<PairState> current_;
    std::vector<PairState> next_;
    std::vector<Event> events_;
    std::vector<ContactRec> contacts_;
    std::vector<Ref<Behaviour>> receivers_;
    Collision scratch_;
};

}  // namespace engine::physics_detail
