// Sequences: where each kind of insertion puts its tween, loops of a whole sequence, and that a tween
// inside a sequence moves only with it.
#include <map>
#include <string>
#include <vector>

#include "TweenFixture.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"

using namespace engine;
using tween_test::TweenTest;

namespace {

// Builds sequences from tweens and callbacks that write the engine time of their start into a map
// shared through the fixture, then steps frames and compares times and values with the expected
// timeline. Positions are worked out while the sequence is being built, so the order of the
// insertion calls matters. The floats and the fixture are captured by reference and must outlive
// the frames that are stepped.
class SequenceTest : public TweenTest {
protected:
    std::map<std::string, float> startedAt;
    std::vector<std::string> order;
    // A 0..1 linear tween of `f` that notes when it started.
    Tween Timed(const std::string& name, float& f, float duration) {
        // The float is captured by reference, while the name is copied into the callback because
        // that runs long after this call has returned.
        return Tweens::To([&f] { return f; }, [&f](float x) { f = x; }, 1.0f, duration)
            .SetEase(Ease::Linear)
            .OnStart([this, name] {
                startedAt[name] = Time::time();
                order.push_back(name);
            });
    }
    TweenCallback Note(const std::string& name) {
        return [this, name] {
            startedAt[name] = Time::time();
            order.push_back(name);
        };
    }
};

TEST_F(SequenceTest, EachInsertionPutsItsItemWhereItSays) {
    float a = 0, b = 0, c = 0, d = 0;
    Sequence s = Tweens::CreateSequence();
    // Traced: a and b start at 0, the interval moves the end to 1.5, where the callback lands, c
    // sits at 0.25 and the early callback at 0.1. The two prepends then push all of these back by
    // 0.5 and 0.25, so a starts at 0.75 and c at 1.0.
    s.Append(Timed("a", a, 1.0f))
        .Join(Timed("b", b, 0.5f))
        .AppendInterval(0.5f)
        .AppendCallback(Note("end"))
        .Insert(0.25f, Timed("c", c, 0.25f))
        .InsertCallback(0.1f, Note("early"))
        .PrependInterval(0.5f)
        .Prepend(Timed("d", d, 0.25f));
    // 1.0 for a, 0.5 and 0.5 for the intervals and 0.25 for d. The joined and inserted items lie
    // inside that span and add nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 2.25f);
    Seconds(2.25);
    std::map<std::string, float> expected = {{"d", 0.0f},      {"a", 0.75f}, {"b", 0.75f},
                                             {"early", 0.85f}, {"c", 1.0f},  {"end", 2.25f}};
    // A start is noted in the frame that reaches it, hence the tolerance of one frame.
    for (const auto& [name, at] : expected)
        EXPECT_NEAR(startedAt[name], at, 1.0f / 60.0f + 1e-4f) << name;
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AppendedTweensChainFromWhereThePreviousOneEnded) {
    auto* go = GameObject::Create("box");
    Transform* t = go->transform();
    Sequence s = Tweens::CreateSequence();
    s.Append(Tweens::Move(t, Vector3(1, 0, 0), 0.5f).SetEase(Ease::Linear))
        .Append(Tweens::Move(t, Vector3(1, 2, 0), 0.5f).SetEase(Ease::Linear));
    // The second move is halfway here. It took its start when its turn came, at (1, 0, 0), so x
    // stays 1 and y is 1. A start read at creation would give x = 0.5.
    Seconds(0.75);
    EXPECT_EQ(t->position(), Vector3(1, 1, 0));
    Seconds(0.25);
    EXPECT_EQ(t->position(), Vector3(1, 2, 0));
}

TEST_F(SequenceTest, ATweenInsideASequenceMovesOnlyWithIt) {
    float v = 0;
    Tween inner = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Sequence s = Tweens::CreateSequence().Append(inner);
    s.Pause();
    Seconds(0.5);
    EXPECT_FLOAT_EQ(v, 0.0f);
    inner.Play();  // ignored: the sequence drives it
    Seconds(0.25);
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_TRUE(inner.IsInSequence());
    // At double speed 0.25 s of frames advance the sequence by 0.5 s, half of the inner tween.
    s.SetTimeScale(2).Play();
    Seconds(0.25);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    // Only the sequence is listed among the playing tweens; killing it kills what it holds.
    ASSERT_EQ(Tweens::PlayingTweens().size(), 1u);
    EXPECT_EQ(Tweens::PlayingTweens()[0], Tween(s));
    s.Kill();
    EXPECT_FALSE(inner.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, YoyoSequencePlaysBackwardsAndRestartPutsEveryTweenBackToItsStart) {
    float a = 0, b = 0;
    Sequence yoyo = Tweens::CreateSequence();
    yoyo.Append(Timed("a", a, 0.5f)).Append(Timed("b", b, 0.5f)).SetLoops(2, LoopType::Yoyo);
    Seconds(1.25);  // b back to 0.5, a still at its end
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    // 1.75 s in, the way back stands at 0.25 of the timeline: b is before its start and a is
    // halfway.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_FALSE(yoyo.IsActive());

    float c = 0, d = 0;
    int steps = 0;
    Sequence restart = Tweens::CreateSequence();
    restart.Append(Timed("c", c, 0.5f)).Append(Timed("d", d, 0.5f)).SetLoops(3).OnStepComplete([&] {
        ++steps;
    });
    // The second loop is 0.25 s old: c was put back to 0 and has run half again, and d was rewound
    // although its turn has not come yet.
    Seconds(1.25);
    EXPECT_EQ(steps, 1);
    EXPECT_NEAR(c, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(d, 0.0f);
    // Takes effect at once, without a frame, and the loop count begins anew: three more full loops
    // bring the steps from 1 to 4.
    restart.Restart();
    EXPECT_FLOAT_EQ(c, 0.0f);
    Seconds(3);
    EXPECT_EQ(steps, 4);
    EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_FLOAT_EQ(d, 1.0f);
}

TEST_F(SequenceTest, CallbacksAtTheStartFireOncePerLoopAndKillingTheSequenceFromOneIsSafe) {
    int atStart = 0;
    Sequence s = Tweens::CreateSequence();
    s.AppendCallback([&] { ++atStart; }).AppendInterval(0.5f).SetLoops(3);
    // The first loop passes here with a count of 1. The second raises it to 2 at 0.5 s and is
    // killed at 0.75 s, so the third never adds to it.
    s.InsertCallback(0.25f, [&] {
        if (atStart == 2) s.Kill();
    });
    Seconds(2);
    EXPECT_EQ(atStart, 2);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, TargetDestroyedInsideASequenceStopsThatTweenOnly) {
    auto* go = GameObject::Create("gone");
    float v = 0;
    Sequence s = Tweens::CreateSequence();
    s.Append(Tweens::Move(go->transform(), Vector3(5, 0, 0), 0.5f))
        .Join(Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetEase(Ease::Linear));
    // The move is half done when its object goes. The joined tween lasts 1 s and still sets the
    // sequence's length, so both end after the next 0.75 s.
    Seconds(0.25);
    Object::DestroyImmediate(go);
    Seconds(0.75);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ItemsCannotBeAddedOnceItStartedOrTwice) {
    float a = 0, b = 0;
    Tween ta = Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 0.5f);
    Sequence s1 = Tweens::CreateSequence().Append(ta);
    Sequence s2 = Tweens::CreateSequence().Append(ta);  // refused: already in s1
    EXPECT_FLOAT_EQ(s2.Duration(), 0.0f);
    // One frame is enough to start s1, and from then on its timeline is closed.
    Frames(1);
    s1.Append(Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 0.5f));  // refused: playing
    EXPECT_FLOAT_EQ(s1.Duration(), 0.5f);
    s1.Append(s1);
    EXPECT_FLOAT_EQ(s1.Duration(), 0.5f);
}

}  // namespace
