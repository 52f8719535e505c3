/*
 * Pins down the order in which the engine calls behaviours, coroutines and phase hooks within a
 * frame. Recorder components and the three hooks installed by the fixture append to one shared
 * log, so a test creates objects, runs frames of a chosen length, and compares the log or a
 * recorder's counters with what it expects. Creating an active object already logs Awake and
 * OnEnable, so a test interested in a later stretch clears the log first. Frame length matters:
 * physics advances in steps of 0.02 s, and a frame of 0.001 s is used where no step should fall
 * due.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FrameHooks.hpp"
#include "engine/core/GameObject.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

// Shared by the recorders and the hooks, which is what makes their relative order visible. It
// outlives a test, so the fixture empties it before use.
std::vector<std::string> g_log;

// Records every callback it receives, with a label.
class Recorder : public Behaviour {
public:
    std::string label = "r";
    int updates = 0, fixedUpdates = 0;
    std::function<void(Recorder*)> onUpdate;
    void Awake() override { g_log.push_back(label + ".Awake"); }
    void OnEnable() override { g_log.push_back(label + ".OnEnable"); }
    void Start() override { g_log.push_back(label + ".Start"); }
    void FixedUpdate() override {
        ++fixedUpdates;
        g_log.push_back(label + ".FixedUpdate");
    }
    void Update() override {
        ++updates;
        g_log.push_back(label + ".Update");
        // Runs after the entry is logged, so whatever the callback does appears later in the log
        // than this Update.
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { g_log.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(label + ".OnDestroy"); }
    Routine WaitEnd() {
        // Suspends here, so the entry below is logged only on resumption, which the first test
        // expects after the render hook.
        co_await WaitForEndOfFrame{};
        g_log.push_back(label + ".EndOfFrame");
    }
};

class FrameOrder : public testing_support::EngineTest {
protected:
    std::vector<int> hooks;
    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
        hooks.push_back(FrameHooks::Add(FrameHooks::Phase::PhysicsStep, [] { g_log.push_back("physics"); }));
        hooks.push_back(
            FrameHooks::Add(FrameHooks::Phase::PhysicsContacts, [] { g_log.push_back("contacts"); }));
        hooks.push_back(FrameHooks::Add(FrameHooks::Phase::Render, [] { g_log.push_back("render"); }));
    }
    void TearDown() override {
        // The hooks write to a global, so one left registered would add a second entry for its
        // phase to the next test's log.
        for (int id : hooks)
            FrameHooks::Remove(id);
        EngineTest::TearDown();
    }
};

TEST_F(FrameOrder, OneFrameRunsTheDocumentedOrder) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    // Creation notifications arrive at once, not at the next frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    g_log.clear();
    // The routine runs up to its wait at once and logs nothing on the way, so the cleared log
    // still begins with Start.
    r->StartCoroutine(r->WaitEnd());

    Frames(1, 0.02);  // exactly one fixed step
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "physics", "contacts", "r.Update",
                                               "r.LateUpdate", "render", "r.EndOfFrame"}));
}

// Each frame adds its capped length to an accumulator, which pays for steps of 0.02 s and keeps
// the rest. A frame of 0.05 s gives 2 steps with 0.01 left, the next has 0.06 and gives 3, so four
// frames make 10. One frame of 1.0 s is cut to 0.333 s, which holds 16 whole steps.
TEST_F(FrameOrder, FixedStepsPerFrameFollowTheAccumulatorAndItsCap) {
    struct Case {
        double frameTime;
        int frames;
        int expectedSteps;
    } cases[] = {
        {1.0 / 60.0, 60, 50},                 // 60 Hz display, 50 Hz physics
        {0.02, 10, 10},       {0.05, 4, 10},  // 2, 3, 2, 3
        {0.01, 10, 5},        {1.0, 1, 16},   // a one-second hitch is capped at maximumDeltaTime (1/3 s)
    };
    for (const auto& c : cases) {
        testing_support::ResetEngine();
        auto* r = GameObject::Create("a")->AddComponent<Recorder>();
        Frames(c.frames, c.frameTime);
        EXPECT_EQ(r->fixedUpdates, c.expectedSteps) << "frame time " << c.frameTime;
    }
}

TEST_F(FrameOrder, TimeScaleSlowsFixedStepsAndZeroStopsThem) {
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    Time::set_timeScale(0.5f);
    // Ten frames of 0.02 s at half speed are 0.1 s of game time, which is 5 steps.
    Frames(10, 0.02);
    EXPECT_EQ(r->fixedUpdates, 5);
    Time::set_timeScale(0.0f);
    Frames(10, 0.02);
    EXPECT_EQ(r->fixedUpdates, 5);
    EXPECT_EQ(r->updates, 20);  // frames still run
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);
}

TEST_F(FrameOrder, ObjectsCreatedDuringAFrameAreNotUpdatedInIt) {
    auto* spawner = GameObject::Create("spawner")->AddComponent<Recorder>();
    Recorder* child = nullptr;
    spawner->onUpdate = [&](Recorder* self) {
        // Without this check the second frame would create another child, and the pointer would
        // move to one that has no updates yet.
        if (child) return;
        child = GameObject::Create("late")->AddComponent<Recorder>();
        child->label = "late";
    };
    Frames(1);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->updates, 0);
    Frames(1);
    EXPECT_EQ(child->updates, 1);
}

TEST_F(FrameOrder, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* a = GameObject::Create("a")->AddComponent<Recorder>();
    a->label = "a";
    auto* b = GameObject::Create("b")->AddComponent<Recorder>();
    b->label = "b";
    // Once the object is destroyed b dangles, while the Ref can still be asked and reads false.
    Ref<Recorder> refB(b);
    Frames(1);
    g_log.clear();
    a->onUpdate = [&](Recorder*) { Object::Destroy(refB->gameObject()); };
    // The first frame left about 0.0167 s in the accumulator; 0.001 s more stays below 0.02, so no
    // fixed step adds entries here.
    Frames(1, 0.001);
    // b is skipped from the moment it is destroyed, and goes after rendering.
    std::vector<std::string> expected{"a.Update", "a.LateUpdate", "render", "b.OnDisable", "b.OnDestroy"};
    EXPECT_EQ(g_log, expected);
    EXPECT_FALSE(refB);
}

TEST_F(FrameOrder, DelayedDestroyWaitsOnTheGameClock) {
    auto* go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    // The default frame is 1/60 s, so 29 frames stop short of the limit and 31 (0.517 s) pass it.
    // Frame 30 would land right on 0.5 s, where rounding decides.
    Object::Destroy(go, 0.5f);
    Frames(29);  // 0.483 s
    EXPECT_TRUE(ref);
    Frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(FrameOrder, StartWaitsUntilTheBehaviourIsEnabled) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    EXPECT_TRUE(g_log.empty());  // inactive: no Awake yet
    Frames(2);
    // The hooks logged during those two frames even without an active behaviour. Clearing here
    // puts Start at index 2, behind Awake and OnEnable.
    g_log.clear();
    go->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    Frames(1, 0.001);
    EXPECT_EQ(r->updates, 1);
    EXPECT_EQ(g_log[2], "r.Start");
}

// Late is created first, so the expected log cannot come from creation order. The order applies
// within a phase: both Starts precede either Update.
TEST_F(FrameOrder, ExecutionOrderRunsLowerFirst) {
    struct Late : Recorder {
        int ExecutionOrder() const override { return 10; }
    };
    struct Early : Recorder {
        int ExecutionOrder() const override { return -10; }
    };
    GameObject::Create("l")->AddComponent<Late>()->label = "late";
    GameObject::Create("e")->AddComponent<Early>()->label = "early";
    g_log.clear();
    Frames(1, 0.001);
    EXPECT_EQ(g_log, (std::vector<std::string>{"early.Start", "late.Start", "early.Update", "late.Update",
                                               "early.LateUpdate", "late.LateUpdate", "render"}));
}

}  // namespace

namespace {

// A Start that destroys an object whose own Start is still to come must not reach it.
class Killer : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> victim;
    void Start() override { engine::Object::DestroyImmediate(victim.get()); }
};

// Killer starts while victim is still queued for its own Start. Destroying victim must take it out
// of that queue, so after two frames only the disabled sleeper is left in it.
TEST_F(FrameOrder, StartMayDestroyABehaviourStillWaitingForItsStart) {
    auto* killer = engine::GameObject::Create("killer")->AddComponent<Killer>();
    auto* victimGo = engine::GameObject::Create("victim");
    auto* victim = victimGo->AddComponent<Recorder>();
    victim->label = "victim";
    auto* sleeper = engine::GameObject::Create("sleeper")->AddComponent<Recorder>();
    sleeper->set_enabled(false);
    killer->victim = victimGo;
    g_log.clear();
    Frames(2, 0.001);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "victim.Start"), 0);
    EXPECT_EQ(engine::FrameRunner::pendingStartCount(), 1);  // the disabled one still waits
    sleeper->set_enabled(true);
    Frames(1, 0.001);
    EXPECT_EQ(sleeper->updates, 1);
}

}  // namespace
