/*
 * Advances pooled tweens from the frame hooks and carries out the control calls made on them. For
 * each tween of the phase, Update calls Advance, which uses up the delay, has Startup read the
 * start value once, and passes the new time to Goto; Goto finds the loop and the progress in it,
 * then writes a value through Apply or moves a sequence's children through SequenceGoto. User code
 * can run in the middle of this, so Kill just marks a tween, and Flush frees the slot when the
 * outermost Busy scope ends. A false result from Advance, Startup, Goto or Apply means the tween
 * is dead and the caller must stop working on it.
 */
#include "engine/tween/TweenRunner.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/FrameHooks.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"

namespace engine::detail {
namespace {

// Frame times are floats summed in doubles: a tween of 1 s run in 60 steps of 1/60 s must end on the
// 60th step, not one frame late because of the last bit.
constexpr double kEps = 1e-6;
constexpr float kPi = 3.14159265358979323846f;

// Loops count from 0, so a yoyo plays 0, 2, 4 forward and 1, 3, 5 backward.
bool IsBackward(const TweenData& t, int loopIndex) {
    return t.loopType == LoopType::Yoyo && (loopIndex & 1);
}

TweenValue Sub(const TweenValue& a, const TweenValue& b) {
    return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}};
}
TweenValue Add(const TweenValue& a, const TweenValue& b) {
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
}
float Magnitude(const TweenValue& a) {
    return std::sqrt(a.v[0] * a.v[0] + a.v[1] * a.v[1] + a.v[2] * a.v[2] + a.v[3] * a.v[3]);
}

bool IsElastic(Ease e) {
    return e == Ease::InElastic || e == Ease::OutElastic || e == Ease::InOutElastic;
}

// Swings of a punch: `lobes` half-waves, each smaller than the one before, the ones going back past the
// start scaled by the elasticity; exactly zero at both ends.
Vector3 PunchOffset(const TweenData& t, float u) {
    if (u <= 0.0f || u >= 1.0f) return Vector3::zero();
    // Vibrato counts half-waves per second: 10 over 0.5 s gives 5 lobes. At least one is kept so a
    // very short punch still moves.
    float lobes = std::max(1.0f, std::round(static_cast<float>(t.vibrato) * static_cast<float>(t.duration)));
    float f = u * lobes;
    float j = std::floor(f);
    // One half sine per lobe, shrinking linearly: of 5 lobes, the third (j = 2) peaks at 0.6 of
    // the punch.
    float s = std::sin(kPi * (f - j)) * (1.0f - j / lobes);
    if (static_cast<int>(j) & 1) s = -s * t.elasticity;
    return t.punch * s;
}

// A random vector crossed with dir gives a random axis at right angles to it. When the two are
// nearly parallel the product is too short to normalize, so a fixed axis is used, chosen so that
// it is not parallel to dir itself.
Vector3 Perpendicular(Vector3 dir, Rng& rng) {
    Vector3 axis = Vector3::Cross(dir, rng.onUnitSphere());
    if (axis.sqrMagnitude() < 1e-6f)
        axis = Vector3::Cross(dir, std::fabs(dir.y) < 0.9f ? Vector3::up() : Vector3::right());
    return axis.normalized();
}

// Offsets of a shake, from and back to zero: each one heads roughly opposite the one before.
void BuildShake(TweenData& t) {
    // Both end points are zero, so at least two intervals are needed to leave one real offset
    // between them.
    int n = std::max(2, static_cast<int>(std::lround(t.vibrato * t.duration)));
    t.points.resize(static_cast<size_t>(n) + 1);
    Rng rng = Random::MakeGenerator();
    Vector3 strength = t.punch;
    // A strength without z shakes in the xy plane: the directions then turn about the z axis alone
    // and never leave it.
    bool flat = strength.z == 0.0f;
    Vector3 dir;
    if (flat) {
        float a = rng.Range(0.0f, 360.0f) * kPi / 180.0f;
        dir = Vector3(std::cos(a), std::sin(a), 0.0f);
    } else {
        dir = rng.onUnitSphere();
    }
    t.points[0] = Vector3::zero();
    for (int i = 1; i < n; ++i) {
        if (i > 1) {
            float turn = rng.Range(-t.randomness, t.randomness);
            Vector3 axis = flat ? Vector3::forward() : Perpendicular(dir, rng);
            // Reverse the direction, then turn it by up to randomness degrees either way.
            dir = Quaternion::AngleAxis(turn, axis) * (-dir);
        }
        // With n = 5 the offsets fade as 1, 0.75, 0.5, 0.25 before the final zero.
        float amp = t.fadeOut ? static_cast<float>(n - i) / static_cast<float>(n - 1) : 1.0f;
        t.points[i] = Vector3::Scale(dir, strength) * amp;
    }
    t.points[n] = Vector3::zero();
}

// Small timelines: an insertion sort keeps equal starts in the order they were added and never allocates.
void SortByStart(std::vector<SequenceItem>& items) {
    for (size_t i = 1; i < items.size(); ++i) {
        for (size_t j = i; j > 0 && items[j].start < items[j - 1].start; --j)
            std::swap(items[j], items[j - 1]);
    }
}

// Puts a slot back to defaults for its next tween but keeps the buffers of its vectors, path and
// curve, so reuse seldom allocates. The raised generation makes handles to the old tween fail the
// check in SlotAt.
void ResetKeepingStorage(TweenData& t) {
    auto items = std::move(t.items);
    auto points = std::move(t.points);
    TweenPath path = std::move(t.path);
    AnimationCurve curve = std::move(t.curve);
    uint32_t slot = t.slot, generation = t.generation + 1;
    t = TweenData{};
    items.clear();
    points.clear();
    t.items = std::move(items);
    t.points = std::move(points);
    t.path = std::move(path);
    t.curve = std::move(curve);
    t.slot = slot;
    // Generation 0 is skipped on wrap-around: together with slot 0 it would form id 0, which
    // Resolve treats as no tween.
    t.generation = generation == 0 ? 1 : generation;
}

}  // namespace

TweenRunner& TweenRunner::Get() {
    static TweenRunner runner;
    return runner;
}

// Scopes nest, for instance when a callback inside Update kills a tween. The depth is counted so
// that an inner scope never frees slots an outer one still refers to.
TweenRunner::Busy::Busy() {
    Get().busy_++;
}

TweenRunner::Busy::~Busy() {
    TweenRunner& r = Get();
    if (--r.busy_ == 0 && r.needsFlush_) r.Flush();
}

// Runs on each Create but registers the hooks once. The default capacity applies when none was set
// before the first tween.
void TweenRunner::EnsureHooks() {
    if (hooked_) return;
    hooked_ = true;
    if (tweenCapacity == 0) SetCapacity(200, 50);
    FrameHooks::Add(FrameHooks::Phase::UpdateTweens, [] { Get().Update(UpdateType::Normal); });
    FrameHooks::Add(FrameHooks::Phase::LateTweens, [] { Get().Update(UpdateType::Late); });
    FrameHooks::Add(FrameHooks::Phase::FixedTweens, [] { Get().Update(UpdateType::Fixed); });
}

// Grows the pool to at least total slots and never shrinks it. Each TweenData has its own
// allocation, so references to tweens stay valid when the slots vector moves.
void TweenRunner::Reserve(int total) {
    size_t want = static_cast<size_t>(std::max(0, total));
    for (auto& list : active)
        list.reserve(want);
    pendingFree_.reserve(want);
    free_.reserve(want);
    if (slots.size() >= want) return;
    slots.reserve(want);
    size_t first = slots.size();
    for (size_t i = first; i < want; ++i) {
        slots.push_back(std::make_unique<TweenData>());
        slots.back()->slot = static_cast<uint32_t>(i);
    }
    // Lowest slots on top of the free stack, so a fresh pool hands them out in order.
    for (size_t i = want; i-- > first;)
        free_.push_back(static_cast<uint32_t>(i));
}

void TweenRunner::SetCapacity(int tweens, int sequences) {
    // At least 1, because Create grows a capacity by doubling it.
    tweenCapacity = std::max(1, tweens);
    sequenceCapacity = std::max(1, sequences);
    Reserve(tweenCapacity + sequenceCapacity);
}

TweenData* TweenRunner::Create(TweenKind kind, const Object* owner) {
    EnsureHooks();
    bool isSequence = kind == TweenKind::Sequence;
    int& count = isSequence ? activeSequences : activeTweens;
    int& cap = isSequence ? sequenceCapacity : tweenCapacity;
    // The count drops in Free, not in Kill, so tweens waiting to be flushed still take up room.
    // With capacities 200 and 50, the 201st tween raises the first to 400 and the pool to 450
    // slots.
    if (count >= cap) {
        int grown = cap * 2;
        Log::Info("Tweens: more than ", cap, isSequence ? " sequences" : " tweens", " at once, growing to ",
                  grown);
        cap = grown;
        Reserve(tweenCapacity + sequenceCapacity);
    }
    uint32_t slot;
    if (free_.empty()) {
        slot = static_cast<uint32_t>(slots.size());
        slots.push_back(std::make_unique<TweenData>());
        slots.back()->slot = slot;
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    TweenData& t = *slots[slot];
    t.inUse = true;
    t.kind = kind;
    // A sequence's ease would bend the time of everything in it, so it does not take the default
    // ease.
    bool linear = isSequence || kind == TweenKind::Callback;
    t.ease = linear ? Ease::Linear : Tweens::defaultEase;
    if (t.ease == Ease::Unset) t.ease = Ease::OutQuad;
    t.loopType = Tweens::defaultLoopType;
    t.autoKill = Tweens::defaultAutoKill;
    t.ignoreTimeScale = Tweens::defaultIgnoreTimeScale;
    t.updateType = Tweens::defaultUpdateType;
    if (owner) {
        t.SetOwner(owner);
        t.SetTarget(owner);
    }
    count++;
    active[static_cast<int>(t.updateType)].push_back(slot);
    return &t;
}

// A sequenced tween just records the new type: its sequence drives it, and Flush drops it from the
// list it was on.
void TweenRunner::MoveToPhase(TweenData& t, UpdateType type) {
    if (t.updateType == type) return;
    if (!t.inSequence) {
        // Usually set right after creation, when the tween is the last of its list.
        auto& from = active[static_cast<int>(t.updateType)];
        for (size_t i = from.size(); i-- > 0;) {
            if (from[i] == t.slot) {
                from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        active[static_cast<int>(type)].push_back(t.slot);
    }
    t.updateType = type;
}

// The one check between a stored slot and a live tween: null for a free slot, a killed tween, or a
// slot that has since been given to another tween. A tween already reads as inactive while its own
// onKill runs.
TweenData* TweenRunner::SlotAt(uint32_t slot, uint32_t generation) {
    if (slot >= slots.size()) return nullptr;
    TweenData* t = slots[slot].get();
    if (!t->inUse || t->killed || t->generation != generation) return nullptr;
    return t;
}

TweenData* TweenRunner::Resolve(uint64_t id) {
    if (id == 0) return nullptr;
    // The low half is the slot and the high half the generation: 0x0000000300000005 is slot 5,
    // generation 3.
    return SlotAt(static_cast<uint32_t>(id & 0xffffffffu), static_cast<uint32_t>(id >> 32));
}

void TweenRunner::Update(UpdateType type) {
    Busy busy;
    const double scaled = Time::deltaTime();
    const double unscaled =
        type == UpdateType::Fixed ? Time::fixedUnscaledDeltaTime() : Time::unscaledDeltaTime();
    // Tweens created by callbacks during this pass wait for the next one.
    std::vector<uint32_t>& list = active[static_cast<int>(type)];
    // Walk by index up to the size taken here: callbacks may append to the list, which can move
    // its storage and would break iterators.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        // Tweens are separate heap blocks, so the one two places ahead is fetched early.
        if (i + 2 < n) __builtin_prefetch(slots[list[i + 2]].get());
        TweenData& t = *slots[list[i]];
        // Killed and sequenced tweens stay listed until Flush, which cannot run during this pass,
        // so they are skipped here.
        if (!t.inUse || t.killed || t.inSequence || t.updateType != type || t.paused || t.complete) continue;
        Advance(t, (t.ignoreTimeScale ? unscaled : scaled) * t.timeScale);
    }
}

bool TweenRunner::Advance(TweenData& t, double dt) {
    // The owner is gone, so nothing it captured may be called: kill without onKill.
    if (t.Gone()) {
        Kill(t, false);
        return false;
    }
    if (t.delayElapsed + kEps < t.delay) {
        t.delayElapsed += dt;
        if (t.delayElapsed + kEps < t.delay) return true;
        // Time beyond the delay goes into the first loop: a delay of 0.5 with 0.49 elapsed and a
        // step of 0.02 starts the tween at 0.01.
        dt = std::max(0.0, t.delayElapsed - t.delay);
        t.delayElapsed = t.delay;
    }
    if (!t.started && !Startup(t, true)) return false;
    return Goto(t, t.position + dt, true);
}

// Runs once per tween, on first play and not at creation, so the start value is the one current
// when the delay ends. It turns relative ends into absolute ones and speeds into durations;
// Restart does not repeat it. Returns false if onStart killed the tween.
bool TweenRunner::Startup(TweenData& t, bool fire) {
    t.started = true;
    switch (t.kind) {
        case TweenKind::Value:
            if (!t.startKnown && t.get) t.start = t.get();
            // Start 3 with a relative end of 2 becomes end 5, change 2.
            if (t.relative) t.end = Add(t.start, t.end);
            t.change = Sub(t.end, t.start);
            // Until now duration held a speed: a change of 10 at speed 5 takes 2 s. A speed of 0
            // gives duration 0, which Goto finishes at once. Inside a sequence the duration must
            // stay, as Place has already used it for the span.
            if (t.speedBased && !t.inSequence)
                t.duration = t.duration > 0 ? Magnitude(t.change) / t.duration : 0;
            break;
        case TweenKind::Quaternion: {
            if (!t.startKnown && t.get) t.start = t.get();
            Quaternion s = Unpack<Quaternion>(t.start);
            // Multiplying on the right applies the offset in the start rotation's own axes.
            if (t.relative) t.end = Pack(s * Unpack<Quaternion>(t.end));
            if (t.speedBased && !t.inSequence) {
                float angle = Quaternion::Angle(s, Unpack<Quaternion>(t.end));
                t.duration = t.duration > 0 ? angle / t.duration : 0;
            }
            break;
        }
        case TweenKind::Rotation: {
            if (t.startKnown) {
                t.startRotation = Quaternion::Euler(Unpack<Vector3>(t.start));
            } else {
                t.startRotation = t.get ? Unpack<Quaternion>(t.get()) : Quaternion::identity();
                t.start = Pack(t.startRotation.eulerAngles());
            }
            bool adds = t.rotateMode == RotateMode::WorldAxisAdd || t.rotateMode == RotateMode::LocalAxisAdd;
            if (adds) {
                // The given angles are themselves the change; Apply multiplies them onto
                // startRotation.
                t.change = t.end;
            } else {
                if (t.relative) t.end = Add(t.start, t.end);
                t.change = Sub(t.end, t.start);
            }
            if (t.speedBased && !t.inSequence) {
                // Fast follows the shortest arc, so its speed is measured on that angle. The other
                // modes count the angles as given: 720 degrees on z at 360 per second takes 2 s.
                float amount =
                    t.rotateMode == RotateMode::Fast
                        ? Quaternion::Angle(t.startRotation, Quaternion::Euler(Unpack<Vector3>(t.end)))
                        : Magnitude(t.change);
                t.duration = t.duration > 0 ? amount / t.duration : 0;
            }
            break;
        }
        case TweenKind::Punch:
            if (!t.startKnown && t.get) t.start = t.get();
            break;
        case TweenKind::Shake:
            if (!t.startKnown && t.get) t.start = t.get();
            // The offsets are drawn once, so later loops and restarts repeat the same shake.
            BuildShake(t);
            break;
        case TweenKind::Path: {
            Vector3 from = t.get ? Unpack<Vector3>(t.get()) : Vector3::zero();
            t.start = Pack(from);
            if (t.relative)
                for (Vector3& p : t.points)
                    p += from;
            // Until now points held the waypoints alone; the current position becomes the path's
            // first point. Relative waypoints were shifted above, before the insertion, so the
            // start itself is not shifted.
            t.points.insert(t.points.begin(), from);
            t.path.Build(t.points, t.pathType, t.subdivisions);
            // The step from first to last point, which Apply adds once per loop for Incremental.
            t.change = Pack(t.points.back() - t.points.front());
            if (t.speedBased && !t.inSequence) t.duration = t.duration > 0 ? t.path.length() / t.duration : 0;
            break;
        }
        case TweenKind::Callback:
            break;
        case TweenKind::Sequence:
            // Playback walks the items in start order. Sorting here is enough, since CanEdit
            // refuses changes from now on.
            SortByStart(t.items);
            break;
    }
    // Comes after the switch because speed-based tweens get their real duration there.
    t.invDuration = t.duration > 0 ? 1.0 / t.duration : 0.0;
    if (fire) return Fire(t, &TweenData::onStart, kOnStart);
    return true;
}

// Moves a started tween to position, in seconds over all loops without the delay, and writes the
// value. With fire the callbacks follow in the order onUpdate, onStepComplete, onComplete, and a
// finished tween may then be auto-killed; without it both are left out and the caller has to deal
// with a tween that reached its end. Returns false once the tween is killed.
bool TweenRunner::Goto(TweenData& t, double position, bool fire) {
    const double d = t.duration;
    const bool endless = t.loops < 0;
    const int prevLoops = t.completedLoops;
    position = std::max(0.0, position);
    bool reachedEnd = false;
    int loopIndex;
    double forward;  // progress through the loop, 0..1, before a yoyo turns it round
    // With no length there is no progress to compute: jump to the end of the last loop, counting
    // an endless tween as one loop.
    if (d <= 0.0) {
        reachedEnd = true;
        position = 0;
        t.completedLoops = endless ? 1 : t.loops;
        loopIndex = t.completedLoops - 1;
        forward = 1;
    } else if (!endless && position >= d * t.loops - kEps) {
        reachedEnd = true;
        position = d * t.loops;
        t.completedLoops = t.loops;
        loopIndex = t.loops - 1;
        forward = 1;
    } else {
        if (t.invDuration <= 0.0) t.invDuration = 1.0 / d;
        double loopStart = t.completedLoops * d;
        // Most steps stay in the current loop and skip the division. Otherwise, with d = 2 and
        // position 2.5, one loop is done, loopStart is 2 and forward 0.25; a yoyo plays this loop
        // backward, so x becomes 0.75.
        if (position < loopStart || position + kEps >= loopStart + d) {
            // Into another loop: find which.
            double loopsDone = std::floor((position + kEps) * t.invDuration);
            // The cap keeps the cast within the range of int.
            t.completedLoops = static_cast<int>(std::min(loopsDone, 2.0e9));
            loopStart = loopsDone * d;
        }
        loopIndex = t.completedLoops;
        // kEps can put loopStart slightly beyond position, and the clamp turns that small negative
        // progress into 0.
        forward = std::clamp((position - loopStart) * t.invDuration, 0.0, 1.0);
    }
    t.position = position;
    double x = IsBackward(t, loopIndex) ? 1.0 - forward : forward;
    if (t.kind == TweenKind::Sequence) {
        // A sequence's ease acts on its whole timeline: the eased progress times d is the time its
        // children see.
        if (!SequenceGoto(t, loopIndex, Eased(t, static_cast<float>(x)) * d, fire)) return false;
    } else if (!Apply(t, loopIndex, x)) {
        return false;
    }
    const bool wasComplete = t.complete;
    t.complete = reachedEnd;
    if (!fire) return true;
    if (!Fire(t, &TweenData::onUpdate, kOnUpdate)) return false;
    // Fires once per step, even if the step crossed several loops.
    if (t.completedLoops > prevLoops && !Fire(t, &TweenData::onStepComplete, kOnStepComplete)) return false;
    if (reachedEnd && !wasComplete) {
        if (!Fire(t, &TweenData::onComplete, kOnComplete)) return false;
        // A child of a sequence stays alive when complete, because the sequence may loop or run
        // backward over it.
        if (t.autoKill && !t.inSequence) {
            Kill(t, true);
            return false;
        }
    }
    return true;
}

float TweenRunner::Eased(const TweenData& t, float x) const {
    if (t.hasCurve) {
        float a = t.curve.startTime(), b = t.curve.endTime();
        // Progress is mapped onto the curve's key range: with keys from 0 to 2, x = 0.5 reads the
        // curve at 1.
        return t.curve.Evaluate(a + (b - a) * x);
    }
    float s = t.overshoot;
    // NaN marks a parameter that was not given. Back and Elastic share this field but need
    // different defaults.
    if (std::isnan(s)) s = IsElastic(t.ease) ? Easing::kDefaultAmplitude : Easing::kDefaultOvershoot;
    return Easing::Evaluate(t.ease, x, s, t.period);
}

bool TweenRunner::Apply(TweenData& t, int loopIndex, double x) {
    if (t.kind == TweenKind::Callback) return true;
    // Checked again although Advance did so, because onStart may have destroyed the owner since.
    if (t.Gone()) {
        Kill(t, false);
        return false;
    }
    if (!t.set) return true;
    const float u = Eased(t, static_cast<float>(x));
    // Whole loops already travelled: start 0, change 10, loop 2 at u = 0.5 gives 0 + 10 * 2.5 =
    // 25.
    const float k = t.loopType == LoopType::Incremental ? static_cast<float>(loopIndex) : 0.0f;
    switch (t.kind) {
        case TweenKind::Value: {
            TweenValue v;
            for (int i = 0; i < 4; ++i)
                v.v[i] = t.start.v[i] + t.change.v[i] * (k + u);
            t.set(v);
            break;
        }
        case TweenKind::Quaternion:
            // Unclamped, so an ease that overshoots turns past the end and comes back.
            t.set(
                Pack(Quaternion::SlerpUnclamped(Unpack<Quaternion>(t.start), Unpack<Quaternion>(t.end), u)));
            break;
        case TweenKind::Rotation: {
            Vector3 s = Unpack<Vector3>(t.start), c = Unpack<Vector3>(t.change);
            Quaternion q;
            switch (t.rotateMode) {
                case RotateMode::Fast:
                    // Both ends are turned into rotations first, so full turns vanish: a change of
                    // 720 on z does not move here, while FastBeyond360 interpolates the angles and
                    // spins twice.
                    q = Quaternion::SlerpUnclamped(Quaternion::Euler(s + c * k),
                                                   Quaternion::Euler(s + c * (k + 1.0f)), u);
                    break;
                case RotateMode::FastBeyond360:
                    q = Quaternion::Euler(s + c * (k + u));
                    break;
                case RotateMode::WorldAxisAdd:
                    // On the left the added turn is about world axes; on the right, in the next
                    // case, about the start rotation's own axes.
                    q = Quaternion::Euler(c * (k + u)) * t.startRotation;
                    break;
                case RotateMode::LocalAxisAdd:
                    q = t.startRotation * Quaternion::Euler(c * (k + u));
                    break;
            }
            t.set(Pack(q));
            break;
        }
        case TweenKind::Punch:
            t.set(Pack(Unpack<Vector3>(t.start) + PunchOffset(t, u)));
            break;
        case TweenKind::Shake: {
            int n = static_cast<int>(t.points.size()) - 1;
            float f = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(n);
            // With n = 4 and u = 0.6, f is 2.4: 0.4 of the way from point 2 to 3. The limit keeps
            // j + 1 inside the array at u = 1.
            int j = std::min(static_cast<int>(f), n - 1);
            Vector3 off = Vector3::LerpUnclamped(t.points[j], t.points[j + 1], f - static_cast<float>(j));
            t.set(Pack(Unpack<Vector3>(t.start) + off));
            break;
        }
        case TweenKind::Path: {
            t.set(Pack(t.path.PointAt(u) + Unpack<Vector3>(t.change) * k));
            // The setter just called may have killed the tween, so killed is tested before calling
            // orient.
            if (t.orientation != PathOrientation::None && t.orient && !t.killed) {
                Vector3 dir = t.path.DirectionAt(u);
                if (t.orientation == PathOrientation::Forward3D) {
                    if (dir.sqrMagnitude() > 1e-12f) t.orient(Quaternion::LookRotation(dir));
                } else if (dir.x * dir.x + dir.y * dir.y > 1e-12f) {
                    // Turns the x axis towards the direction of travel: (0, 1) gives 90 degrees
                    // about z.
                    t.orient(Quaternion::Euler(0.0f, 0.0f, std::atan2(dir.y, dir.x) * 180.0f / kPi));
                }
            }
            break;
        }
        case TweenKind::Callback:
        case TweenKind::Sequence:
            break;
    }
    // The setter is user code and may have killed the tween.
    return !t.killed;
}

// Moves a child to localTime, counted from its place on the timeline and including its delay. The
// result tells whether the child lives; EvaluateItems ignores it, so a dead child does not stop
// its sequence.
bool TweenRunner::GotoChild(TweenData& c, double localTime, bool fire) {
    if (c.Gone()) {
        Kill(c, false);
        return false;
    }
    double pos = localTime - c.delay;
    if (pos < -kEps) {
        // Back inside its delay: a child that had started returns to its start value.
        c.delayElapsed = std::max(0.0, localTime);
        if (c.started && (c.position > 0 || c.complete)) return Goto(c, 0, fire);
        return true;
    }
    c.delayElapsed = c.delay;
    if (!c.started && !Startup(c, fire)) return false;
    return Goto(c, std::max(0.0, pos), fire);
}

// Plays the children from the last position (seqLoop, seqTime) to the given loop and time. The way
// between matters, not just the target, because callbacks fire when they are crossed and children
// must end up at their start or end values.
bool TweenRunner::SequenceGoto(TweenData& s, int loopIndex, double timeline, bool fire) {
    const double d = s.duration;
    timeline = std::clamp(timeline, 0.0, d);
    // A negative seqLoop marks a sequence that has not been played yet.
    if (s.seqLoop < 0) {
        s.seqLoop = 0;
        s.seqTime = 0;
        s.seqAtLoopStart = true;
    }
    if (loopIndex == s.seqLoop) {
        if (!EvaluateItems(s, s.seqTime, timeline, fire)) return false;
        s.seqTime = timeline;
        return true;
    }
    // Backward yoyo loops begin at the end of the timeline.
    double loopStart = IsBackward(s, loopIndex) ? d : 0.0;
    if (loopIndex > s.seqLoop) {
        // Finish the loop under way, then enter the new one from its starting side; loops skipped in one
        // long step are passed over silently.
        double loopEnd = IsBackward(s, s.seqLoop) ? 0.0 : d;
        if (!EvaluateItems(s, s.seqTime, loopEnd, fire)) return false;
        // Restart and Incremental loops rewind from d to 0 here, silently, so children return to
        // their start values. Consecutive yoyo loops meet on the same side and need no rewind.
        if (loopStart != loopEnd && !EvaluateItems(s, loopEnd, loopStart, false)) return false;
    } else {
        // Going to an earlier loop: rewind to 0, then run to the end if that loop plays backward,
        // all without callbacks.
        if (!EvaluateItems(s, s.seqTime, 0.0, false)) return false;
        if (loopStart != 0.0 && !EvaluateItems(s, 0.0, loopStart, false)) return false;
    }
    s.seqLoop = loopIndex;
    s.seqTime = loopStart;
    // Lets callbacks placed at time 0 fire again in the new loop.
    s.seqAtLoopStart = true;
    if (!EvaluateItems(s, loopStart, timeline, fire)) return false;
    s.seqTime = timeline;
    return true;
}

// Moves the children from one timeline position to another within a loop. Returns false when a
// setter or callback killed the sequence; its items can still be read then, as freeing waits for
// the Busy scope.
bool TweenRunner::EvaluateItems(TweenData& s, double from, double to, bool fire) {
    std::vector<SequenceItem>& items = s.items;
    if (to >= from) {
        const bool atStart = s.seqAtLoopStart && from == 0.0;
        s.seqAtLoopStart = false;
        for (size_t i = 0; i < items.size(); ++i) {
            SequenceItem& it = items[i];
            if (it.isCallback) {
                // A step covers times after from up to and including to, so a callback on the
                // boundary of two steps fires once. That would leave out a callback at 0, hence
                // the atStart case.
                bool hit = (it.start > from && it.start <= to) || (atStart && it.start == 0.0);
                if (hit && fire && it.callback) {
                    it.callback();
                    if (s.killed) return false;
                }
                continue;
            }
            TweenData* c = SlotAt(it.slot, it.generation);
            if (!c || to < it.start) continue;
            // Wholly passed before this step and already at its end value.
            if (from >= it.start + it.span && c->complete) continue;
            // Limiting the time to the span makes a child that ends within this step land exactly
            // on its end value.
            GotoChild(*c, std::min(to - it.start, it.span), fire);
            if (s.killed) return false;
        }
    } else {
        // Backward in reverse order, so when several tweens drive the same property, the earliest
        // one writes last and its start value remains.
        for (size_t i = items.size(); i-- > 0;) {
            SequenceItem& it = items[i];
            if (it.isCallback) {
                if (fire && it.callback && it.start >= to && it.start < from) {
                    it.callback();
                    if (s.killed) return false;
                }
                continue;
            }
            TweenData* c = SlotAt(it.slot, it.generation);
            // A child that never started has changed nothing, so there is nothing to undo.
            if (!c || !c->started || to > it.start + it.span || from < it.start) continue;
            GotoChild(*c, std::max(0.0, to - it.start), fire);
            if (s.killed) return false;
        }
    }
    return !s.killed;
}

bool TweenRunner::Fire(TweenData& t, TweenCallback TweenData::*which, uint8_t bit) {
    if (!(t.callbacks & bit) || !(t.*which)) return !t.killed;
    // Moved out while it runs, so the callback may replace or clear itself, or kill its own tween.
    TweenCallback fn = std::move(t.*which);
    t.*which = nullptr;
    fn();
    // The old callback goes back unless it was replaced, its bit was cleared or the tween was
    // killed.
    if ((t.callbacks & bit) && !(t.*which) && !t.killed) t.*which = std::move(fn);
    return !t.killed;
}

// The killed flag is set before anything else runs, so a callback that kills the same tween again
// returns at once. The children of a sequence die with it, and their onKill runs before its own.
void TweenRunner::Kill(TweenData& t, bool fireOnKill) {
    if (!t.inUse || t.killed) return;
    Busy busy;
    t.killed = true;
    pendingFree_.push_back(t.slot);
    needsFlush_ = true;
    if (t.kind == TweenKind::Sequence) {
        for (SequenceItem& it : t.items) {
            if (it.isCallback) continue;
            if (TweenData* c = SlotAt(it.slot, it.generation)) Kill(*c, fireOnKill);
        }
    }
    if (fireOnKill) Fire(t, &TweenData::onKill, kOnKill);
}

void TweenRunner::Complete(TweenData& t) {
    Busy busy;
    if (t.complete) return;
    t.delayElapsed = t.delay;
    // Startup comes first because it may still turn a speed into the duration used below.
    if (!t.started && !Startup(t, true)) return;
    // Makes an endless tween finite: with 3 loops completed it ends after the fourth.
    if (t.loops < 0) t.loops = t.completedLoops + 1;
    Goto(t, t.duration * t.loops, true);
}

// Goto writes the start value silently and, for a sequence, rewinds its children. The fields are
// reset after it because a tween of zero duration comes back from Goto complete and with its loops
// counted. started stays set, so start values are not read again and onStart does not run again.
void TweenRunner::Restart(TweenData& t, bool includeDelay) {
    Busy busy;
    if (t.started && !Goto(t, 0, false)) return;
    t.position = 0;
    t.completedLoops = 0;
    t.complete = false;
    t.paused = false;
    t.delayElapsed = includeDelay ? 0 : t.delay;
    if (t.kind == TweenKind::Sequence) {
        t.seqLoop = 0;
        t.seqTime = 0;
        t.seqAtLoopStart = true;
    }
}

void TweenRunner::GotoPublic(TweenData& t, double position, bool andPlay) {
    Busy busy;
    t.delayElapsed = t.delay;
    if (!t.started && !Startup(t, false)) return;
    if (!Goto(t, position, false)) return;
    // A silent Goto leaves auto-kill to its caller, so a tween moved to its end is killed here,
    // with onKill.
    if (t.complete && t.autoKill) {
        Kill(t, true);
        return;
    }
    if (andPlay) t.paused = false;
}

// Marks every live tween, children included, without onKill. The slots are freed when the
// outermost Busy scope ends.
void TweenRunner::KillEverythingSilently() {
    Busy busy;
    for (auto& p : slots) {
        if (p->inUse && !p->killed) {
            p->killed = true;
            pendingFree_.push_back(p->slot);
        }
    }
    needsFlush_ = true;
}

// Startup has sorted a started sequence's items, and Place has stored a placed one's span in its
// parent, so a later change would not reach either.
bool TweenRunner::CanEdit(TweenData& seq, const char* what) {
    if (seq.started || seq.inSequence) {
        Log::Warning("Tweens: ", what, " on a sequence that has ",
                     seq.started ? "started" : "been placed in another", "; ignored");
        return false;
    }
    return true;
}

bool TweenRunner::Place(TweenData& seq, TweenData& child, double start, const char* what) {
    if (!CanEdit(seq, what)) return false;
    const char* problem = nullptr;
    if (&seq == &child)
        problem = "a sequence cannot hold itself";
    else if (child.inSequence)
        problem = "the tween is in a sequence already";
    else if (child.started || child.position > 0)
        problem = "the tween has started already";
    if (problem) {
        Log::Warning("Tweens: ", what, ": ", problem, "; ignored");
        return false;
    }
    // An endless child would have no finite span to reserve on the timeline.
    if (child.loops < 0) {
        Log::Warning("Tweens: endless loops inside a sequence play once");
        child.loops = 1;
    }
    if (child.speedBased)
        Log::Warning("Tweens: speed-based tweens inside a sequence take their value as seconds");
    Busy busy;
    child.inSequence = true;
    child.parent = seq.id();
    needsFlush_ = true;  // takes it off the frame's list
    SequenceItem item;
    item.slot = child.slot;
    item.generation = child.generation;
    item.start = start;
    // Delay 0.5, duration 1 and 3 loops take 3.5 s; placed at 2, the sequence lasts at least 5.5
    // s.
    item.span = child.delay + child.duration * child.loops;
    seq.items.push_back(std::move(item));
    seq.lastInsert = start;
    seq.duration = std::max(seq.duration, start + seq.items.back().span);
    return true;
}

void TweenRunner::Free(TweenData& t) {
    // Picked before the reset below, which clears the kind.
    int& count = t.kind == TweenKind::Sequence ? activeSequences : activeTweens;
    count--;
    ResetKeepingStorage(t);
    free_.push_back(t.slot);
}

void TweenRunner::Flush() {
    // Freeing clears callables whose captures may call back into the library: stay busy meanwhile.
    busy_++;
    // Destroying captured objects may kill more tweens, so repeat until none are left.
    while (needsFlush_) {
        needsFlush_ = false;
        // The lists are swept before the slots are freed; otherwise a reused slot could still sit
        // in an old list and be advanced twice per frame.
        for (auto& list : active) {
            std::erase_if(list, [this](uint32_t s) {
                const TweenData& t = *slots[s];
                return !t.inUse || t.killed || t.inSequence;
            });
        }
        // Work on a separate batch, since a destructor run by Free may add to pendingFree_ and
        // move its storage.
        std::vector<uint32_t> batch;
        batch.swap(pendingFree_);
        for (uint32_t s : batch)
            if (slots[s]->inUse && slots[s]->killed) Free(*slots[s]);
        batch.clear();
        // Hands the emptied buffer back so the next kills need not allocate.
        if (pendingFree_.empty()) pendingFree_.swap(batch);
    }
    busy_--;
}

}  // namespace engine::detail
