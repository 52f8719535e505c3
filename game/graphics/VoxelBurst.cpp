/*
 * Converts a skinned body into voxel cubes on its first hit and throws off the cubes near each
 * hit. The first call builds a generator, a character and a reader on the skin's own object, in
 * that order because each step uses what the one before it made; later calls find the character
 * and go straight to the hit. Cubes leave through the character's onVoxelDestroyed event, whose
 * handler detaches them and gives them a VoxelDebris that flies, shrinks and destroys itself.
 */
#include "game/graphics/VoxelBurst.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshBuilder.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

using namespace engine;

namespace {

// A small hash of the voxel's index: the spread of the blast without touching the shared generator.
float Scatter(uint32_t n, uint32_t salt) {
    // Unsigned arithmetic wraps by definition, so the same index and salt give the same value on
    // each run; a different salt gives another value for the same voxel.
    uint32_t h = n * 0x9E3779B1u ^ salt * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFF) / 65535.0f * 2.0f - 1.0f;  // -1 .. 1
}

// The sub-mesh (and so the material) of every vertex: the voxels wear the colours of the body.
std::vector<int> SubMeshOfVertices(const Mesh& mesh) {
    // Vertices no triangle uses stay at sub-mesh 0, and one shared by several sub-meshes takes the
    // last.
    std::vector<int> sub(mesh.vertices().size(), 0);
    for (int s = 0; s < mesh.subMeshCount(); ++s)
        for (int v : mesh.GetTriangles(s))
            if (v >= 0 && static_cast<size_t>(v) < sub.size()) sub[static_cast<size_t>(v)] = s;
    return sub;
}

}  // namespace

VoxelCharacter* VoxelBurst::Burst(SkinnedMeshRenderer* skin, Vector3 hitPoint, const Options& options) {
    if (!skin || !skin->sharedMesh()) return nullptr;
    GameObject* host = skin->gameObject();
    // A hidden body has nothing to show (and its components would wake only later).
    if (!host->activeInHierarchy()) return nullptr;
    // An existing character means the body is already converted; of the options, only hitRadius
    // matters from then on.
    VoxelCharacter* character = host->GetComponent<VoxelCharacter>();
    if (!character) {
        // The cube every voxel copies; it lives only while the voxels are made.
        GameObject* prefab = GameObject::Create("Voxel");
        prefab->AddComponent<MeshFilter>()->set_sharedMesh(MeshBuilder::Box());
        auto* prefabRenderer = prefab->AddComponent<MeshRenderer>();
        const auto materials = skin->sharedMaterials();
        if (!materials.empty()) prefabRenderer->set_sharedMaterial(materials[0]);

        auto* generator = host->AddComponent<VoxelMeshGenerator>();
        generator->meshType = VoxelMeshGenerator::MeshType::Skinned;
        generator->inputSkinnedMesh = skin;
        generator->voxelPrefab = prefab;
        generator->voxelSize = options.voxelSize;
        generator->GenerateVertexVoxels();
        Object::DestroyImmediate(prefab);

        const std::vector<int> sub = SubMeshOfVertices(*skin->sharedMesh());
        for (size_t k = 0; k < generator->voxels.size(); ++k) {
            // vertsIndex runs parallel to voxels, so entry k leads from a cube to its mesh vertex
            // and on to that vertex's material.
            const size_t v = static_cast<size_t>(generator->vertsIndex[k]);
            const size_t s = v < sub.size() ? static_cast<size_t>(sub[v]) : 0;
            if (s < materials.size() && materials[s])
                if (auto* r = generator->voxels[k].voxelObject->GetComponent<MeshRenderer>())
                    r->set_sharedMaterial(materials[s]);
        }

        character = host->AddComponent<VoxelCharacter>();
        for (const Part& p : options.parts) {
            VoxelCharacter::VoxelBodyPart part;
            part.bodyType = p.type;
            for (const Ref<Transform>& bone : skin->bones)
                if (bone && std::find(p.boneNames.begin(), p.boneNames.end(), bone->gameObject()->name) !=
                                p.boneNames.end())
                    part.bones.push_back(bone);
            // The parts are added after the component, so their counts cannot come from Awake;
            // AssignVoxelsToBodyParts sets both the generator and the counts.
            character->voxelBodyParts.push_back(std::move(part));
        }
        character->AssignVoxelsToBodyParts();
        host->AddComponent<VoxelSkinnedReader>();
        // Hidden but kept: VoxelSkinnedReader goes on baking its pose from this renderer.
        skin->set_enabled(false);

        const float speed = options.blastSpeed, life = options.debrisSeconds;
        // Speed and life are captured by value because the handler outlives this call and its
        // options; later hits reuse the first call's values.
        character->onVoxelDestroyed.Add(character, [speed, life](VoxelMeshGenerator::Voxel voxel,
                                                                 Vector3 hit) {
            GameObject* cube = voxel.voxelObject.get();
            if (!cube) return;
            // Detaching with the world pose kept stops the cube from moving with the body.
            cube->transform()->SetParent(nullptr, true);
            const uint32_t id = cube->GetInstanceID() > 0 ? static_cast<uint32_t>(cube->GetInstanceID()) : 1u;
            Vector3 away = cube->transform()->position() - hit;
            // A hit at the cube's very centre gives no direction, so the cube goes straight up.
            away = away.sqrMagnitude() > 1e-6f ? away.normalized() : Vector3::up();
            const Vector3 jitter(Scatter(id, 1), Scatter(id, 2), Scatter(id, 3));
            auto* debris = cube->AddComponent<VoxelDebris>();
            debris->velocity =
                (away + jitter * 0.5f + Vector3::up() * 0.6f) * speed * (0.7f + 0.3f * Scatter(id, 4));
            debris->spin = jitter * 540.0f;
            // Between 0.6 and 1 of the given life: 1.3 s becomes 0.78 to 1.3 s, so the cubes do
            // not vanish together.
            debris->lifetime = life * (0.8f + 0.2f * Scatter(id, 5));
        });
    }
    character->HitVoxels(hitPoint, options.hitRadius);
    return character;
}

void VoxelDebris::Start() {
    // Kept as the base for the shrinking, since Update overwrites the local scale each frame.
    scale_ = transform()->localScale();
}

void VoxelDebris::Update() {
    const float dt = Time::deltaTime();
    age_ += dt;
    if (age_ >= lifetime) {
        Destroy(gameObject());
        return;
    }
    velocity.y -= gravity * dt;
    Transform* t = transform();
    t->set_position(t->position() + velocity * dt);
    // The step is multiplied on the left, so the cube turns about the world's axes and not its
    // own.
    t->set_rotation(Quaternion::Euler(spin * dt) * t->rotation());
    // Full size for the first half of the flight, then shrinking to nothing.
    const float k = std::clamp(2.0f * (1.0f - age_ / lifetime), 0.0f, 1.0f);
    t->set_localScale(scale_ * k);
}
