#include "game/race/SpeedBoost.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Haptics.hpp"
#include "game/ai/AIManager.hpp"
#include "game/race/Boat.hpp"

using namespace engine;

namespace {
Boat* BoatOf(Collider* c) {
    return c ? c->GetComponentInParent<Boat>() : nullptr;
}
}  // namespace

void SpeedBoost::OnTriggerEnter(Collider* other) {
    Boat* boat = BoatOf(other);
    if (!boat || boat->isDead()) return;
    if (!boat->isBot) Haptics::Medium();
    boat->StopSpeedUp();
    boat->trampolineReached = true;
    if (!boat->isBot) TeleportBots();
}

void SpeedBoost::OnTriggerStay(Collider* other) {
    Boat* boat = BoatOf(other);
    if (!boat || boat->isDead()) return;
    Rigidbody* body = boat->rg.get();
    if (!body) return;
    const float r = boat->isBot ? Random::Range(1.3f, 2.0f) : 1.0f;
    const Vector3 forward = boat->graphic ? boat->graphic->forward() : boat->transform()->forward();
    body->AddForce(forward * (addForceForward / 50 * r), ForceMode::VelocityChange);
    body->AddForce(boat->transform()->up() * (addForceUp / 50 * r), ForceMode::VelocityChange);
}

void SpeedBoost::TeleportBots() {
    if (tpBots) return;
    tpBots = true;
    AIManager* ai = AIManager::instance;
    const HC::Core::Player* user = HC::Core::Player::user.get();
    if (!ai || !user) return;
    auto z = [](const Ref<AIBoat>& b) { return b->host->transform()->position().z; };
    std::erase_if(ai->aiBoats, [](const Ref<AIBoat>& b) { return !b || !b->host || b->host->isDead(); });
    std::stable_sort(ai->aiBoats.begin(), ai->aiBoats.end(),
                     [&](const Ref<AIBoat>& a, const Ref<AIBoat>& b) { return z(a) < z(b); });
    const float userZ = user->transform()->position().z;
    std::vector<AIBoat*> ahead;
    for (const Ref<AIBoat>& b : ai->aiBoats)
        if (z(b) > userZ + 100) ahead.push_back(b.get());
    const float targets[2] = {userZ + 105, userZ + 130};
    for (int i = 0; i < 2 && !ahead.empty(); ++i) {
        AIBoat* bot = ahead.back();
        ahead.pop_back();
        Boat* boat = bot->host.get();
        Transform* t = boat->transform();
        Vector3 p = t->position();
        p.z = targets[i];
        t->set_position(p);
        if (Rigidbody* body = boat->rg.get()) body->set_position(p);
        boat->onLand().Invoke();
        boat->SetWaterTrail(true);
        Log::Info(bot->gameObject()->name);
    }
}
