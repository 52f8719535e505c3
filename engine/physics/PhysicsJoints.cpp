// Joints: Bullet constraints built once both bodies are in the world, rebuilt when a body's shape changes.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/detail/PhysicsWorld.hpp"

namespace engine::physics_detail {
namespace {

btMatrix3x3 BasisFromColumns(const btVector3& x, const btVector3& y, const btVector3& z) {
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

// The world-space joint frame: origin at the anchor, x along the twist axis, y along the swing axis.
btTransform JointFrame(const Joint* j, Vector3 swingAxisLocal) {
    Transform* t = j->transform();
    btVector3 x = ToBt(t->TransformDirection(j->axis()));
    if (x.length2() < 1e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 y = ToBt(t->TransformDirection(swingAxisLocal));
    y -= x * x.dot(y);
    if (y.length2() < 1e-12f) {
        // Swing axis along the twist axis: any perpendicular will do.
        btVector3 unused;
        btPlaneSpace1(x, y, unused);
    }
    y.normalize();
    btVector3 z = x.cross(y);
    return btTransform(BasisFromColumns(x, y, z), ToBt(t->TransformPoint(j->anchor())));
}

btTransform TransformPose(const BodyImpl* b) {
    return btTransform(ToBt(b->transform->rotation()), ToBt(b->transform->position()));
}

}  // namespace

void World::AddJoint(Joint* j) {
    if (j->impl_ || !CheckMutable("add a joint")) return;
    auto* ji = new JointImpl();
    ji->joint = j;
    j->impl_ = ji;
    joints_.push_back(ji);
}

void World::RemoveJoint(Joint* j) {
    JointImpl* ji = j->impl_;
    if (!ji || !CheckMutable("remove a joint")) return;
    DestroyConstraint(ji);
    joints_.erase(std::find(joints_.begin(), joints_.end(), ji));
    j->impl_ = nullptr;
    delete ji;
}

void World::RebuildJoint(Joint* j) {
    JointImpl* ji = j->impl_;
    if (!ji || !CheckMutable("change a joint")) return;
    DestroyConstraint(ji);
    ji->framesKnown = false;
}

void World::DestroyConstraint(JointImpl* j) {
    if (!j->constraint) return;
    dynamics_->removeConstraint(j->constraint.get());
    j->constraint.reset();
    if (j->a) std::erase(j->a->joints, j);
    if (j->b) std::erase(j->b->joints, j);
    j->a = j->b = nullptr;
}

void World::RemoveBodyJoints(BodyImpl* b) {
    std::vector<JointImpl*> list = b->joints;
    for (JointImpl* j : list)
        DestroyConstraint(j);
}

void World::BuildPendingJoints() {
    for (JointImpl* j : joints_)
        if (!j->constraint && !j->joint->broken()) BuildJoint(j);
}

bool World::BuildJoint(JointImpl* ji) {
    Joint* j = ji->joint;
    Rigidbody* rbA = j->GetComponent<Rigidbody>();
    BodyImpl* a = rbA ? rbA->impl_ : nullptr;
    if (!a) return false;
    Rigidbody* rbB = j->connectedBody();
    BodyImpl* b = nullptr;
    if (rbB) {
        b = rbB->impl_;
        if (!b || b == a) return false;  // waits for the connected body to enter the world
    }
    if (!ji->framesKnown) {
        // The pose at the first build is the rest pose; it is kept for later rebuilds.
        Vector3 swing =
            j->kind_ == Joint::Kind::Character ? static_cast<CharacterJoint*>(j)->swingAxis() : Vector3::up();
        btTransform world = JointFrame(j, swing);
        ji->frameA = TransformPose(a).inverse() * world;
        ji->frameB = b ? TransformPose(b).inverse() * world : world;
        ji->framesKnown = true;
    }
    // Bullet wants the frames relative to each body's centre of mass.
    btTransform inA = btTransform(btQuaternion::getIdentity(), -a->com) * ji->frameA;
    std::unique_ptr<btGeneric6DofSpring2Constraint> c;
    if (b) {
        btTransform inB = btTransform(btQuaternion::getIdentity(), -b->com) * ji->frameB;
        c = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, *b->body, inA, inB, RO_XYZ);
    } else {
        // Joined to the world: Bullet's single-body form treats the body as the second one.
        c = std::make_unique<btGeneric6DofSpring2Constraint>(*a->body, inA, RO_XYZ);
        c->setFrames(ji->frameB, inA);
    }
    c->setLinearLowerLimit(btVector3(0, 0, 0));
    c->setLinearUpperLimit(btVector3(0, 0, 0));
    if (j->kind_ == Joint::Kind::Character) {
        auto* cj = static_cast<CharacterJoint*>(j);
        float d2r = Mathf::Deg2Rad;
        float lo = std::clamp(cj->lowTwistLimit().limit, -177.0f, 177.0f) * d2r;
        float hi = std::clamp(cj->highTwistLimit().limit, -177.0f, 177.0f) * d2r;
        if (hi < lo) std::swap(lo, hi);
        // The middle axis of the x-y-z angle order cannot reach 90 degrees.
        float s1 = std::clamp(std::fabs(cj->swing1Limit().limit), 0.0f, 85.0f) * d2r;
        float s2 = std::clamp(std::fabs(cj->swing2Limit().limit), 0.0f, 177.0f) * d2r;
        c->setAngularLowerLimit(btVector3(lo, -s1, -s2));
        c->setAngularUpperLimit(btVector3(hi, s1, s2));
    } else {
        c->setAngularLowerLimit(btVector3(0, 0, 0));
        c->setAngularUpperLimit(btVector3(0, 0, 0));
    }
    if (std::isfinite(j->breakForce()))
        c->setBreakingImpulseThreshold(j->breakForce() * (lastDt_ > 0.0f ? lastDt_ : 0.02f));
    ji->constraint = std::move(c);
    ji->a = a;
    ji->b = b;
    a->joints.push_back(ji);
    if (b) b->joints.push_back(ji);
    dynamics_->addConstraint(ji->constraint.get(), !j->enableCollision());
    a->body->activate(true);
    if (b) b->body->activate(true);
    return true;
}

}  // namespace engine::physics_detail
