#include "engine/physics/detail/PhysicsWorld.hpp"

#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/physics/Physics.hpp"

namespace engine::physics_detail {
namespace {

World* g_world = nullptr;

// Pairs of world objects: the static rules, layers and ignored pairs (for compounds the layers and
// ignored pairs are checked per child by ChildPair below).
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!g_world) return true;
        return g_world->ObjectsMayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                        static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
};

bool ChildPair(const btCollisionShape* s0, const btCollisionShape* s1) {
    if (!g_world) return true;
    auto* a = static_cast<const ColliderImpl*>(s0->getUserPointer());
    auto* b = static_cast<const ColliderImpl*>(s1->getUserPointer());
    if (!a || !b) return true;  // a query shape
    return g_world->CollidersMayTouch(a, b);
}

float CombineValue(PhysicMaterial::Combine mode, float a, float b) {
    switch (mode) {
        case PhysicMaterial::Combine::Minimum:
            return std::min(a, b);
        case PhysicMaterial::Combine::Multiply:
            return a * b;
        case PhysicMaterial::Combine::Maximum:
            return std::max(a, b);
        case PhysicMaterial::Combine::Average:
            break;
    }
    return 0.5f * (a + b);
}

// A contact against the edge of a triangle whose neighbour lies flat beside it gets its normal turned to the
// face by btAdjustInternalEdgeContacts, but keeps the point and depth it had against the edge: a point off
// to the side of the body, a little too deep. Moving it to the body's lowest point along the face normal
// makes it the same contact the neighbour reports, so the seam neither bumps nor spins what crosses it.
void SettleOnFace(btManifoldPoint& cp, const btCollisionObjectWrapper* convexWrap,
                  const btCollisionObjectWrapper* triWrap, const btVector3& rawNormal) {
    const auto* tri = static_cast<const btTriangleShape*>(triWrap->getCollisionShape());
    const btTransform& tt = triWrap->getWorldTransform();
    btVector3 v0 = tt * tri->m_vertices1[0];
    btVector3 face = (tt.getBasis() * (tri->m_vertices1[1] - tri->m_vertices1[0]))
                         .cross(tt.getBasis() * (tri->m_vertices1[2] - tri->m_vertices1[0]));
    if (face.length2() < 1e-12f) return;
    face.normalize();
    const btVector3& n = cp.m_normalWorldOnB;
    if (n.dot(face) < 0.9999f || rawNormal.dot(face) > 0.9999f)
        return;  // not smoothed, or was a face contact
    if (!convexWrap->getCollisionShape()->isConvex()) return;
    const auto* convex = static_cast<const btConvexShape*>(convexWrap->getCollisionShape());
    const btTransform& ct = convexWrap->getWorldTransform();
    btVector3 lowest = ct * convex->localGetSupportingVertex(ct.getBasis().transpose() * -face);
    btScalar depth = (lowest - v0).dot(face);
    cp.m_distance1 = depth;
    cp.m_positionWorldOnA = lowest;
    cp.m_positionWorldOnB = lowest - face * depth;
    cp.m_localPointA = convexWrap->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
    cp.m_localPointB = triWrap->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

// Called by Bullet for every contact point it adds or refreshes (every object carries the custom material
// flag). Runs inside the step: it only adjusts the point, never touches the game.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int part1, int index1) {
    // Contacts against a triangle mesh: remove the bumps at the seams between triangles. The mesh is always
    // the manifold's second body (convex-concave pairs are ordered that way).
    if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE) {
        btVector3 raw = cp.m_normalWorldOnB;
        btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
        SettleOnFace(cp, w0, w1, raw);
    }
    const ColliderImpl* a = World::ResolveWrapper(w0);
    const ColliderImpl* b = World::ResolveWrapper(w1);
    if (a && b) {
        const PhysicMaterial& ma = a->collider->material();
        const PhysicMaterial& mb = b->collider->material();
        auto fm = std::max(ma.frictionCombine, mb.frictionCombine);
        auto bm = std::max(ma.bounceCombine, mb.bounceCombine);
        cp.m_combinedFriction = CombineValue(fm, ma.dynamicFriction, mb.dynamicFriction);
        cp.m_combinedRestitution = CombineValue(bm, ma.bounciness, mb.bounciness);
    }
    return true;
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

int Depth(const Transform* t) {
    int d = 0;
    for (const Transform* p = t->parent(); p; p = p->parent())
        ++d;
    return d;
}

}  // namespace

Settings& GetSettings() {
    static Settings s;
    return s;
}

// ---- Lifetime --------------------------------------------------------------------------------------------

World* World::Get() {
    if (!g_world) {
        Physics::Init();
        g_world = new World();
    }
    return g_world;
}

World* World::Current() {
    return g_world;
}

void World::ReleaseIfEmpty() {
    World* w = g_world;
    if (!w || w->stepping_ || w->dispatching_) return;
    if (!w->bodies_.empty() || !w->colliders_.empty() || !w->joints_.empty()) return;
    g_world = nullptr;
    delete w;
}

World::World() {
    // A race keeps a few dozen contact manifolds; Bullet's default pools are made (and written through)
    // for 4096 of each, 4 MB. Past a pool's end Bullet allocates one by one.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    filter_ = std::make_unique<PairFilter>();
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    dynamics_->setGravity(ToBt(GetSettings().gravity));
    dynamics_->getDispatchInfo().m_enableSatConvex = true;
    // Bounds of what sleeps (the static world, settled bodies) are left alone each step: everything that
    // moves them outside the simulation (Sync, a pose set from code) updates them itself.
    dynamics_->setForceUpdateAllAabbs(false);
    gContactAddedCallback = ContactAdded;
    gCompoundChildShapePairCallback = ChildPair;
    gCompoundCompoundChildShapePairCallback = ChildPair;
}

World::~World() {
    for (JointImpl* j : joints_) {
        DestroyConstraint(j);
        j->joint->impl_ = nullptr;
        delete j;
    }
    for (BodyImpl* b : bodies_) {
        dynamics_->removeRigidBody(b->body.get());
        b->rb->impl_ = nullptr;
        delete b;
    }
    for (ColliderImpl* c : colliders_) {
        if (c->object) dynamics_->removeCollisionObject(c->object.get());
        c->collider->impl_ = nullptr;
        delete c;
    }
    dynamics_.reset();
    gContactAddedCallback = nullptr;
    gCompoundChildShapePairCallback = nullptr;
    gCompoundCompoundChildShapePairCallback = nullptr;
}

bool World::CheckMutable(const char* what) const {
    if (!stepping_) return true;
    Log::Error("Physics: cannot ", what, " while the world steps");
    return false;
}

int World::jointCount() const {
    int n = 0;
    for (const JointImpl* j : joints_)
        n += j->constraint ? 1 : 0;
    return n;
}

void World::ApplyGravity() {
    dynamics_->setGravity(ToBt(GetSettings().gravity));
    for (BodyImpl* b : bodies_)
        UpdateBodySettings(b);
}

// ---- Filters ---------------------------------------------------------------------------------------------

bool World::CollidersMayTouch(const ColliderImpl* a, const ColliderImpl* b) const {
    if (a == b || (a->body && a->body == b->body)) return false;
    const Settings& s = GetSettings();
    if ((s.layerIgnore[a->layer] >> b->layer) & 1u) return false;
    if (a->trigger || b->trigger) {
        // A trigger reports only what moves: one side needs a rigid body (kinematic counts).
        if (!a->body && !b->body) return false;
    } else {
        bool dynA = a->body && !a->body->rb->isKinematic();
        bool dynB = b->body && !b->body->rb->isKinematic();
        if (!dynA && !dynB) return false;
    }
    if (!s.ignoredPairs.empty() && s.ignoredPairs.count(PairKey(a->id, b->id))) return false;
    return true;
}

bool World::ObjectsMayTouch(const btCollisionObject* o0, const btCollisionObject* o1) const {
    const btCollisionObject* o[2] = {o0, o1};
    const ColliderImpl* single[2] = {nullptr, nullptr};
    const BodyImpl* body[2] = {nullptr, nullptr};
    bool trigger = false, dynamic[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        switch (o[i]->getUserIndex()) {
            case kTagCollider: {
                auto* c = static_cast<const ColliderImpl*>(o[i]->getUserPointer());
                single[i] = c;
                body[i] = c->body;
                trigger = trigger || c->trigger;
                dynamic[i] = c->body && !c->body->rb->isKinematic();
                break;
            }
            case kTagBody: {
                auto* b = static_cast<const BodyImpl*>(o[i]->getUserPointer());
                if (b->solids.empty()) return false;
                body[i] = b;
                dynamic[i] = !b->rb->isKinematic();
                if (!b->compound) single[i] = b->solids[0];
                break;
            }
            default:
                return true;
        }
    }
    if (body[0] && body[0] == body[1]) return false;
    // Nothing happens between two things that do not move by the simulation (kinematic bodies and static
    // colliders): no response and no contact, so their pair is never built (a kinematic rider's bones
    // along the slide would otherwise be tested against it every step). A trigger on a body still sees
    // static colliders.
    if (trigger ? !(body[0] || body[1]) : !(dynamic[0] || dynamic[1])) return false;
    if (single[0] && single[1]) return CollidersMayTouch(single[0], single[1]);
    return true;
}

BodyImpl* World::FindBody(Transform* t) {
    for (Transform* p = t; p; p = p->parent())
        if (Rigidbody* rb = p->gameObject()->GetComponent<Rigidbody>(); rb && rb->impl_) return rb->impl_;
    return nullptr;
}

BodyImpl* World::BodyOf(const btCollisionObject* obj) {
    switch (obj->getUserIndex()) {
        case kTagBody:
            return static_cast<BodyImpl*>(obj->getUserPointer());
        case kTagCollider:
            return static_cast<ColliderImpl*>(obj->getUserPointer())->body;
        default:
            return nullptr;
    }
}

ColliderImpl* World::Resolve(const btCollisionObject* obj, int childIndex) {
    switch (obj->getUserIndex()) {
        case kTagCollider:
            return static_cast<ColliderImpl*>(obj->getUserPointer());
        case kTagBody: {
            auto* b = static_cast<BodyImpl*>(obj->getUserPointer());
            if (b->compound && childIndex >= 0 && childIndex < b->compound->getNumChildShapes())
                return static_cast<ColliderImpl*>(b->compound->getChildShape(childIndex)->getUserPointer());
            return b->solids.empty() ? nullptr : b->solids[0];
        }
        default:
            return nullptr;
    }
}

ColliderImpl* World::ResolveWrapper(const btCollisionObjectWrapper* w) {
    if (!w) return nullptr;
    for (const btCollisionObjectWrapper* p = w; p; p = p->m_parent)
        if (void* u = p->getCollisionShape()->getUserPointer()) return static_cast<ColliderImpl*>(u);
    return Resolve(w->getCollisionObject(), -1);
}

// ---- Poses -----------------------------------------------------------------------------------------------

btTransform World::BodyFrameFromTransform(const BodyImpl* b) const {
    btQuaternion q = ToBt(b->transform->rotation());
    btVector3 p = ToBt(b->transform->position());
    return btTransform(q, p + quatRotate(q, b->com));
}

btTransform World::ShapeWorldPose(const ColliderImpl* c) const {
    btQuaternion q = ToBt(c->transform->rotation());
    btVector3 p = ToBt(c->transform->position());
    return btTransform(q, p + quatRotate(q, c->offset));
}

void World::SetBodyPose(BodyImpl* b, const btTransform& frame, bool teleport) {
    Changed();
    b->body->setWorldTransform(frame);
    if (teleport) b->body->setInterpolationWorldTransform(frame);
    if (!b->rb->isKinematic()) b->body->activate(true);
    dynamics_->updateSingleAabb(b->body.get());
}

btCollisionObject* World::ObjectOf(const ColliderImpl* c) const {
    if (c->object) return c->object.get();
    if (c->body) return c->body->body.get();
    return nullptr;
}

void World::RefreshPairs(btCollisionObject* obj) {
    if (!obj || !obj->getBroadphaseHandle() || !CheckMutable("change the collision filter")) return;
    dynamics_->refreshBroadphaseProxy(obj);
}

void World::RefreshAllPairs() {
    for (BodyImpl* b : bodies_)
        RefreshPairs(b->body.get());
    for (ColliderImpl* c : colliders_)
        if (c->object) RefreshPairs(c->object.get());
}

void World::RefreshPair(btCollisionObject* a, btCollisionObject* b) {
    if (!a || !b || a == b || !CheckMutable("change the collision filter")) return;
    btBroadphaseProxy* pa = a->getBroadphaseHandle();
    btBroadphaseProxy* pb = b->getBroadphaseHandle();
    if (!pa || !pb) return;
    btOverlappingPairCache* cache = dynamics_->getPairCache();
    // Dropping the pair drops its contact points too; it comes back (through the filter) if the boxes
    // still overlap.
    if (cache->findPair(pa, pb)) cache->removeOverlappingPair(pa, pb, dispatcher_.get());
    if (TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax))
        cache->addOverlappingPair(pa, pb);
}

// ---- Colliders -------------------------------------------------------------------------------------------

void World::AddCollider(Collider* c) {
    if (c->impl_ || !CheckMutable("add a collider")) return;
    auto* ci = new ColliderImpl();
    ci->collider = c;
    ci->transform = c->transform();
    ci->id = c->GetInstanceID();
    ci->trigger = c->isTrigger();
    ci->layer = c->gameObject()->layer();
    c->impl_ = ci;
    colliders_.push_back(ci);
    AttachCollider(ci);
}

void World::RemoveCollider(Collider* c) {
    ColliderImpl* ci = c->impl_;
    if (!ci || !CheckMutable("remove a collider")) return;
    Changed();
    ForgetCollider(c);
    DetachCollider(ci);
    colliders_.erase(std::find(colliders_.begin(), colliders_.end(), ci));
    c->impl_ = nullptr;
    delete ci;
}

void World::RebuildCollider(Collider* c) {
    ColliderImpl* ci = c->impl_;
    if (!ci || !CheckMutable("change a collider")) return;
    DetachCollider(ci);
    ci->trigger = c->isTrigger();
    ci->shape.reset();
    AttachCollider(ci);
}

// Puts the collider where it belongs now: into the nearest body's shape, or as an object of its own.
void World::AttachCollider(ColliderImpl* ci) {
    Changed();
    BodyImpl* b = FindBody(ci->transform);
    ci->body = b;
    BuildShape(ci);
    ci->version = ci->transform->version();
    if (!ci->shape) return;
    if (ci->trigger || !b) {
        MakeOwnObject(ci);
        if (b) b->triggers.push_back(ci);
    } else {
        b->solids.push_back(ci);
        RebuildBodyShape(b);
    }
}

void World::DetachCollider(ColliderImpl* ci) {
    Changed();
    if (ci->object) {
        dynamics_->removeCollisionObject(ci->object.get());
        ci->object.reset();
    }
    if (BodyImpl* b = ci->body) {
        ci->body = nullptr;
        if (auto it = std::find(b->triggers.begin(), b->triggers.end(), ci); it != b->triggers.end()) {
            b->triggers.erase(it);
        } else if (auto s = std::find(b->solids.begin(), b->solids.end(), ci); s != b->solids.end()) {
            b->solids.erase(s);
            RebuildBodyShape(b);
        }
    }
    ci->childIndex = -1;
}

void World::MakeOwnObject(ColliderImpl* ci) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(ci->shape.get());
    obj->setUserPointer(ci);
    obj->setUserIndex(kTagCollider);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (ci->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= ci->body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    obj->setCollisionFlags(flags);
    // A static object is filed as sleeping, as Bullet files static rigid bodies: a pair of it and a sleeping
    // body then costs nothing per step (the dispatcher skips pairs where neither side is active).
    obj->setActivationState(ci->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    obj->setWorldTransform(ShapeWorldPose(ci));
    ci->object = std::move(obj);
    dynamics_->addCollisionObject(ci->object.get());
}

// ---- Bodies ----------------------------------------------------------------------------------------------

void World::AddBody(Rigidbody* rb) {
    if (rb->impl_ || !CheckMutable("add a rigid body")) return;
    Changed();
    auto* b = new BodyImpl();
    b->rb = rb;
    b->transform = rb->transform();
    b->id = rb->GetInstanceID();
    rb->impl_ = b;
    bodies_.push_back(b);
    btRigidBody::btRigidBodyConstructionInfo info(rb->mass(), nullptr, &emptyShape_, btVector3(1, 1, 1));
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(b);
    b->body->setUserIndex(kTagBody);
    b->body->setSleepingThresholds(0.1f, 0.1f);
    b->body->setCollisionFlags(b->body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    UpdateBodySettings(b);
    b->body->setWorldTransform(BodyFrameFromTransform(b));
    b->body->setInterpolationWorldTransform(b->body->getWorldTransform());
    dynamics_->addRigidBody(b->body.get());
    FixActivation(b);
    AdoptColliders(b);
    b->body->setLinearVelocity(ToBt(rb->velocity_));
    b->body->setAngularVelocity(ToBt(rb->angularVelocity_));
    b->version = b->transform->version();
}

// Colliders already in the world whose nearest body is now this one move into it.
void World::AdoptColliders(BodyImpl* b) {
    std::vector<Collider*> found = b->rb->GetComponentsInChildren<Collider>();
    bool changed = false;
    for (Collider* c : found) {
        ColliderImpl* ci = c->impl_;
        if (!ci || ci->body == b || FindBody(ci->transform) != b) continue;
        // Unlink without rebuilding the old owner twice; the new owner is rebuilt once below.
        if (ci->object) {
            dynamics_->removeCollisionObject(ci->object.get());
            ci->object.reset();
        }
        if (BodyImpl* old = ci->body) {
            ci->body = nullptr;
            std::erase(old->triggers, ci);
            if (std::erase(old->solids, ci)) RebuildBodyShape(old);
        }
        ci->body = b;
        BuildShape(ci);
        if (!ci->shape) continue;
        if (ci->trigger) {
            MakeOwnObject(ci);
            b->triggers.push_back(ci);
        } else {
            b->solids.push_back(ci);
            changed = true;
        }
    }
    if (changed || b->solids.empty()) RebuildBodyShape(b);
}

void World::RemoveBody(Rigidbody* rb) {
    BodyImpl* b = rb->impl_;
    if (!b || !CheckMutable("remove a rigid body")) return;
    Changed();
    RemoveBodyJoints(b);
    rb->velocity_ = FromBt(b->body->getLinearVelocity());
    rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
    dynamics_->removeRigidBody(b->body.get());
    bodies_.erase(std::find(bodies_.begin(), bodies_.end(), b));
    rb->impl_ = nullptr;
    std::vector<ColliderImpl*> orphans = b->solids;
    orphans.insert(orphans.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderImpl* ci : orphans) {
        if (ci->object) {
            dynamics_->removeCollisionObject(ci->object.get());
            ci->object.reset();
        }
        ci->body = nullptr;
    }
    delete b;
    // Its colliders now belong to a body further up, or become static.
    for (ColliderImpl* ci : orphans)
        AttachCollider(ci);
}

void World::ApplyDamping(BodyImpl* b) {
    // Bullet damps with v *= (1 - d)^dt; pick d so that a step multiplies by max(0, 1 - drag * dt).
    float dt = lastDt_ > 0.0f ? lastDt_ : 0.02f;
    auto convert = [dt](float drag) {
        float f = std::max(0.0f, 1.0f - std::max(0.0f, drag) * dt);
        return 1.0f - std::pow(f, 1.0f / dt);
    };
    b->body->setDamping(convert(b->rb->drag()), convert(b->rb->angularDrag()));
}

void World::FixActivation(BodyImpl* b) {
    btRigidBody* body = b->body.get();
    if (b->rb->isKinematic()) {
        // Bullet files a massless body as static and puts it to sleep; a kinematic one must stay awake so
        // that its moves give it a velocity.
        body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
        body->activate(true);
    }
}

void World::UpdateBodySettings(BodyImpl* b) {
    Changed();
    Rigidbody* rb = b->rb;
    btRigidBody* body = b->body.get();
    bool kinematic = rb->isKinematic();
    bool wasKinematic = (body->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0;
    // Bullet files bodies as moving or static when they are added: a switch means leaving and re-entering.
    bool readd = body->isInWorld() && kinematic != wasKinematic;
    if (readd) dynamics_->removeRigidBody(body);
    int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(kinematic ? flags | btCollisionObject::CF_KINEMATIC_OBJECT : flags);
    if (kinematic)
        body->setMassProps(0.0f, btVector3(0, 0, 0));
    else
        body->setMassProps(std::max(rb->mass(), 1e-7f), b->inertia);
    body->updateInertiaTensor();
    if (rb->useGravity()) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(GetSettings().gravity));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    RigidbodyConstraints c = rb->constraints();
    auto freeAxis = [c](RigidbodyConstraints f) { return HasFlag(c, f) ? 0.0f : 1.0f; };
    body->setLinearFactor(btVector3(freeAxis(RigidbodyConstraints::FreezePositionX),
                                    freeAxis(RigidbodyConstraints::FreezePositionY),
                                    freeAxis(RigidbodyConstraints::FreezePositionZ)));
    body->setAngularFactor(btVector3(freeAxis(RigidbodyConstraints::FreezeRotationX),
                                     freeAxis(RigidbodyConstraints::FreezeRotationY),
                                     freeAxis(RigidbodyConstraints::FreezeRotationZ)));
    ApplyDamping(b);
    if (rb->collisionDetectionMode() == CollisionDetectionMode::Continuous) {
        btVector3 mn, mx;
        body->getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = (mx - mn) * 0.5f;
        float r = std::max(0.01f, std::min(e.x(), std::min(e.y(), e.z())));
        body->setCcdMotionThreshold(r);
        body->setCcdSweptSphereRadius(r * 0.9f);
    } else {
        body->setCcdMotionThreshold(0.0f);
        body->setCcdSweptSphereRadius(0.0f);
    }
    if (readd) {
        dynamics_->addRigidBody(body);
        // The filter treats kinematic bodies differently.
        RefreshPairs(body);
    }
    if (body->isInWorld()) FixActivation(b);
    if (readd)
        for (ColliderImpl* s : b->solids)
            if (s->collider->kind() == Collider::Kind::Mesh) {
                // A mesh is exact on a kinematic body and a hull on a dynamic one.
                for (ColliderImpl* m : b->solids)
                    BuildShape(m);
                RebuildBodyShape(b);
                break;
            }
}

const bool* World::RecallSphere(const btVector3& centre, float radius, int mask, bool triggers) const {
    for (const SphereAnswer& a : sphereAnswers_)
        if (a.generation == generation_ && a.centre == centre && a.radius == radius && a.mask == mask &&
            a.triggers == triggers)
            return &a.hit;
    return nullptr;
}

void World::RememberSphere(const btVector3& centre, float radius, int mask, bool triggers, bool hit) {
    sphereAnswers_[nextSphereAnswer_] = {generation_, centre, radius, mask, triggers, hit};
    nextSphereAnswer_ = (nextSphereAnswer_ + 1) % sphereAnswers_.size();
}

// ---- Sync, step, write-back ------------------------------------------------------------------------------

void World::Sync() {
    if (stepping_) return;
    // Every change Sync brings in starts as a pose, parent, scale or layer change somewhere in the scene:
    // while there was none since the last walk, the world already holds everything (queries come several
    // times a step, and most of them find nothing moved).
    const uint64_t changes = Transform::sceneChanges();
    if (changes != syncedChanges_) {
        syncedChanges_ = changes;
        SyncObjects();
    }
    BuildPendingJoints();
}

void World::SyncObjects() {
    for (BodyImpl* b : bodies_) {
        uint32_t v = b->transform->version();
        if (v == b->version) continue;
        b->version = v;
        SetBodyPose(b, BodyFrameFromTransform(b), true);
    }
    for (size_t i = 0; i < colliders_.size(); ++i) {
        ColliderImpl* c = colliders_[i];
        int layer = c->collider->gameObject()->layer();
        if (layer != c->layer) {
            c->layer = layer;
            Changed();
            RefreshPairs(ObjectOf(c));
        }
        uint32_t v = c->transform->version();
        if (v == c->version) continue;
        c->version = v;
        if (!(c->transform->lossyScale() == c->bakedScale) || FindBody(c->transform) != c->body) {
            // Rescaled, or moved under another body: rebuild it where it now belongs.
            RebuildCollider(c->collider);
            continue;
        }
        if (c->object) {
            Changed();
            c->object->setWorldTransform(ShapeWorldPose(c));
            dynamics_->updateSingleAabb(c->object.get());
        } else if (BodyImpl* b = c->body) {
            btTransform local = BodyFrameFromTransform(b).inverse() * ShapeWorldPose(c);
            if (NearlyEqual(local, c->local)) continue;
            Changed();
            if (b->compound) {
                b->compound->updateChildTransform(c->childIndex, local, true);
                c->local = local;
                dynamics_->updateSingleAabb(b->body.get());
            } else {
                RebuildBodyShape(b);  // a single shape moved off the body's centre: it becomes a compound
            }
        }
    }
}

void World::PreStep(float dt) {
    if (dt != lastDt_) {
        lastDt_ = dt;
        for (BodyImpl* b : bodies_)
            ApplyDamping(b);
    }
    for (BodyImpl* b : bodies_) {
        btRigidBody* body = b->body.get();
        if (b->moveTarget) {
            btTransform target(b->moveRotation, b->movePosition + quatRotate(b->moveRotation, b->com));
            if (b->rb->isKinematic()) {
                // Only the current pose: Bullet derives the sweep velocity from the previous one.
                body->setWorldTransform(target);
            } else {
                b->moveTarget = false;
                SetBodyPose(b, target, true);
            }
        }
        b->preLinear = body->getLinearVelocity();
        b->preAngular = body->getAngularVelocity();
        if (b->rb->constraints() != RigidbodyConstraints::None) {
            b->frozenPosition = body->getWorldTransform().getOrigin();
            b->frozenRotation = body->getWorldTransform().getRotation();
        }
    }
}

void World::PostStepVelocities() {
    for (BodyImpl* b : bodies_) {
        Rigidbody* rb = b->rb;
        if (rb->isKinematic()) continue;
        btRigidBody* body = b->body.get();
        btVector3 w = body->getAngularVelocity();
        float maxW = rb->maxAngularVelocity();
        if (w.length2() > maxW * maxW) body->setAngularVelocity(w * (maxW / w.length()));
        RigidbodyConstraints c = rb->constraints();
        if (c == RigidbodyConstraints::None) continue;
        // The factors already hold the axes; restoring the pose removes the last rounding drift.
        btTransform t = body->getWorldTransform();
        btVector3 o = t.getOrigin(), v = body->getLinearVelocity(), av = body->getAngularVelocity();
        const RigidbodyConstraints pos[3] = {RigidbodyConstraints::FreezePositionX,
                                             RigidbodyConstraints::FreezePositionY,
                                             RigidbodyConstraints::FreezePositionZ};
        const RigidbodyConstraints rot[3] = {RigidbodyConstraints::FreezeRotationX,
                                             RigidbodyConstraints::FreezeRotationY,
                                             RigidbodyConstraints::FreezeRotationZ};
        for (int i = 0; i < 3; ++i) {
            if (HasFlag(c, pos[i])) {
                o[i] = b->frozenPosition[i];
                v[i] = 0.0f;
            }
            if (HasFlag(c, rot[i])) av[i] = 0.0f;
        }
        t.setOrigin(o);
        if (HasFlag(c, RigidbodyConstraints::FreezeRotation)) t.setRotation(b->frozenRotation);
        body->setWorldTransform(t);
        body->setInterpolationWorldTransform(t);
        body->setLinearVelocity(v);
        body->setAngularVelocity(av);
    }
    for (JointImpl* j : joints_)
        if (j->constraint && !j->constraint->isEnabled()) {
            j->joint->broken_ = true;
            DestroyConstraint(j);
        }
}

void World::WriteBack() {
    writeOrder_.clear();
    for (BodyImpl* b : bodies_) {
        b->depth = Depth(b->transform);
        writeOrder_.push_back(b);
    }
    // Parents first: writing a parent moves its children's transforms, which are then written over.
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const BodyImpl* x, const BodyImpl* y) { return x->depth < y->depth; });
    for (BodyImpl* b : writeOrder_) {
        Transform* t = b->transform;
        if (b->rb->isKinematic()) {
            // Code moves kinematic bodies; only a MovePosition/MoveRotation target is written back.
            if (!b->moveTarget) continue;
            b->moveTarget = false;
            t->SetPositionAndRotation(FromBt(b->movePosition), FromBt(b->moveRotation));
        } else {
            const btTransform& w = b->body->getWorldTransform();
            if (b->written && t->version() == b->version && w == b->lastWritten) continue;
            btQuaternion q = w.getRotation();
            t->SetPositionAndRotation(FromBt(w.getOrigin() - quatRotate(q, b->com)), FromBt(q));
            b->lastWritten = w;
            b->written = true;
        }
        b->version = t->version();
        for (ColliderImpl* c : b->solids)
            c->version = c->transform->version();
    }
}

void World::Step(float dt) {
    if (stepping_ || dispatching_) {
        Log::Error("Physics: a step was asked for while the world ",
                   stepping_ ? "steps" : "reports contacts");
        return;
    }
    if (!(dt > 0.0f)) return;
    Sync();
    Changed();
    PreStep(dt);
    stepping_ = true;
    dynamics_->stepSimulation(dt, 1, dt);
    stepping_ = false;
    PostStepVelocities();
    WriteBack();
    CollectContacts();
}

namespace {
// Gravity, the layer matrix and the ignored pairs as a fresh process has them; the race sets its
// layers again as it builds.
[[maybe_unused]] const bool registered =
    Statics::Add("Physics settings", Statics::Order::Engine, [] { GetSettings() = Settings(); });
}  // namespace

}  // namespace engine::physics_detail
