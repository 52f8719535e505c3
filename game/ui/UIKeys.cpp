/*
 * Keeps the player's key count and shows it as a row of icons. Keys picked up in a race wait in
 * temporalKeys_ until an accept call moves them into collectedKeys_, either at once or flying one
 * by one from a point in the world. lastCollectedKeys_ remembers how many icons are already dealt
 * with, so UpdateKeys animates only the new ones. The count is read from storage in Awake and
 * written back when the user's save event fires.
 */
#include "game/ui/UIKeys.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/camera/CameraManager.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/SavedValues.hpp"
#include "game/core/User.hpp"
#include "game/core/Utilities.hpp"
#include "game/race/Key.hpp"
#include "game/ui/UIEffects.hpp"
#include "game/ui/UIManager.hpp"

using namespace engine;
using namespace engine::ui;

void UIKeys::Bind(Widgets widgets, Options options) {
    widgets_ = std::move(widgets);
    options_ = std::move(options);
}

UIKeys* UIKeys::Live() {
    return UIManager::GetModule<UIKeys>();
}

int UIKeys::ReadStoredKeys() {
    // Kept within 0 to kMaxKeys; the mode asks for the default, 0, when the stored count lies
    // outside, not for the nearest limit.
    return SavedValues::Int(kKeysKey, 0, 0, kMaxKeys, SavedValues::Outside::Default);
}

void UIKeys::Awake() {
    // The handler reads collectedKeys_ when the save happens, so later changes are included. Keys
    // still in temporalKeys_ are not written.
    if (HC::Core::User* user = HC::Core::User::instance.get())
        user->onApplicationSaved.Add(this, [this] { PlayerPrefs::SetInt(kKeysKey, collectedKeys_); });
    collectedKeys_ = ReadStoredKeys();
    // Every key the player's boat picks up in this race waits here until the race is won.
    Key::onPickedUp.Add(this, [this] { AddRaceKey(); });
}

void UIKeys::Start() {
    UpdateKeys(false);
}

bool UIKeys::RequestKey(int) const {
    return false;
}

// Hides the icons past the count and shows those gained since the last call. With sfx false they
// appear at once; with it true they pop in one after another with a sound.
void UIKeys::UpdateKeys(bool sfx) {
    const int count = static_cast<int>(widgets_.unlockedKeysIcons.size());
    collectedKeys_ = std::clamp(collectedKeys_, 0, kMaxKeys);
    for (int i = collectedKeys_; i < count; ++i)
        if (Image* icon = widgets_.unlockedKeysIcons[static_cast<size_t>(i)].get()) {
            Tweens::Kill(icon->transform());
            icon->transform()->set_localScale(Vector3::zero());
        }
    // Starts at the first icon not yet shown and leaves earlier ones alone. The lower bound of 0
    // keeps the index valid.
    for (int i = std::max(0, lastCollectedKeys_); i < collectedKeys_ && i < count; ++i) {
        Ref<Image> icon = widgets_.unlockedKeysIcons[static_cast<size_t>(i)];
        if (!icon) continue;
        if (!sfx) {
            icon->transform()->set_localScale(Vector3::one());
            continue;
        }
        Ref<UIKeys> self(this);
        // The delay grows with the icon's place in the row: 0.3 s for icon 0, 0.45 s for icon 1,
        // 0.6 s for icon 2.
        Tweens::DelayedCall(
            0.3f + 0.15f * static_cast<float>(i),
            [self, icon] {
                if (!self || !icon) return;
                Tweens::Scale(icon->transform(), 1.0f, 0.2f).SetUpdate(true);
                if (self->options_.addKeySfx)
                    self->options_.addKeySfx(self->transform(), icon->transform()->position());
                if (auto* audio = HC::Core::AudioHandler::instance.get()) audio->PlayClip("key_UIReveal");
            },
            true);
    }
    // Updated right away, not when the pops finish, so another call in between doesn't schedule
    // the same icons again.
    lastCollectedKeys_ = collectedKeys_;
}

// Gives null when the factory or the point is missing, or when the factory itself returns null.
GameObject* UIKeys::SpawnKey(Transform* spawnPoint) {
    if (!options_.keyPrefab || !spawnPoint) return nullptr;
    GameObject* key = options_.keyPrefab();
    if (key) {
        key->transform()->set_position(spawnPoint->position());
        key->transform()->set_rotation(spawnPoint->rotation());
    }
    return key;
}

void UIKeys::Show() {
    UIScreen::Show();
    Ref<UIKeys> self(this);
    Tweens::DelayedCall(0.3f, [self] {
        if (self) self->UpdateKeys(true);
    });
}

// Keys beyond kMaxKeys are dropped. Icons are left alone, so the next UpdateKeys shows the gain.
void UIKeys::AcceptTemporalKey() {
    collectedKeys_ = std::clamp(collectedKeys_ + temporalKeys_, 0, kMaxKeys);
    temporalKeys_ = 0;
}

void UIKeys::FlyKey(Vector3 worldKeyPoint) {
    // The current count is also the index of the next free icon. Raising it at once gives the
    // following key its own icon, and raising lastCollectedKeys_ with it stops UpdateKeys from
    // revealing this one early. The key counts even if its icon is missing.
    const int i = collectedKeys_;
    if (i >= kMaxKeys) return;
    collectedKeys_ += 1;
    lastCollectedKeys_ = collectedKeys_;
    if (i >= static_cast<int>(widgets_.unlockedKeysIcons.size())) return;
    Ref<Image> icon = widgets_.unlockedKeysIcons[static_cast<size_t>(i)];
    if (!icon) return;
    auto* rect = dynamic_cast<ui::RectTransform*>(icon->transform());
    if (UIEffects* effects = UIEffects::instance.get(); effects && rect) {
        Vector2 start;
        if (UIManager* m = UIManager::instance.get()) {
            HC::Core::CameraManager* cameras = HC::Core::CameraManager::instance.get();
            start = HC::Core::Utilities::WorldToCanvasPoint(m->mainCanvas.get(), worldKeyPoint,
                                                            cameras ? cameras->mainCamera.get() : nullptr,
                                                            cameras ? cameras->uiCamera.get() : nullptr);
        }
        effects->FlyObject(rect, 1.0f, options_.keySprite, start, 720);
    }
    // Runs whether or not a flight was started, so the icon appears even without UIEffects.
    Tweens::DelayedCall(
        0.975f,
        [icon] {
            if (!icon) return;
            Tweens::Scale(icon->transform(), 1.0f, 0.1f).SetUpdate(true);
            if (Transform* parent = icon->transform()->parent())
                Tweens::PunchScale(parent, Vector3::one() * 0.4f, 1.0f, 2, 1).SetUpdate(true);
            if (auto* audio = HC::Core::AudioHandler::instance.get()) audio->PlayClip("key_UIReveal");
        },
        true);
}

float UIKeys::AcceptTemporalKeysFlying(Vector3 worldKeyPoint) {
    // Limits the flights to the free places: with 3 waiting and room for 1, one flies and the
    // other two are dropped by the reset below.
    const int flying = std::min(temporalKeys_, kMaxKeys - collectedKeys_);
    temporalKeys_ = 0;
    Ref<UIKeys> self(this);
    for (int k = 0; k < flying; ++k) {
        if (k == 0) {
            FlyKey(worldKeyPoint);
            continue;
        }
        // One after the other, so each lands in its own icon.
        Tweens::DelayedCall(
            0.35f * static_cast<float>(k),
            [self, worldKeyPoint] {
                if (self) self->FlyKey(worldKeyPoint);
            },
            true);
    }
    // Returns how long the caller should allow for the flights. For two keys that is 1.45 s: the
    // second starts at 0.35 s, its icon begins to grow 0.975 s later and is full size at 1.425 s.
    return flying > 0 ? 1.1f + 0.35f * static_cast<float>(flying - 1) : 0.0f;
}
