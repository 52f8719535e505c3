/*
 * Keeps a cloud of voxels moving with its skinned mesh and takes voxels away around hits. The
 * reader bakes the pose at intervals and eases each cube from where it was to its vertex, while
 * the character sorts voxel indices into body parts and reports losses through events. Both work
 * on the generator's voxel list by index, so a lost voxel is emptied in place and never erased.
 * The generator must have made its voxels before the reader starts or the parts are assigned. The
 * equipment binder stands apart and only swaps bone lists.
 */
#include "game/graphics/VoxelCharacter.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

using namespace engine;

std::string ToString(VoxelCharacter::VoxelBodyType type) {
    switch (type) {
        case VoxelCharacter::VoxelBodyType::LeftHand:
            return "LeftHand";
        case VoxelCharacter::VoxelBodyType::RightHand:
            return "RightHand";
        case VoxelCharacter::VoxelBodyType::LeftLeg:
            return "LeftLeg";
        case VoxelCharacter::VoxelBodyType::RightLeg:
            return "RightLeg";
        case VoxelCharacter::VoxelBodyType::Head:
            return "Head";
        case VoxelCharacter::VoxelBodyType::body:
            return "body";
        default:
            // Values outside the enumeration also come out as "none".
            return "none";
    }
}

// ---- VoxelSkinnedReader -------------------------------------------------------------------------------

void VoxelSkinnedReader::Start() {
    voxelMeshGenerator = GetComponent<VoxelMeshGenerator>();
    if (!voxelMeshGenerator) return;
    skin = voxelMeshGenerator->inputSkinnedMesh;
    // Sized once, here: voxels generated after Start are not followed beyond this count.
    voxelsInterpolationPosition.assign(voxelMeshGenerator->voxels.size(), Vector3::zero());
    voxelsPreviousPosition.assign(voxelMeshGenerator->voxels.size(), Vector3::zero());
    // Stays negative if Sample returns early for want of a skin, and that keeps Update and
    // LateUpdate idle.
    syncTime = -1;
    Sample();
}

void VoxelSkinnedReader::Sample() {
    if (!skin || !voxelMeshGenerator) return;
    if (!mesh) mesh = std::make_shared<Mesh>();
    skin->BakeMesh(*mesh);
    vertices = mesh->vertices();
    const std::vector<int32_t>& index = voxelMeshGenerator->vertsIndex;
    const size_t n = std::min(index.size(), voxelsInterpolationPosition.size());
    for (size_t k = 0; k < n; ++k) {
        const size_t v = static_cast<size_t>(index[k]);
        // Baked vertices are used directly as local positions, which works because the cubes are
        // children of the skin's transform.
        if (v < vertices.size()) voxelsInterpolationPosition[k] = vertices[v];
    }
    syncTime = 0;
    const auto& voxels = voxelMeshGenerator->voxels;
    // The next stretch starts from where each cube is now, not from the old target, so a new
    // sample causes no jump.
    for (size_t k = 0; k < voxels.size() && k < voxelsPreviousPosition.size(); ++k)
        if (voxels[k].voxelObject)
            voxelsPreviousPosition[k] = voxels[k].voxelObject->transform()->localPosition();
    ++samples;
}

void VoxelSkinnedReader::Update() {
    if (syncTime < 0) return;
    // The real clock: a slowed or paused game does not slow the sampling.
    if (syncTime < 1) {
        // With a refreshRate of 0.15 and frames of 0.06 s, progress goes 0.4, 0.8, 1.2, and the
        // fourth frame samples again.
        syncTime += Time::unscaledDeltaTime() / refreshRate;
        return;
    }
    // Sample sets this back to 0; if the skin has gone it stays at 1 and the cubes rest at their
    // last targets.
    syncTime = 1;
    Sample();
}

void VoxelSkinnedReader::LateUpdate() {
    if (syncTime < 0 || !voxelMeshGenerator) return;
    // Progress can pass 1 before the next sampling, hence the cap. The lerp is unclamped, so a
    // curve that leaves 0..1 can overshoot the target.
    const float e = InterpolationEase.Evaluate(std::min(syncTime, 1.0f));
    const auto& voxels = voxelMeshGenerator->voxels;
    for (size_t k = 0; k < voxels.size() && k < voxelsPreviousPosition.size(); ++k)
        if (voxels[k].voxelObject)
            voxels[k].voxelObject->transform()->set_localPosition(
                Vector3::LerpUnclamped(voxelsPreviousPosition[k], voxelsInterpolationPosition[k], e));
}

// ---- VoxelCharacter -----------------------------------------------------------------------------------

void VoxelCharacter::Awake() {
    // Counts only parts whose ids were filled in before waking; AssignVoxelsToBodyParts does its
    // own counting.
    for (VoxelBodyPart& part : voxelBodyParts)
        part.voxelsCount = static_cast<int32_t>(part.voxelsIds.size());
    if (!voxelMeshGenerator) voxelMeshGenerator = GetComponent<VoxelMeshGenerator>();
}

void VoxelCharacter::AssignVoxelsToBodyParts() {
    VoxelMeshGenerator* generator = GetComponent<VoxelMeshGenerator>();
    if (!generator || !generator->inputSkinnedMesh || !generator->inputSkinnedMesh->sharedMesh()) return;
    voxelMeshGenerator = generator;
    SkinnedMeshRenderer* skinned = generator->inputSkinnedMesh.get();
    const std::vector<BoneWeight>& weights = skinned->sharedMesh()->boneWeights();
    auto boneName = [&](int index) -> std::string {
        if (index < 0 || static_cast<size_t>(index) >= skinned->bones.size()) return {};
        Transform* bone = skinned->bones[static_cast<size_t>(index)].get();
        return bone ? bone->gameObject()->name : std::string();
    };
    // Give a bone to one part only: a voxel listed in two is knocked off through the first, and
    // the second's count then never reaches zero.
    for (VoxelBodyPart& part : voxelBodyParts) {
        if (part.bones.empty()) {
            Log::Warning("No bones assigned to the body part of type " + ToString(part.bodyType));
            continue;
        }
        part.voxelsIds.clear();
        for (size_t k = 0; k < generator->vertsIndex.size(); ++k) {
            const size_t v = static_cast<size_t>(generator->vertsIndex[k]);
            // A mesh without bone weights ends here for each vertex, leaving the parts empty.
            if (v >= weights.size()) continue;
            const BoneWeight& w = weights[v];
            // Slots in order; a later slot wins only with a strictly greater weight.
            int bone = w.boneIndex0;
            float best = w.weight0;
            // Weights of 0.4, 0.4, 0.2 and 0 keep slot 0's bone, since a tie does not replace it.
            if (w.weight1 > best) bone = w.boneIndex1, best = w.weight1;
            if (w.weight2 > best) bone = w.boneIndex2, best = w.weight2;
            if (w.weight3 > best) bone = w.boneIndex3, best = w.weight3;
            // Bones are matched by name and not by identity, so a part may list bones of another
            // copy of the skeleton.
            const std::string name = boneName(bone);
            for (const Ref<Transform>& b : part.bones)
                if (b && b->gameObject()->name == name) part.voxelsIds.push_back(static_cast<int32_t>(k));
        }
    }
    for (VoxelBodyPart& part : voxelBodyParts) {
        // Ids listed more than once (a bone named twice in the part) lose one occurrence each.
        std::map<int32_t, int> seen;
        // A doubled id would raise voxelsCount by two while HitVoxels can take the voxel off only
        // once, so the part would never count as destroyed. The erasing loop walks this map and
        // not the list it shortens.
        for (int32_t id : part.voxelsIds)
            ++seen[id];
        for (const auto& [id, count] : seen)
            if (count > 1) part.voxelsIds.erase(std::find(part.voxelsIds.begin(), part.voxelsIds.end(), id));
        part.voxelsCount = static_cast<int32_t>(part.voxelsIds.size());
    }
}

void VoxelCharacter::HitVoxels(Vector3 hitWorldPoint, float hitRadius) {
    if (!voxelMeshGenerator) return;
    auto& voxels = voxelMeshGenerator->voxels;
    for (VoxelBodyPart& part : voxelBodyParts) {
        for (int32_t id : part.voxelsIds) {
            if (id < 0 || static_cast<size_t>(id) >= voxels.size()) continue;
            VoxelMeshGenerator::Voxel& voxel = voxels[static_cast<size_t>(id)];
            if (!voxel.voxelObject) continue;
            // Measured from the cube's position, ignoring its size; a cube exactly at hitRadius
            // stays.
            if (Vector3::Distance(voxel.voxelObject->transform()->position(), hitWorldPoint) >= hitRadius)
                continue;
            // Must come before the reference is cleared, as the subscriber receives the cube
            // through it.
            onVoxelDestroyed.Invoke(voxel, hitWorldPoint);
            // Emptied and not erased: the parts' ids and the reader's arrays are indices into this
            // list.
            voxel.voxelObject = nullptr;
            voxel.disabled = true;
            --part.voxelsCount;
        }
        // Checked after the part's whole loop, so this event follows those of its voxels; the flag
        // keeps later hits from raising it again.
        if (part.voxelsCount == 0 && !part.isDestroyed) {
            part.isDestroyed = true;
            onVoxelBodyPartDestroyed.Invoke(part.bodyType);
        }
    }
}

// ---- Equipmentizer ------------------------------------------------------------------------------------

void Equipmentizer::Start() {
    if (autoEquip) Equip(autoTarget.get());
}

void Equipmentizer::Equip(SkinnedMeshRenderer* TargetMeshRenderer) {
    SkinnedMeshRenderer* own = GetComponent<SkinnedMeshRenderer>();
    if (!own || !TargetMeshRenderer) return;
    std::unordered_map<std::string, Transform*> byName;
    // When two target bones share a name, the later one is used.
    for (const Ref<Transform>& bone : TargetMeshRenderer->bones)
        if (bone) byName[bone->gameObject()->name] = bone.get();
    // Keeps the order of the old list, because the mesh's bone weights refer to bones by their
    // index in it.
    std::vector<Ref<Transform>> mapped(own->bones.size());
    for (size_t i = 0; i < own->bones.size(); ++i) {
        const std::string name = own->bones[i] ? own->bones[i]->gameObject()->name : std::string();
        auto it = byName.find(name);
        if (it == byName.end()) {
            Log::Info("Unable to map bone \"" + name + "\" to target skeleton.");
            break;
        }
        mapped[i] = it->second;
    }
    // Replaced only after the loop, which still reads the old bones for their names.
    own->bones = std::move(mapped);
}
