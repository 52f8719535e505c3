/*
 * Trigger contacts are turned into an event, and the handler added in Awake gives the boat its
 * penalty. Nothing happens on contact until Update has woken the buoy, which depends on the
 * person's boat alone, so a bot that gets there first passes freely.
 */
#include "game/race/Buoy.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Haptics.hpp"
#include "game/race/Boat.hpp"

using namespace engine;
using HC::Core::Player;

void Buoy::Awake() {
    onInteractWithPlayer_.Add(this, [this](Player* p) {
        if (!p) return;
        p->ChangeCurrentSpeed(boatSpeedDown);
        // The boost ends for a wrecked boat too, but the knock event needs a living one, and the
        // haptic tap is kept for the person's boat.
        if (Boat* boat = dynamic_cast<Boat*>(p)) {
            boat->StopSpeedUp();
            if (!boat->isDead()) {
                if (!boat->isBot) engine::Haptics::Light();
                boat->onKnock.Invoke(Boat::Knock::Buoy);
            }
        }
    });
}

void Buoy::Update() {
    // Waking is one-way: once active is set, the distance is no longer measured.
    if (active) return;
    const Player* user = Player::user.get();
    if (!user) return;
    if (Vector3::Distance(transform()->position(), user->transform()->position()) < kActivateDistance) {
        active = true;
        if (Collider* c = coll.get()) c->set_enabled(true);
        if (Rigidbody* b = rg.get()) b->set_isKinematic(false);
    }
}

void Buoy::OnTriggerEnter(Collider* other) {
    if (done_ || !active || !other) return;
    // A shielded boat (just put back on the slide) passes untouched.
    if (Boat* boat = other->GetComponentInParent<Boat>(); boat && !boat->IsShielded())
        onInteractWithPlayer_.Invoke(boat);
}

Event<>& Buoy::onInteract() {
    throw HC::Core::NotImplementedError("Buoy::onInteract");
}
bool Buoy::Interact() {
    throw HC::Core::NotImplementedError("Buoy::Interact");
}
bool Buoy::Interact(Player*) {
    throw HC::Core::NotImplementedError("Buoy::Interact(Player)");
}
