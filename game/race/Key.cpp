/*
 * Animates a pickup with endless tweens until the person's living boat enters its trigger.
 * OnTriggerEnter then calls Interact, which stops the tweens, deactivates the object and raises an
 * event shared by all keys. Other colliders, bots and dead boats are ignored.
 */
#include "game/race/Key.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Statics.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/race/Boat.hpp"

using namespace engine;

void Key::Awake() {
    Transform* t = transform();
    // Each loop adds another 180 degrees, so a full turn takes 4 seconds.
    Tweens::RotateLocal(t, Vector3(0, 180, 0), 2.0f, RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
    Tweens::MoveLocal(t, t->localPosition() + Vector3(0, 0.2f, 0), 1.5f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
    if (Transform* glow = keySfx.get())
        Tweens::Scale(glow, 1.1f, 0.4f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
}

void Key::OnTriggerEnter(Collider* other) {
    Boat* boat = other ? other->GetComponentInParent<Boat>() : nullptr;
    if (boat && !boat->isBot && !boat->isDead()) Interact();
}

bool Key::Interact() {
    if (ParticleSystem* fx = pickupSfx.get()) {
        // Detached in place first: as a child, the effect would be deactivated together with the
        // key.
        fx->transform()->SetParent(nullptr, true);
        fx->Play();
    }
    // Endless loops never finish by themselves, and the glow's tween is tied to its own transform,
    // hence two kills.
    Tweens::Kill(transform());
    if (keySfx) Tweens::Kill(keySfx.get());
    gameObject()->SetActive(false);
    onPickedUp.Invoke();
    if (HC::Core::AudioHandler* audio = HC::Core::AudioHandler::instance.get()) audio->PlayClip("key_pickUp");
    return true;
}

bool Key::isDone() const {
    throw HC::Core::NotImplementedError("Key::isDone");
}
Event<>& Key::onInteract() {
    throw HC::Core::NotImplementedError("Key::onInteract");
}
Event<HC::Core::Player*>& Key::onInteractWithPlayer() {
    throw HC::Core::NotImplementedError("Key::onInteractWithPlayer");
}
bool Key::Interact(HC::Core::Player*) {
    throw HC::Core::NotImplementedError("Key::Interact(Player)");
}

namespace {
// The event is static and outlives each key, so its listeners are cleared through this callback.
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("Key", engine::Statics::Order::Game, [] { Key::onPickedUp.Clear(); });
}  // namespace
