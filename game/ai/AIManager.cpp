#include "game/ai/AIManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Random.hpp"
#include "game/race/Boat.hpp"

using namespace engine;

void AIManager::Awake() {
    instance = this;
    FindBots();
}

void AIManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AIManager::FindBots() {
    aiBoats.clear();
    for (AIBoat* bot : GetComponentsInChildren<AIBoat>())
        aiBoats.emplace_back(bot);
}

void AIManager::SetRandomPositions() {
    FindBots();
    if (aiBoats.empty()) return;
    const float n = static_cast<float>(aiBoats.size());
    float s = startDistance;
    for (const Ref<AIBoat>& bot : aiBoats) {
        if (!bot) continue;
        if (Boat* boat = bot->host.get()) {
            Transform* t = boat->transform();
            t->set_position({t->position().x, 0, s});
        }
        bot->SpawnPlacement = {s / 100 * Random::Range(randomRange.x, randomRange.y),
                               s / 100 * Random::Range(randomRange.x, randomRange.y)};
        s += maxPercent / n;
    }
}
