#pragma once
// A simulated body. Its colliders are those on its object and on children that have no Rigidbody of their
// own. After each physics step the body's pose is written to its Transform; a Transform moved by code is
// picked up before the next step (and before queries), as a teleport that keeps the velocity.
//
// Units: metres, kilograms, seconds; angular values in radians per second.
// Drag: every step the velocity is multiplied by max(0, 1 - drag * dt) (angularDrag likewise for the
// angular velocity), so drag d bounds a body pushed by a velocity change a each step near a / (d * dt).
#include "engine/core/Component.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

namespace physics_detail {
struct BodyImpl;
class World;
}  // namespace physics_detail

enum class ForceMode {
    Force,           // newtons, over the next step (dv = F / m * dt)
    Acceleration,    // m/s^2, over the next step, mass ignored (dv = a * dt)
    Impulse,         // N*s, at once (dv = J / m)
    VelocityChange,  // m/s, at once, mass ignored
};

// Per-axis locks, in world axes. Combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<int>(a) &
                                             static_cast<int>(RigidbodyConstraints::FreezeAll));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class CollisionDetectionMode { Discrete, Continuous };

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& o);
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void set_mass(float kg);
    float drag() const { return drag_; }
    void set_drag(float d);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void set_useGravity(bool value);
    // A kinematic body is moved by code (Transform, MovePosition) and pushes dynamic bodies aside.
    bool isKinematic() const { return isKinematic_; }
    void set_isKinematic(bool value);
    RigidbodyConstraints constraints() const { return constraints_; }
    void set_constraints(RigidbodyConstraints c);
    CollisionDetectionMode collisionDetectionMode() const { return ccd_; }
    void set_collisionDetectionMode(CollisionDetectionMode m);
    // Angular speed is clamped to this (rad/s); 7 by default.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void set_maxAngularVelocity(float v);

    Vector3 velocity() const;
    void set_velocity(Vector3 v);
    Vector3 angularVelocity() const;
    void set_angularVelocity(Vector3 w);
    // The body's pose (its Transform's world pose as the simulation last left it).
    Vector3 position() const;
    void set_position(Vector3 p);
    Quaternion rotation() const;
    void set_rotation(Quaternion q);
    // Local to the Transform; computed from the colliders (by volume) unless set.
    Vector3 centerOfMass() const;
    void set_centerOfMass(Vector3 local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // Moves the body to the pose during the next step: a kinematic body sweeps there and pushes what it
    // meets; a dynamic one is placed there.
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `centre`: the direction runs from the centre lowered by
    // `upwardsModifier` along world up to the centre of mass, the strength falls off linearly from
    // `force` at the centre to zero at `radius` (no fall-off when radius is 0). Nothing beyond the radius.
    void AddExplosionForce(float force, Vector3 centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_detail::World;
    friend struct physics_detail::BodyImpl;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool comOverridden_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    CollisionDetectionMode ccd_ = CollisionDetectionMode::Discrete;
    Vector3 comOverride_;
    // Velocities held while the body is out of the world (set before activation).
    Vector3 velocity_;
    Vector3 angularVelocity_;
    physics_detail::BodyImpl* impl_ = nullptr;
};

}  // namespace engine
