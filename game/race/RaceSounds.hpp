#pragma once
// The race's sounds, played through the audio service as things happen: the music when the level is
// set up (the service stops it at every restart), a whoosh when the player's boat is boosted, a splash
// when it lands from a flight, a thud when a rival near the player is knocked out, a crash when a
// boat dies, the splash of wrecks hitting the water near the player, the fanfare or the loss sting at
// the end, and a click on every button. One per level, on the level's root.
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"

class Boat;

class RaceSounds : public engine::Behaviour {
public:
    // Clip and music names (the sound files of the same names).
    static constexpr const char* kMusic = "main";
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
    float DistanceToPlayer(Boat* boat) const;
    std::vector<Watched> boats_;
};
