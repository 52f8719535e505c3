#pragma once
// A skinned body bursting into voxels: the body is rebuilt as one voxel per vertex position that keeps
// following its bones (so a ragdoll still tumbles as a voxel figure), and the voxels near the hit are
// knocked off and blasted away. Purely visual: the flying voxels move on their own, outside the physics
// world, and draw no numbers from the shared random generator.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/math/Vector3.hpp"
#include "game/graphics/VoxelCharacter.hpp"

namespace engine {
class SkinnedMeshRenderer;
}

class VoxelBurst {
public:
    struct Part {
        VoxelCharacter::VoxelBodyType type;
        std::vector<std::string> boneNames;
    };
    struct Options {
        float voxelSize = 0.06f;
        float hitRadius = 0.4f;
        float blastSpeed = 6.0f;     // metres per second away from the hit
        float debrisSeconds = 1.3f;  // a loose voxel shrinks away over this time
        std::vector<Part> parts;     // body parts by bone name
    };

    // Turns `skin` into a voxel character the first time (hiding the skin), then knocks off the voxels
    // within hitRadius of `hitPoint`. Returns the character, or null without a mesh or on a hidden body.
    static VoxelCharacter* Burst(engine::SkinnedMeshRenderer* skin, engine::Vector3 hitPoint,
                                 const Options& options);
};

// A loose voxel in flight: thrown, falling, spinning and shrinking until it is destroyed.
class VoxelDebris : public engine::Behaviour {
public:
    engine::Vector3 velocity;
    engine::Vector3 spin;  // degrees per second
    float lifetime = 1.3f;
    float gravity = 9.81f;

    void Start() override;
    void Update() override;

private:
    float age_ = 0;
    engine::Vector3 scale_;
};
