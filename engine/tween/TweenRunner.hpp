#pragma once
// Inside the tween library: the pooled tween records and the code that advances them. Only the
// library's own .cpp files include this; game code uses Tween.hpp and Tweens.hpp.
#include <limits>
#include <memory>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Object.hpp"
#include "engine/tween/Tweens.hpp"

namespace engine::detail {

inline constexpr float kEaseDefault = std::numeric_limits<float>::quiet_NaN();

enum class TweenKind : uint8_t { Value, Quaternion, Rotation, Punch, Shake, Path, Callback, Sequence };

// One entry of a sequence's timeline: a tween (checked by generation, as the tween may have been
// stopped by its destroyed target) or a callback.
struct SequenceItem {
    uint32_t slot = 0;
    uint32_t generation = 0;
    double start = 0;
    double span = 0;
    TweenCallback callback;
    bool isCallback = false;
};

struct TweenData {
    // Read every frame: kept together at the front.
    uint32_t slot = 0;
    uint32_t generation = 1;
    TweenKind kind = TweenKind::Value;
    bool inUse = false;
    bool killed = false;
    bool paused = false;
    bool started = false;
    bool complete = false;
    bool inSequence = false;
    bool autoKill = true;
    bool ignoreTimeScale = false;
    bool hasCurve = false;
    UpdateType updateType = UpdateType::Normal;
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Fast;
    Ease ease = Ease::OutQuad;
    float timeScale = 1;
    float overshoot = kEaseDefault;  // Back's overshoot or Elastic's amplitude; NaN: the ease's default
    float period = Easing::kDefaultPeriod;
    int loops = 1;
    int completedLoops = 0;
    double delay = 0;
    double delayElapsed = 0;
    double duration = 0;
    double invDuration = 0;               // 1 / duration once started (0 for no duration)
    double position = 0;                  // seconds played after the delay, over all loops
    ObjectHandle* ownerHandle = nullptr;  // owner.get(), target.get(): checked before every step
    ObjectHandle* targetHandle = nullptr;
    uint8_t callbacks = 0;  // which of the callbacks are set (kOn* bits), so steps skip the empty ones
    TweenValue start, change;
    Setter set;

    // Read at start, at loop ends, or by the kinds that need them.
    std::shared_ptr<ObjectHandle> owner;   // the object the getter and setter touch
    std::shared_ptr<ObjectHandle> target;  // Kill(target) and the destroyed-target rule
    TweenCallback onUpdate, onStepComplete, onComplete;
    bool relative = false;
    bool speedBased = false;
    bool startKnown = false;  // From/FromValue/Value set the start value: do not read it at start
    bool fadeOut = true;
    PathType pathType = PathType::CatmullRom;
    PathOrientation orientation = PathOrientation::None;
    int vibrato = 10;
    int subdivisions = 10;
    float elasticity = 1;
    float randomness = 90;
    Getter get;
    std::function<void(Quaternion)> orient;
    TweenValue end;
    Quaternion startRotation;
    Vector3 punch;
    std::vector<Vector3> points;  // shake offsets, or the path's waypoints as given
    TweenPath path;
    AnimationCurve curve;
    TweenCallback onStart, onKill;

    // Sequence state: the timeline, where the last item went (for Join), and the timeline position and
    // loop of the last evaluation.
    std::vector<SequenceItem> items;
    double lastInsert = 0;
    double seqTime = 0;
    int seqLoop = -1;
    bool seqAtLoopStart = false;
    uint64_t parent = 0;  // id of the sequence it was placed in

    uint64_t id() const { return (static_cast<uint64_t>(generation) << 32) | slot; }
    bool Gone() const { return (ownerHandle && !ownerHandle->ptr) || (targetHandle && !targetHandle->ptr); }
    void SetOwner(const Object* obj) {
        owner = obj ? obj->handle() : nullptr;
        ownerHandle = owner.get();
    }
    void SetTarget(const Object* obj) {
        target = obj ? obj->handle() : nullptr;
        targetHandle = target.get();
    }
};

enum CallbackBit : uint8_t {
    kOnStart = 1,
    kOnUpdate = 2,
    kOnStepComplete = 4,
    kOnComplete = 8,
    kOnKill = 16
};

class TweenRunner {
public:
    static TweenRunner& Get();

    TweenData* Create(TweenKind kind, const Object* owner);
    // The live tween of a handle, or nullptr when it was killed or finished.
    TweenData* Resolve(uint64_t id);
    TweenData* SlotAt(uint32_t slot, uint32_t generation);

    void EnsureHooks();
    void Update(UpdateType type);

    void Kill(TweenData& t, bool fireOnKill);
    void Complete(TweenData& t);
    void Restart(TweenData& t, bool includeDelay);
    void GotoPublic(TweenData& t, double position, bool andPlay);
    void KillEverythingSilently();

    void SetCapacity(int tweens, int sequences);
    int tweenCapacity = 0, sequenceCapacity = 0;
    int activeTweens = 0, activeSequences = 0;
    // Slots of the tweens each phase advances (not those in sequences), in creation order.
    std::vector<uint32_t> active[3];
    void MoveToPhase(TweenData& t, UpdateType type);

    // Defers freeing killed tweens while any tween code is running, so a callback can kill its own tween.
    struct Busy {
        Busy();
        ~Busy();
    };

    // Sequence building.
    // Takes child into seq's timeline at `start`; false (logged) when it cannot be placed.
    bool Place(TweenData& seq, TweenData& child, double start, const char* what);
    bool CanEdit(TweenData& seq, const char* what);

    std::vector<std::unique_ptr<TweenData>> slots;

private:
    bool Advance(TweenData& t, double dt);
    bool Startup(TweenData& t, bool fire);
    // Moves t to `position` (after its delay, over all loops). Returns false when t died on the way.
    bool Goto(TweenData& t, double position, bool fire);
    bool GotoChild(TweenData& c, double localTime, bool fire);
    bool Apply(TweenData& t, int loopIndex, double local);
    bool SequenceGoto(TweenData& s, int loopIndex, double local, bool fire);
    bool EvaluateItems(TweenData& s, double from, double to, bool fire);
    bool Fire(TweenData& t, TweenCallback TweenData::*which, uint8_t bit);
    float Eased(const TweenData& t, float x) const;
    void Reserve(int total);
    void Free(TweenData& t);
    void Flush();

    std::vector<uint32_t> free_;
    std::vector<uint32_t> pendingFree_;
    int busy_ = 0;
    bool needsFlush_ = false;
    bool hooked_ = false;
};

}  // namespace engine::detail
