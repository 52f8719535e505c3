/*
 * Keeps the list of a level's bots and moves them along the track. The list is filled from the
 * child objects on waking and refilled before start positions are spread. When a user ramp event
 * fires, the list is first stripped of unusable bots and sorted by z, since the choice of whom to
 * move reads from its far end.
 */
#include "game/ai/AIManager.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/levels/LinearTraceEditor.hpp"
#include "game/levels/Stage.hpp"
#include "game/race/Boat.hpp"
#include "game/race/BoatLook.hpp"
#include "game/race/SpeedBoost.hpp"

using namespace engine;

void AIManager::Awake() {
    instance = this;
    FindBots();
    rampConnection_ = SpeedBoost::onUserRamp.Add(this, [this] { TeleportBots(); });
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
        // The two bounds are drawn separately, so x can come out above y. With s = 14 and the
        // default range, each lies between 0.112 and 0.168.
        bot->SpawnPlacement = {s / 100 * Random::Range(randomRange.x, randomRange.y),
                               s / 100 * Random::Range(randomRange.x, randomRange.y)};
        // Five bots with the defaults start at 1, 14, 27, 40 and 53.
        s += maxPercent / n;
    }
}

void AIManager::TeleportBots() {
    const HC::Core::Player* user = HC::Core::Player::user.get();
    if (!user) return;
    auto z = [](const Ref<AIBoat>& b) { return b->host->transform()->position().z; };
    // Must precede the sort, because z() dereferences the bot and its host unchecked.
    std::erase_if(aiBoats, [](const Ref<AIBoat>& b) { return !b || !b->host || b->host->isDead(); });
    std::stable_sort(aiBoats.begin(), aiBoats.end(),
                     [&](const Ref<AIBoat>& a, const Ref<AIBoat>& b) { return z(a) < z(b); });
    const float userZ = user->transform()->position().z;
    std::vector<AIBoat*> ahead;
    for (const Ref<AIBoat>& b : aiBoats)
        if (z(b) > userZ + 100) ahead.push_back(b.get());
    const float targets[2] = {userZ + 105, userZ + 130};
    // Taken from the back, so the furthest bot gets the nearer target: with the user at 400 and
    // bots at 480, 620 and 700, 700 goes to 505, 620 to 530, and 480 stays.
    for (int i = 0; i < 2 && !ahead.empty(); ++i) {
        AIBoat* bot = ahead.back();
        ahead.pop_back();
        Boat* boat = bot->host.get();
        Transform* t = boat->transform();
        Vector3 p = t->position();
        p.z = targets[i];
        HC::Core::Stage* stage = HC::Core::Stage::actualStage.get();
        const LinearTraceEditor* trace = stage ? stage->GetTraceEditor() : nullptr;
        // Without a usable path only z changes; x and y are kept.
        if (const TrackPath* path = trace ? trace->path.get() : nullptr; path && !path->frames().empty()) {
            // Back onto the slide at that z, on its line across it: the course bends and falls away,
            // so the old x and y would leave the bot in the air or beside the slide.
            const float at = path->NearestDistance(Vector3(p.x, path->Sample(targets[i]).position.y, p.z));
            p = path->SurfacePoint(at, boat->courseLateral) + path->Sample(at).up() * AIBoat::kSpawnLift;
        }
        t->set_position(p);
        if (Rigidbody* body = boat->rg.get()) body->set_position(p);
        boat->onLand().Invoke();
        if (boat->look) boat->look->SetWaterTrail(true);
        Log::Debug(bot->gameObject()->name);
    }
}
