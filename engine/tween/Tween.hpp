#pragma once
// Handles to tweens and sequences. The tween library owns every tween (pooled, see Tweens); a handle is an
// id that reads as inactive once its tween is killed or finished, so keeping one across frames is safe
// and a default-constructed handle is simply inactive. Every call on an inactive handle does nothing.
//
// Settings are chained right after creation, before the tween first updates:
//     Tween t = Tweens::To(getter, setter, 1.0f, 0.3f).SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo)
//                   .OnComplete([] { ... });
// Times are seconds. Callbacks run on the main thread inside the frame phase the tween updates in (or
// inside the control call that caused them, such as Complete); a callback may kill any tween,
// its own included.
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/math/Vector4.hpp"
#include "engine/tween/Ease.hpp"

namespace engine {

class AnimationCurve;
class Object;

using TweenCallback = std::function<void()>;

// How a loop follows the one before: from the start again, back and forth, or continuing from where
// the last one ended (a value tween adds its change once more per loop).
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };
// The frame phase a tween advances in: after Update, after LateUpdate, or in every fixed step.
enum class UpdateType : uint8_t { Normal, Late, Fixed };
// Rotation tweens: Fast takes the shortest way to the end rotation; FastBeyond360 turns through the
// Euler angles as given (720 on z is two full turns); WorldAxisAdd and LocalAxisAdd add the given Euler
// angles to the start rotation about world or local axes (the end value is a change, never absolute).
enum class RotateMode : uint8_t { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };

namespace detail {
struct TweenValue {
    float v[4] = {0, 0, 0, 0};
};
inline TweenValue Pack(float f) {
    return {{f, 0, 0, 0}};
}
inline TweenValue Pack(Vector2 a) {
    return {{a.x, a.y, 0, 0}};
}
inline TweenValue Pack(Vector3 a) {
    return {{a.x, a.y, a.z, 0}};
}
inline TweenValue Pack(Vector4 a) {
    return {{a.x, a.y, a.z, a.w}};
}
inline TweenValue Pack(Color c) {
    return {{c.r, c.g, c.b, c.a}};
}
inline TweenValue Pack(Quaternion q) {
    return {{q.x, q.y, q.z, q.w}};
}
template <class T>
T Unpack(const TweenValue& p);
template <>
inline float Unpack<float>(const TweenValue& p) {
    return p.v[0];
}
template <>
inline Vector2 Unpack<Vector2>(const TweenValue& p) {
    return {p.v[0], p.v[1]};
}
template <>
inline Vector3 Unpack<Vector3>(const TweenValue& p) {
    return {p.v[0], p.v[1], p.v[2]};
}
template <>
inline Vector4 Unpack<Vector4>(const TweenValue& p) {
    return {p.v[0], p.v[1], p.v[2], p.v[3]};
}
template <>
inline Color Unpack<Color>(const TweenValue& p) {
    return {p.v[0], p.v[1], p.v[2], p.v[3]};
}
template <>
inline Quaternion Unpack<Quaternion>(const TweenValue& p) {
    return {p.v[0], p.v[1], p.v[2], p.v[3]};
}
template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
    std::is_same_v<T, Vector4> || std::is_same_v<T, Color> || std::is_same_v<T, Quaternion>;
}  // namespace detail

// What every handle can tell and do. Controls on a tween placed in a sequence are ignored (with a log
// line): the sequence drives it.
class TweenBase {
public:
    // Alive: not killed and not finished (a finished tween with SetAutoKill(false) stays alive).
    bool IsActive() const;
    // Alive, not paused and not complete. Tweens waiting out their delay count as playing.
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsInSequence() const;
    // Seconds played since the delay ended, within the current loop or over all loops.
    float Elapsed(bool includeLoops = true) const;
    // One loop, or all of them (infinity for endless loops). A speed-based tween knows its duration
    // once it has started.
    float Duration(bool includeLoops = true) const;
    float Delay() const;
    int Loops() const;
    int CompletedLoops() const;
    float timeScale() const;

    void Pause() const;
    void Play() const;
    void TogglePause() const;
    // Back to the start value (and the start of its delay, unless told otherwise), playing.
    void Restart(bool includeDelay = true) const;
    // Jumps to the end at once: the end value is applied and OnComplete runs (then the tween is killed
    // unless auto-kill is off). An endless tween completes at the end of its current loop.
    void Complete() const;
    // Stops the tween where it is; OnKill runs. With complete, it first jumps to the end as Complete.
    void Kill(bool complete = false) const;
    // Puts the tween at `position` seconds (over all loops, after the delay) without callbacks.
    void Goto(float position, bool andPlay = false) const;

    uint64_t id() const { return id_; }
    bool operator==(const TweenBase& o) const { return id_ == o.id_; }

protected:
    TweenBase() = default;
    explicit TweenBase(uint64_t id) : id_(id) {}
    void DoSetEase(Ease ease, float overshootOrAmplitude, float period, bool paramsGiven) const;
    void DoSetEaseCurve(const AnimationCurve& curve) const;
    void DoSetDelay(float seconds) const;
    void DoSetLoops(int loops, int loopType) const;
    void DoSetCallback(int which, TweenCallback fn) const;
    void DoSetUpdate(UpdateType type, bool ignoreTimeScale) const;
    void DoSetIgnoreTimeScale(bool ignoreTimeScale) const;
    void DoSetTimeScale(float scale) const;
    void DoSetTarget(const Object* target) const;
    void DoFrom(bool relative) const;
    void DoFromValue(const detail::TweenValue& value, bool isRotation) const;
    void DoSetRelative(bool relative) const;
    void DoSetSpeedBased(bool speedBased) const;
    void DoSetAutoKill(bool autoKill) const;

    uint64_t id_ = 0;
};

// The chainable settings, returning the handle's own type so a Sequence keeps its Append after them.
template <class Self>
class TweenSettings : public TweenBase {
public:
    // Ease of this tween (Tweens::defaultEase when never set; sequences and delayed calls run linear).
    Self& SetEase(Ease ease) { return DoSetEase(ease, 0, 0, false), self(); }
    // overshootOrAmplitude: Back's overshoot or Elastic's amplitude; period: Elastic's period.
    Self& SetEase(Ease ease, float overshootOrAmplitude, float period = Easing::kDefaultPeriod) {
        return DoSetEase(ease, overshootOrAmplitude, period, true), self();
    }
    // The curve's value over its key range is the eased progress (not clamped: a curve from 0 back to 0
    // gives a jolt that returns to the start value). The curve is copied.
    Self& SetEase(const AnimationCurve& curve) { return DoSetEaseCurve(curve), self(); }
    // Seconds before the first loop starts (once, not per loop).
    Self& SetDelay(float seconds) { return DoSetDelay(seconds), self(); }
    // loops: total number of plays (1 = once), -1 endless. Without a type, Tweens::defaultLoopType.
    Self& SetLoops(int loops) { return DoSetLoops(loops, -1), self(); }
    Self& SetLoops(int loops, LoopType type) { return DoSetLoops(loops, static_cast<int>(type)), self(); }
    // Once, when the delay is over and the tween reads its start value.
    Self& OnStart(TweenCallback fn) { return DoSetCallback(0, std::move(fn)), self(); }
    // After every step that changed the value.
    Self& OnUpdate(TweenCallback fn) { return DoSetCallback(1, std::move(fn)), self(); }
    // At the end of every loop.
    Self& OnStepComplete(TweenCallback fn) { return DoSetCallback(2, std::move(fn)), self(); }
    // When the last loop ends (or Complete is called).
    Self& OnComplete(TweenCallback fn) { return DoSetCallback(3, std::move(fn)), self(); }
    // When the tween is killed, by Kill or by finishing. Not when its target was destroyed: then the
    // tween stops without any callback.
    Self& OnKill(TweenCallback fn) { return DoSetCallback(4, std::move(fn)), self(); }
    // The phase it advances in, and whether it runs on the unscaled clock (it then plays at time scale 0).
    Self& SetUpdate(UpdateType type, bool ignoreTimeScale = false) {
        return DoSetUpdate(type, ignoreTimeScale), self();
    }
    Self& SetUpdate(bool ignoreTimeScale) { return DoSetIgnoreTimeScale(ignoreTimeScale), self(); }
    // This tween's own speed factor on top of its clock: 0 freezes it, on either clock.
    Self& SetTimeScale(float scale) { return DoSetTimeScale(scale), self(); }
    // The object it belongs to: Tweens::Kill(target) finds it, and once the object is destroyed the
    // tween stops quietly (no further setter call, no callback). Pass the component whose state the
    // callbacks touch.
    Self& SetTarget(const Object* target) { return DoSetTarget(target), self(); }
    // Plays from the given end value to the current one: the end value is applied at once. With
    // relative, from current + end value. Call it last among the value settings.
    Self& From(bool relative = false) { return DoFrom(relative), self(); }
    // Plays from `value` to the end value; `value` is applied at once.
    template <class T>
    Self& FromValue(T value) {
        static_assert(detail::kTweenable<T>, "tweens animate float, Vector2/3/4, Color or Quaternion");
        return DoFromValue(detail::Pack(value), std::is_same_v<T, Quaternion>), self();
    }
    // The end value is an offset from the start value.
    Self& SetRelative(bool relative = true) { return DoSetRelative(relative), self(); }
    // The duration given at creation is a speed (units, or degrees, per second) instead.
    // Ignored inside sequences, which need their durations up front.
    Self& SetSpeedBased(bool speedBased = true) { return DoSetSpeedBased(speedBased), self(); }
    // With false, a finished tween stays alive (complete, at its end value) and can be restarted.
    Self& SetAutoKill(bool autoKill) { return DoSetAutoKill(autoKill), self(); }

protected:
    using TweenBase::TweenBase;
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenSettings<Tween> {
public:
    Tween() = default;
    explicit Tween(uint64_t id) : TweenSettings(id) {}
};

// A timeline of tweens and callbacks, played as one tween (its own delay, loops, ease, time scale and
// callbacks). A tween placed in a sequence is driven by it, not separately; configure it before
// placing it (its delay and loops decide the room it takes; endless loops count as one).
// A Restart loop puts every tween of the sequence back to its start value before playing again.
class Sequence : public TweenSettings<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(uint64_t id) : TweenSettings(id) {}
    operator Tween() const { return Tween(id_); }

    // At the end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the start of the last tween or callback added.
    Sequence& Join(const Tween& tween);
    // At the start, moving everything else later by its length.
    Sequence& Prepend(const Tween& tween);
    // At `position` seconds; the sequence grows if it ends later.
    Sequence& Insert(float position, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback fn);
    Sequence& PrependCallback(TweenCallback fn);
    Sequence& InsertCallback(float position, TweenCallback fn);
};

}  // namespace engine
