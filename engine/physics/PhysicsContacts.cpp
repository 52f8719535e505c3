// Contacts and triggers: collected from Bullet's manifolds right after the step, delivered afterwards to the
// behaviours of each collider's object and of its body's object. Nothing here runs inside Bullet.
#include <algorithm>

#include "engine/core/FastCast.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/detail/PhysicsWorld.hpp"

namespace engine::physics_detail {
namespace {

// Points closer than this count as touching (Bullet keeps points a little apart before they break).
constexpr float kTouchDistance = 0.01f;

// Velocity of the collider's body at a world point, v + w x r, with r measured from the origin of
// Bullet's body transform, its centre of mass. It reads preLinear and preAngular, not the body's
// current velocities, which the solver has already changed. Spin (0, 0, 2) with r = (1, 0, 0) adds
// (0, 2, 0). A collider without a body counts as still.
btVector3 PointVelocity(const ColliderImpl* c, const btVector3& point) {
    const BodyImpl* b = c->body;
    if (!b) return btVector3(0, 0, 0);
    btVector3 r = point - b->body->getWorldTransform().getOrigin();
    return b->preLinear + b->preAngular.cross(r);
}

}  // namespace

// Three passes: gather the touching manifolds, sort them by pair key, then merge them with
// current_, the pairs of the previous call. The results stay in events_ and contacts_ until
// DispatchContacts reads them; events still undelivered at the next call are dropped.
void World::CollectContacts() {
    raw_.clear();
    contacts_.clear();
    events_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btManifoldPoint& p0 = m->getContactPoint(0);
        ColliderImpl* c0 = Resolve(m->getBody0(), p0.m_index0);
        ColliderImpl* c1 = Resolve(m->getBody1(), p0.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        bool trigger = c0->trigger || c1->trigger;
        // Triggers need real overlap, solids may be slightly apart: a gap of 0.005 counts as
        // touching for two solids but not for a trigger.
        float limit = trigger ? 0.0f : kTouchDistance;
        bool touching = false;
        for (int k = 0; k < points && !touching; ++k)
            touching = m->getContactPoint(k).getDistance() <= limit;
        if (!touching) continue;
        // The lower id becomes `a`, whichever order Bullet used: ids 7 and 3 store 3 as `a` with
        // flip set.
        bool flip = c0->id > c1->id;
        raw_.push_back({PairKey(c0->id, c1->id), i, flip ? c1 : c0, flip ? c0 : c1, flip});
    }
    // One entry per collider pair, in id order, so callbacks run in the same order on every run.
    std::stable_sort(raw_.begin(), raw_.end(),
                     [](const RawPair& x, const RawPair& y) { return x.key < y.key; });

    next_.clear();
    size_t prev = 0;
    // There is no increment here: the inner loop moves r past all manifolds of one pair, since a
    // pair can have several.
    for (size_t r = 0; r < raw_.size();) {
        const RawPair& head = raw_[r];
        bool trigger = head.a->trigger || head.b->trigger;
        Event e{
            Event::Stay, head.a->collider,   head.b->collider,  trigger, static_cast<int>(contacts_.size()),
            0,           btVector3(0, 0, 0), btVector3(0, 0, 0)};
        bool first = true;
        for (; r < raw_.size() && raw_[r].key == head.key; ++r) {
            // Triggers carry no contact points, but r must still advance past their manifolds.
            if (trigger) continue;
            btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(raw_[r].manifold);
            // With the sign applied, stored normals point from b towards a.
            float sign = raw_[r].flip ? -1.0f : 1.0f;  // Bullet's normal points from body 1 to body 0
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                // One close point was enough to admit the manifold, so its other points are tested
                // again.
                if (p.getDistance() > kTouchDistance) continue;
                btVector3 normal = p.m_normalWorldOnB * sign;
                btVector3 point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
                contacts_.push_back({point, normal, p.getDistance(), p.getAppliedImpulse()});
                e.impulse += normal * p.getAppliedImpulse();
                if (first) {
                    // Velocity of b as seen from a, taken at the pair's first accepted point only.
                    e.relativeVelocity = PointVelocity(head.b, point) - PointVelocity(head.a, point);
                    first = false;
                }
            }
        }
        e.contactCount = static_cast<int>(contacts_.size()) - e.contactBegin;
        // Merge with last step's pairs (both sorted by key): what is new entered, what is gone exited.
        while (prev < current_.size() && current_[prev].key < head.key) {
            // With old keys 2, 5, 9 and new keys 5, 7: 2 exits here, 5 stays, 7 enters, and 9
            // exits in the loop after the merge.
            const PairState& gone = current_[prev++];
            events_.push_back(
                {Event::Exit, gone.a, gone.b, gone.trigger, 0, 0, btVector3(0, 0, 0), btVector3(0, 0, 0)});
        }
        if (prev < current_.size() && current_[prev].key == head.key) {
            ++prev;
        } else {
            e.type = Event::Enter;
        }
        events_.push_back(e);
        // Appended in key order, which the next merge relies on. The trigger flag is kept so that
        // an Exit is delivered as the kind last seen.
        next_.push_back({head.key, e.a, e.b, trigger});
    }
    for (; prev < current_.size(); ++prev) {
        const PairState& gone = current_[prev];
        events_.push_back(
            {Event::Exit, gone.a, gone.b, gone.trigger, 0, 0, btVector3(0, 0, 0), btVector3(0, 0, 0)});
    }
    current_.swap(next_);
}

// Removing the pairs means no Exit follows for this collider. Events are blanked, not erased,
// because DispatchContacts may be looping over events_ and DeliverSide holding a reference into
// it.
void World::ForgetCollider(Collider* c) {
    std::erase_if(current_, [c](const PairState& p) { return p.a == c || p.b == c; });
    // Events already collected for it are dropped: a callback may have removed it mid-delivery.
    for (Event& e : events_)
        if (e.a == c || e.b == c) e.a = e.b = nullptr;
}

// A callback that gets back here returns at once, leaving the outer loop to finish the events.
void World::DispatchContacts() {
    if (dispatching_ || stepping_) return;
    dispatching_ = true;
    for (size_t i = 0; i < events_.size(); ++i) {
        if (!events_[i].a || !events_[i].b) continue;
        DeliverSide(events_[i], true);
        // Callbacks on the first side may have led to ForgetCollider, which blanks the event.
        if (!events_[i].a || !events_[i].b) continue;
        DeliverSide(events_[i], false);
    }
    events_.clear();
    dispatching_ = false;
}

void World::DeliverSide(Event& e, bool toA) {
    Collider* self = toA ? e.a : e.b;
    Collider* other = toA ? e.b : e.a;
    receivers_.clear();
    auto collect = [this](GameObject* go) {
        for (const auto& comp : go->components())
            if (auto* b = FastCast<Behaviour>(comp.get())) receivers_.emplace_back(b);
    };
    GameObject* go = self->gameObject();
    collect(go);
    // A collider on a child object also reports to its body's object; when both are the same
    // object, it is collected once.
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != go) collect(rb->gameObject());
    if (receivers_.empty()) return;

    if (!e.trigger) {
        // scratch_ is refilled for each solid delivery, so its contents hold only until the next
        // one.
        Collision& col = scratch_;
        col.collider = other;
        col.rigidbody = other->attachedRigidbody();
        col.gameObject = other->gameObject();
        col.transform = col.rigidbody ? col.rigidbody->transform() : other->transform();
        // Event data is stored from a's side and negated for b: if a rests on b with normal (0, 1,
        // 0), b receives (0, -1, 0).
        float sign = toA ? 1.0f : -1.0f;
        col.relativeVelocity = FromBt(e.relativeVelocity * sign);
        col.impulse = FromBt(e.impulse * sign);
        col.contacts.clear();
        // Exit events have a count of 0, so their contact list stays empty.
        for (int k = 0; k < e.contactCount; ++k) {
            const ContactRec& r = contacts_[static_cast<size_t>(e.contactBegin + k)];
            ContactPoint cp;
            cp.point = FromBt(r.point);
            cp.normal = FromBt(r.normal * sign);
            cp.separation = r.separation;
            // cp.normal already carries the sign, so the impulse must not be negated again.
            cp.impulse = cp.normal * r.impulse;
            cp.thisCollider = self;
            cp.otherCollider = other;
            col.contacts.push_back(cp);
        }
    }
    // Receivers are held by reference: a callback may destroy the next one, or either collider.
    for (size_t i = 0; i < receivers_.size(); ++i) {
        // Checked before each receiver, as `other` must not be passed on once ForgetCollider has
        // blanked the event.
        if (!e.a || !e.b) return;
        Behaviour* b = receivers_[i].get();
        // Evaluated at call time, so a behaviour disabled by an earlier callback is skipped.
        if (!b || !b->isActiveAndEnabled()) continue;
        if (e.trigger) {
            switch (e.type) {
                case Event::Enter:
                    b->OnTriggerEnter(other);
                    break;
                case Event::Stay:
                    b->OnTriggerStay(other);
                    break;
                case Event::Exit:
                    b->OnTriggerExit(other);
                    break;
            }
        } else {
            switch (e.type) {
                case Event::Enter:
                    b->OnCollisionEnter(scratch_);
                    break;
                case Event::Stay:
                    b->OnCollisionStay(scratch_);
                    break;
                case Event::Exit:
                    b->OnCollisionExit(scratch_);
                    break;
            }
        }
    }
}

}  // namespace engine::physics_detail
