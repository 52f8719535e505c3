#pragma once
// The tween library: timed animations of values through a getter and a setter, shortcuts for transforms,
// sequences, delayed calls and path tweens. Tweens advance inside the frame (engine::FrameHooks): after
// Update (UpdateType::Normal), after LateUpdate (Late) or in every fixed step (Fixed), on the game clock
// (Time::deltaTime) or, with SetUpdate(true), on the unscaled clock. Tween objects are pooled; creating
// one never allocates beyond the callables' own captures once the pool holds enough (SetCapacity).
//
// Any float or vector field tweens in one line; give the object that owns the field as the target, so
// the tween stops quietly when that object is destroyed and Tweens::Kill(object) finds it:
//     Tweens::To(cam, [cam] { return cam->fieldOfView; }, [cam](float v) { cam->fieldOfView = v;
//     }, 80.0f, 1.0f);
// Widgets add their shortcuts the same way, one line each, e.g.
//     inline Tween FadeAlpha(CanvasGroup* g, float to, float d) {
//         return Tweens::To(g, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, d); }
// (anchored position and size as Vector2, colour as Color, fill amount and slider value as float).
#include <type_traits>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenPath.hpp"

namespace engine {

class Transform;

// How a path tween turns its transform: not at all, forward (+z) along the path, or, for side views,
// a turn about z only so that the transform's right (+x) axis follows the path's direction in the XY plane.
enum class PathOrientation : uint8_t { None, Forward3D, SideScroller2D };

namespace detail {
template <class G>
using ValueOf = std::remove_cvref_t<std::invoke_result_t<G&>>;
using Getter = std::function<TweenValue()>;
using Setter = std::function<void(const TweenValue&)>;

template <class T, class G>
Getter WrapGetter(G&& g) {
    return [g = std::forward<G>(g)]() mutable { return Pack(static_cast<T>(g())); };
}
template <class T, class S>
Setter WrapSetter(S&& s) {
    return [s = std::forward<S>(s)](const TweenValue& v) mutable { s(Unpack<T>(v)); };
}

Tween MakeValueTween(bool quaternion, const TweenValue& end, float duration, Getter get, Setter set,
                     const Object* owner);
Tween MakeRotateTween(Vector3 endEuler, float duration, RotateMode mode, Getter get, Setter set,
                      const Object* owner);
Tween MakePunchTween(Vector3 punch, float duration, int vibrato, float elasticity, Getter get, Setter set,
                     const Object* owner);
Tween MakeShakeTween(float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                     Getter get, Setter set, const Object* owner);
Tween MakePathTween(const std::vector<Vector3>& waypoints, float duration, PathType type, int subdivisions,
                    Getter get, Setter set, PathOrientation orientation,
                    std::function<void(Quaternion)> orient, const Object* owner);
}  // namespace detail

class Tweens {
public:
    // Defaults for tweens created from now on.
    static inline Ease defaultEase = Ease::OutQuad;
    static inline LoopType defaultLoopType = LoopType::Restart;
    static inline bool defaultAutoKill = true;
    static inline bool defaultIgnoreTimeScale = false;
    static inline UpdateType defaultUpdateType = UpdateType::Normal;

    struct Options {
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        bool autoKill = true;
        bool ignoreTimeScale = false;
        UpdateType updateType = UpdateType::Normal;
    };
    // Hooks the library into the frame (once) and makes these the defaults. Creating a tween without
    // calling Init also hooks the library in, with the defaults as they stand.
    static void Init(const Options& options);
    static void Init() { Init(Options{}); }
    // Room for this many tweens and sequences at once, allocated now. More still work: the pool grows
    // and says so in the log.
    static void SetCapacity(int tweens = 1000, int sequences = 100);
    static int tweenCapacity();
    static int sequenceCapacity();
    // Tweens alive (those inside sequences included; sequences not), and sequences alive.
    static int ActiveCount();
    static int ActiveSequenceCount();
    // The tweens and sequences that are playing (not paused, not complete), not those inside sequences.
    static std::vector<Tween> PlayingTweens();

    // Each returns how many tweens it affected. Tweens inside sequences go with their sequence.
    static int KillAll(bool complete = false);
    static int Kill(const Object* target, bool complete = false);
    static int Complete(const Object* target);
    static int Pause(const Object* target);
    static int Play(const Object* target);
    static int PauseAll();
    static int PlayAll();
    static bool IsTweening(const Object* target);
    // Kills every tween without callbacks and restores the defaults and capacities: a clean library
    // for each test.
    static void Reset();

    // A tween of any float, Vector2, Vector3, Vector4, Color or Quaternion through getter and setter
    // (the value type is the getter's return type). The start value is read when the tween starts
    // (after its delay).
    template <class G, class S>
    static Tween To(G getter, S setter, detail::ValueOf<G> endValue, float duration) {
        return To(nullptr, std::move(getter), std::move(setter), endValue, duration);
    }
    // The same, bound to `target`: no getter or setter call once it is destroyed (see SetTarget).
    template <class G, class S>
    static Tween To(const Object* target, G getter, S setter, detail::ValueOf<G> endValue, float duration) {
        using T = detail::ValueOf<G>;
        static_assert(detail::kTweenable<T>, "tweens animate float, Vector2/3/4, Color or Quaternion");
        return detail::MakeValueTween(std::is_same_v<T, Quaternion>, detail::Pack(endValue), duration,
                                      detail::WrapGetter<T>(std::move(getter)),
                                      detail::WrapSetter<T>(std::move(setter)), target);
    }
    // A float from `from` to `to`, handed to onValue at every step (no field of its own).
    static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
    // Calls fn after `seconds` (a tween with no value: kill it to cancel the call).
    static Tween DelayedCall(float seconds, TweenCallback fn, bool ignoreTimeScale = false);
    // Calls owner->*method() after `seconds`, unless the owner is destroyed by then. The owner is not
    // the tween's target: Tweens::Kill(owner) leaves the call standing.
    template <class Owner, class T>
    requires std::is_base_of_v<T, Owner>
    static Tween DelayedCall(float seconds, Owner* owner, void (T::*method)(), bool ignoreTimeScale = false) {
        return DelayedCall(
            seconds,
            [self = Ref<Owner>(owner), method] {
                if (Owner* o = self.get()) (o->*method)();
            },
            ignoreTimeScale);
    }
    static Sequence CreateSequence();

    // Transform shortcuts; the transform is the target.
    static Tween Move(Transform* t, Vector3 end, float duration);
    static Tween MoveLocal(Transform* t, Vector3 end, float duration);
    static Tween Rotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween Rotate(Transform* t, Quaternion end, float duration);
    static Tween RotateLocal(Transform* t, Vector3 endEuler, float duration,
                             RotateMode mode = RotateMode::Fast);
    static Tween RotateLocal(Transform* t, Quaternion end, float duration);
    static Tween Scale(Transform* t, Vector3 end, float duration);
    static Tween Scale(Transform* t, float end, float duration);

    // Punches swing from the start value towards start + punch and back, `vibrato` swings per second,
    // each smaller than the last; elasticity 0..1 is how far a swing goes past the start value on the
    // way back (0: never). They end exactly on the start value. Local position, scale, Euler angles.
    static Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    static Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);
    static Tween PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    template <class G, class S>
    static Tween Punch(const Object* target, G getter, S setter, Vector3 punch, float duration,
                       int vibrato = 10, float elasticity = 1) {
        return detail::MakePunchTween(punch, duration, vibrato, elasticity,
                                      detail::WrapGetter<Vector3>(std::move(getter)),
                                      detail::WrapSetter<Vector3>(std::move(setter)), target);
    }

    // Shakes jump between random offsets around the start value, `vibrato` per second, up to `strength`
    // per axis (a 0 axis does not shake), each turned up to `randomness` degrees away from the opposite
    // of the one before; with fadeOut they shrink towards the end. They end on the start value. Offsets
    // come from engine::Random::MakeGenerator(), so pinned seeds repeat them.
    static Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakeRotation(Transform* t, float duration, float strength = 90, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    template <class G, class S>
    static Tween Shake(const Object* target, G getter, S setter, float duration, Vector3 strength,
                       int vibrato = 10, float randomness = 90, bool fadeOut = true) {
        return detail::MakeShakeTween(duration, strength, vibrato, randomness, fadeOut,
                                      detail::WrapGetter<Vector3>(std::move(getter)),
                                      detail::WrapSetter<Vector3>(std::move(setter)), target);
    }

    // The engine's time scale, on the unscaled clock (so a tween towards 0 does not freeze itself).
    static Tween TimeScaleTo(float endValue, float duration);

    // Moves from where the transform is through `waypoints` (world positions, or offsets from the start
    // with SetRelative). `subdivisions` samples per segment measure the path for an even speed.
    static Tween Path(Transform* t, const std::vector<Vector3>& waypoints, float duration,
                      PathType type = PathType::CatmullRom,
                      PathOrientation orientation = PathOrientation::None, int subdivisions = 10);
    static Tween PathLocal(Transform* t, const std::vector<Vector3>& waypoints, float duration,
                           PathType type = PathType::CatmullRom,
                           PathOrientation orientation = PathOrientation::None, int subdivisions = 10);
    // The same through a getter and setter of a position (a widget's anchored position, say); with an
    // orientation, `orient` receives the rotation that follows the path.
    template <class G, class S>
    static Tween Path(const Object* target, G getter, S setter, const std::vector<Vector3>& waypoints,
                      float duration, PathType type = PathType::CatmullRom, int subdivisions = 10,
                      PathOrientation orientation = PathOrientation::None,
                      std::function<void(Quaternion)> orient = nullptr) {
        return detail::MakePathTween(
            waypoints, duration, type, subdivisions, detail::WrapGetter<Vector3>(std::move(getter)),
            detail::WrapSetter<Vector3>(std::move(setter)), orientation, std::move(orient), target);
    }
};

}  // namespace engine
