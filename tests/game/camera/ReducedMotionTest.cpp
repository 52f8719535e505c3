// Reduced motion: the camera keeps the horizon level, never kicks its field of view, and neither
// shakes nor jolts; with the switch off, all of them play as usual.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/camera/TransformFollower.hpp"
#include "game/core/ComfortSettings.hpp"
#include "game/core/Settings.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;
using HC::Core::CameraManager;
using HC::Core::Settings;
using HC::Core::TransformFollower;

namespace {

// The parameter is the state of the switch. Running the same steps with it off shows that each
// effect does appear under these settings, so its absence with the switch on means something.
class ReducedMotion : public testing_support::EngineTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The store is emptied here and again in TearDown, so neither run starts from preferences
        // left by another test.
        PlayerPrefs::DeleteAll();
        auto settings = std::make_shared<Settings>();
        // High enough that the roll of 3 asked for below is not clamped, so the run with the
        // switch off can expect exactly 3.
        settings->limitZRotate = 5;
        Settings::AddLoaded(settings);
        auto* cam = GameObject::Create("Main Camera");
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = CameraManager::kNormalFieldOfView;
        follower = cam->AddComponent<TransformFollower>(TransformFollower::PositionMode::None,
                                                        TransformFollower::RotationMode::None);
        manager = GameObject::Create("CameraManager")->AddComponent<CameraManager>();
        manager->mainCamera = camera;
        manager->userCamera = follower;
        ComfortSettings::Set(ComfortSettings::Switch::ReducedMotion, GetParam());
    }
    void TearDown() override {
        EngineTest::TearDown();
        PlayerPrefs::DeleteAll();
    }
    CameraManager* manager = nullptr;
    Camera* camera = nullptr;
    TransformFollower* follower = nullptr;
};

}  // namespace

TEST_P(ReducedMotion, RollKickShakeAndJoltFollowTheSwitch) {
    const bool reduced = GetParam();
    manager->rotateZ = 3;
    Frames(1);
    EXPECT_FLOAT_EQ(follower->eulerOffset.z, reduced ? 0.0f : 3.0f) << "camera roll";

    manager->SetFOV(110, 0.3f, false);
    // 30 frames are 0.5 s, past the end of the 0.3 s change.
    Frames(30);
    EXPECT_FLOAT_EQ(camera->fieldOfView, reduced ? CameraManager::kNormalFieldOfView : 110.0f) << "FOV kick";

    // A follower held on a fixed point moves only by its shake.
    auto* shaker = GameObject::Create("Shaker")->AddComponent<TransformFollower>(
        TransformFollower::PositionMode::manualMode, TransformFollower::RotationMode::None);
    shaker->targetPosition = Vector3();
    Frames(1);
    // The smoothing keeps its default here, since a manual follower with positionSmoothDamp at 0
    // ignores the shake.
    shaker->Shake(1.0f);
    float shaken = 0;
    // The largest distance over 20 frames is kept because a single frame of a shake may lie close
    // to the centre. The fixed point is the origin, so the distance is the shake itself.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        shaken = std::max(shaken, shaker->transform()->position().magnitude());
    }
    // Comparing the two booleans covers both runs: there must be movement with the switch off and
    // none with it on.
    EXPECT_EQ(shaken > 0.01f, !reduced) << "screen shake";

    manager->rotateZ = 0;
    const Vector3 before = follower->positionOffset;
    engine::AnimationCurve bump({{0, 0}, {0.5f, 1}, {1, 0}});
    manager->Damping(Vector3(0, -1, 0), Vector3(), bump, 0.4f);
    float jolt = 0;
    // 24 frames span the 0.4 s of the jolt. The curve returns to 0 at its end, so only the peak on
    // the way, near 1 unit at frame 12, tells a jolt from none.
    for (int i = 0; i < 24; ++i) {
        Frames(1);
        jolt = std::max(jolt, (follower->positionOffset - before).magnitude());
    }
    EXPECT_EQ(jolt > 0.05f, !reduced) << "landing jolt";
}

// testing::Bool() supplies false and then true, which the name function turns into Off and On.
INSTANTIATE_TEST_SUITE_P(Switch, ReducedMotion, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "On" : "Off"; });
