/*
 * Blows the rider's ragdoll skin into voxels when the boat takes a deadly hit. Attach hangs a
 * handler on the boat look's hit event; when it fires, the skin, a burst centre and one shared set
 * of options go to VoxelBurst.
 */
#include "game/builders/RiderVoxels.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/graphics/VoxelBurst.hpp"
#include "game/race/Boat.hpp"
#include "game/race/BoatLook.hpp"

using engine::Vector3;
using Type = VoxelCharacter::VoxelBodyType;

namespace {

const VoxelBurst::Options& RiderOptions() {
    static const VoxelBurst::Options options = [] {
        VoxelBurst::Options o;
        o.voxelSize = 0.055f;
        o.hitRadius = 0.38f;
        o.blastSpeed = 5.5f;
        o.parts = {{Type::LeftHand, {"UpperArm.L", "LowerArm.L"}},
                   {Type::RightHand, {"UpperArm.R", "LowerArm.R"}},
                   {Type::LeftLeg, {"UpperLeg.L", "LowerLeg.L"}},
                   {Type::RightLeg, {"UpperLeg.R", "LowerLeg.R"}},
                   {Type::Head, {"Head", "Helmet"}},
                   {Type::body, {"Hips", "Spine", "Chest"}}};
        return o;
    }();
    return options;
}

}  // namespace

void RiderVoxels::Attach(Boat* boat, engine::SkinnedMeshRenderer* copyBody) {
    if (!boat || !boat->look || !copyBody) return;
    // The handler runs long after this call, so it captures a Ref and tests it before touching the
    // skin.
    engine::Ref<engine::SkinnedMeshRenderer> skin = copyBody;
    boat->look->onDeadlyHit.Add(boat, [skin](Vector3 contact) {
        if (!skin) return;
        // The obstacle meets the hull; the burst is centred between the contact and the rider's chest so
        // it takes the body's front, not only the feet.
        Vector3 chest = contact;
        // With no bone named "Chest", chest stays equal to contact and the burst is centred on the
        // contact itself.
        for (const engine::Ref<engine::Transform>& bone : skin->bones)
            if (bone && bone->gameObject()->name == "Chest") chest = bone->position();
        VoxelBurst::Burst(skin.get(), Vector3::Lerp(contact, chest, 0.6f), RiderOptions());
    });
}
