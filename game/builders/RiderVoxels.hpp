#pragma once
// The rider bursting into voxels when its boat hits a deadly obstacle: the ragdoll copy becomes a voxel
// figure (grouped into arms, legs, head and body by the rider's bones) and the voxels nearest the hit fly
// off.
namespace engine {
class SkinnedMeshRenderer;
}
class Boat;

namespace RiderVoxels {

// Subscribes the boat's deadly hits to the burst of `copyBody` (the ragdoll's skin).
void Attach(Boat* boat, engine::SkinnedMeshRenderer* copyBody);

}  // namespace RiderVoxels
