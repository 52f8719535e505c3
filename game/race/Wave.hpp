#pragma once
// A wave hidden in the water that rises once the person's boat is within the settings'
// distanceActivate along z (the sideways distance does not count), carrying a ramp on its crest.
#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/Tween.hpp"

namespace engine {
class Collider;
}
class SpeedBoost;

class Wave : public engine::Behaviour {
public:
    enum class TypeCurve : int32_t { AnimationCurve = 0, Ease = 1 };

    TypeCurve typeCurve = TypeCurve::Ease;
    engine::Ease easeCurve = engine::Ease::OutQuad;
    engine::AnimationCurve animationCurve;
    engine::Ref<engine::SkinnedMeshRenderer> mesh;
    engine::Ref<engine::Collider> waveCollider;
    engine::Ref<SpeedBoost> boost;
    bool isDone = false;
    engine::Tween climbTween;

    float ClimbTime() const { return climbTime; }
    // The rise time is asset data: setting it through the property changes nothing.
    void set_ClimbTime(float) {}

    void Awake() override;
    void Update() override;
    // Starts the rise: the body comes 0.15 up out of the water to its place while its shape grows
    // from the current weight to shapeValue over `time` seconds.
    void Climb(float shapeValue, float time);

private:
    float climbTime = 4;
    void Deactivate();
};
