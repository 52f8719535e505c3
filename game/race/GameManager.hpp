#pragma once
// The race scene's conductor: wires pause and resume to the time scale, starts the current level,
// collects the boats and ranks them by distance down the course ten times a second, and completes the
// stage at the win. The screens follow the same session events in UIScreenFlow.
#include <vector>

#include "engine/core/Behaviour.hpp"
#include "engine/core/Routine.hpp"
#include "engine/render/ParticleSystem.hpp"

class Boat;

// The curved-world look: the renderer's bend, set once per race.
class ICurvedWorld {
public:
    virtual ~ICurvedWorld() = default;
    virtual void SetBendVertical(float bend) = 0;
};

class GameManager : public engine::Behaviour {
public:
    static inline engine::Ref<GameManager> instance;
    static constexpr float kPlacesInterval = 0.1f;
    // Game seconds a revived boat waits on the slide: until the revive's black fade starts to clear.
    static constexpr float kReviveHold = 1.0f;

    // May be absent: the race then runs without a bend.
    ICurvedWorld* curvedWorld = nullptr;
    float upDownSize = -0.6f;
    // Full-screen speed effect; boats show and hide its object while boosted.
    engine::Ref<engine::ParticleSystem> accelerationFX;
    // The person's place, 1-based; 0 when the person's boat is not ranked.
    int userPlace = 0;
    // The person's place at the last pass that ranked them: after a crash, the place they crashed
    // in (0 before the first pass).
    int lastUserPlace = 0;
    // userPlace while the person is ranked, else lastUserPlace.
    int ShownUserPlace() const { return userPlace > 0 ? userPlace : lastUserPlace; }
    // Live boats in race order, leader first.
    std::vector<engine::Ref<Boat>> allBoatsPlaces;
    // Every boat found at initialisation.
    std::vector<engine::Ref<Boat>> allBoats;

    void Awake() override;

    // One pass of the ranking (the routine runs it every 0.1 s): drops dead, deactivated and
    // destroyed boats, reorders by world z (stable: equal z keeps the previous order) and updates
    // userPlace.
    void UpdatePlaces();
    void FindBoats();
    // A bought revive: the person's boat back on the slide (held still for holdSeconds) and in the
    // ranking again. False when there is no dead person's boat to bring back.
    bool ReviveUser(float holdSeconds);

private:
    void OnInitialize();
    void OnRun();
    void OnWin();
    void OnLose();
    engine::Routine PlacesRoutine();
    engine::RoutineId placesRoutine_;
};
