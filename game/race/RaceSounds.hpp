#pragma once
// The race's sounds, played through the audio service as things happen: the music when the level is
// set up (the service stops it at every restart), a whoosh when the player's boat is boosted, a splash
// when it lands from a flight, a thud when a rival near the player is knocked out, a crash when a
// boat dies, the splash of wrecks hitting the water near the player, the fanfare or the loss sting at
// the end, a thud, splash or swish for each knock a boat takes near the player (bouncer, buoy, wall,
// crooked landing), and a click on every button. One per level, on the level's root.
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Object.hpp"
#include "game/race/Boat.hpp"

namespace engine {
class AudioSource;
}

class RaceSounds : public engine::Behaviour {
public:
    // Clip and music names (the sound files of the same names).
    static constexpr const char* kMusic = "main";
    static constexpr const char* kRush = "water_rush";
    // The rush is at full volume and pitch from this speed (m/s); its loudest is kRushVolume, under
    // the effects so that the mix keeps headroom.
    static constexpr float kRushFullSpeed = 30;
    static constexpr float kRushVolume = 0.35f;
    // A turn faster than this (steering value per second) swishes, at most once per kSwishGap s.
    static constexpr float kSwishRate = 3.0f;
    static constexpr float kSwishGap = 0.5f;
    // Rivals dying this close to the player were knocked out by the player.
    float punchDistance = 6;
    // Beyond this the player does not hear what happens to other boats.
    float hearingDistance = 40;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    struct Watched {
        engine::Ref<Boat> boat;
        bool boosted = false;
        bool hullDrowned = false;
        bool riderDrowned = false;
    };
    void Play(const char* clip, float volume = 1);
    void OnBoatDead(Boat* boat);
    void OnBoatLand(Boat* boat);
    void OnBoatKnock(Boat* boat, Boat::Knock knock);
    float DistanceToPlayer(Boat* boat) const;
    void UpdateSpeedSounds();
    std::vector<Watched> boats_;
    engine::Ref<engine::AudioSource> rush_;
    float lastSteer_ = 0;
    float sinceSwish_ = 0;
};
