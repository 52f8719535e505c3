#include "game/race/SeaDrown.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "game/race/Boat.hpp"

void SeaDrown::Update() {
    sinceCheck_ += engine::Time::deltaTime();
    if (sinceCheck_ < checkEvery) return;
    sinceCheck_ = 0;
    for (Boat* boat : engine::FindObjectsOfType<Boat>())
        if (!boat->isDead() && boat->transform()->position().y < surfaceY + margin) boat->DeadFromGround();
}
