/*
 * Ties a joint's stored settings to its presence in the physics world. Enabling adds the joint and
 * disabling removes it, while the setters here store their value first and then call Changed. That
 * asks the world for a rebuild if impl_ shows the joint is in it; otherwise the stored value is
 * all that changes.
 */
#include "engine/physics/Joint.hpp"

#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/detail/PhysicsWorld.hpp"

namespace engine {
using physics_detail::World;

// Leaves broken_ and impl_ at their defaults, so a copy of a broken joint starts unbroken and
// outside the world.
Joint::Joint(const Joint& o)
    : Component(o),
      kind_(o.kind_),
      connectedBody_(o.connectedBody_),
      anchor_(o.anchor_),
      axis_(o.axis_),
      enableCollision_(o.enableCollision_),
      breakForce_(o.breakForce_) {}

Joint::~Joint() {
    // Current may be null here, when the world has gone before the joint.
    if (impl_)
        if (World* w = World::Current()) w->RemoveJoint(this);
}

void Joint::OnEnable() {
    World::Get()->AddJoint(this);
}

void Joint::OnDisable() {
    if (!impl_) return;
    World::Current()->RemoveJoint(this);
    World::ReleaseIfEmpty();
}

void Joint::Changed() {
    if (impl_) World::Current()->RebuildJoint(this);
}

void Joint::set_connectedBody(Rigidbody* body) {
    connectedBody_ = body;
    Changed();
}

void Joint::set_anchor(Vector3 a) {
    anchor_ = a;
    Changed();
}

void Joint::set_axis(Vector3 a) {
    axis_ = a;
    Changed();
}

void Joint::set_enableCollision(bool value) {
    enableCollision_ = value;
    Changed();
}

void Joint::set_breakForce(float f) {
    breakForce_ = f;
    Changed();
}

CharacterJoint::CharacterJoint() : Joint(Kind::Character) {}

void CharacterJoint::set_swingAxis(Vector3 a) {
    swingAxis_ = a;
    Changed();
}

void CharacterJoint::set_lowTwistLimit(SoftJointLimit l) {
    lowTwist_ = l;
    Changed();
}

void CharacterJoint::set_highTwistLimit(SoftJointLimit l) {
    highTwist_ = l;
    Changed();
}

void CharacterJoint::set_swing1Limit(SoftJointLimit l) {
    swing1_ = l;
    Changed();
}

void CharacterJoint::set_swing2Limit(SoftJointLimit l) {
    swing2_ = l;
    Changed();
}

}  // namespace engine
