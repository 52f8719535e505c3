#pragma once
// The screens' answer to the session's events: at initialisation the settings, rate-us, home, wallet,
// start, tutorial and debug screens; at the run the race HUD; at the win the finish screen (its reward and
// the steps after it are UIRaceReward's and UIMetaFlow's); at the loss the crash's slow motion and the revive
// offer, then the failure screen; at a revive the fade back into the race, behind which the boat returns to
// the slide. The race manager keeps the race itself (level, boats, places). Created before the race manager,
// so the start screens are up before the level is built.
#include "engine/core/Behaviour.hpp"

class UIScreenFlow : public engine::Behaviour {
public:
    void Awake() override;

private:
    void OnInitialize();
    void OnRun();
    void OnWin();
    void OnLose();
    void OnReviveGame();
};
