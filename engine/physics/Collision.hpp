#pragma once
// What a contact callback receives. Built by the physics module after each step; the pointers are valid
// for the duration of the callback only.
#include <vector>

#include "engine/math/Vector3.hpp"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    Vector3 point;         // world position, halfway between the two surfaces
    Vector3 normal;        // unit, pointing from the other collider towards this one
    float separation = 0;  // metres; negative while the shapes overlap
    Vector3 impulse;       // the impulse the solver applied at this point during the step (N*s)
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;        // the other collider
    Rigidbody* rigidbody = nullptr;      // the other collider's rigid body, or null for a static collider
    GameObject* gameObject = nullptr;    // the other collider's object
    Transform* transform = nullptr;      // the other rigid body's transform, else the other collider's
    std::vector<ContactPoint> contacts;  // empty for an exit
    // Velocity of the other body minus this one at the first contact, measured before the step (m/s).
    Vector3 relativeVelocity;
    Vector3 impulse;  // sum of the contact impulses, as applied to this collider's body

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace engine
