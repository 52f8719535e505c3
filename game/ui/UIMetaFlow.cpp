/*
 * Plays a queue of screens one at a time after a win. RunAfterWin turns the rules into a queue of
 * registered steps, Next opens the first one that applies, and that step's `done` callback calls
 * Next again until the queue is used up and `finished` runs.
 */
#include "game/ui/UIMetaFlow.hpp"

#include "engine/core/Log.hpp"
#include "game/ui/RewardRules.hpp"

using namespace engine;

void UIMetaFlow::Awake() {
    instance = this;
}

void UIMetaFlow::OnDestroy() {
    running_ = false;
}

// Register steps before a run starts: queue_ holds pointers into steps_, and growing that vector
// can move its elements.
void UIMetaFlow::Register(Step step) {
    for (Step& s : steps_)
        if (s.name == step.name) {
            s = std::move(step);
            return;
        }
    steps_.push_back(std::move(step));
}

bool UIMetaFlow::HasStep(const std::string& name) const {
    for (const Step& s : steps_)
        if (s.name == name) return true;
    return false;
}

const UIMetaFlow::Step* UIMetaFlow::current() const {
    return running_ ? current_ : nullptr;
}

void UIMetaFlow::RunAfterWin(int level, std::function<void()> finished) {
    if (running_) return;
    const RewardRules& rules = RewardRules::Get();
    queue_.clear();
    for (const RewardRules::Step& rule : rules.afterWin) {
        if (!rule.DueOn(level)) continue;
        for (const Step& s : steps_)
            if (s.name == rule.step) queue_.push_back(&s);
    }
    lastShown.clear();
    at_ = 0;
    level_ = level;
    rewardScreens_ = 0;
    running_ = true;
    finished_ = std::move(finished);
    Next();
}

void UIMetaFlow::Next() {
    const RewardRules& rules = RewardRules::Get();
    while (at_ < queue_.size()) {
        const Step* s = queue_[at_++];
        // The limit counts screens actually opened, so a step that is not due uses up no place.
        // With a limit of 2, a third reward screen is passed over but later ordinary steps still
        // open.
        if (s->rewardScreen && rewardScreens_ >= rules.maxRewardScreens) continue;
        if (s->isDue && !s->isDue(level_)) continue;
        if (!s->open) continue;
        if (s->rewardScreen) ++rewardScreens_;
        current_ = s;
        lastShown.push_back(s->name);
        // Each opening gets its own number, which `done` compares with run_ to recognise a late
        // report.
        const unsigned run = ++run_;
        Ref<UIMetaFlow> self(this);
        // A step that reports twice, or after the flow moved on, is ignored.
        s->open([self, run] {
            if (!self || self->run_ != run || !self->running_) return;
            self->current_ = nullptr;
            self->Next();
        });
        return;
    }
    current_ = nullptr;
    running_ = false;
    // running_ is already false here, so `finished` may start another run.
    if (std::function<void()> done = std::move(finished_)) done();
}
