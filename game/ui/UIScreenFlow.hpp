#pragma once
// The screens' answer to the session's events: at initialisation the home, wallet, start and debug
// screens; at the run the race HUD; at the win the finish screen; at the loss the failure screen; at a
// revive the fade back into the race. The race manager keeps the race itself (level, boats, places).
// Created before the race manager, so the start screens are up before the level is built.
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
