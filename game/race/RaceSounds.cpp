#include "game/race/RaceSounds.hpp"

#include <cmath>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/User.hpp"
#include "game/race/Boat.hpp"
#include "game/race/BoatLook.hpp"

using HC::Core::AudioHandler;
using HC::Core::User;

namespace {
// Whether the wreck's hull and its rider have splashed into the water (a boat drawn by nothing never does).
bool HullDrowned(const Boat* boat) {
    return boat->look && boat->look->boatDrowned;
}
bool RiderDrowned(const Boat* boat) {
    return boat->look && boat->look->ragdollDrowned;
}
}  // namespace

void RaceSounds::Awake() {
    // The level is set up once per scene load, after the restart that stopped the music.
    if (AudioHandler* audio = AudioHandler::instance.get()) audio->LoadMusic(kMusic);
    if (User* session = User::instance.get()) {
        session->onGameFinished.Add(this, [this] { Play("win"); });
        session->onGameFailed.Add(this, [this] { Play("lose"); });
    }
}

void RaceSounds::Start() {
    // Every boat of the race exists by now: the player's came with the level, the bots before it.
    for (Boat* boat : engine::FindObjectsOfType<Boat>()) {
        boats_.push_back({boat, boat->isBoosted, HullDrowned(boat), RiderDrowned(boat)});
        boat->onDead().Add(this, [this, ref = engine::Ref<Boat>(boat)] {
            if (Boat* b = ref.get()) OnBoatDead(b);
        });
        boat->onLand().Add(this, [this, ref = engine::Ref<Boat>(boat)] {
            if (Boat* b = ref.get()) OnBoatLand(b);
        });
        boat->onKnock.Add(this, [this, ref = engine::Ref<Boat>(boat)](Boat::Knock knock) {
            if (Boat* b = ref.get()) OnBoatKnock(b, knock);
        });
    }
    // The rush of the water under the player's boat: its own looping source, tuned every frame.
    if (AudioHandler* audio = AudioHandler::instance.get())
        if (auto it = audio->clips.find(kRush); it != audio->clips.end()) {
            rush_ = gameObject()->AddComponent<engine::AudioSource>();
            rush_->clip = it->second;
            rush_->loop = true;
            rush_->playOnAwake = false;
            rush_->set_volume(0);
        }
    // Screens start hidden, so their buttons are found among the inactive objects too.
    for (engine::ui::Button* button : engine::FindObjectsOfType<engine::ui::Button>(true))
        button->onClick.AddListener(this, [this] { Play("UI_click"); });
}

void RaceSounds::Update() {
    UpdateSpeedSounds();
    for (Watched& w : boats_) {
        Boat* boat = w.boat.get();
        if (!boat) continue;
        const bool mine = !boat->isBot;
        if (mine && boat->isBoosted && !w.boosted) Play("boost");
        // Wrecks and riders reaching the water, once each.
        const bool heard = DistanceToPlayer(boat) <= hearingDistance;
        const bool hull = HullDrowned(boat), rider = RiderDrowned(boat);
        if (hull && !w.hullDrowned && heard) Play("water_land", mine ? 1.0f : 0.6f);
        if (rider && !w.riderDrowned && heard) Play("splash", mine ? 1.0f : 0.6f);
        w.boosted = boat->isBoosted;
        w.hullDrowned = hull;
        w.riderDrowned = rider;
    }
}

void RaceSounds::UpdateSpeedSounds() {
    const User* session = User::instance.get();
    const auto* boat = dynamic_cast<const Boat*>(HC::Core::Player::user.get());
    const bool racing = session && session->gameIsRunning && boat && !boat->isDead();
    const float speed = racing && boat->rg ? boat->rg->velocity().magnitude() : 0.0f;
    if (engine::AudioSource* rush = rush_.get()) {
        // Louder and brighter with speed, silent when the race stops or the sounds are off.
        const float k = engine::Mathf::Clamp01(speed / kRushFullSpeed);
        const float volume = racing && AudioHandler::soundsOn ? kRushVolume * (0.25f + 0.75f * k) : 0.0f;
        rush->set_volume(volume);
        rush->set_pitch(0.8f + 0.5f * k);
        if (volume > 0 && !rush->isPlaying()) rush->Play();
        if (volume == 0 && rush->isPlaying()) rush->Stop();
    }
    // A swish of spray when the player throws the boat hard into a turn.
    sinceSwish_ += engine::Time::deltaTime();
    const float steer = boat ? boat->horizontalValue : 0.0f;
    const float dt = engine::Time::deltaTime();
    if (racing && dt > 0 && std::fabs(steer - lastSteer_) / dt > kSwishRate && sinceSwish_ > kSwishGap) {
        Play("swish", 0.5f);
        sinceSwish_ = 0;
    }
    lastSteer_ = steer;
}

void RaceSounds::Play(const char* clip, float volume) {
    if (AudioHandler* audio = AudioHandler::instance.get()) audio->PlayClip(clip, volume, 1);
}

float RaceSounds::DistanceToPlayer(Boat* boat) const {
    HC::Core::Player* me = HC::Core::Player::user.get();
    if (!me) return boat->isBot ? 1e9f : 0.0f;
    return (boat->transform()->position() - me->transform()->position()).magnitude();
}

void RaceSounds::OnBoatDead(Boat* boat) {
    if (!boat->isBot) {
        Play("crash");
        return;
    }
    const float d = DistanceToPlayer(boat);
    if (d <= punchDistance)
        Play("punch");
    else if (d <= hearingDistance)
        Play("crash", 0.5f);
}

void RaceSounds::OnBoatLand(Boat* boat) {
    // Landings of the flights that count (0.2 s and more in the air).
    if (!boat->isBot)
        Play("splash");
    else if (DistanceToPlayer(boat) <= 15)
        Play("splash", 0.4f);
}

void RaceSounds::OnBoatKnock(Boat* boat, Boat::Knock knock) {
    // The player's own mistakes are loud; a rival's only close by.
    const float volume = !boat->isBot ? 1.0f : DistanceToPlayer(boat) <= 15 ? 0.4f : 0.0f;
    if (volume <= 0) return;
    switch (knock) {
        case Boat::Knock::Bouncer:
            Play("punch", 0.8f * volume);
            break;
        case Boat::Knock::Buoy:
            Play("splash", 0.7f * volume);
            break;
        case Boat::Knock::Wall:
            Play("swish", 0.6f * volume);
            break;
        case Boat::Knock::Landing:
            Play("water_land", volume);
            break;
    }
}
