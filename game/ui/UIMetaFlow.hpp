#pragma once
// The loop around the race: after a win, the screens that follow the finish reward, in the order and
// rhythm of assets/rewards.json, each only when it applies, then back to the start screen. The way back
// to PLAY stays short: at most `maxScreensAfterWin` screens a race (and `maxRewardScreens` of them
// prizes); a screen that is due but does not fit waits for the next win, where what waited comes
// first, in the rules' order. Screens take part by registering a step under the name the rules use; a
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
        // A screen the player has to leave, counted against maxScreensAfterWin; false for what plays by
        // itself over the finish screen (the race's keys flying into their bar), which always runs, first.
        bool screen = true;
        // Whether the step applies after a win on `level`, besides the rules' rhythm; empty: it does.
        std::function<bool(int level)> isDue;
        // Shows the step; it calls `done` once, when the player has left it.
        std::function<void(std::function<void()> done)> open;
        // What a scripted player does on the step: take its offer, or pass; false while nothing can be
        // pressed yet (a button still appearing).
        std::function<bool()> take, skip;
        // What Enter, Space or a pad's A do on the step: press its way forward, given how many presses
        // went through on this showing of it (an offer is taken once, then passed, so a video that
        // never comes does not hold the player); false while nothing can be pressed. Steps without it
        // are screen modules with a big button of their own (UIScreen::callToAction).
        std::function<bool(int pressed)> confirm;
    };

    // Replaces a step registered under the same name.
    void Register(Step step);
    bool HasStep(const std::string& name) const;

    // Runs the steps due after a win on `level`, then `finished` (the restart into the next level).
    // `beforeFirstScreen` runs as the first screen opens (the finish screen leaves then, so no screen
    // reads through another).
    void RunAfterWin(int level, std::function<void()> finished, std::function<void()> beforeFirstScreen = {});
    bool running() const { return running_; }
    // The step on screen now, or null.
    const Step* current() const;
    // Counts the steps opened, so a showing of a step can be told from the next.
    unsigned opening() const { return run_; }

    // The screens shown after the last race, in order; kept across the reload for the race report.
    static inline std::vector<std::string> lastShown;
    // The preference key of the screens that waited for a later race (their names, comma-separated).
    static constexpr const char* kOwedKey = "MetaFlowOwed";
    static std::vector<std::string> Owed();

    void Awake() override;
    void OnDestroy() override;

private:
    void Next();
    std::vector<Step> steps_;
    std::vector<const Step*> queue_;
    std::vector<std::string> owed_;
    size_t at_ = 0;
    int level_ = 0;
    int screens_ = 0;
    int rewardScreens_ = 0;
    bool running_ = false;
    const Step* current_ = nullptr;
    std::function<void()> finished_;
    std::function<void()> beforeFirstScreen_;
    unsigned run_ = 0;
};
