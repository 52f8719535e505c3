/*
 * Creates tweens and acts on those already alive. Each factory takes a record from the TweenRunner
 * pool, fills in checked parameters plus getter and setter callables, and hands back a light
 * handle built from the record's id. The transform shortcuts turn a property into such callables
 * and pass the transform along as owner. Calls that act on many tweens share one walk over the
 * runner's active lists, giving it a function that acts on a tween and reports whether it counts.
 * Stepping the values is left to TweenRunner, and the defaults live in static fields that Init
 * overwrites.
 */
#include "engine/tween/Tweens.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Statics.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/tween/TweenRunner.hpp"

namespace engine {

using detail::Pack;
using detail::TweenData;
using detail::TweenKind;
using detail::TweenRunner;
using detail::TweenValue;
using detail::Unpack;

namespace {

// The capacities that Reset goes back to.
constexpr int kInitialTweens = 200;
constexpr int kInitialSequences = 50;

// Gives a duration that is finite and not below zero: -2 becomes 0 and 1.5 stays 1.5. The
// finiteness test is needed because max alone would let positive infinity through.
float NonNegative(float seconds) {
    return std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

// The top-level tweens (not those inside sequences), for the calls that act on many. The list may grow
// while a callback runs; tweens created meanwhile are left alone.
template <class F>
int ForEachTopLevel(F&& f) {
    TweenRunner& r = TweenRunner::Get();
    // Lives until the function returns, so it spans every call of f and whatever callbacks f sets
    // off.
    TweenRunner::Busy busy;
    int count = 0;
    for (auto& list : r.active) {
        // The length is read once, before any call of f. If a list holds 3 entries and a callback
        // appends 2, the walk still ends after the third.
        const size_t n = list.size();
        // Indexes rather than iterators, because a list that grows during f could invalidate
        // iterators.
        for (size_t i = 0; i < n; ++i) {
            TweenData& t = *r.slots[list[i]];
            // An entry can refer to a released or killed tween, for instance one that an earlier
            // callback in this walk killed; skipping it keeps it from being acted on or counted.
            if (!t.inUse || t.killed || t.inSequence) continue;
            // The result of f only feeds the count; returning false does not stop the walk.
            if (f(t)) count++;
        }
    }
    return count;
}

// A null target matches nothing, so Kill(nullptr) affects 0 tweens instead of every tween without
// a target. The pointer is only compared, not dereferenced.
bool HasTarget(const TweenData& t, const Object* target) {
    return target && t.targetHandle && t.targetHandle->ptr == target;
}

}  // namespace

namespace detail {

// The flag picks the kind and has to agree with what the caller packed into end. No start value is
// set here; it comes from the getter later.
Tween MakeValueTween(bool quaternion, const TweenValue& end, float duration, Getter get, Setter set,
                     const Object* owner) {
    TweenData* t = TweenRunner::Get().Create(quaternion ? TweenKind::Quaternion : TweenKind::Value, owner);
    t->end = end;
    t->duration = NonNegative(duration);
    t->get = std::move(get);
    t->set = std::move(set);
    return Tween(t->id());
}

// The end is packed as Euler angles while the rotation shortcuts' getter and setter carry
// quaternions, so end and current value are not in the same form. Keep both in mind when changing
// the Rotation kind.
Tween MakeRotateTween(Vector3 endEuler, float duration, RotateMode mode, Getter get, Setter set,
                      const Object* owner) {
    TweenData* t = TweenRunner::Get().Create(TweenKind::Rotation, owner);
    t->end = Pack(endEuler);
    t->rotateMode = mode;
    t->duration = NonNegative(duration);
    t->get = std::move(get);
    t->set = std::move(set);
    return Tween(t->id());
}

Tween MakePunchTween(Vector3 punch, float duration, int vibrato, float elasticity, Getter get, Setter set,
                     const Object* owner) {
    TweenData* t = TweenRunner::Get().Create(TweenKind::Punch, owner);
    t->punch = punch;
    t->duration = NonNegative(duration);
    // Zero or negative counts become 1, so the swing rate is never zero.
    t->vibrato = std::max(1, vibrato);
    t->elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    t->get = std::move(get);
    t->set = std::move(set);
    return Tween(t->id());
}

Tween MakeShakeTween(float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                     Getter get, Setter set, const Object* owner) {
    TweenData* t = TweenRunner::Get().Create(TweenKind::Shake, owner);
    // Shakes keep their per-axis strength in the same field that punches use for their offset; the
    // tween's kind tells which meaning applies.
    t->punch = strength;
    t->duration = NonNegative(duration);
    t->vibrato = std::max(1, vibrato);
    // Degrees: 270 becomes 180 and -10 becomes 0. A turn of 180 either way already reaches every
    // direction.
    t->randomness = std::clamp(randomness, 0.0f, 180.0f);
    t->fadeOut = fadeOut;
    t->get = std::move(get);
    t->set = std::move(set);
    return Tween(t->id());
}

Tween MakePathTween(const std::vector<Vector3>& waypoints, float duration, PathType type, int subdivisions,
                    Getter get, Setter set, PathOrientation orientation,
                    std::function<void(Quaternion)> orient, const Object* owner) {
    TweenData* t = TweenRunner::Get().Create(TweenKind::Path, owner);
    // The waypoints are copied, so the caller's vector may change or go away afterwards. The
    // starting position is not among them; it comes from the getter.
    t->points.assign(waypoints.begin(), waypoints.end());
    t->duration = NonNegative(duration);
    t->pathType = type;
    // At least one sample per segment, even when 0 or less is asked for.
    t->subdivisions = std::max(1, subdivisions);
    t->orientation = orientation;
    t->orient = std::move(orient);
    t->get = std::move(get);
    t->set = std::move(set);
    return Tween(t->id());
}

}  // namespace detail

void Tweens::Init(const Options& options) {
    // Unset is not accepted as the default ease and turns into OutQuad; the other options are
    // taken as given.
    defaultEase = options.ease == Ease::Unset ? Ease::OutQuad : options.ease;
    defaultLoopType = options.loopType;
    defaultAutoKill = options.autoKill;
    defaultIgnoreTimeScale = options.ignoreTimeScale;
    defaultUpdateType = options.updateType;
    TweenRunner::Get().EnsureHooks();
}

void Tweens::SetCapacity(int tweens, int sequences) {
    TweenRunner::Get().EnsureHooks();
    TweenRunner::Get().SetCapacity(tweens, sequences);
}

int Tweens::tweenCapacity() {
    return TweenRunner::Get().tweenCapacity;
}
int Tweens::sequenceCapacity() {
    return TweenRunner::Get().sequenceCapacity;
}
int Tweens::ActiveCount() {
    return TweenRunner::Get().activeTweens;
}
int Tweens::ActiveSequenceCount() {
    return TweenRunner::Get().activeSequences;
}

// Collects handles through the shared walk and ignores its count. The result is a snapshot: later
// kills or pauses do not change it.
std::vector<Tween> Tweens::PlayingTweens() {
    std::vector<Tween> out;
    ForEachTopLevel([&](TweenData& t) {
        if (t.paused || t.complete) return false;
        out.push_back(Tween(t.id()));
        return true;
    });
    return out;
}

int Tweens::KillAll(bool complete) {
    TweenRunner& r = TweenRunner::Get();
    return ForEachTopLevel([&](TweenData& t) {
        // Completing comes before killing; the other way round would complete a tween already
        // marked as killed.
        if (complete) r.Complete(t);
        r.Kill(t, true);
        return true;
    });
}

// Reaches only top-level tweens whose own target matches. A tween inside a sequence is not killed
// through its target.
int Tweens::Kill(const Object* target, bool complete) {
    TweenRunner& r = TweenRunner::Get();
    return ForEachTopLevel([&](TweenData& t) {
        if (!HasTarget(t, target)) return false;
        if (complete) r.Complete(t);
        r.Kill(t, true);
        return true;
    });
}

int Tweens::Complete(const Object* target) {
    TweenRunner& r = TweenRunner::Get();
    return ForEachTopLevel([&](TweenData& t) {
        // Tweens already complete are neither completed again nor counted.
        if (!HasTarget(t, target) || t.complete) return false;
        r.Complete(t);
        return true;
    });
}

// Counts changes, not matches: with three tweens on the target and one already paused it returns
// 2, and a second call returns 0.
int Tweens::Pause(const Object* target) {
    return ForEachTopLevel([&](TweenData& t) {
        if (!HasTarget(t, target) || t.paused) return false;
        t.paused = true;
        return true;
    });
}

// Only clears the paused flag; it does not rewind or restart anything.
int Tweens::Play(const Object* target) {
    return ForEachTopLevel([&](TweenData& t) {
        if (!HasTarget(t, target) || !t.paused) return false;
        t.paused = false;
        return true;
    });
}

// Needs no target, so it also stops sequences, delayed calls and other tweens that belong to no
// object.
int Tweens::PauseAll() {
    return ForEachTopLevel([&](TweenData& t) {
        if (t.paused) return false;
        t.paused = true;
        return true;
    });
}

int Tweens::PlayAll() {
    return ForEachTopLevel([&](TweenData& t) {
        if (!t.paused) return false;
        t.paused = false;
        return true;
    });
}

// Sees top-level tweens only: an object animated solely inside a sequence gives false, as does a
// null target.
bool Tweens::IsTweening(const Object* target) {
    return ForEachTopLevel([&](TweenData& t) { return HasTarget(t, target) && !t.paused && !t.complete; }) >
           0;
}

void Tweens::Reset() {
    TweenRunner& r = TweenRunner::Get();
    // Old tweens go first, without callbacks, so no user code runs halfway through the reset.
    r.KillEverythingSilently();
    Init(Options{});
    // Written straight to the fields, so the reported capacities return to 200 and 50 without
    // going through SetCapacity.
    r.tweenCapacity = kInitialTweens;
    r.sequenceCapacity = kInitialSequences;
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    TweenData* t = TweenRunner::Get().Create(TweenKind::Value, nullptr);
    t->start = Pack(from);
    t->end = Pack(to);
    // The start is given up front and no getter is set, so this flag has to mark it as known.
    t->startKnown = true;
    t->duration = NonNegative(duration);
    // With an empty onValue no setter is stored; wrapping it anyway would throw
    // std::bad_function_call at the first step.
    if (onValue) t->set = [fn = std::move(onValue)](const TweenValue& v) { fn(v.v[0]); };
    return Tween(t->id());
}

// The wait is the duration of a tween without a value, and fn is its completion callback. It has
// no target, so Kill(object) does not find it; keep the handle to cancel it.
Tween Tweens::DelayedCall(float seconds, TweenCallback fn, bool ignoreTimeScale) {
    TweenData* t = TweenRunner::Get().Create(TweenKind::Callback, nullptr);
    t->duration = NonNegative(seconds);
    // Always overwritten by the argument, so leaving it false puts the call on the game clock even
    // when defaultIgnoreTimeScale is true.
    t->ignoreTimeScale = ignoreTimeScale;
    // Must be tested before the move below, which leaves fn in an unspecified state.
    if (fn) t->callbacks |= detail::kOnComplete;
    t->onComplete = std::move(fn);
    return Tween(t->id());
}

// Starts without a target, so the calls that take one pass it by unless a target is set later.
Sequence Tweens::CreateSequence() {
    TweenData* t = TweenRunner::Get().Create(TweenKind::Sequence, nullptr);
    return Sequence(t->id());
}

Tween Tweens::Move(Transform* t, Vector3 end, float duration) {
    // A null transform yields an empty handle and takes nothing from the pool. The lambdas below
    // hold the bare pointer, so passing t as owner as well is what ties the tween to the
    // transform's lifetime.
    if (!t) return {};
    return detail::MakeValueTween(
        false, Pack(end), duration, [t] { return Pack(t->position()); },
        [t](const TweenValue& v) { t->set_position(Unpack<Vector3>(v)); }, t);
}

Tween Tweens::MoveLocal(Transform* t, Vector3 end, float duration) {
    if (!t) return {};
    return detail::MakeValueTween(
        false, Pack(end), duration, [t] { return Pack(t->localPosition()); },
        [t](const TweenValue& v) { t->set_localPosition(Unpack<Vector3>(v)); }, t);
}

Tween Tweens::Rotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
    if (!t) return {};
    return detail::MakeRotateTween(
        endEuler, duration, mode, [t] { return Pack(t->rotation()); },
        [t](const TweenValue& v) { t->set_rotation(Unpack<Quaternion>(v)); }, t);
}

// Takes no RotateMode: a quaternion names an orientation, not a number of turns, so a full 360
// degree spin needs the Euler overload.
Tween Tweens::Rotate(Transform* t, Quaternion end, float duration) {
    if (!t) return {};
    return detail::MakeValueTween(
        true, Pack(end), duration, [t] { return Pack(t->rotation()); },
        [t](const TweenValue& v) { t->set_rotation(Unpack<Quaternion>(v)); }, t);
}

Tween Tweens::RotateLocal(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
    if (!t) return {};
    return detail::MakeRotateTween(
        endEuler, duration, mode, [t] { return Pack(t->localRotation()); },
        [t](const TweenValue& v) { t->set_localRotation(Unpack<Quaternion>(v)); }, t);
}

Tween Tweens::RotateLocal(Transform* t, Quaternion end, float duration) {
    if (!t) return {};
    return detail::MakeValueTween(
        true, Pack(end), duration, [t] { return Pack(t->localRotation()); },
        [t](const TweenValue& v) { t->set_localRotation(Unpack<Quaternion>(v)); }, t);
}

Tween Tweens::Scale(Transform* t, Vector3 end, float duration) {
    if (!t) return {};
    return detail::MakeValueTween(
        false, Pack(end), duration, [t] { return Pack(t->localScale()); },
        [t](const TweenValue& v) { t->set_localScale(Unpack<Vector3>(v)); }, t);
}

// The null check is left to the vector overload. An end of 2 becomes (2, 2, 2).
Tween Tweens::Scale(Transform* t, float end, float duration) {
    return Scale(t, Vector3(end, end, end), duration);
}

Tween Tweens::PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!t) return {};
    return detail::MakePunchTween(
        punch, duration, vibrato, elasticity, [t] { return Pack(t->localPosition()); },
        [t](const TweenValue& v) { t->set_localPosition(Unpack<Vector3>(v)); }, t);
}

Tween Tweens::PunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!t) return {};
    return detail::MakePunchTween(
        punch, duration, vibrato, elasticity, [t] { return Pack(t->localScale()); },
        [t](const TweenValue& v) { t->set_localScale(Unpack<Vector3>(v)); }, t);
}

// Works on Euler angles so that the punch adds degrees per axis; the setter rebuilds the whole
// local rotation from all three angles.
Tween Tweens::PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (!t) return {};
    return detail::MakePunchTween(
        punch, duration, vibrato, elasticity, [t] { return Pack(t->localEulerAngles()); },
        [t](const TweenValue& v) { t->set_localRotation(Quaternion::Euler(Unpack<Vector3>(v))); }, t);
}

Tween Tweens::ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    if (!t) return {};
    return detail::MakeShakeTween(
        duration, strength, vibrato, randomness, fadeOut, [t] { return Pack(t->localPosition()); },
        [t](const TweenValue& v) { t->set_localPosition(Unpack<Vector3>(v)); }, t);
}

// Shakes all three axes equally, z included. For a flat shake use the vector overload with 0 for
// z.
Tween Tweens::ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    return ShakePosition(t, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
}

// As with PunchRotation, strength is in degrees per Euler axis, and each step replaces the whole
// local rotation.
Tween Tweens::ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    if (!t) return {};
    return detail::MakeShakeTween(
        duration, strength, vibrato, randomness, fadeOut, [t] { return Pack(t->localEulerAngles()); },
        [t](const TweenValue& v) { t->set_localRotation(Quaternion::Euler(Unpack<Vector3>(v))); }, t);
}

Tween Tweens::ShakeRotation(Transform* t, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    return ShakeRotation(t, duration, Vector3(strength, strength, strength), vibrato, randomness, fadeOut);
}

// Only the setter clamps, not the end value: a tween from 1 to -1 writes 0 once it passes below
// zero and stays there. It has no target, so stop it through its handle or KillAll.
Tween Tweens::TimeScaleTo(float endValue, float duration) {
    // Time refuses negative scales: an overshooting ease stops at 0 instead.
    return detail::MakeValueTween(
               false, Pack(endValue), duration, [] { return Pack(Time::timeScale()); },
               [](const TweenValue& v) { Time::set_timeScale(std::max(0.0f, v.v[0])); }, nullptr)
        .SetUpdate(true);
}

// Position and orientation are both written in world space. The orient callable is passed even
// when orientation is None.
Tween Tweens::Path(Transform* t, const std::vector<Vector3>& waypoints, float duration, PathType type,
                   PathOrientation orientation, int subdivisions) {
    if (!t) return {};
    return detail::MakePathTween(
        waypoints, duration, type, subdivisions, [t] { return Pack(t->position()); },
        [t](const TweenValue& v) { t->set_position(Unpack<Vector3>(v)); }, orientation,
        [t](Quaternion q) { t->set_rotation(q); }, t);
}

// Writes the local rotation to match the local waypoints; a world rotation here would point the
// wrong way under a turned parent.
Tween Tweens::PathLocal(Transform* t, const std::vector<Vector3>& waypoints, float duration, PathType type,
                        PathOrientation orientation, int subdivisions) {
    if (!t) return {};
    return detail::MakePathTween(
        waypoints, duration, type, subdivisions, [t] { return Pack(t->localPosition()); },
        [t](const TweenValue& v) { t->set_localPosition(Unpack<Vector3>(v)); }, orientation,
        [t](Quaternion q) { t->set_localRotation(q); }, t);
}

namespace {
// No tween running, the default options and capacities.
[[maybe_unused]] const bool registered =
    Statics::Add("Tweens", Statics::Order::Engine, [] { Tweens::Reset(); });
}  // namespace

}  // namespace engine
