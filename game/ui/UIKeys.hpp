#pragma once
// The keys bar: up to three key icons for the keys the player holds. Keys picked up on the track wait
// in temporalKeys until the race is won, then fly into the bar; a race that is not won loses them with
// the scene. Three keys held open the chest room after a race. Held keys are saved under "Keys".
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Sprite.hpp"
#include "game/ui/UIScreen.hpp"

class UIKeys : public UIScreen {
public:
    static constexpr const char* kKeysKey = "Keys";
    static constexpr int kMaxKeys = 3;

    // What the layout builds; the bar takes it once, with Bind.
    struct Widgets {
        std::vector<engine::Ref<engine::ui::Image>> unlockedKeysIcons;
    };
    struct Options {
        std::shared_ptr<engine::ui::Sprite> keySprite;
        // The 3D key placed on the track.
        std::function<engine::GameObject*()> keyPrefab;
        // The burst shown when an icon fills, made under the given parent.
        std::function<void(engine::Transform* parent, engine::Vector3 localPosition)> addKeySfx;
    };

    void Bind(Widgets widgets, Options options);
    const Widgets& widgets() const { return widgets_; }

    // Keys held (0 to 3), and keys picked up in this race that have not joined them yet.
    int collectedKeys() const { return collectedKeys_; }
    int temporalKeys() const { return temporalKeys_; }
    // A key picked up in this race (every key on the track raises it).
    void AddRaceKey() { ++temporalKeys_; }
    // The keys a visit to the chest room left unspent: they are the ones held now (none below 0).
    void ReturnKeys(int left) { collectedKeys_ = left < 0 ? 0 : left; }

    // The keys bar of the live scene.
    static UIKeys* Live();

    // Always false: keys are placed by the level, never asked for.
    bool RequestKey(int level) const;
    void UpdateKeys(bool sfx);
    engine::GameObject* SpawnKey(engine::Transform* spawnPoint);
    void Show() override;
    // The race's keys join the held ones at once (no animation), at most three held.
    void AcceptTemporalKey();
    // One key flies from a world point into the next empty icon.
    void FlyKey(engine::Vector3 worldKeyPoint);
    // After a won race: every key of the race flies into the bar from the world point, one after the
    // other; keys beyond the third are dropped. Returns the seconds the flights take.
    float AcceptTemporalKeysFlying(engine::Vector3 worldKeyPoint);
    // Three keys held: the chest room is due.
    bool ChestRoomDue() const { return collectedKeys_ >= kMaxKeys; }

    // "Keys" as stored: a count from 0 to 3; anything else reads as 0 (and is said in the log).
    static int ReadStoredKeys();

    void Awake() override;
    void Start() override;

private:
    Widgets widgets_;
    Options options_;
    int collectedKeys_ = 0;
    int temporalKeys_ = 0;
    int lastCollectedKeys_ = 0;
};
