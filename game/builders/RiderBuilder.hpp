#pragma once
// The rider: a stickman with a round head and a glossy helmet, sitting in the hull. Two matching
// skeletons are built: the animated one (posed by the rider animator's procedural clips) and its
// physical copy for the ragdoll (a rigid body, a collider and a joint per bone), listed in the same
// transform order so the ragdoll can take over the animated pose bone for bone.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector3.hpp"

namespace engine {
class Animator;
class GameObject;
class Material;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

class Ragdoll;

struct RiderParts {
    engine::GameObject* stickman = nullptr;     // the animated body's root (animator and skin)
    engine::GameObject* helmet = nullptr;       // on the animated head
    engine::GameObject* ragdollRoot = nullptr;  // the physical copy, inactive
    engine::Transform* originalHip = nullptr;
    engine::Transform* ragdollHip = nullptr;
    engine::SkinnedMeshRenderer* body = nullptr;
    engine::SkinnedMeshRenderer* copyBody = nullptr;
    engine::SkinnedMeshRenderer* copyHelmet = nullptr;
    engine::Animator* animator = nullptr;
};

class RiderBuilder {
public:
    struct Bone {
        const char* name;
        int parent;                 // index into the table, -1 for the hips
        engine::Vector3 position;   // in the parent bone's frame at the bind (sitting) pose
        engine::Vector3 direction;  // the limb's direction from the joint (zero: a round part)
        float length;
        float radius;
        float mass;
    };
    // The bones in transform order (depth first); the helmet hangs under the head in both skeletons.
    static const std::vector<Bone>& Skeleton();

    // Controllers "RiderDefault" and "RiderBotAlternative" (the settings asset names the second).
    static constexpr const char* kDefaultController = "RiderDefault";
    static constexpr const char* kAlternativeController = "RiderBotAlternative";
    static void RegisterAnimations();

    // Builds both bodies under `parent` (the boat's graphic), seated at `seat` in its frame. `look`
    // picks the materials: "Rider <look>" for the body, "Helmet <look>" for the helmet shell.
    static RiderParts Build(engine::Transform* parent, engine::Vector3 seat, const std::string& look);
};
