/*
 * Swaps an animated character for a separate physics copy and back. EnableRagdoll freezes the
 * racer's body, copies the pose bone by bone, then shows the copy in the character's place;
 * EpicRagdoll adds pushes on top, and DisableRagdoll reverses the swap. The ragdollEnabled flag
 * makes repeated calls in either direction harmless, and FixedUpdate later puts a bot's limp
 * bodies to sleep.
 */
#include "game/race/Ragdoll.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/camera/TransformFollower.hpp"
#include "game/race/Player.hpp"

using engine::ForceMode;
using engine::Rigidbody;
using engine::Transform;
using engine::Vector3;
using HC::Core::Player;

// Lists the bones parent first, depth first. Children are pushed in reverse so that they pop in
// their natural order: a root A with children B and C gives A, B, B's descendants, then C. A null
// root gives an empty list.
std::vector<Transform*> Ragdoll::Bones(Transform* root) {
    std::vector<Transform*> bones;
    if (!root) return bones;
    std::vector<Transform*> stack = {root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        bones.push_back(t);
        const auto& children = t->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return bones;
}

void Ragdoll::EpicRagdoll(Player* player, bool epic, std::optional<Vector3> additionalForce) {
    if (ragdollEnabled) return;
    // Must come before the pushes, because the copy is activated in there.
    EnableRagdoll(player);
    if (epic && ragdollHip) {
        Transform* hip = ragdollHip->transform();
        // The blast centre lies one unit behind the hip and half a unit below it, so the body is
        // thrown forwards and up.
        Vector3 centre = hip->position() - hip->forward() - Vector3::up() * 0.5f;
        ragdollHip->AddExplosionForce(10, centre, 10, 1, ForceMode::VelocityChange);
    }
    if (additionalForce && ragdoll)
        for (Rigidbody* body : ragdoll->gameObject()->GetComponentsInChildren<Rigidbody>(true))
            body->AddForce(*additionalForce, ForceMode::VelocityChange);
}

void Ragdoll::EnableRagdoll(Player* player) {
    if (ragdollEnabled) return;
    ragdollEnabled = true;
    // Settling is for bots; the person's ragdoll, or one without a player, is never put to sleep
    // by FixedUpdate.
    settles_ = player && player->isBot;
    limpTime_ = 0.0f;
    // A kinematic body ignores forces, so the racer stays put while the copy falls.
    if (player && player->rg) player->rg->set_isKinematic(true);
    std::vector<Transform*> from = Bones(originalHip.get());
    std::vector<Transform*> to = Bones(ragdollHip ? ragdollHip->transform() : nullptr);
    // Bones are paired by their place in the two lists, so both skeletons need the same hierarchy
    // and child order. With unequal lengths the surplus bones keep their old pose.
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        to[i]->SetPositionAndRotation(from[i]->position(), from[i]->rotation());
    // Unparented with its world pose kept, so the copy no longer follows the racer.
    if (ragdoll) ragdoll->SetParent(nullptr, true);
    if (character) character->gameObject()->SetActive(false);
    if (ragdoll) ragdoll->gameObject()->SetActive(true);
}

void Ragdoll::DisableRagdoll(Player* player) {
    if (!ragdollEnabled) return;
    if (player && !player->isBot) {
        HC::Core::CameraManager* cameras = HC::Core::CameraManager::instance.get();
        if (cameras && cameras->userCamera)
            cameras->userCamera->SetTarget(player->CameraTarget(),
                                           HC::Core::TransformFollower::InitialUpdateType::UpdateSmoothly);
    }
    if (player && player->rg) {
        player->rg->set_isKinematic(false);
        // The racer resumes where the ragdoll's hip ended up, not where it went limp.
        if (ragdollHip) player->rg->set_position(ragdollHip->position());
    }
    if (ragdoll) {
        ragdoll->gameObject()->SetActive(false);
        ragdoll->SetParent(player ? player->graphic.get() : nullptr, true);
    }
    if (character) character->gameObject()->SetActive(true);
    ragdollEnabled = false;
}

void Ragdoll::FixedUpdate() {
    if (!ragdollEnabled || !settles_ || !ragdoll) return;
    limpTime_ += engine::Time::fixedDeltaTime();
    if (limpTime_ < kSettleSeconds) return;
    settles_ = false;
    // Inactive children are included. A sleeping body costs little to simulate until something
    // disturbs it.
    for (Rigidbody* body : ragdoll->gameObject()->GetComponentsInChildren<Rigidbody>(true))
        body->Sleep();
}

// Searches inactive objects too, since the copy is hidden until the ragdoll is enabled.
engine::SkinnedMeshRenderer* Ragdoll::CopySkin() const {
    return ragdoll ? ragdoll->gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true)
                   : nullptr;
}

void Ragdoll::ColorMesh(engine::Color color) {
    for (engine::SkinnedMeshRenderer* skin : {graphicRender.get(), CopySkin()}) {
        if (!skin) continue;
        auto materials = skin->materials();
        // Slots 0 and 2 are tinted where they exist; a skin with two materials gets just slot 0.
        for (size_t i : {0u, 2u})
            if (i < materials.size() && materials[i]) materials[i]->SetColor("_Color", color);
    }
}

// Tints the main material alone, on the character and on its copy, so the colour matches after the
// swap.
void Ragdoll::ColorPlayer(engine::Color color) {
    for (engine::SkinnedMeshRenderer* skin : {graphicRender.get(), CopySkin()})
        if (skin && skin->material()) skin->material()->SetColor("_Color", color);
}
