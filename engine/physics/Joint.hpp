#pragma once
// Joints between the Rigidbody on this object and `connectedBody` (or the world when it is null).
// The joint takes the bodies' relative pose at the moment it is first built (when both bodies are in the
// world) as its rest pose, and keeps it afterwards.
#include <limits>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct JointImpl;
class World;
}  // namespace physics_detail

// An angular limit in degrees.
struct SoftJointLimit {
    float limit = 0.0f;
};

class Joint : public Component {
public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void set_connectedBody(Rigidbody* body);
    // In this object's local space.
    Vector3 anchor() const { return anchor_; }
    void set_anchor(Vector3 a);
    Vector3 axis() const { return axis_; }
    void set_axis(Vector3 a);
    // Whether the two joined bodies collide with each other (false by default).
    bool enableCollision() const { return enableCollision_; }
    void set_enableCollision(bool value);
    // The joint breaks (and is removed from the world) when its reaction exceeds these (N, N*m).
    float breakForce() const { return breakForce_; }
    void set_breakForce(float f);
    bool broken() const { return broken_; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    enum class Kind { Fixed, Character };
    explicit Joint(Kind kind) : kind_(kind) {}
    Joint(const Joint& o);
    // Subclasses call this when a setting changes: the joint is rebuilt at the next step.
    void Changed();

private:
    friend class physics_detail::World;
    friend struct physics_detail::JointImpl;
    Kind kind_;
    Ref<Rigidbody> connectedBody_;
    Vector3 anchor_;
    Vector3 axis_ = Vector3::right();
    bool enableCollision_ = false;
    bool broken_ = false;
    float breakForce_ = std::numeric_limits<float>::infinity();
    physics_detail::JointImpl* impl_ = nullptr;
};

// Holds the two bodies in their relative pose.
class FixedJoint : public Joint {
public:
    FixedJoint() : Joint(Kind::Fixed) {}
    FixedJoint(const FixedJoint&) = default;
};

// A ball-and-socket joint for ragdolls: twist about `axis` between lowTwistLimit and highTwistLimit, swing
// about `swingAxis` up to swing1Limit and about the third axis (axis x swingAxis) up to swing2Limit.
class CharacterJoint : public Joint {
public:
    CharacterJoint();
    CharacterJoint(const CharacterJoint&) = default;

    Vector3 swingAxis() const { return swingAxis_; }
    void set_swingAxis(Vector3 a);
    SoftJointLimit lowTwistLimit() const { return lowTwist_; }
    void set_lowTwistLimit(SoftJointLimit l);
    SoftJointLimit highTwistLimit() const { return highTwist_; }
    void set_highTwistLimit(SoftJointLimit l);
    SoftJointLimit swing1Limit() const { return swing1_; }
    void set_swing1Limit(SoftJointLimit l);
    SoftJointLimit swing2Limit() const { return swing2_; }
    void set_swing2Limit(SoftJointLimit l);

private:
    friend class physics_detail::World;
    Vector3 swingAxis_ = Vector3::up();
    SoftJointLimit lowTwist_{-20.0f};
    SoftJointLimit highTwist_{70.0f};
    SoftJointLimit swing1_{40.0f};
    SoftJointLimit swing2_{40.0f};
};

}  // namespace engine
