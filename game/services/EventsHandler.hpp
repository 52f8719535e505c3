#pragma once
// Turns the session's run, win, fail and restart into the level_start / level_finish analytics events.
#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"

class EventsHandler : public engine::Behaviour {
public:
    EventsHandler() = default;
    EventsHandler(const EventsHandler&) = delete;

    // Unscaled seconds at which the current race started.
    float runGameTimeStamp = 0;

    void Start() override;

    // R(x): nearest integer, halves to the even neighbour.
    static int RoundHalfEven(float x);

private:
    struct LevelInfo {
        int level = 0;
        std::string levelName;
        int levelCount = 0;
        bool levelRandom = false;
    };
    static LevelInfo ReadLevel();
    static int RevivesCount();
    void OnRun();
    void SendFinish(const std::string& result, int progress);
    int SecondsSinceRun() const;

    std::vector<engine::ScopedConnection> connections_;
};
