// Control of tweens: kill, complete, restart, pause, handles that outlive their tween, destroyed
// targets and the pool's capacity.
#include <string>
#include <vector>

#include "TweenFixture.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

using namespace engine;
using tween_test::TweenTest;

namespace {

using TweenControl = TweenTest;

// Steers tweens through their handles, from outside and from within their own callbacks, and
// checks values, callback counts and the number of active tweens afterwards. The helper makes a
// linear float tween, so the expected value is the share of the duration that has passed. Floats
// and counters are captured by reference and must outlive the tween. Several checks come right
// after a call with no frame between, which pins down what takes effect at once.
Tween FloatTween(float& f, float end, float duration) {
    return Tweens::To([&f] { return f; }, [&f](float x) { f = x; }, end, duration).SetEase(Ease::Linear);
}

// A tween kills itself from each of its callbacks; nothing of it may run afterwards.
struct SelfKillCase {
    const char* name;
    int which;  // 0 OnStart, 1 OnUpdate, 2 OnStepComplete, 3 OnComplete
};

// Joins the fixture, which resets engine and tweens around each test, with the parameter that
// picks the callback.
class KillFromCallback : public TweenControl, public ::testing::WithParamInterface<SelfKillCase> {};

TEST_P(KillFromCallback, IsSafeAndEndsTheTween) {
    float v = 0;
    int kills = 0, setsAfterKill = 0;
    bool killed = false;
    // Two loops of 0.25 s let the step callback fire before the tween is complete. With auto-kill
    // off, a finished tween would stay active, so its end below can come from the callback's kill
    // alone.
    Tween t = Tweens::To([&] { return v; },
                         [&](float x) {
                             v = x;
                             if (killed) ++setsAfterKill;
                         },
                         1.0f, 0.25f)
                  .SetLoops(2)
                  .SetAutoKill(false)
                  .OnKill([&] { ++kills; });
    auto killSelf = [&] {
        if (killed) return;
        // Set before the kill, so a value written during the kill is counted as well, and a
        // callback run again by it returns at once.
        killed = true;
        t.Kill();
        EXPECT_FALSE(t.IsActive());
    };
    switch (GetParam().which) {
        case 0:
            t.OnStart(killSelf);
            break;
        case 1:
            t.OnUpdate(killSelf);
            break;
        case 2:
            t.OnStepComplete(killSelf);
            break;
        case 3:
            t.OnComplete(killSelf);
            break;
    }
    Seconds(1);
    EXPECT_TRUE(killed);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(setsAfterKill, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, KillFromCallback,
                         ::testing::Values(SelfKillCase{"OnStart", 0}, SelfKillCase{"OnUpdate", 1},
                                           SelfKillCase{"OnStepComplete", 2}, SelfKillCase{"OnComplete", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenControl, ACallbackCanKillOtherTweensAndEverythingAndStartNewOnes) {
    float a = 0, b = 0, c = 0;
    Tween tb = FloatTween(b, 1, 1);
    Tween tc;
    // The tween kills itself along with the others, so this runs once. If it lived on, it would
    // kill and restart c in each frame and c would not reach its end.
    FloatTween(a, 1, 1).OnUpdate([&] {
        tb.Kill();
        Tweens::KillAll();
        tc = FloatTween(c, 1, 0.5f);
    });
    Frames(1);
    EXPECT_FALSE(tb.IsActive());
    EXPECT_TRUE(tc.IsActive());
    // Whether b moved in this first frame depends on the order of the tweens, so its value is
    // taken here instead of being assumed.
    float bAfterKill = b;
    Seconds(0.5);
    EXPECT_FLOAT_EQ(b, bAfterKill);
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenControl, CompleteJumpsToTheEndAndRunsTheCallbackOnce) {
    float v = 0;
    int completes = 0;
    Tween t = FloatTween(v, 0.3f, 1).OnComplete([&] { ++completes; });
    Seconds(0.5);
    // Applies the end value and runs the callback inside the call, without waiting for a frame.
    t.Complete();
    EXPECT_FLOAT_EQ(v, 0.3f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    t.Complete();  // harmless on a finished tween, as on a default handle
    Tween().Complete();
    EXPECT_EQ(completes, 1);

    // An endless tween completes at the end of the loop it is in.
    float e = 0;
    Tween endless = FloatTween(e, 1, 1).SetLoops(-1, LoopType::Yoyo);
    // Half of the second loop, on the way back from 1, so the end of this loop is 0.
    Seconds(1.5);
    endless.Complete();
    EXPECT_FLOAT_EQ(e, 0.0f);
    EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenControl, KillWithCompleteAndByTargetAndAll) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    float fa = 0, fb = 0, loose = 0;
    int kills = 0;
    FloatTween(fa, 5, 1).SetTarget(a).OnKill([&] { ++kills; });
    Tweens::Move(a->transform(), Vector3(1, 2, 3), 1).SetEase(Ease::Linear);
    FloatTween(fb, 5, 1).SetTarget(b);
    FloatTween(loose, 5, 1);
    Seconds(0.2);
    EXPECT_TRUE(Tweens::IsTweening(a->transform()));
    // The object and its transform are separate targets: this finds the float tween and leaves the
    // move alone, which is why the next kill still returns 1.
    EXPECT_EQ(Tweens::Kill(a, true), 1);
    EXPECT_FLOAT_EQ(fa, 5.0f);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(Tweens::Kill(a->transform()), 1);
    EXPECT_FALSE(Tweens::IsTweening(a->transform()));
    // 0.2 s of a 1 s linear move, a fifth of the way.
    EXPECT_EQ(a->transform()->position(), Vector3(0.2f, 0.4f, 0.6f));  // stopped where it was
    // The two left are the tween that targets b and the one without a target.
    EXPECT_EQ(Tweens::KillAll(), 2);
    float fbAtKill = fb;
    Seconds(0.2);
    EXPECT_FLOAT_EQ(fb, fbAtKill);
    EXPECT_EQ(Tweens::KillAll(), 0);  // nothing left: harmless
}

TEST_F(TweenControl, PauseRestartAndGoto) {
    float v = 0;
    Tween t = FloatTween(v, 1, 1).SetAutoKill(false).SetDelay(0.5f);
    // The delay takes the first 0.5 s, which leaves 0.25 s of movement. The paused 0.5 s below add
    // nothing, and another 0.75 s finish it.
    Seconds(0.75);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Seconds(0.5);
    EXPECT_NEAR(v, 0.25f, 1e-4f);
    t.Play();
    Seconds(0.75);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(t.IsActive());  // kept: auto-kill is off
    // Puts the start value back at once, yet waits through the delay again before moving.
    t.Restart();
    EXPECT_FLOAT_EQ(v, 0.0f);
    Seconds(0.5);  // the delay again
    EXPECT_NEAR(v, 0.0f, 1e-5f);
    Seconds(0.5);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    // The position does not count the delay: 0.9 is nine tenths of the 1 s duration, and the
    // elapsed time reports the same number.
    t.Goto(0.9f);
    EXPECT_NEAR(v, 0.9f, 1e-5f);
    EXPECT_NEAR(t.Elapsed(), 0.9f, 1e-5f);
}

TEST_F(TweenControl, HandlesOfFinishedTweensStayInactiveWhenTheirSlotIsReused) {
    float a = 0, b = 0;
    Tween old = FloatTween(a, 1, 0.1f);
    Seconds(0.2);
    ASSERT_FALSE(old.IsActive());
    Tween fresh = FloatTween(b, 1, 1);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(old.IsActive());
    // Calls through the old handle must do nothing, even when its slot now belongs to the fresh
    // tween.
    old.Kill();
    old.SetEase(Ease::InBack);
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenControl, ADestroyedTargetStopsItsTweensWithoutAnyCallback) {
    auto* go = GameObject::Create("mover");
    auto* other = GameObject::Create("other");
    int calls = 0;
    float field = 0;
    Tween move = Tweens::Move(go->transform(), Vector3(10, 0, 0), 1)
                     .OnUpdate([&] { ++calls; })
                     .OnComplete([&] { ++calls; })
                     .OnKill([&] { ++calls; });
    // A field of a component, with the component as the target: the setter captures a raw pointer.
    auto* t = other->transform();
    Tweens::To(
        t, [t] { return t->localScale().x; }, [t](float x) { t->set_localScale(Vector3(x, x, x)); }, 3.0f, 1);
    FloatTween(field, 1, 1).SetTarget(other).OnUpdate([&] { ++calls; });
    Seconds(0.25);
    // Counts from here on, so that the updates before the destruction do not hide a callback that
    // runs after it.
    calls = 0;
    Object::DestroyImmediate(go);
    Object::Destroy(other);  // at the end of this frame
    // The move gets no further update, as its object is already gone. The deferred destroy leaves
    // the field tween one more frame. A total of 1 also shows that the kill callback did not run.
    Seconds(0.5);
    EXPECT_EQ(calls, 1);  // the last update of the field tween, in the frame its target was still alive
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenControl, PoolGrowsPastItsCapacityAndSaysSo) {
    Tweens::SetCapacity(2, 1);
    EXPECT_EQ(Tweens::tweenCapacity(), 2);
    float v[3] = {0, 0, 0}, nested = 0;
    for (float& f : v)
        FloatTween(f, 1, 0.5f);
    // The third tween finds the two places taken, and the capacity doubles from 2 to 4.
    EXPECT_NE(Log::LastLine().find("growing to 4"), std::string::npos);
    EXPECT_EQ(Tweens::tweenCapacity(), 4);
    // This is the fourth tween and still fits. The second sequence exceeds its own capacity of 1,
    // which grows to 2 apart from that of the tweens.
    Tweens::CreateSequence().Append(FloatTween(nested, 2, 0.1f));
    Tweens::CreateSequence();
    EXPECT_EQ(Tweens::ActiveSequenceCount(), 2);
    EXPECT_EQ(Tweens::sequenceCapacity(), 2);
    // Three loose tweens and the nested one. Sequences have their own count.
    EXPECT_EQ(Tweens::ActiveCount(), 4);
    Seconds(0.5);
    for (float f : v)
        EXPECT_FLOAT_EQ(f, 1.0f);
    EXPECT_FLOAT_EQ(nested, 2.0f);
}

TEST_F(TweenControl, FromAppliesTheStartValueAtOnce) {
    float v = 5;
    // Start and end change places: the value jumps to 1 and runs back to the 5 it had.
    FloatTween(v, 1, 1).From();
    EXPECT_FLOAT_EQ(v, 1.0f);
    Seconds(1);
    EXPECT_FLOAT_EQ(v, 5.0f);

    float r = 5;
    // The given value is now an offset: the start is 5 + 1 = 6, and the tween runs back to 5.
    FloatTween(r, 1, 1).From(true);
    EXPECT_FLOAT_EQ(r, 6.0f);
    Seconds(1);
    EXPECT_FLOAT_EQ(r, 5.0f);

    float alpha = 0.4f;
    FloatTween(alpha, 1, 0.5f).FromValue(0.0f);
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    // Half of the way from 0 to 1. Had the old value of 0.4 been the start, this would be 0.7.
    Seconds(0.25);
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);
}

TEST_F(TweenControl, RelativeAndSpeedBased) {
    Vector2 p(1, 1);
    Tween t = Tweens::To([&] { return p; }, [&](Vector2 x) { p = x; }, Vector2(3, 4), 2.5f)
                  .SetEase(Ease::Linear)
                  .SetRelative()
                  .SetSpeedBased();  // 5 units at 2.5 per second
    // The tween has to start before its duration is worked out from the distance: (3, 4) is 5
    // units long, and 5 / 2.5 gives 2 s.
    Frames(1);
    EXPECT_FLOAT_EQ(t.Duration(), 2.0f);
    Seconds(2);
    // The start of (1, 1) plus the relative (3, 4).
    EXPECT_EQ(p, Vector2(4, 5));
}

TEST_F(TweenControl, EveryValueTypeInterpolates) {
    Vector3 v3;
    Vector4 v4;
    Color c = Color::black();
    Quaternion q = Quaternion::identity();
    Tweens::To([&] { return v3; }, [&](Vector3 x) { v3 = x; }, Vector3(2, 4, 6), 1).SetEase(Ease::Linear);
    Tweens::To([&] { return v4; }, [&](Vector4 x) { v4 = x; }, Vector4(2, 4, 6, 8), 1).SetEase(Ease::Linear);
    // Alpha runs down from 1 to 0 while the other channels run up, so half time gives 0.5 in all
    // four.
    Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color(1, 1, 1, 0), 1).SetEase(Ease::Linear);
    Tweens::To([&] { return q; }, [&](Quaternion x) { q = x; }, Quaternion::Euler(0, 90, 0), 1)
        .SetEase(Ease::Linear);
    Seconds(0.5);
    EXPECT_EQ(v3, Vector3(1, 2, 3));
    EXPECT_EQ(v4, Vector4(1, 2, 3, 4));
    EXPECT_EQ(c, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(0, 45, 0)), 0.01f);
}

}  // namespace
