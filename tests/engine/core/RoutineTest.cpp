/*
 * Checks when coroutines start, resume and stop. Host offers small routines that write to its log
 * around their waits; a test starts one, runs frames, and reads from the log how far it got. A
 * routine belongs to the behaviour that started it, so stopping, deactivating or destroying that
 * owner ends it.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class Host : public Behaviour {
public:
    std::vector<std::string> log;
    Routine GameClock(float s) {
        co_await WaitForSeconds{s};
        log.push_back("game");
    }
    Routine RealClock(float s) {
        co_await WaitForSecondsRealtime{s};
        log.push_back("real");
    }
    // Logs a tick before each wait, so n = 2 gives one tick at the start, one in the first frame,
    // and "done" in the second. This is a routine of Host; the bare Frames calls in the tests run
    // the engine.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("tick");
            co_await NextFrame{};
        }
        log.push_back("done");
    }
    Routine Outer() {
        log.push_back("outer-begin");
        // Outer stays suspended until Inner has finished, then goes on in the same frame, without
        // a further frame of delay.
        co_await Inner();
        log.push_back("outer-end");
    }
    Routine Inner() {
        co_await NextFrame{};
        log.push_back("inner");
    }
    Routine Forever() {
        while (true) {
            log.push_back("loop");
            co_await NextFrame{};
        }
    }
    Routine FixedWait() {
        co_await WaitForFixedUpdate{};
        log.push_back("fixed");
    }
    Routine StopSelf() {
        log.push_back("before");
        // Called while this very routine is running. It still reaches the next wait, but is never
        // resumed from there, so "after" stays out of the log.
        StopAllCoroutines();
        co_await NextFrame{};
        log.push_back("after");
    }
};

class RoutineTest : public testing_support::EngineTest {
protected:
    Host* host = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
};

// A frame of 1/8 s is exact in binary, so eight of them add up to 1 s without rounding. At scale
// 0.5 the game clock gains 1/16 s per frame and needs 16, while the real clock still needs 8.
TEST_F(RoutineTest, WaitsOnBothClocksAtTimeScaleOneAndZero) {
    struct Case {
        float timeScale;
        int gameFrames;  // frames of 1/8 s until a 1 s game-clock wait ends (-1: never)
        int realFrames;  // the same for the real-time wait
    } cases[] = {{1.0f, 8, 8}, {0.5f, 16, 8}, {0.0f, -1, 8}};
    for (const auto& c : cases) {
        testing_support::ResetEngine();
        // The host made by SetUp predates the reset, so each case needs a new one before it starts
        // routines.
        host = GameObject::Create("host")->AddComponent<Host>();
        Time::set_timeScale(c.timeScale);
        host->StartCoroutine(host->GameClock(1.0f));
        host->StartCoroutine(host->RealClock(1.0f));
        int game = -1, real = -1;
        // Forty frames reach well past the longest finite wait of 16, so a result still at -1
        // counts as never.
        for (int f = 1; f <= 40; ++f) {
            Frames(1, 0.125);
            auto has = [&](const char* e) {
                return std::find(host->log.begin(), host->log.end(), e) != host->log.end();
            };
            // The entry stays in the log, so the test for a negative value keeps the first frame
            // in which it was seen.
            if (game < 0 && has("game")) game = f;
            if (real < 0 && has("real")) real = f;
        }
        EXPECT_EQ(game, c.gameFrames) << "scale " << c.timeScale;
        EXPECT_EQ(real, c.realFrames) << "scale " << c.timeScale;
    }
}

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceThenOncePerFrame) {
    host->StartCoroutine(host->Frames(2));
    EXPECT_EQ(host->log, (std::vector<std::string>{"tick"}));
    Frames(1);
    EXPECT_EQ(host->log.size(), 2u);
    Frames(1);
    EXPECT_EQ(host->log.back(), "done");
}

TEST_F(RoutineTest, NestedRoutineIsAwaited) {
    host->StartCoroutine(host->Outer());
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-begin"}));
    Frames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer-begin", "inner", "outer-end"}));
}

TEST_F(RoutineTest, StopsOneByOneAllAtOnceAndWithTheOwner) {
    RoutineId a = host->StartCoroutine(host->Forever());
    host->StartCoroutine(host->Forever());
    Frames(1);
    // Two entries come from starting the routines and two from the frame. With one routine
    // stopped, the next frame adds one more, making 5.
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "loop"), 4);
    host->StopCoroutine(a);
    EXPECT_FALSE(Routines::IsRunning(a));
    Frames(1);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "loop"), 5);
    host->StopAllCoroutines();
    Frames(1);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "loop"), 5);

    host->StartCoroutine(host->Forever());
    host->gameObject()->SetActive(false);  // deactivating the owner ends its routines
    EXPECT_EQ(Routines::Count(), 0);
    host->gameObject()->SetActive(true);
    // Reactivating the owner does not bring back the routine that ended, so a new one is started
    // for the destroy check.
    host->StartCoroutine(host->Forever());
    Object::DestroyImmediate(host->gameObject());
    EXPECT_EQ(Routines::Count(), 0);
    Frames(2);  // nothing touches the dead owner
}

TEST_F(RoutineTest, StoppingItselfFromInsideIsSafe) {
    host->StartCoroutine(host->StopSelf());
    Frames(2);
    EXPECT_EQ(host->log, (std::vector<std::string>{"before"}));
}

TEST_F(RoutineTest, FixedWaitResumesAfterThePhysicsStep) {
    host->StartCoroutine(host->FixedWait());
    // Half a step's worth of time; the second frame brings the accumulator to 0.02 s, and the wait
    // ends there.
    Frames(1, 0.01);  // no fixed step yet
    EXPECT_TRUE(host->log.empty());
    Frames(1, 0.01);
    EXPECT_EQ(host->log, (std::vector<std::string>{"fixed"}));
}

TEST_F(RoutineTest, WaitUntilChecksEveryFrame) {
    bool flag = false;
    // The captures live in the lambda object, not in the coroutine, so the lambda needs a name and
    // must outlive the routine. Calling a temporary lambda would leave them dangling at the first
    // resume.
    auto r = [&]() -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        host->log.push_back("until");
    };
    host->StartCoroutine(r());
    Frames(3);
    EXPECT_TRUE(host->log.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"until"}));
}

}  // namespace
