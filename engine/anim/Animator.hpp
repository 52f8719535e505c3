#pragma once
// Character animation driven by parameters. An Animator holds named parameters (floats, ints, bools
// and triggers) that game code sets; its controller reads them every frame and poses the character,
// typically by sampling clips onto the bones. Clips are poses over time computed by code (procedural
// animation), sampled onto an object tree by bone names.
//
// The animator updates after every Update (ExecutionOrder kExecutionOrder), so parameters set in any
// Update show in the same frame. A disabled animator leaves the bones where they are.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.hpp"

namespace engine {

class Animator;
class GameObject;

class AnimationClip {
public:
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = true;
    // Poses `root` and its children at `time` seconds (already wrapped into [0, length] when looping).
    std::function<void(GameObject* root, float time)> sampler;

    // Poses the object as the clip stands at `time`.
    void SampleAnimation(GameObject* root, float time) const;
};

// The states of a character: its clips and the logic that chooses and plays them.
class RuntimeAnimatorController {
public:
    std::string name;
    std::vector<std::shared_ptr<AnimationClip>> animationClips;
    // Called once per frame by an enabled animator, with its (scaled) frame time times its speed.
    std::function<void(Animator& animator, float deltaTime)> update;

    // Controllers by name, for data that names one (settings asset fields). Registering a name again
    // replaces it; Find answers null for an unknown name.
    static void Register(std::shared_ptr<const RuntimeAnimatorController> controller);
    static std::shared_ptr<const RuntimeAnimatorController> Find(std::string_view name);
};

class Animator : public Behaviour {
public:
    static constexpr int kExecutionOrder = 1000;

    std::shared_ptr<const RuntimeAnimatorController> runtimeAnimatorController;
    float speed = 1.0f;
    // What the controller keeps for this animator between frames (the bones it looked up, say); the
    // animator only holds it. A copied animator shares its original's until the controller replaces it,
    // so a controller checks that the state it finds is its own animator's.
    std::shared_ptr<void> controllerState;

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;  // 0 when never set
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until the controller consumes it or it is reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    // For controllers: true (and clears it) when the trigger was set.
    bool ConsumeTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Seconds of animation played since the animator started (scaled by speed).
    float playbackTime() const { return playbackTime_; }

    int ExecutionOrder() const override { return kExecutionOrder; }
    void Update() override;

private:
    struct Parameter {
        std::string name;
        float value = 0;
        bool trigger = false;
    };
    Parameter* Find(std::string_view name);
    const Parameter* Find(std::string_view name) const;
    void Set(std::string_view name, float value, bool trigger);

    std::vector<Parameter> parameters_;
    float playbackTime_ = 0;
};

}  // namespace engine
