/*
 * Implements the tween and sequence handles on top of TweenRunner, which owns the lookup from id
 * to TweenData. A call resolves its id afresh, so on a tween that is gone it does nothing or
 * returns false or zero. Playback controls pass through Controllable, which refuses the children
 * of a sequence, while the setters write the data directly. Sequence methods place children or
 * callbacks on a timeline and keep lastInsert, where Join starts, and duration, where Append
 * starts, in step. The From methods rewrite the end points and so must come before the tween
 * starts.
 */
#include "engine/tween/Tween.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.hpp"
#include "engine/tween/TweenRunner.hpp"

namespace engine {

using detail::TweenData;
using detail::TweenKind;
using detail::TweenRunner;

namespace {

TweenData* Live(uint64_t id) {
    return TweenRunner::Get().Resolve(id);
}

// Controls act on tweens the frame drives; one inside a sequence belongs to its sequence.
TweenData* Controllable(uint64_t id, const char* what) {
    TweenData* t = Live(id);
    // A dead id comes back as null with no warning; only a live child of a sequence is logged.
    if (t && t->inSequence) {
        Log::Warning("Tweens: ", what, " on a tween inside a sequence is ignored; control the sequence");
        return nullptr;
    }
    return t;
}

// DoSetCallback uses one number both as the index here and as the bit in TweenData::callbacks, so
// reordering this table changes what each number and bit mean.
TweenCallback TweenData::*const kCallbacks[] = {&TweenData::onStart, &TweenData::onUpdate,
                                                &TweenData::onStepComplete, &TweenData::onComplete,
                                                &TweenData::onKill};

}  // namespace

bool TweenBase::IsActive() const {
    return Live(id_) != nullptr;
}

bool TweenBase::IsPlaying() const {
    TweenData* t = Live(id_);
    // Looks at these two flags alone: a tween with a time scale of 0 still counts as playing.
    return t && !t->paused && !t->complete;
}

bool TweenBase::IsComplete() const {
    TweenData* t = Live(id_);
    return t && t->complete;
}

bool TweenBase::IsInSequence() const {
    TweenData* t = Live(id_);
    return t && t->inSequence;
}

float TweenBase::Elapsed(bool includeLoops) const {
    TweenData* t = Live(id_);
    if (!t) return 0;
    if (includeLoops) return static_cast<float>(t->position);
    // Needed because the subtraction below gives 0 once the last loop is counted: duration 2,
    // position 4 and two completed loops leave nothing.
    if (t->complete) return static_cast<float>(t->duration);
    // The position runs on across loops: with duration 2, position 5 and two completed loops, 1
    // second of the current loop has passed.
    return static_cast<float>(t->position - t->completedLoops * t->duration);
}

float TweenBase::Duration(bool includeLoops) const {
    TweenData* t = Live(id_);
    if (!t) return 0;
    if (!includeLoops) return static_cast<float>(t->duration);
    // A negative loop count means endless. The delay is not part of either result.
    if (t->loops < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(t->duration * t->loops);
}

float TweenBase::Delay() const {
    TweenData* t = Live(id_);
    return t ? static_cast<float>(t->delay) : 0.0f;
}

int TweenBase::Loops() const {
    TweenData* t = Live(id_);
    return t ? t->loops : 0;
}

int TweenBase::CompletedLoops() const {
    TweenData* t = Live(id_);
    return t ? t->completedLoops : 0;
}

float TweenBase::timeScale() const {
    TweenData* t = Live(id_);
    return t ? t->timeScale : 0.0f;
}

void TweenBase::Pause() const {
    if (TweenData* t = Controllable(id_, "Pause")) t->paused = true;
}

void TweenBase::Play() const {
    if (TweenData* t = Controllable(id_, "Play")) t->paused = false;
}

void TweenBase::TogglePause() const {
    if (TweenData* t = Controllable(id_, "TogglePause")) t->paused = !t->paused;
}

void TweenBase::Restart(bool includeDelay) const {
    if (TweenData* t = Controllable(id_, "Restart")) TweenRunner::Get().Restart(*t, includeDelay);
}

void TweenBase::Complete() const {
    if (TweenData* t = Controllable(id_, "Complete")) TweenRunner::Get().Complete(*t);
}

void TweenBase::Kill(bool complete) const {
    TweenData* t = Controllable(id_, "Kill");
    if (!t) return;
    TweenRunner& r = TweenRunner::Get();
    // Stays in scope to the end of the method, so it spans both Complete and the Kill that uses
    // `t` again afterwards.
    TweenRunner::Busy busy;
    if (complete) r.Complete(*t);
    r.Kill(*t, true);
}

void TweenBase::Goto(float position, bool andPlay) const {
    if (TweenData* t = Controllable(id_, "Goto")) TweenRunner::Get().GotoPublic(*t, position, andPlay);
}

void TweenBase::DoSetEase(Ease ease, float overshootOrAmplitude, float period, bool paramsGiven) const {
    TweenData* t = Live(id_);
    if (!t) return;
    // Unset is resolved now, so changing the default later does not affect this tween.
    t->ease = ease == Ease::Unset ? Tweens::defaultEase : ease;
    // An ease and a curve replace each other: whichever is set last wins.
    t->hasCurve = false;
    t->overshoot = paramsGiven ? overshootOrAmplitude : detail::kEaseDefault;
    t->period = paramsGiven ? period : Easing::kDefaultPeriod;
}

void TweenBase::DoSetEaseCurve(const AnimationCurve& curve) const {
    TweenData* t = Live(id_);
    if (!t) return;
    t->curve = curve;
    t->hasCurve = true;
}

void TweenBase::DoSetDelay(float seconds) const {
    // NaN, infinite and negative delays all become 0.
    if (TweenData* t = Live(id_)) t->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

void TweenBase::DoSetLoops(int loops, int loopType) const {
    TweenData* t = Live(id_);
    if (!t) return;
    if (t->inSequence) {
        Log::Warning("Tweens: SetLoops on a tween inside a sequence is ignored; set loops before placing it");
        return;
    }
    // -5 becomes -1 (endless), 0 becomes 1 and 3 stays 3. A negative loopType below picks the
    // default.
    t->loops = loops < 0 ? -1 : std::max(1, loops);
    t->loopType = loopType < 0 ? Tweens::defaultLoopType : static_cast<LoopType>(loopType);
}

void TweenBase::DoSetCallback(int which, TweenCallback fn) const {
    TweenData* t = Live(id_);
    if (!t) return;
    auto bit = static_cast<uint8_t>(1u << which);
    // Tests `fn` before the move below can empty it. The mask must agree with the stored
    // functions: an empty `fn` clears its bit, and for index 3, onComplete, that bit is 8.
    t->callbacks = static_cast<uint8_t>(fn ? (t->callbacks | bit) : (t->callbacks & ~bit));
    t->*kCallbacks[which] = std::move(fn);
}

void TweenBase::DoSetUpdate(UpdateType type, bool ignoreTimeScale) const {
    TweenData* t = Live(id_);
    if (!t) return;
    TweenRunner::Get().MoveToPhase(*t, type);
    t->ignoreTimeScale = ignoreTimeScale;
}

void TweenBase::DoSetIgnoreTimeScale(bool ignoreTimeScale) const {
    if (TweenData* t = Live(id_)) t->ignoreTimeScale = ignoreTimeScale;
}

void TweenBase::DoSetTimeScale(float scale) const {
    if (TweenData* t = Live(id_)) t->timeScale = std::isfinite(scale) ? std::max(0.0f, scale) : 0.0f;
}

void TweenBase::DoSetTarget(const Object* target) const {
    if (TweenData* t = Live(id_)) t->SetTarget(target);
}

// Swaps the tween's direction: the current value becomes the end, the given end becomes the start,
// and the start is applied at once. With a current value of 10 and an end of 3, the tween runs
// from 3 to 10, or from 13 to 10 when relative.
void TweenBase::DoFrom(bool relative) const {
    TweenData* t = Live(id_);
    if (!t) return;
    if (t->started) {
        Log::Warning("Tweens: From on a tween that has started is ignored");
        return;
    }
    bool adds = t->kind == TweenKind::Rotation &&
                (t->rotateMode == RotateMode::WorldAxisAdd || t->rotateMode == RotateMode::LocalAxisAdd);
    // The swap has to read the current value and write the new start, so tweens without get or set
    // are refused, along with the two axis-add modes and kinds such as Sequence.
    bool supported = t->kind == TweenKind::Value || t->kind == TweenKind::Quaternion ||
                     (t->kind == TweenKind::Rotation && !adds);
    if (!supported || !t->get || !t->set) {
        Log::Warning("Tweens: From is not available on this kind of tween; ignored");
        return;
    }
    // Tested before get and set are called; the tween is then left as it was.
    if (t->Gone()) return;
    detail::TweenValue current = t->get();
    detail::TweenValue from;
    switch (t->kind) {
        case TweenKind::Value:
            from = relative ? detail::TweenValue{{current.v[0] + t->end.v[0], current.v[1] + t->end.v[1],
                                                  current.v[2] + t->end.v[2], current.v[3] + t->end.v[3]}}
                            : t->end;
            t->set(from);
            break;
        case TweenKind::Quaternion: {
            Quaternion q = detail::Unpack<Quaternion>(current);
            // The order of the product matters: with the operands exchanged the offset would turn
            // about different axes.
            from = relative ? detail::Pack(q * detail::Unpack<Quaternion>(t->end)) : t->end;
            t->set(from);
            break;
        }
        // Only Rotation gets here, as the check above refused the rest. Its end holds Euler angles
        // while get and set carry quaternions, so the current value is turned into angles to be
        // stored as the end, and the start into a quaternion to be applied.
        default: {
            Vector3 e = detail::Unpack<Quaternion>(current).eulerAngles();
            from = relative ? detail::Pack(e + detail::Unpack<Vector3>(t->end)) : t->end;
            current = detail::Pack(e);
            t->set(detail::Pack(Quaternion::Euler(detail::Unpack<Vector3>(from))));
            break;
        }
    }
    t->start = from;
    t->end = current;
    t->startKnown = true;
    // The end is now an absolute value, so a relative flag left on would count it as an offset.
    t->relative = false;
}

void TweenBase::DoFromValue(const detail::TweenValue& value, bool isRotation) const {
    TweenData* t = Live(id_);
    if (!t) return;
    if (t->started) {
        Log::Warning("Tweens: FromValue on a tween that has started is ignored");
        return;
    }
    // A Rotation tween takes either form, since angles and quaternions are both converted below;
    // the other two kinds need an exact match.
    bool fits = (t->kind == TweenKind::Value && !isRotation) ||
                (t->kind == TweenKind::Quaternion && isRotation) || t->kind == TweenKind::Rotation;
    if (!fits) {
        Log::Warning("Tweens: FromValue of a different kind of value than the tween's; ignored");
        return;
    }
    if (t->Gone()) return;
    if (t->kind == TweenKind::Rotation) {
        // A rotation tween starts from Euler angles; a quaternion is turned into its angles.
        Vector3 e =
            isRotation ? detail::Unpack<Quaternion>(value).eulerAngles() : detail::Unpack<Vector3>(value);
        t->start = detail::Pack(e);
        if (t->set) t->set(detail::Pack(Quaternion::Euler(e)));
    } else {
        t->start = value;
        if (t->set) t->set(value);
    }
    // Unlike DoFrom, this leaves the end and the relative flag alone, so only the start changes.
    t->startKnown = true;
}

void TweenBase::DoSetRelative(bool relative) const {
    if (TweenData* t = Live(id_)) t->relative = relative;
}

void TweenBase::DoSetSpeedBased(bool speedBased) const {
    if (TweenData* t = Live(id_)) t->speedBased = speedBased;
}

void TweenBase::DoSetAutoKill(bool autoKill) const {
    if (TweenData* t = Live(id_)) t->autoKill = autoKill;
}

namespace {

TweenData* SequenceData(uint64_t id) {
    TweenData* s = Live(id);
    // Null for a dead id and also for a live tween that is not a sequence, which makes the
    // Sequence methods do nothing.
    return s && s->kind == TweenKind::Sequence ? s : nullptr;
}

// Moves the whole timeline later. Items at 0 and 1 in a 3-second sequence, shifted by 2, land at 2
// and 3 with duration 5; lastInsert moves too, so a following Join still lines up with its item.
void ShiftItems(TweenData& s, double by) {
    for (auto& it : s.items)
        it.start += by;
    s.lastInsert += by;
    s.duration += by;
}

void AddCallback(TweenData& s, double at, TweenCallback fn) {
    detail::SequenceItem item;
    item.isCallback = true;
    item.start = at;
    item.callback = std::move(fn);
    s.items.push_back(std::move(item));
    s.lastInsert = at;
    // A callback has no length, so the sequence grows only when it lies past the end: at 8 in a
    // 5-second sequence, the duration becomes 8.
    s.duration = std::max(s.duration, at);
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    TweenData* s = SequenceData(id_);
    TweenData* c = Live(tween.id());
    if (s && c) TweenRunner::Get().Place(*s, *c, s->duration, "Append");
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    TweenData* s = SequenceData(id_);
    TweenData* c = Live(tween.id());
    // Starts together with the latest placed item instead of after it.
    if (s && c) TweenRunner::Get().Place(*s, *c, s->lastInsert, "Join");
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    TweenData* s = SequenceData(id_);
    TweenData* c = Live(tween.id());
    if (!s || !c || !TweenRunner::Get().CanEdit(*s, "Prepend")) return *this;
    // Saved before Place, which may change the duration; the new length is worked out from this
    // value. `count` likewise leaves out the item Place adds at the back.
    double before = s->duration;
    auto count = s->items.size();
    if (!TweenRunner::Get().Place(*s, *c, 0.0, "Prepend")) return *this;
    double span = s->items.back().span;
    // Makes room for the new item at 0. With items at 0 and 2, duration 5 and a span of 1.5, they
    // move to 1.5 and 3.5 and the duration becomes 6.5. A refused Place returns earlier, with
    // nothing shifted.
    for (size_t i = 0; i < count; ++i)
        s->items[i].start += span;
    s->duration = before + span;
    s->lastInsert = 0;
    return *this;
}

Sequence& Sequence::Insert(float position, const Tween& tween) {
    TweenData* s = SequenceData(id_);
    TweenData* c = Live(tween.id());
    if (s && c) TweenRunner::Get().Place(*s, *c, std::max(0.0f, position), "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenData* s = SequenceData(id_);
    // A gap is not an item, only extra duration: the next Append starts later, while a Join still
    // starts at lastInsert. Negative gaps count as 0.
    if (s && TweenRunner::Get().CanEdit(*s, "AppendInterval")) s->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenData* s = SequenceData(id_);
    if (s && TweenRunner::Get().CanEdit(*s, "PrependInterval")) ShiftItems(*s, std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback fn) {
    TweenData* s = SequenceData(id_);
    // Placed at the current end without lengthening the sequence, so a following Append starts at
    // the same moment.
    if (s && TweenRunner::Get().CanEdit(*s, "AppendCallback")) AddCallback(*s, s->duration, std::move(fn));
    return *this;
}

Sequence& Sequence::PrependCallback(TweenCallback fn) {
    TweenData* s = SequenceData(id_);
    if (s && TweenRunner::Get().CanEdit(*s, "PrependCallback")) {
        // AddCallback sets lastInsert to 0, so it is put back for a later Join to start with the
        // same item as before. The other items need no shift, as a callback takes no time.
        double last = s->lastInsert;
        AddCallback(*s, 0.0, std::move(fn));
        s->lastInsert = last;
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float position, TweenCallback fn) {
    TweenData* s = SequenceData(id_);
    // Negative positions become 0. A following Join starts at this callback's position.
    if (s && TweenRunner::Get().CanEdit(*s, "InsertCallback"))
        AddCallback(*s, std::max(0.0f, position), std::move(fn));
    return *this;
}

}  // namespace engine
