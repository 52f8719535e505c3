#pragma once
// The race's light and air, set up with the race manager: a warm sun from the upper side with a
// strong ambient, the gradient sky with a soft haze towards the horizon, the curved-world bend that
// lifts the far track into view, and the speed lines in front of the camera that boats show while
// boosted (the race manager's accelerationFX).
#include "engine/core/Behaviour.hpp"
#include "game/race/GameManager.hpp"

// Sets the renderer's global bend; the bend goes back to flat with the race.
class CurvedWorldBend : public engine::Behaviour, public ICurvedWorld {
public:
    // The race manager's bend is in the shader package's units; the renderer lifts a point at depth d
    // by -bend * 0.001 * d^2, which at full strength stands the far slide up over the whole sky. A
    // third of it lifts the next bends into view and keeps the sky.
    static constexpr float kRendererScale = 0.35f;
    void SetBendVertical(float bend) override;
    void OnDestroy() override;
};

class RaceLook {
public:
    static void Apply(GameManager* manager);
};
