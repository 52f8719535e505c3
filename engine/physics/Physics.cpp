/*
 * Answers ray, sweep and overlap queries on the Bullet world, and holds the settings and stepping
 * controls around it. A query fetches the world through QueryWorld, which syncs it first, then
 * runs a Bullet callback that filters whole objects in needsCollision and single colliders in
 * addSingleResult. Casts share Sweep, and overlaps share RunOverlap. Settings are kept apart from
 * the world, so they can change while none exists; gravity and collision-filter changes are also
 * passed on to a live one. Init registers the frame hooks that step the world and then deliver
 * contacts.
 */
#include "engine/physics/Physics.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/FrameHooks.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/detail/PhysicsWorld.hpp"

namespace engine {
using namespace physics_detail;

namespace {

// UseGlobal is resolved here, at the time of the query, so a later change of the global setting
// affects later queries only.
bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && GetSettings().queriesHitTriggers);
}

// The mask is shifted as unsigned so that layer 31, the sign bit of an int, behaves like the
// others. With mask 768 (bits 8 and 9), layer 9 gives 768 >> 9 = 1 and passes, while layer 10
// gives 0 and fails. A null collider, as from a failed resolve, is refused.
bool Accepts(const ColliderImpl* c, int mask, bool triggers) {
    return c && ((static_cast<uint32_t>(mask) >> c->layer) & 1u) && (triggers || !c->trigger);
}

// Cheap first cut per world object; the collider itself is checked again when a hit comes in.
bool ObjectMayPass(const btCollisionObject* o, int mask, bool triggers) {
    // The user index says what type the user pointer has, so the cast must follow the tag. Objects
    // with another tag are invisible to queries.
    switch (o->getUserIndex()) {
        case kTagCollider:
            return Accepts(static_cast<const ColliderImpl*>(o->getUserPointer()), mask, triggers);
        case kTagBody: {
            auto* b = static_cast<const BodyImpl*>(o->getUserPointer());
            // One acceptable collider lets the whole compound body through. Its other colliders
            // can then still report hits, which is why addSingleResult calls Accepts again.
            return std::any_of(b->solids.begin(), b->solids.end(),
                               [&](const ColliderImpl* c) { return Accepts(c, mask, triggers); });
        }
        default:
            return false;
    }
}

// Syncs before handing the world out, so a query sees transforms changed since the last step.
// Returns null when there is no world, which callers must handle.
World* QueryWorld() {
    World* w = World::Current();
    if (w) w->Sync();
    return w;
}

// Rays and sweeps end at the far side of everything in the world, so "unlimited" stays precise.
float QueryLength(World* w, const btVector3& from, float maxDistance) {
    // The length is limited by the farthest corner of the box around the broadphase. For a box
    // from -10 to 10 on each axis and a ray from its centre, that corner is about 17.32 away, so
    // an infinite maxDistance becomes about 18.32. Without the limit, the end point from + dir *
    // length would not be finite.
    btVector3 mn, mx;
    w->broadphase()->getBroadphaseAabb(mn, mx);
    float far = 0.0f;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the maximum or minimum on x, y and z: i = 5 (binary 101) is
        // max x, min y, max z.
        btVector3 corner(i & 1 ? mx.x() : mn.x(), i & 2 ? mx.y() : mn.y(), i & 4 ? mx.z() : mn.z());
        far = std::max(far, (corner - from).length());
    }
    return std::max(0.0f, std::min(maxDistance, far + 1.0f));
}

// Keeps one hit per collider, the nearest. Bullet may report the same collider several times, for
// example once per triangle of a mesh.
void AddUnique(std::vector<RaycastHit>& hits, const RaycastHit& h) {
    for (RaycastHit& e : hits)
        if (e.collider == h.collider) {
            if (h.distance < e.distance) e = h;
            return;
        }
    hits.push_back(h);
}

// The stable sort keeps hits at equal distance in the order they were reported.
void SortByDistance(std::vector<RaycastHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// Callback for Bullet's rayTest with two modes. With `all` set it gathers a hit per collider and
// leaves the closest fraction alone, so the ray keeps its full length; otherwise each accepted hit
// shortens the ray for the tests that follow.
struct RayQuery : btCollisionWorld::RayResultCallback {
    int mask;
    bool triggers;
    bool all;
    btVector3 from, dir;
    float length;
    std::vector<RaycastHit> hits;
    // Meaningful only when hasHit() is true.
    RaycastHit best;

    RayQuery(int m, bool t, bool a, btVector3 f, btVector3 d, float len)
        : mask(m), triggers(t), all(a), from(f), dir(d), length(len) {
        // Meshes are one-sided for rays, like for contacts.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* p) const override {
        if (!ObjectMayPass(static_cast<const btCollisionObject*>(p->m_clientObject), mask, triggers))
            return false;
        // Looking for the nearest hit: an object whose bounds the ray enters only beyond the nearest hit
        // so far cannot beat it (a down ray from a boat passes the water first and the sea's box and bed
        // far below after it). The slack keeps rounding in the bounds test from ever skipping a tie. A moving
        // body's bounds are the ones its last step swept, which a bounce in that step can leave: it is
        // always tested.
        if (all || !hasHit()) return true;
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o->getInternalType() == btCollisionObject::CO_RIGID_BODY && !o->isStaticOrKinematicObject() &&
            o->isActive())
            return true;
        // Compared in metres so that kSlack means the same for rays of different length. On a 100
        // m ray with a hit at fraction 0.05 (5 m), a box entered at 20 m is skipped, while one
        // entered at 5.005 m is still tested.
        return EntryFraction(p->m_aabbMin, p->m_aabbMax) * length <= m_closestHitFraction * length + kSlack;
    }
    // Where the ray enters the box, as a fraction of its length (0 when it starts inside).
    float EntryFraction(const btVector3& mn, const btVector3& mx) const {
        // The ray is inside the box once it has passed the nearer plane on every axis, so the
        // entry is the largest of the three nearer fractions. A 10 m ray along x from 0 meets a
        // box spanning x 2 to 4 at fractions 0.2 and 0.4, giving 0.2. Starting from 0 discards
        // planes behind the origin.
        float enter = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float step = dir[i] * length;
            if (std::fabs(step) < 1e-12f) continue;  // parallel: the broadphase already found it overlapping
            // The division can give a and b in either order, depending on the sign of the
            // direction, hence the min below.
            const float a = (mn[i] - from[i]) / step, b = (mx[i] - from[i]) / step;
            enter = std::max(enter, std::min(a, b));
        }
        return enter;
    }
    static constexpr float kSlack = 0.01f;  // metres
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet passes the child index of a compound, or the triangle index of a mesh, through
        // the local shape info. It is absent for simple shapes, and -1 stands for that.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderImpl* c = World::Resolve(r.m_collisionObject, child);
        // A ray that starts inside a shape does not hit it.
        if (!Accepts(c, mask, triggers) || r.m_hitFraction <= 0.0f) return m_closestHitFraction;
        // A normal given in the object's space needs only the rotation; applying the full
        // transform would add the object's position to it.
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h;
        h.collider = c->collider;
        h.distance = r.m_hitFraction * length;
        h.point = FromBt(from + dir * h.distance);
        h.normal = FromBt(n.safeNormalize());
        // Returning the unchanged fraction keeps the ray at full length, so colliders behind this
        // one are reported too.
        if (all) {
            AddUnique(hits, h);
            return m_closestHitFraction;
        }
        // Both base-class fields must be set: hasHit() reads the object, and needsCollision reads
        // the fraction to skip farther bounds.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = h;
        return r.m_hitFraction;
    }
};

// Collects the distinct colliders touching a probe shape, into either `list` or `buffer`. The
// caller sets one of them before RunOverlap; with neither, the capacity of 0 means nothing is
// stored.
struct OverlapQuery : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe;
    int mask;
    bool triggers;
    std::vector<Collider*>* list = nullptr;  // unbounded results
    Collider** buffer = nullptr;             // or a caller's buffer
    int capacity = 0;
    int count = 0;

    OverlapQuery(const btCollisionObject* p, int m, bool t) : probe(p), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        if (buffer && count >= capacity) return false;  // full: the rest need no narrow phase
        return ObjectMayPass(static_cast<const btCollisionObject*>(p->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points where the shapes are close but still apart. A positive
        // distance is such a gap and does not count as an overlap; exactly 0 does.
        if (cp.getDistance() > 0.0f) return 0;
        // The probe can arrive as either of the two objects, so the other one is found by
        // comparing with it.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
        ColliderImpl* c = World::ResolveWrapper(other);
        if (!Accepts(c, mask, triggers)) return 0;
        Collider* col = c->collider;
        if (list) {
            if (std::find(list->begin(), list->end(), col) == list->end()) list->push_back(col);
        } else if (count < capacity && std::find(buffer, buffer + count, col) == buffer + count) {
            buffer[count++] = col;
        }
        return 0;
    }
};

// The probe is a temporary that is never added to the world. The query needs its address to tell
// the two sides of a contact apart, so q.probe is set here and must not be used after the call
// returns.
void RunOverlap(World* w, btCollisionShape& shape, const btTransform& pose, OverlapQuery& q) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    q.probe = &probe;
    w->dynamics()->contactTest(&probe, q);
}

btBoxShape MakeBox(Vector3 halfExtents) {
    // Negative extents are taken by size, and zero ones become 0.0001 so the box never turns
    // degenerate.
    btVector3 half(std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
                   std::max(std::fabs(halfExtents.z), 1e-4f));
    btBoxShape box(half);
    // The margin lies inside the box, so it must stay below the smallest half extent. For half
    // extents (1, 0.02, 1) it becomes 0.01 instead of 0.04.
    box.setMargin(std::min(0.04f, 0.5f * half[half.minAxis()]));
    return box;
}

std::vector<Collider*> SphereOverlaps(World* w, Vector3 p, float r, int mask, bool triggers) {
    std::vector<Collider*> out;
    // Written as a negated comparison so that a NaN radius is refused along with negative ones.
    if (!w || !(r >= 0.0f)) return out;
    btSphereShape sphere(std::max(r, 1e-4f));
    OverlapQuery q(nullptr, mask, triggers);
    q.list = &out;
    RunOverlap(w, sphere, btTransform(btQuaternion::getIdentity(), ToBt(p)), q);
    return out;
}

// Callback for Bullet's convexSweepTest, with the same two modes as RayQuery. `skip` is held by
// reference, so the caller's list must outlive the query.
struct SweepQuery : btCollisionWorld::ConvexResultCallback {
    int mask;
    bool triggers;
    bool all;
    const std::vector<Collider*>& skip;  // colliders the sphere starts in
    float length;
    std::vector<RaycastHit> hits;
    RaycastHit best;
    bool found = false;

    SweepQuery(int m, bool t, bool a, const std::vector<Collider*>& s, float len)
        : mask(m), triggers(t), all(a), skip(s), length(len) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return ObjectMayPass(static_cast<const btCollisionObject*>(p->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderImpl* c = World::Resolve(r.m_hitCollisionObject, child);
        // Without the skip test, a collider the sphere already touches at the start could end a
        // nearest-hit sweep at once and hide what lies ahead.
        if (!Accepts(c, mask, triggers) || std::find(skip.begin(), skip.end(), c->collider) != skip.end())
            return m_closestHitFraction;
        RaycastHit h;
        h.collider = c->collider;
        h.distance = r.m_hitFraction * length;
        h.point = FromBt(r.m_hitPointLocal);
        btVector3 n = r.m_hitNormalLocal;
        h.normal = FromBt(n.safeNormalize());
        if (all) {
            AddUnique(hits, h);
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        best = h;
        found = true;
        return r.m_hitFraction;
    }
};

// Sphere sweeps; radius 0 is a ray. `all` also reports, first, the colliders the sphere starts in.
std::vector<RaycastHit> Sweep(Vector3 origin, float radius, Vector3 direction, float maxDistance, int mask,
                              QueryTriggerInteraction qti, bool all) {
    std::vector<RaycastHit> out;
    World* w = QueryWorld();
    Vector3 dir = direction.normalized();
    // A usable direction has squared length 1 after normalizing and a zero one does not, so 0.5
    // separates them. The negated comparisons also refuse NaN.
    if (!w || dir.sqrMagnitude() < 0.5f || !(maxDistance >= 0.0f) || !(radius >= 0.0f)) return out;
    bool triggers = HitTriggers(qti);
    btVector3 from = ToBt(origin), d = ToBt(dir);
    float length = QueryLength(w, from, maxDistance);
    // A zero radius takes the ray path, with its one-sided meshes and its rule that a ray starting
    // inside a shape does not hit it.
    if (radius <= 0.0f) {
        RayQuery q(mask, triggers, all, from, d, length);
        if (length > 0.0f) w->dynamics()->rayTest(from, from + d * length, q);
        if (all) {
            SortByDistance(q.hits);
            return q.hits;
        }
        if (q.hasHit()) out.push_back(q.best);
        return out;
    }
    // Needed in both modes: a nearest-hit sweep ignores these colliders, while `all` lists them.
    std::vector<Collider*> inside = SphereOverlaps(w, origin, radius, mask, triggers);
    if (all)
        for (Collider* c : inside) {
            // There is no real surface hit to describe, so the normal points back along the sweep,
            // and point and distance keep their defaults.
            RaycastHit h;
            h.collider = c;
            h.normal = -dir;
            out.push_back(h);
        }
    // Placed after the starting colliders are added, so an `all` sweep of zero length still
    // returns them.
    if (length <= 0.0f) return out;
    btSphereShape sphere(radius);
    SweepQuery q(mask, triggers, all, inside, length);
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), from + d * length);
    w->dynamics()->convexSweepTest(&sphere, a, b, q);
    if (all) {
        // Only the swept hits are sorted before being appended, which keeps the starting colliders
        // in front. No collider appears in both groups, because the sweep skipped the first one.
        SortByDistance(q.hits);
        out.insert(out.end(), q.hits.begin(), q.hits.end());
    } else if (q.found) {
        out.push_back(q.best);
    }
    return out;
}

// Copies as many hits as fit and returns that number: 5 hits into 3 slots gives 3. The lists
// arrive in order, so a short buffer loses the farthest hits.
int CopyOut(const std::vector<RaycastHit>& hits, std::span<RaycastHit> results) {
    int n = static_cast<int>(std::min(hits.size(), results.size()));
    std::copy_n(hits.begin(), n, results.begin());
    return n;
}

}  // namespace

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    // The body's transform comes first, so a hit on one part of a compound body leads to the
    // object that moves, not to the child holding the collider.
    if (Rigidbody* rb = rigidbody()) return rb->transform();
    return collider ? collider->transform() : nullptr;
}

// ---- Settings --------------------------------------------------------------------------------------------

void Physics::Init() {
    // The flag makes repeated calls harmless; a second registration would step the world twice per
    // hook phase.
    static bool done = false;
    if (done) return;
    done = true;
    FrameHooks::Add(FrameHooks::Phase::PhysicsStep, [] {
        // The world is looked up on every run instead of being captured, because it can be
        // released and created again between steps.
        if (World* w = World::Current()) w->Step(Time::fixedDeltaTime());
    });
    FrameHooks::Add(FrameHooks::Phase::PhysicsContacts, [] {
        if (World* w = World::Current()) w->DispatchContacts();
        // Release comes after the contacts are dispatched, since callbacks may remove the last
        // objects and the dispatch still needs the world.
        World::ReleaseIfEmpty();
    });
}

Vector3 Physics::gravity() {
    return GetSettings().gravity;
}

void Physics::set_gravity(Vector3 g) {
    World* w = World::Current();
    // Tested before the setting is written, so a refused change leaves the settings and the world
    // in agreement. With no world the value is simply stored.
    if (w && !w->CheckMutable("change gravity")) return;
    GetSettings().gravity = g;
    if (w) w->ApplyGravity();
}

bool Physics::queriesHitTriggers() {
    return GetSettings().queriesHitTriggers;
}
void Physics::set_queriesHitTriggers(bool value) {
    GetSettings().queriesHitTriggers = value;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Warning("Physics: IgnoreLayerCollision needs layers 0..31, got ", layer1, " and ", layer2);
        return;
    }
    World* w = World::Current();
    if (w && !w->CheckMutable("change the layer matrix")) return;
    auto& m = GetSettings().layerIgnore;
    // The matrix is kept symmetric, so comparing one row is enough to detect a change. Ignoring
    // layers 8 and 9 sets bit 9 in row 8 and bit 8 in row 9.
    uint32_t before = m[layer1];
    if (ignore) {
        m[layer1] |= 1u << layer2;
        m[layer2] |= 1u << layer1;
    } else {
        m[layer1] &= ~(1u << layer2);
        m[layer2] &= ~(1u << layer1);
    }
    // Refreshing every pair is skipped when the call changed nothing.
    if (w && m[layer1] != before) w->RefreshAllPairs();
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    // Either row would do, since IgnoreLayerCollision writes both.
    return (GetSettings().layerIgnore[layer1] >> layer2) & 1u;
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    World* w = World::Current();
    if (w && !w->CheckMutable("change ignored collisions")) return;
    auto& pairs = GetSettings().ignoredPairs;
    uint64_t key = PairKey(a->GetInstanceID(), b->GetInstanceID());
    // insert and erase both tell whether the set really changed, so repeating a call does not
    // refresh the pair again.
    bool changed = ignore ? pairs.insert(key).second : pairs.erase(key) > 0;
    if (!changed || !w) return;
    ColliderImpl* ia = a->impl_;
    ColliderImpl* ib = b->impl_;
    // The pair is remembered even if a collider is out of the world; there is then no live pair to
    // refresh.
    if (ia && ib) w->RefreshPair(w->ObjectOf(ia), w->ObjectOf(ib));
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    if (!a || !b) return false;
    return GetSettings().ignoredPairs.count(PairKey(a->GetInstanceID(), b->GetInstanceID())) > 0;
}

void Physics::ResetSettings() {
    Settings& s = GetSettings();
    s.gravity = Vector3(0.0f, -9.81f, 0.0f);
    s.queriesHitTriggers = true;
    std::fill(std::begin(s.layerIgnore), std::end(s.layerIgnore), 0u);
    s.ignoredPairs.clear();
    // The world is told last, once the defaults are in place.
    if (World* w = World::Current()) {
        w->ApplyGravity();
        w->RefreshAllPairs();
    }
}

void Physics::SyncTransforms() {
    if (World* w = World::Current()) w->Sync();
}

void Physics::Simulate(float dt) {
    World* w = World::Current();
    if (!w) return;
    // A nested call would start a step while the world is still stepping or walking its contacts,
    // so it is refused with an error.
    if (w->stepping() || w->dispatching()) {
        Log::Error("Physics: Simulate was called from inside a step or a contact callback");
        return;
    }
    // The same order as the frame hooks: step, deliver contacts, then let an empty world go.
    w->Step(dt);
    w->DispatchContacts();
    World::ReleaseIfEmpty();
}

bool Physics::isStepping() {
    World* w = World::Current();
    return w && w->stepping();
}

int Physics::bodyCount() {
    return World::Current() ? World::Current()->bodyCount() : 0;
}
int Physics::colliderCount() {
    return World::Current() ? World::Current()->colliderCount() : 0;
}
int Physics::jointCount() {
    return World::Current() ? World::Current()->jointCount() : 0;
}

// ---- Queries ---------------------------------------------------------------------------------------------

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction qti) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, qti);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction qti) {
    auto hits = Sweep(origin, 0.0f, direction, maxDistance, layerMask, qti, false);
    // On a miss `hit` is left as the caller passed it.
    if (hits.empty()) return false;
    hit = hits[0];
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction qti) {
    return Sweep(origin, 0.0f, direction, maxDistance, layerMask, qti, true);
}

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask, QueryTriggerInteraction qti) {
    return CopyOut(RaycastAll(origin, direction, maxDistance, layerMask, qti), results);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction qti) {
    // Colliders the sphere already overlaps at the origin are not returned; use SphereCastAll or
    // OverlapSphere to find those.
    auto hits = Sweep(origin, radius, direction, maxDistance, layerMask, qti, false);
    if (hits.empty()) return false;
    hit = hits[0];
    return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, int layerMask,
                                               QueryTriggerInteraction qti) {
    return Sweep(origin, radius, direction, maxDistance, layerMask, qti, true);
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                std::span<RaycastHit> results, float maxDistance, int layerMask,
                                QueryTriggerInteraction qti) {
    return CopyOut(SphereCastAll(origin, radius, direction, maxDistance, layerMask, qti), results);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layerMask,
                                              QueryTriggerInteraction qti) {
    // A missing world is passed on as null, and SphereOverlaps answers it with an empty list.
    return SphereOverlaps(QueryWorld(), position, radius, layerMask, HitTriggers(qti));
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, Collider** results, int size,
                                   int layerMask, QueryTriggerInteraction qti) {
    World* w = QueryWorld();
    // A null buffer, a size of 0 or less, and a negative or NaN radius all give 0 without touching
    // the buffer.
    if (!w || !results || size <= 0 || !(radius >= 0.0f)) return 0;
    btSphereShape sphere(std::max(radius, 1e-4f));
    OverlapQuery q(nullptr, layerMask, HitTriggers(qti));
    q.buffer = results;
    q.capacity = size;
    RunOverlap(w, sphere, btTransform(btQuaternion::getIdentity(), ToBt(position)), q);
    return q.count;
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                   int layerMask, QueryTriggerInteraction qti) {
    return OverlapSphereNonAlloc(position, radius, results.data(), static_cast<int>(results.size()),
                                 layerMask, qti);
}

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation,
                                           int layerMask, QueryTriggerInteraction qti) {
    std::vector<Collider*> out;
    World* w = QueryWorld();
    if (!w) return out;
    btBoxShape box = MakeBox(halfExtents);
    OverlapQuery q(nullptr, layerMask, HitTriggers(qti));
    q.list = &out;
    // The orientation is normalized because Bullet builds its rotation from a unit quaternion.
    RunOverlap(w, box, btTransform(ToBt(orientation.normalized()), ToBt(center)), q);
    return out;
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, Collider** results, int size,
                                Quaternion orientation, int layerMask, QueryTriggerInteraction qti) {
    World* w = QueryWorld();
    if (!w || !results || size <= 0) return 0;
    btBoxShape box = MakeBox(halfExtents);
    OverlapQuery q(nullptr, layerMask, HitTriggers(qti));
    q.buffer = results;
    q.capacity = size;
    RunOverlap(w, box, btTransform(ToBt(orientation.normalized()), ToBt(center)), q);
    // Counts the distinct colliders stored, so it never exceeds `size`; a result equal to `size`
    // may mean that more were overlapping.
    return q.count;
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion orientation, int layerMask, QueryTriggerInteraction qti) {
    return OverlapBoxNonAlloc(center, halfExtents, results.data(), static_cast<int>(results.size()),
                              orientation, layerMask, qti);
}

bool Physics::CheckSphere(Vector3 position, float radius, int layerMask, QueryTriggerInteraction qti) {
    World* w = QueryWorld();
    if (!w) return false;
    const btVector3 centre = ToBt(position);
    // The resolved value is part of the remembered question, not the raw option, so a change of
    // the global trigger setting cannot bring back an answer found under the old one.
    const bool triggers = HitTriggers(qti);
    // Null means the question has no remembered answer, while a pointer to false is a remembered
    // miss. The lookup follows the sync in QueryWorld, so moved transforms are taken in first.
    if (const bool* known = w->RecallSphere(centre, radius, layerMask, triggers)) return *known;
    Collider* one = nullptr;
    // A buffer of one is enough for a yes or no, and once it is full needsCollision turns the
    // remaining objects away.
    const bool hit = OverlapSphereNonAlloc(position, radius, &one, 1, layerMask, qti) > 0;
    w->RememberSphere(centre, radius, layerMask, triggers, hit);
    return hit;
}

bool Physics::CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                       QueryTriggerInteraction qti) {
    Collider* one = nullptr;
    // Uses the same one-slot buffer as CheckSphere, but the answer is worked out afresh on each
    // call.
    return OverlapBoxNonAlloc(center, halfExtents, &one, 1, orientation, layerMask, qti) > 0;
}

}  // namespace engine
