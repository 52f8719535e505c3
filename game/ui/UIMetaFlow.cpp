/*
 * Plays the steps that follow a win one after another. RunAfterWin builds a queue from the reward
 * rules and the registered steps, and Next opens one step at a time; the callback given to that
 * step leads back into Next. Screens over the limits are collected in owed_, stored as text when
 * the queue runs out, and read back by Owed at the next win. The queue holds pointers into steps_,
 * so steps have to be registered before a run starts.
 */
#include "game/ui/UIMetaFlow.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "game/core/SavedValues.hpp"
#include "game/ui/RewardRules.hpp"

using namespace engine;

void UIMetaFlow::Awake() {
    instance = this;
}

void UIMetaFlow::OnDestroy() {
    running_ = false;
}

void UIMetaFlow::Register(Step step) {
    for (Step& s : steps_)
        if (s.name == step.name) {
            // Overwritten in place, so the step keeps its position and its address.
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

std::vector<std::string> UIMetaFlow::Owed() {
    std::vector<std::string> names;
    const std::string saved = SavedValues::String(kOwedKey, "");
    size_t from = 0;
    while (from <= saved.size()) {
        // With no comma left, the end of the text closes the last name. "a,,b" gives "a" and "b":
        // the empty piece between the commas has no length and is passed over.
        const size_t comma = std::min(saved.find(',', from), saved.size());
        if (comma > from) names.push_back(saved.substr(from, comma - from));
        from = comma + 1;
    }
    return names;
}

void UIMetaFlow::RunAfterWin(int level, std::function<void()> finished,
                             std::function<void()> beforeFirstScreen) {
    if (running_) return;
    const RewardRules& rules = RewardRules::Get();
    const std::vector<std::string> owed = Owed();
    auto isOwed = [&](const std::string& name) {
        return std::find(owed.begin(), owed.end(), name) != owed.end();
    };
    auto find = [&](const std::string& name) -> const Step* {
        for (const Step& s : steps_)
            if (s.name == name) return &s;
        return nullptr;
    };
    // Keeps a screen that is both owed and due on this level from being queued twice.
    auto queued = [&](const Step* s) { return std::find(queue_.begin(), queue_.end(), s) != queue_.end(); };
    queue_.clear();
    // What plays by itself over the finish screen; then the screens an earlier race could not show; then
    // this level's own. Each pass keeps the rules' order.
    for (const RewardRules::Step& rule : rules.afterWin)
        if (const Step* s = find(rule.step); s && !s->screen && rule.DueOn(level)) queue_.push_back(s);
    // The rhythm is not asked here, since an owed screen was due at an earlier win. An owed name
    // that the rules no longer list finds no match and drops out.
    for (const RewardRules::Step& rule : rules.afterWin)
        if (const Step* s = find(rule.step); s && s->screen && isOwed(rule.step) && !queued(s))
            queue_.push_back(s);
    for (const RewardRules::Step& rule : rules.afterWin)
        if (const Step* s = find(rule.step); s && s->screen && rule.DueOn(level) && !queued(s))
            queue_.push_back(s);
    lastShown.clear();
    owed_.clear();
    at_ = 0;
    level_ = level;
    screens_ = 0;
    rewardScreens_ = 0;
    running_ = true;
    finished_ = std::move(finished);
    beforeFirstScreen_ = std::move(beforeFirstScreen);
    // All run state is set before this call, because a step may report done from inside its own
    // open.
    Next();
}

void UIMetaFlow::Next() {
    const RewardRules& rules = RewardRules::Get();
    while (at_ < queue_.size()) {
        const Step* s = queue_[at_++];
        // A screen that no longer applies (the keys were spent, the rating was given) is not owed either.
        if (s->isDue && !s->isDue(level_)) continue;
        if (!s->open) continue;
        if (s->screen) {
            // Example with two screens allowed, one of them a prize: of two prize screens followed
            // by a plain one, the first prize opens, the second becomes owed, and the plain one
            // still opens. Hence continue rather than a stop at the first refusal.
            if (screens_ >= rules.maxScreensAfterWin ||
                (s->rewardScreen && rewardScreens_ >= rules.maxRewardScreens)) {
                owed_.push_back(s->name);
                continue;
            }
            ++screens_;
            if (s->rewardScreen) ++rewardScreens_;
            lastShown.push_back(s->name);
            if (std::function<void()> first = std::move(beforeFirstScreen_)) first();
        }
        current_ = s;
        // Each opening gets its own number, which the callback keeps; once another step has
        // opened, the numbers differ and a late report does nothing.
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
    beforeFirstScreen_ = nullptr;
    // Kept with the level's advance, which the restart saves.
    std::string saved;
    // A name containing a comma is left out, as Owed would read it back as two names.
    for (const std::string& name : owed_)
        if (name.find(',') == std::string::npos) saved += (saved.empty() ? "" : ",") + name;
    // Replaces the whole stored list, so screens that were shown or no longer apply disappear from
    // it.
    PlayerPrefs::SetString(kOwedKey, saved);
    // running_ is already false and the callback has been moved to a local, so it may start
    // another run itself.
    if (std::function<void()> done = std::move(finished_)) done();
}

namespace {
[[maybe_unused]] const bool registeredStatics =
    engine::Statics::Add("UIMetaFlow", engine::Statics::Order::Game, [] { UIMetaFlow::lastShown.clear(); });
}  // namespace
