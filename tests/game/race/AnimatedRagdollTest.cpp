/*
 * Drops a two-bone physics character onto a floor and checks when it goes limp, when it gets up
 * and which pose it returns to. The fixture lays the floor, and Character wires an animator, a
 * clip and jointed bodies into one AnimatedRagdoll. Each test then throws or drops it by stepping
 * frames, and reads the component's flags and bone transforms. The animator field is filled by
 * Character, so it is valid only after that call.
 */
#include "game/race/AnimatedRagdoll.hpp"

#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Physics.hpp"
#include "support/EngineFixture.hpp"

using engine::GameObject;
using engine::Quaternion;
using engine::Rigidbody;
using engine::Vector3;

namespace {

class AnimatedRagdollTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Physics::ResetSettings();
        GameObject* floor = GameObject::Create("Floor");
        // The landing test searches with a mask of this layer alone, so the box must be on it to
        // be found.
        floor->set_layer(engine::LayerMask::NameToLayer("Floor"));
        // The box is 1 thick, so a centre at -0.5 puts its top at y = 0 and heights can be read
        // straight from y.
        floor->transform()->set_position(Vector3(0, -0.5f, 0));
        floor->AddComponent<engine::BoxCollider>()->set_size(Vector3(40, 1, 40));
    }
    // A two-bone character standing at `height`; with an idle clip that bends the spine forward.
    AnimatedRagdoll* Character(float height, bool idleClip) {
        GameObject* root = GameObject::Create("Character");
        // Kept inactive while the animator, hips and bones are wired, and activated last so the
        // ragdoll starts with its fields filled.
        root->SetActive(false);
        root->transform()->set_position(Vector3(0, height, 0));
        animator = root->AddComponent<engine::Animator>();
        auto controller = std::make_shared<engine::RuntimeAnimatorController>();
        auto clip = std::make_shared<engine::AnimationClip>();
        // Only the name differs between the two variants; the sampler below is attached either
        // way.
        clip->name = idleClip ? "idle_sit" : "wave";
        // The time argument is ignored, so the pose is the same at any moment of the clip.
        clip->sampler = [](GameObject* r, float) {
            r->transform()->set_localRotation(Quaternion::identity());
            if (auto* spine = r->transform()->Find("Hips/Spine"))
                spine->set_localRotation(Quaternion::Euler(40, 0, 0));
        };
        controller->animationClips = {clip};
        animator->runtimeAnimatorController = controller;
        auto* ragdoll = root->AddComponent<AnimatedRagdoll>();
        ragdoll->animator = animator;
        Transform(root->transform(), "Hips", Vector3(0, 0.5f, 0), ragdoll, nullptr);
        root->SetActive(true);
        return ragdoll;
    }
    // Adds one bone and registers its body. Without a body to join, the bone becomes the hips and
    // the call repeats once for the spine, which is then fixed to it. The hips are therefore
    // ragdollBones[0] and the spine ragdollBones[1], 0.9 above the root.
    Rigidbody* Transform(engine::Transform* parent, const char* name, Vector3 at, AnimatedRagdoll* r,
                         Rigidbody* joined) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->set_localPosition(at);
        auto* body = go->AddComponent<Rigidbody>();
        go->AddComponent<engine::SphereCollider>()->set_radius(0.2f);
        r->ragdollBones.push_back(body);
        if (!joined) {
            r->ragdollHips = body;
            Transform(go->transform(), "Spine", Vector3(0, 0.4f, 0), r, body);
        } else {
            go->AddComponent<engine::FixedJoint>()->set_connectedBody(joined);
        }
        return body;
    }
    engine::Animator* animator = nullptr;
};

TEST_F(AnimatedRagdollTest, GetsUpOneSecondAfterLandingNotAfterTheThrow) {
    AnimatedRagdoll* ragdoll = Character(0, true);
    int limp = 0, up = 0;
    ragdoll->onRagdollEnabled.Add([&] { ++limp; });
    ragdoll->onRagdollDisabled.Add([&] { ++up; });
    Frames(2);
    EXPECT_TRUE(ragdoll->ragdollHips->isKinematic()) << "animated until thrown";
    ragdoll->EnableRagdoll();
    // A repeated call while limp must not raise the event again.
    ragdoll->EnableRagdoll();
    EXPECT_EQ(limp, 1);
    EXPECT_FALSE(animator->enabled());
    // Thrown high: some three seconds in the air.
    for (auto& bone : ragdoll->ragdollBones)
        bone->set_velocity(Vector3(0, 15, 0));
    // The hips start 0.5 above the floor, inside the 1 unit check sphere, so they must climb out
    // before a landing can be detected.
    Frames(30);
    const int floorMask = engine::LayerMask::GetMask({"Floor"});
    auto onFloor = [&] {
        return engine::Physics::CheckSphere(ragdoll->ragdollHips->position(), 1, floorMask);
    };
    ASSERT_FALSE(onFloor());
    float landed = -1;
    for (int i = 0; i < 60 * 6 && landed < 0; ++i) {
        Frames(1);
        if (onFloor()) landed = engine::Time::time();
    }
    // Also rejects the -1 left by a time out. A one second timer counted from the throw would have
    // run out before this.
    ASSERT_GT(landed, 2.0f);
    float gotUp = -1;
    for (int i = 0; i < 60 * 3 && gotUp < 0; ++i) {
        Frames(1);
        if (ragdoll->isAnimationBlending) gotUp = engine::Time::time();
    }
    // The tolerance is three frames at 60 frames a second.
    EXPECT_NEAR(gotUp - landed, 1.0f, 0.05f);
    // Half a second of blending into the idle pose, then the animator has it back.
    Frames(33);
    EXPECT_EQ(up, 1);
    EXPECT_FALSE(ragdoll->ragdollEnabled);
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(ragdoll->ragdollHips->isKinematic());
    engine::Transform* spine = ragdoll->ragdollBones[1]->transform();
    // The target rotations are keyed by bone name, and the tolerance is in degrees.
    EXPECT_LT(Quaternion::Angle(spine->rotation(), ragdoll->targetRotation["Spine"]), 0.5f);
}

TEST_F(AnimatedRagdollTest, WithoutAnIdleClipItBlendsBackToThePoseItLiesIn) {
    AnimatedRagdoll* ragdoll = Character(0.3f, false);
    Frames(2);
    ragdoll->EnableRagdoll();
    Frames(60);
    std::vector<Vector3> lying;
    for (auto& bone : ragdoll->ragdollBones)
        lying.push_back(bone->transform()->position());
    ragdoll->DisableRagdollAndSync();
    // 40 frames are about 0.67 s, longer than the half second blend.
    Frames(40);
    EXPECT_FALSE(ragdoll->ragdollEnabled);
    for (size_t i = 0; i < lying.size(); ++i)
        EXPECT_LT(Vector3::Distance(ragdoll->ragdollBones[i]->transform()->position(), lying[i]), 0.02f);
}

}  // namespace
