/*
 * Leads from a trigger contact to the session's win: OnTriggerEnter filters out everything but the
 * person's boat, and Interact calls Win and closes the line until set_isDone(false) reopens it.
 */
#include "game/race/Finish.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "game/core/User.hpp"
#include "game/race/Boat.hpp"

void Finish::Awake() {
    instance = this;
}

void Finish::OnTriggerEnter(engine::Collider* other) {
    Boat* boat = other ? other->GetComponentInParent<Boat>() : nullptr;
    if (boat && !boat->isBot) Interact();
}

bool Finish::Interact() {
    if (done_) return false;
    if (HC::Core::User* user = HC::Core::User::instance.get()) user->Win();
    // Set even without a session, so a later crossing returns false.
    done_ = true;
    return true;
}

engine::Event<>& Finish::onInteract() {
    throw HC::Core::NotImplementedError("Finish::onInteract");
}
engine::Event<HC::Core::Player*>& Finish::onInteractWithPlayer() {
    throw HC::Core::NotImplementedError("Finish::onInteractWithPlayer");
}
bool Finish::Interact(HC::Core::Player*) {
    throw HC::Core::NotImplementedError("Finish::Interact(Player)");
}
