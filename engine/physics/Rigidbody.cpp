/*
 * Stores a body's settings and, while the component is in the physics world, forwards them to its
 * Bullet body. Whether impl_ is set decides the path: without it, setters fill fields and motion
 * queries answer from velocity_, angularVelocity_ or the Transform; with it, the btRigidBody holds
 * the live motion. OnEnable and OnDisable hand the component to World and take it back. Setters
 * that alter mass, constraints, pose or centre of mass ask CheckMutable first, so a refused call
 * leaves field and body in agreement. Calls that push the body also activate it, because Bullet
 * does not move a sleeping one.
 */
#include "engine/physics/Rigidbody.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/detail/PhysicsWorld.hpp"

namespace engine {
using physics_detail::FromBt;
using physics_detail::ToBt;
using physics_detail::World;

namespace {
// Compares squared lengths, so the root is taken only when clamping, and a zero vector never
// reaches the division. Direction is kept: (0, 14, 0) with a limit of 7 is scaled by 0.5 to (0, 7,
// 0).
btVector3 ClampAngular(btVector3 w, float maxW) {
    float len2 = w.length2();
    return len2 > maxW * maxW ? w * (maxW / std::sqrt(len2)) : w;
}
}  // namespace

// Copies settings only. impl_ stays null and the held velocities stay zero, so the copy starts at
// rest and outside the world instead of sharing the source's record.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      comOverridden_(o.comOverridden_),
      constraints_(o.constraints_),
      ccd_(o.ccd_),
      comOverride_(o.comOverride_) {}

Rigidbody::~Rigidbody() {
    // Current() rather than Get(), so destroying a component cannot create a world.
    if (impl_)
        if (World* w = World::Current()) w->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    World::Get()->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (!impl_) return;
    World::Current()->RemoveBody(this);
    // Must come after the removal: this body may be the last thing in the world, and the world may
    // be gone once this returns.
    World::ReleaseIfEmpty();
}

void Rigidbody::set_mass(float kg) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives;
    // isfinite then refuses infinity.
    if (!(kg > 0.0f) || !std::isfinite(kg)) {
        Log::Warning("Rigidbody on '", gameObject() ? gameObject()->name : std::string("?"),
                     "': mass must be positive, keeping ", mass_);
        return;
    }
    if (impl_ && !World::Current()->CheckMutable("change a mass")) return;
    float old = mass_;
    mass_ = kg;
    if (!impl_) return;
    // Inertia is proportional to mass, so no shape rebuild is needed: going from 2 kg to 6 kg
    // multiplies it by 3. The check above keeps the divisor from being zero.
    impl_->inertia *= kg / old;  // same shapes, same distribution
    World::Current()->UpdateBodySettings(impl_);
}

void Rigidbody::set_drag(float d) {
    // A negative drag would speed the body up every step. With 0.0f as the first argument, NaN
    // also ends up as 0.
    drag_ = std::max(0.0f, d);
    if (impl_) World::Current()->ApplyDamping(impl_);
}

void Rigidbody::set_angularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    if (impl_) World::Current()->ApplyDamping(impl_);
}

void Rigidbody::set_useGravity(bool value) {
    useGravity_ = value;
    if (impl_ && World::Current()->CheckMutable("switch gravity"))
        World::Current()->UpdateBodySettings(impl_);
}

void Rigidbody::set_isKinematic(bool value) {
    if (isKinematic_ == value) return;
    if (impl_ && !World::Current()->CheckMutable("switch a body to kinematic")) return;
    isKinematic_ = value;
    if (!impl_) return;
    if (value) {
        impl_->body->setLinearVelocity(btVector3(0, 0, 0));
        impl_->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    World::Current()->UpdateBodySettings(impl_);
}

void Rigidbody::set_constraints(RigidbodyConstraints c) {
    if (impl_ && !World::Current()->CheckMutable("change constraints")) return;
    constraints_ = c;
    if (!impl_) return;
    // Must precede the two velocity calls below, which multiply by the body's axis factors: with Y
    // frozen, (3, 5, 0) becomes (3, 0, 0).
    World::Current()->UpdateBodySettings(impl_);
    // Held axes stop at once.
    set_velocity(velocity());
    set_angularVelocity(angularVelocity());
}

void Rigidbody::set_collisionDetectionMode(CollisionDetectionMode m) {
    ccd_ = m;
    if (impl_) World::Current()->UpdateBodySettings(impl_);
}

// Only stores the limit, so a body already spinning faster is not slowed by this call. A limit of
// 0 makes every later clamp stop the spin.
void Rigidbody::set_maxAngularVelocity(float v) {
    maxAngularVelocity_ = std::max(0.0f, v);
}

Vector3 Rigidbody::velocity() const {
    return impl_ ? FromBt(impl_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::set_velocity(Vector3 v) {
    if (!impl_) {
        velocity_ = v;
        return;
    }
    if (isKinematic_) return;
    btRigidBody* body = impl_->body.get();
    body->setLinearVelocity(ToBt(v) * body->getLinearFactor());
    body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return impl_ ? FromBt(impl_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::set_angularVelocity(Vector3 w) {
    if (!impl_) {
        // Clamped with the limit in force now; raising the limit later does not bring back the
        // lost speed.
        angularVelocity_ = FromBt(ClampAngular(ToBt(w), maxAngularVelocity_));
        return;
    }
    if (isKinematic_) return;
    btRigidBody* body = impl_->body.get();
    // Frozen axes are zeroed before the clamp so they don't use up the limit. With X frozen and a
    // limit of 7, (24, 7, 0) keeps its full 7 on Y; clamping first would leave 1.96.
    body->setAngularVelocity(ClampAngular(ToBt(w) * body->getAngularFactor(), maxAngularVelocity_));
    body->activate(true);
}

// A Transform moved by code since the last step is where the body is (the world picks it up before the
// next step or query).
Vector3 Rigidbody::position() const {
    if (!impl_ || transform()->version() != impl_->version) return transform()->position();
    const btTransform& t = impl_->body->getWorldTransform();
    // The Bullet body's origin is the centre of mass, so the rotated offset is taken off to reach
    // the Transform's origin. With com (0, 1, 0), a quarter turn about Z and the body at (5, 5,
    // 0), the result is (6, 5, 0).
    return FromBt(t.getOrigin() - quatRotate(t.getRotation(), impl_->com));
}

Quaternion Rigidbody::rotation() const {
    if (!impl_ || transform()->version() != impl_->version) return transform()->rotation();
    return FromBt(impl_->body->getWorldTransform().getRotation());
}

void Rigidbody::set_position(Vector3 p) {
    if (impl_ && !World::Current()->CheckMutable("move a body")) return;
    transform()->set_position(p);
    if (impl_) {
        // Straight to the body as well, so queries and the next step agree with the Transform.
        World* w = World::Current();
        // Read after the Transform is written. A stale version would make position() and
        // rotation() treat the Transform as moved by code since the last step.
        impl_->version = transform()->version();
        w->SetBodyPose(impl_, w->BodyFrameFromTransform(impl_), true);
    }
}

void Rigidbody::set_rotation(Quaternion q) {
    if (impl_ && !World::Current()->CheckMutable("turn a body")) return;
    transform()->set_rotation(q);
    if (impl_) {
        World* w = World::Current();
        impl_->version = transform()->version();
        w->SetBodyPose(impl_, w->BodyFrameFromTransform(impl_), true);
    }
}

Vector3 Rigidbody::centerOfMass() const {
    if (comOverridden_ || !impl_) return comOverride_;
    // com already includes the scale, so dividing gives the local value: 3 at scale 2 is 1.5. An
    // axis scaled to almost nothing yields 0 instead of a huge number.
    Vector3 s = transform()->lossyScale();
    Vector3 c = FromBt(impl_->com);
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    return {div(c.x, s.x), div(c.y, s.y), div(c.z, s.z)};
}

void Rigidbody::set_centerOfMass(Vector3 local) {
    if (impl_ && !World::Current()->CheckMutable("move a centre of mass")) return;
    comOverridden_ = true;
    comOverride_ = local;
    // The centre of mass is the origin of the body's frame, so moving it shifts every attached
    // shape and changes the inertia; updating settings alone would not do.
    if (impl_) World::Current()->RebuildBody(impl_);
}

void Rigidbody::ResetCenterOfMass() {
    if (impl_ && !World::Current()->CheckMutable("move a centre of mass")) return;
    comOverridden_ = false;
    comOverride_ = Vector3();
    if (impl_) World::Current()->RebuildBody(impl_);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (!impl_) return transform()->TransformPoint(comOverride_);
    return FromBt(impl_->body->getCenterOfMassPosition());
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    // Outside the world the held spin is left out, so every point gets the same velocity.
    if (!impl_) return velocity_;
    const btRigidBody* body = impl_->body.get();
    // Bullet wants the offset from the centre of mass, in world axes, and adds spin cross offset:
    // spin (0, 0, 2) at offset (1, 0, 0) adds (0, 2, 0).
    return FromBt(body->getVelocityInLocalPoint(ToBt(worldPoint) - body->getCenterOfMassPosition()));
}

void Rigidbody::MovePosition(Vector3 p) {
    if (!impl_) {
        transform()->set_position(p);
        return;
    }
    // One flag covers both halves of the target, so the first request fills the other half with
    // the current pose. If MoveRotation is already pending, its rotation is kept.
    if (!impl_->moveTarget) impl_->moveRotation = impl_->body->getWorldTransform().getRotation();
    impl_->moveTarget = true;
    impl_->movePosition = ToBt(p);
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!impl_) {
        transform()->set_rotation(q);
        return;
    }
    // Uses position(), not the body's origin, because movePosition is a Transform position and not
    // a centre of mass.
    if (!impl_->moveTarget) impl_->movePosition = ToBt(position());
    impl_->moveTarget = true;
    impl_->moveRotation = ToBt(q.normalized());
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!impl_ || isKinematic_) return;
    btRigidBody* body = impl_->body.get();
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass later, so multiplying here cancels it: 3 m/s^2 on 2 kg is
            // applied as 6 N.
            body->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Setting the velocity directly skips the axis factor that the apply calls use, so it
            // is multiplied in here to respect frozen axes.
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    AddForce(transform()->TransformDirection(force), mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (!impl_ || isKinematic_) return;
    btRigidBody* body = impl_->body.get();
    btVector3 f = ToBt(force);
    btVector3 r = ToBt(worldPoint) - body->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(f, r);
            break;
        case ForceMode::Acceleration:
            body->applyForce(f * mass_, r);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(f, r);
            break;
        case ForceMode::VelocityChange:
            // Scaling by mass makes the linear change equal to f, but the spin it causes still
            // depends on the inertia.
            body->applyImpulse(f * mass_, r);
            break;
    }
    // Impulses change the spin at once, so the limit is enforced here; the force modes only
    // accumulate torque for the step.
    body->setAngularVelocity(ClampAngular(body->getAngularVelocity(), maxAngularVelocity_));
    body->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!impl_ || isKinematic_) return;
    btRigidBody* body = impl_->body.get();
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // Torque that gives this angular acceleration: the world inertia tensor times it.
            const btMatrix3x3& r = body->getWorldTransform().getBasis();
            // Inertia is stored along the body's own axes, hence the rotation into world axes and
            // back. Unrotated, with inertia (2, 4, 8), a request of (0, 3, 0) applies torque 12 on
            // Y, which the step divides by 4 to give 3.
            const btVector3& i = impl_->inertia;
            btMatrix3x3 local(i.x(), 0, 0, 0, i.y(), 0, 0, 0, i.z());
            body->applyTorque((r * local * r.transpose()) * t);
            break;
        }
        case ForceMode::Impulse:
            body->applyTorqueImpulse(t);
            body->setAngularVelocity(ClampAngular(body->getAngularVelocity(), maxAngularVelocity_));
            break;
        case ForceMode::VelocityChange:
            body->setAngularVelocity(
                ClampAngular(body->getAngularVelocity() + t * body->getAngularFactor(), maxAngularVelocity_));
            break;
    }
    body->activate(true);
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    AddTorque(transform()->TransformDirection(torque), mode);
}

void Rigidbody::AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!impl_ || isKinematic_) return;
    Vector3 p = worldCenterOfMass();
    float distance = Vector3::Distance(p, centre);
    if (radius > 0.0f && distance >= radius) return;
    // Uses the distance to the real centre, not the lowered one: force 100 with radius 10 at
    // distance 4 gives 60.
    float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Lowering the centre for the direction only makes the push lift what it hits.
    Vector3 from = centre - Vector3::up() * upwardsModifier;
    Vector3 dir = p - from;
    // A body exactly at the lowered centre has no direction to normalize, so it is pushed straight
    // up.
    dir = dir.sqrMagnitude() > 1e-12f ? dir.normalized() : Vector3::up();
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::Sleep() {
    if (!impl_ || isKinematic_) return;
    btRigidBody* body = impl_->body.get();
    // Both velocities are cleared first, so the body is at rest when something wakes it.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (impl_ && !isKinematic_) impl_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    // Kinematic bodies, and bodies outside the world, report false.
    return impl_ && !isKinematic_ && impl_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
