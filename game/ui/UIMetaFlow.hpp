#pragma once
// The loop around the race: after a win, the screens that follow the finish reward, in the order and
// rhythm of assets/rewards.json, each only when it applies, at most a few reward screens per race, then
// back to the start screen. Screens take part by registering a step under the name the rules use; a
// step the rules list but nobody registered is passed over, so the loop never waits on a missing screen.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.hpp"

class UIMetaFlow : public engine::Behaviour {
public:
    static inline engine::Ref<UIMetaFlow> instance;

    struct Step {
        std::string name;
        // Counts against the rules' maxRewardScreens (wheel, chests, gifts, lottery, lucky box).
        bool rewardScreen = false;
        // Whether the step applies after a win on `level`, besides the rules' rhythm; empty: it does.
        std::function<bool(int level)> isDue;
        // Shows the step; it calls `done` once, when the player has left it.
        std::function<void(std::function<void()> done)> open;
        // What a scripted player does on the step: take its offer, or pass; false while nothing can be
        // pressed yet (a button still appearing).
        std::function<bool()> take, skip;
    };

    // Replaces a step registered under the same name.
    void Register(Step step);
    bool HasStep(const std::string& name) const;

    // Runs the steps due after a win on `level`, then `finished` (the restart into the next level).
    void RunAfterWin(int level, std::function<void()> finished);
    bool running() const { return running_; }
    // The step on screen now, or null.
    const Step* current() const;

    // The steps shown after the last race, in order; kept across the reload for the race report.
    static inline std::vector<std::string> lastShown;

    void Awake() override;
    void OnDestroy() override;

private:
    void Next();
    std::vector<Step> steps_;
    std::vector<const Step*> queue_;
    size_t at_ = 0;
    int level_ = 0;
    int rewardScreens_ = 0;
    bool running_ = false;
    const Step* current_ = nullptr;
    std::function<void()> finished_;
    unsigned run_ = 0;
};
