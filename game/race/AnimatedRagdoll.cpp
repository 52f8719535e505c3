/*
 * Hands a character's bones from the animator to physics and back. EnableRagdoll frees the bones
 * and loads standTime; Update runs it down while the floor probe at the hips finds the floor, then
 * PrepareBlend records a start and a target pose. LateUpdate moves the bones between the two and
 * ends in FinishBlendingAndDisable. The bones stay non-kinematic until that last step.
 */
#include "game/race/AnimatedRagdoll.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Physics.hpp"

using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;

void AnimatedRagdoll::Start() {
    for (auto& bone : ragdollBones)
        if (bone) bone->set_isKinematic(true);
}

void AnimatedRagdoll::EnableRagdoll() {
    if (!ragdollEnabled) {
        ragdollEnabled = true;
        // The animator stops before the bones are freed, or it would go on writing its poses over
        // the simulated ones.
        if (animator) animator->set_enabled(false);
        for (auto& bone : ragdollBones) {
            if (!bone) continue;
            bone->set_velocity(Vector3::zero());
            bone->set_angularVelocity(Vector3::zero());
            bone->set_isKinematic(false);
        }
        onRagdollEnabled.Invoke();
    }
    // Runs even when the character is already limp: a second call during the blend cancels it and
    // starts the floor countdown again from autoEnableDelay.
    isAnimationBlending = false;
    standTime = autoEnableDelay;
}

void AnimatedRagdoll::Update() {
    if (standTime <= 0 || !ragdollHips) return;
    // Only time lying on the floor counts towards getting up.
    if (!engine::Physics::CheckSphere(ragdollHips->transform()->position(), kFloorProbeRadius,
                                      engine::LayerMask::GetMask({"Floor"})))
        return;
    standTime -= engine::Time::deltaTime();
    if (standTime <= 0) {
        engine::Log::Info("play");
        PrepareBlend();
        blendValue = 0;
        isAnimationBlending = true;
        standTime = 0;
    }
}

void AnimatedRagdoll::DisableRagdollAndSync() {
    PrepareBlend();
    blendValue = 0;
    isAnimationBlending = true;
    standTime = 0;
}

// Start poses are read before the clip is sampled, because sampling overwrites the bone
// transforms. With the default curve, LateUpdate puts the bones back at the start on its first
// pass. Without a matching clip the targets equal the starts, and the bones hold still while the
// blend runs out.
void AnimatedRagdoll::PrepareBlend() {
    for (auto& bone : ragdollBones) {
        if (!bone) continue;
        engine::Transform* t = bone->transform();
        startRotation[t->gameObject()->name] = t->rotation();
        startPosition[t->gameObject()->name] = t->position();
    }
    // Posing the character in its idle clip gives the pose to blend to.
    if (animator && animator->runtimeAnimatorController)
        for (const auto& clip : animator->runtimeAnimatorController->animationClips)
            if (clip && clip->name.find("idle") != std::string::npos)
                clip->SampleAnimation(animator->gameObject(), 0);
    for (auto& bone : ragdollBones) {
        if (!bone) continue;
        engine::Transform* t = bone->transform();
        targetRotation[t->gameObject()->name] = t->rotation();
        targetPosition[t->gameObject()->name] = t->position();
    }
}

void AnimatedRagdoll::LateUpdate() {
    if (!isAnimationBlending) return;
    if (blendValue >= 1) FinishBlendingAndDisable();
    float k = blendCurve.Evaluate(blendValue);
    for (auto& bone : ragdollBones) {
        if (!bone) continue;
        engine::Transform* t = bone->transform();
        const std::string& name = t->gameObject()->name;
        t->SetPositionAndRotation(Vector3::Lerp(startPosition[name], targetPosition[name], k),
                                  Quaternion::Slerp(startRotation[name], targetRotation[name], k));
    }
    // At 60 frames a second this adds about 0.033 a frame, so 1 is reached after some 30 frames.
    blendValue += 2 * engine::Time::deltaTime();
}

void AnimatedRagdoll::FinishBlendingAndDisable() {
    for (auto& bone : ragdollBones)
        if (bone) bone->set_isKinematic(true);
    isAnimationBlending = false;
    if (animator) animator->set_enabled(true);
    ragdollEnabled = false;
    onRagdollDisabled.Invoke();
}
