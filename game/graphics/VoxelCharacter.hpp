#pragma once
// A voxel cloud (made per vertex from a skinned mesh) turned into a character: VoxelSkinnedReader makes
// the voxels follow the animated mesh (re-sampling its pose a few times a second on the real clock and
// easing every voxel towards its vertex in between), VoxelCharacter groups the voxels into body parts by
// the bone that dominates each voxel's vertex and knocks voxels off around a hit, and Equipmentizer
// re-binds equipment skinned to its own copy of a skeleton onto the character's bones by name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Vector3.hpp"
#include "game/graphics/VoxelMeshGenerator.hpp"

namespace engine {
class Mesh;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

class VoxelSkinnedReader : public engine::Behaviour {
public:
    float refreshRate = 0.15f;  // real seconds between two samplings of the pose
    engine::AnimationCurve InterpolationEase = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Ref<VoxelMeshGenerator> voxelMeshGenerator;
    engine::Ref<engine::SkinnedMeshRenderer> skin;
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> voxelsInterpolationPosition;
    std::vector<engine::Vector3> voxelsPreviousPosition;
    float syncTime = -1;  // progress through the current period; negative before the first sampling
    int samples = 0;      // poses sampled so far

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Sample();
};

class VoxelCharacter : public engine::Behaviour {
public:
    enum class VoxelBodyType : int32_t {
        none = 0,
        LeftHand = 1,
        RightHand = 2,
        LeftLeg = 3,
        RightLeg = 4,
        Head = 5,
        body = 6
    };

    struct VoxelBodyPart {
        VoxelBodyType bodyType = VoxelBodyType::none;
        bool isDestroyed = false;
        int32_t voxelsCount = 0;  // voxels of the part still present
        std::vector<engine::Ref<engine::Transform>> bones;
        std::vector<int32_t> voxelsIds;  // indices into the generator's voxels
    };

    // Once per part, after the events of its last voxels.
    engine::Event<VoxelBodyType> onVoxelBodyPartDestroyed;
    // A voxel knocked off, with the hit's world point; the voxel's object is the subscriber's to keep,
    // throw or destroy (the character only forgets it).
    engine::Event<VoxelMeshGenerator::Voxel, engine::Vector3> onVoxelDestroyed;
    engine::Ref<VoxelMeshGenerator> voxelMeshGenerator;
    std::vector<VoxelBodyPart> voxelBodyParts;

    void Awake() override;
    // Knocks off every voxel of every part closer than hitRadius to hitWorldPoint.
    void HitVoxels(engine::Vector3 hitWorldPoint, float hitRadius);
    // Fills the parts' voxelsIds from the bone weights of the generator's skinned input.
    void AssignVoxelsToBodyParts();
};

class Equipmentizer : public engine::Behaviour {
public:
    bool autoEquip = false;
    engine::Ref<engine::SkinnedMeshRenderer> autoTarget;

    void Start() override;
    // Binds this object's skinned renderer to the target's bones of the same names.
    void Equip(engine::SkinnedMeshRenderer* TargetMeshRenderer);
};

// "LeftHand", "Head", ...: the names the log uses.
std::string ToString(VoxelCharacter::VoxelBodyType type);
