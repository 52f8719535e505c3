#pragma once
// A character whose bones are themselves physical: it goes limp on request and, once it has lain on
// the floor for autoEnableDelay seconds, blends its bones back into the idle pose over 0.5 s and hands
// them back to the animator.
#include <map>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

class AnimatedRagdoll : public engine::Behaviour {
public:
    bool ragdollEnabled = false;
    float autoEnableDelay = 1;
    engine::Event<> onRagdollEnabled;
    engine::Event<> onRagdollDisabled;
    engine::AnimationCurve blendCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Rigidbody> ragdollHips;
    // Every physical bone; bone object names are unique.
    std::vector<engine::Ref<engine::Rigidbody>> ragdollBones;
    std::map<std::string, engine::Quaternion> targetRotation, startRotation;
    std::map<std::string, engine::Vector3> targetPosition, startPosition;
    float blendValue = 0;
    bool isAnimationBlending = false;
    float standTime = 0;

    // Radius of the floor probe at the hips, metres.
    static constexpr float kFloorProbeRadius = 1.0f;

    void EnableRagdoll();
    // Gets up at once.
    void DisableRagdollAndSync();
    void FinishBlendingAndDisable();

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void PrepareBlend();
};
