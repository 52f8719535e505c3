/*
 * Runs an Animator through whole engine frames, then calls an AnimationClip directly. In the first
 * test a behaviour raises one float in Update and the controller's callback copies it to another,
 * so the copied value shows which of the two ran first; the callback also counts the triggers it
 * consumes. The second test needs no frames, because its sampler records the time it is handed.
 */
#include "engine/anim/Animator.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "support/EngineFixture.hpp"

using engine::Animator;
using engine::GameObject;

namespace {

// Sets "seen" in its Update; the animator, which updates after every Update, copies it to "copied".
class Setter : public engine::Behaviour {
public:
    engine::Animator* animator = nullptr;
    void Update() override { animator->SetFloat("seen", animator->GetFloat("seen") + 1); }
};

class AnimatorTest : public testing_support::EngineTest {};

TEST_F(AnimatorTest, ParametersTriggersAndTheControllersFrame) {
    GameObject* go = GameObject::Create("Rider");
    auto* animator = go->AddComponent<Animator>();
    auto controller = std::make_shared<engine::RuntimeAnimatorController>();
    controller->name = "Test";
    int moves = 0;
    controller->update = [&](Animator& a, float dt) {
        EXPECT_GT(dt, 0);
        a.SetFloat("copied", a.GetFloat("seen"));
        if (a.ConsumeTrigger("move")) ++moves;
    };
    animator->runtimeAnimatorController = controller;
    go->AddComponent<Setter>()->animator = animator;

    // An unset float reads as 0, and Setter relies on that for its first increment.
    EXPECT_EQ(animator->GetFloat("absent"), 0);
    EXPECT_FALSE(animator->HasParameter("fly"));
    animator->SetBool("fly", true);
    animator->SetInteger("idleAction", 3);
    EXPECT_TRUE(animator->GetBool("fly"));
    EXPECT_EQ(animator->GetInteger("idleAction"), 3);

    animator->SetTrigger("move");
    Frames(3);
    EXPECT_EQ(moves, 1) << "a trigger fires once";
    // "seen" goes 1, 2, 3 over the frames. An animator that ran before Update would have copied
    // only 2.
    EXPECT_EQ(animator->GetFloat("copied"), 3) << "the animator runs after the frame's Update";
    animator->SetTrigger("move");
    animator->ResetTrigger("move");
    animator->set_enabled(false);
    // Setter stays enabled, so "seen" climbs to 5 while "copied" keeps its 3.
    Frames(2);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(animator->GetFloat("copied"), 3) << "a disabled animator leaves everything as it is";

    engine::RuntimeAnimatorController::Register(controller);
    EXPECT_EQ(engine::RuntimeAnimatorController::Find("Test"), controller);
    EXPECT_EQ(engine::RuntimeAnimatorController::Find("Missing"), nullptr);
}

TEST_F(AnimatorTest, LoopingClipsWrapAndOthersHoldTheirEnd) {
    float sampled = -1;
    engine::AnimationClip clip;
    clip.length = 2;
    clip.sampler = [&](GameObject*, float t) { sampled = t; };
    GameObject* go = GameObject::Create("Rider");
    // Time 5 in a looping clip of length 2 wraps to 5 - 2 * 2 = 1.
    clip.SampleAnimation(go, 5);
    EXPECT_FLOAT_EQ(sampled, 1);
    clip.loop = false;
    clip.SampleAnimation(go, 5);
    EXPECT_FLOAT_EQ(sampled, 2);
    // Without an object the sampler is not called, or sampled would become 0.5.
    clip.SampleAnimation(nullptr, 0.5f);
    EXPECT_FLOAT_EQ(sampled, 2);
}

}  // namespace
