/*
 * Checks how raw presses, moves and releases become game gestures: drags, taps, swipes, the
 * joystick and scene probes. A scripted input backend plays touches at chosen frame numbers,
 * UserInput reads them as frames run, and the tests count or compare the events it raises. Input
 * is processed only while the session's race runs, so most tests call RunGame first. The fixture's
 * own drag listener fills drags, which also shows how many frames were processed.
 */
#include "game/race/UserInput.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/core/User.hpp"
#include "support/EngineFixture.hpp"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using HC::Core::User;
using HC::Core::UserInput;

namespace {

class UserInputTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The size is fixed because At turns viewport fractions into pixels with the same 720 by
        // 1280.
        engine::Screen::SetSize(720, 1280);
        script = &engine::ScriptedInput::Install();
        session = GameObject::Create("User")->AddComponent<User>();
        User::instance = session;
        input = GameObject::Create("Input")->AddComponent<UserInput>();
        input->onDrag.Add([this](bool hold, Vector2 d) { drags.push_back({hold, d}); });
    }
    void TearDown() override {
        engine::ui::EventSystem::current()->Reset();
        EngineTest::TearDown();
        engine::Input::SetBackend(nullptr);
    }
    // Takes fractions of the screen from 0 to 1; (0.5, 0.5) is pixel (360, 640), the middle.
    static Vector2 At(float vx, float vy) { return Vector2(vx * 720, vy * 1280); }
    // The drags raised by the next `n` frames.
    std::vector<std::pair<bool, Vector2>> Next(int n) {
        drags.clear();
        Frames(n);
        return drags;
    }

    engine::ScriptedInput* script = nullptr;
    User* session = nullptr;
    UserInput* input = nullptr;
    std::vector<std::pair<bool, Vector2>> drags;
};

// One drag is raised per frame, moving or not. The press frame reports no movement, the next one
// 0.05 (36 of 720 pixels), and the two after it zero with the finger still held. From the release
// frame on the flag is false, and the events go on.
TEST_F(UserInputTest, DragsReportTheFingersMovementInViewportUnitsEveryFrame) {
    session->RunGame();
    int f = script->frame();
    script->Press(f, At(0.5f, 0.5f));
    script->MoveTo(f + 1, At(0.55f, 0.5f));
    script->Release(f + 4);
    auto d = Next(6);
    ASSERT_EQ(d.size(), 6u);
    const std::pair<bool, Vector2> expected[] = {{true, {0, 0}}, {true, {0.05f, 0}}, {true, {0, 0}},
                                                 {true, {0, 0}}, {false, {0, 0}},    {false, {0, 0}}};
    for (size_t i = 0; i < d.size(); ++i) {
        EXPECT_EQ(d[i].first, expected[i].first) << "frame " << i;
        EXPECT_NEAR(d[i].second.x, expected[i].second.x, 1e-5f) << "frame " << i;
        EXPECT_NEAR(d[i].second.y, expected[i].second.y, 1e-5f) << "frame " << i;
    }
    // The length of a drag is bounded.
    input->dragMaxMagnitude = 0.02f;
    f = script->frame();
    script->Press(f, At(0.1f, 0.5f));
    script->MoveTo(f + 1, At(0.9f, 0.5f));
    d = Next(2);
    // The finger moved 0.8 of the width and is cut to 0.02. Index 1 is read because the press
    // frame reports zero.
    EXPECT_NEAR(d[1].second.x, 0.02f, 1e-5f);
}

// Covers both ways of not running: a race not yet started, and one started and then paused.
TEST_F(UserInputTest, NothingIsProcessedWhileTheRaceDoesNotRun) {
    int taps = 0;
    input->onTap.Add([&] { ++taps; });
    script->Tap(script->frame() + 1, At(0.5f, 0.5f));
    EXPECT_TRUE(Next(4).empty());
    session->RunGame();
    session->PauseGame();
    script->Tap(script->frame() + 1, At(0.5f, 0.5f));
    EXPECT_TRUE(Next(4).empty());
    EXPECT_EQ(taps, 0);
}

TEST_F(UserInputTest, SwipesNeedAFifthOfTheWidthWithinASecond) {
    session->RunGame();
    struct Case {
        float distance;
        int frames;  // press to release
        int rights, lefts;
    } cases[] = {{0.25f, 54, 1, 0}, {0.25f, 60, 0, 0}, {0.15f, 10, 0, 0}, {-0.3f, 20, 0, 1}};
    for (const Case& c : cases) {
        int rights = 0, lefts = 0;
        engine::EventToken token = input->onSwipe.Add([&](bool right) { ++(right ? rights : lefts); });
        int f = script->frame();
        script->Press(f, At(0.5f, 0.4f));
        script->MoveTo(f + c.frames / 2, At(0.5f + c.distance / 2, 0.4f));
        script->Release(f + c.frames, At(0.5f + c.distance, 0.4f));
        // Two frames more than the gesture, so that the release is processed before the counts are
        // read.
        Frames(c.frames + 2);
        EXPECT_EQ(rights, c.rights) << c.distance << " over " << c.frames << " frames";
        EXPECT_EQ(lefts, c.lefts) << c.distance << " over " << c.frames << " frames";
        // The listener holds references to this pass's counters, so it has to go before they do.
        token.Remove();
    }
}

// With doubleFirstActivate set, the first press, move and release raise no drags at all and merely
// set activateInput. Drags begin with the frame after that.
TEST_F(UserInputTest, TheFirstGestureOnlyArmsTheInputWhenAsked) {
    input->doubleFirstActivate = true;
    session->RunGame();
    int f = script->frame();
    script->Press(f, At(0.5f, 0.5f));
    script->MoveTo(f + 1, At(0.6f, 0.5f));
    script->Release(f + 2);
    EXPECT_TRUE(Next(3).empty()) << "the press that started the race does not steer";
    EXPECT_TRUE(input->activateInput);
    EXPECT_EQ(Next(1).size(), 1u);
}

TEST_F(UserInputTest, JoystickIsBoundedAndItsDampedVectorSettlesToZero) {
    // The joystick's anchor is also the drag's previous position: with a drag listener it would follow.
    input->onDrag.Clear();
    std::vector<std::pair<bool, Vector2>> sticks;
    input->onJoystick.Add([&](bool held, Vector2 v) { sticks.push_back({held, v}); });
    input->joystickDamping = 0.1f;
    session->RunGame();
    int f = script->frame();
    script->Press(f, At(0.2f, 0.2f));
    script->MoveTo(f + 1, At(0.9f, 0.9f));
    script->Release(f + 30);
    // These are frames f to f + 29, so the release at f + 30 has not been seen yet and the last
    // event must still be a held one.
    Frames(30);
    ASSERT_FALSE(sticks.empty());
    EXPECT_TRUE(sticks.back().first);
    EXPECT_NEAR(sticks.back().second.magnitude(), 1.0f, 0.03f) << "a long pull is clamped to length 1";
    for (const auto& s : sticks)
        EXPECT_LE(s.second.magnitude(), 1.0001f);
    // A second and a half after the release the damped vector must be exactly zero, so it may not
    // just keep shrinking towards it.
    Frames(90);
    EXPECT_FALSE(sticks.back().first);
    EXPECT_EQ(input->joystickDamped, Vector3::zero());
}

// ClearAllEvents drops the drag and tap listeners, but onTapHold keeps its own: the same tap
// raises one hold and no tap.
TEST_F(UserInputTest, ClearingEventsKeepsHoldAndReleaseListeners) {
    int holds = 0, taps = 0;
    input->onTapHold.Add([&] { ++holds; });
    input->onTap.Add([&] { ++taps; });
    input->ClearAllEvents();
    EXPECT_EQ(input->onDrag.Count(), 0u);
    session->RunGame();
    script->Tap(script->frame(), At(0.5f, 0.5f));
    Frames(3);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(holds, 1);
}

TEST_F(UserInputTest, ATapOnTheInterfaceDoesNotProbeTheScene) {
    GameObject* rig = GameObject::Create("Cameras");
    // Inactive until mainCamera is assigned, so that the manager does not wake without its camera.
    rig->SetActive(false);
    auto* camera = GameObject::Create("Main Camera", rig->transform())->AddComponent<engine::Camera>();
    auto* cameras = rig->AddComponent<HC::Core::CameraManager>();
    cameras->mainCamera = camera;
    rig->SetActive(true);
    GameObject* target = GameObject::Create("Target");
    // Straight ahead of the camera, so a tap in the middle of the screen hits it.
    target->transform()->set_position(Vector3(0, 0, 10));
    target->AddComponent<engine::BoxCollider>()->set_size(Vector3(4, 4, 1));
    int hits = 0;
    input->onTapRaycast.Add([&](const engine::RaycastHit& hit) {
        EXPECT_EQ(hit.collider->gameObject(), target);
        ++hits;
    });
    session->RunGame();
    script->Tap(script->frame(), At(0.5f, 0.5f));
    Frames(3);
    EXPECT_EQ(hits, 1);

    // The same tap is repeated with a 300 by 300 image over the middle of the screen. The target
    // is still behind it, but the interface takes the tap and the count stays at 1.
    GameObject* canvas = GameObject::Create<engine::ui::RectTransform>("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    GameObject* button = GameObject::Create<engine::ui::RectTransform>("Button", canvas->transform());
    button->transformAs<engine::ui::RectTransform>()->set_sizeDelta(Vector2(300, 300));
    button->AddComponent<engine::ui::Image>();
    // Gives the new canvas a frame to be laid out before the tap arrives.
    Frames(1);
    script->Tap(script->frame(), At(0.5f, 0.5f));
    Frames(3);
    EXPECT_EQ(hits, 1);
}

}  // namespace
