#pragma once
// The bots of a level, in hierarchy order, and an authoring tool that spreads their start
// positions along the track. When the person's boat first crosses a ramp, the two furthest bots
// more than 100 ahead are pulled back to 105 and 130 ahead, so the field stays in sight.
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/math/Vector2.hpp"
#include "game/ai/AIBoat.hpp"

class AIManager : public engine::Behaviour {
public:
    static inline engine::Ref<AIManager> instance;

    float maxPercent = 65;
    float startDistance = 1;
    engine::Vector2 randomRange{0.8f, 1.2f};
    // Ramps replace it by a list sorted by z.
    std::vector<engine::Ref<AIBoat>> aiBoats;

    // Every AIBoat under this object.
    void FindBots();
    // Spreads the bots over maxPercent of the track from startDistance; no race code calls it.
    void SetRandomPositions();
    // The answer to a ramp's onUserRamp: moves the far-ahead bots back towards the person's boat.
    void TeleportBots();

    void Awake() override;

private:
    engine::ScopedConnection rampConnection_;
};
