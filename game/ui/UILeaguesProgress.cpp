/*
 * Turns a 0-based level index into a place within a league and paints that place on a row of
 * points. InitializeUI is the entry: it settles the previous pulse, runs the walk through
 * CalculateLeagues, then draws points, keys and skins from league_ and level_. ProgressTo builds
 * on that result, so InitializeUI has to run before it. A pulse is a pair of endless tweens, and
 * KillPoint must stop them before the point is given another state.
 */
#include "game/ui/UILeaguesProgress.hpp"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Layout.hpp"
#include "engine/ui/UITweens.hpp"

using namespace engine;
using namespace engine::ui;

void UILeaguesProgress::Bind(Widgets widgets, Options options) {
    widgets_ = std::move(widgets);
    options_ = std::move(options);
}

GameObject* UILeaguesProgress::Holder(Image* point) {
    if (!point) return nullptr;
    Transform* parent = point->transform()->parent();
    return parent ? parent->gameObject() : point->gameObject();
}

Image* UILeaguesProgress::Point(int index) const {
    if (index < 0 || index >= static_cast<int>(widgets_.levelsPointsFill.size())) return nullptr;
    return widgets_.levelsPointsFill[static_cast<size_t>(index)].get();
}

// The pulse fades the image and scales the holder, so both targets are killed. The scale returns
// to one because the yoyo can stop anywhere up to 1.1; the alpha is left for the caller to set.
void UILeaguesProgress::KillPoint(Image* point) {
    if (!point) return;
    Tweens::Kill(point);
    if (GameObject* h = Holder(point)) {
        Tweens::Kill(h->transform());
        h->transform()->set_localScale(Vector3::one());
    }
}

// Takes league lengths off the 1-based n until the rest fits in one league. With lengths 5, 15, 20
// and n = 23: 23 - 5 = 18, 18 - 15 = 3, so it returns 3 with index 2 and leagues raised by 2. The
// raise is added to whatever leagues held. An n equal to the length stays in that league, as its
// last level.
int UILeaguesProgress::Walk(int n, int* leagues, int* index) const {
    *index = 0;
    if (options_.stagesInLeague.empty()) return n;
    const int last = static_cast<int>(options_.stagesInLeague.size()) - 1;
    // A table entry below 1 would never let the walk end; such a league counts as one level.
    auto length = [this](int i) { return std::max(1, options_.stagesInLeague[static_cast<size_t>(i)]); };
    while (length(*index) < n) {
        *leagues += 1;
        n -= length(*index);
        *index = std::min(*index + 1, last);
    }
    return n;
}

void UILeaguesProgress::CalculateLeagues(int currentLevel) {
    int index = 0;
    level_ = Walk(currentLevel + 1, &league_, &index);
    const int length = options_.stagesInLeague.empty()
                           ? 1
                           : std::max(1, options_.stagesInLeague[static_cast<size_t>(index)]);
    levelNumbers_.clear();
    // The 0-based index of the league's first level. With lengths 5, 15, 20 and currentLevel 7,
    // level_ is 3, so first is 5 and the list runs from 5 to 19.
    const int first = currentLevel + 1 - level_;
    for (int i = 0; i < length; ++i)
        levelNumbers_.push_back(first + i);
    for (size_t i = 0; i < widgets_.levelsPointsFill.size(); ++i)
        if (GameObject* h = Holder(widgets_.levelsPointsFill[i].get()))
            h->SetActive(static_cast<int>(i) < length);
    const int skins = static_cast<int>(stageSkins_.size());
    if (skins > 0 && league_ > skins - 1) {
        // Folds league_ into the range of stageSkins_, which InitializeUI indexes with it: league
        // 7 with three skins gives loops_ 2 and league_ 1.
        loops_ = league_ / skins;
        if (loops_ != 0) league_ -= loops_ * skins;
    }
}

int UILeaguesProgress::GetLevelInLeague(int lvl) const {
    int leagues = 0, index = 0;
    return Walk(lvl + 1, &leagues, &index);
}

void UILeaguesProgress::InitializeUI(int currentLevel) {
    for (const auto& p : widgets_.levelsPointsFill)
        if (Image* img = p.get()) img->color = Color(1, 1, 1, 0);
    if (Image* pulsing = currentLevelImage_.get()) {
        pulsing->sprite = options_.completeSprite;
        KillPoint(pulsing);
        currentLevelImage_ = nullptr;
    }
    if (widgets_.levelText) widgets_.levelText->text = "LEVEL " + std::to_string(currentLevel + 1);
    CalculateLeagues(currentLevel);
    const int skins = static_cast<int>(stageSkins_.size());
    if (skins > 0) {
        if (widgets_.currentSkin) widgets_.currentSkin->sprite = stageSkins_[static_cast<size_t>(league_)];
        if (widgets_.nextSkin)
            widgets_.nextSkin->sprite =
                stageSkins_[static_cast<size_t>(league_ == skins - 1 ? 0 : league_ + 1)];
    }
    for (const auto& k : widgets_.keysDone)
        if (Image* key = k.get()) key->transform()->set_localScale(Vector3::zero());
    for (int i = 0; i < level_; ++i) {
        if (Image* img = Point(i)) img->color = Color(1, 1, 1, 1);
        // Here i is 0-based while kKeyPlaces is 1-based, so a key shows only once its level is
        // finished: place 5 matches i = 5, which the loop reaches from level_ 6 on.
        for (int k = 0; k < 3; ++k)
            if (i == kKeyPlaces[k] && k < static_cast<int>(widgets_.keysDone.size()) &&
                widgets_.keysDone[static_cast<size_t>(k)])
                widgets_.keysDone[static_cast<size_t>(k)]->transform()->set_localScale(Vector3::one());
    }
    if (Image* img = Point(level_ - 1)) {
        img->sprite = options_.currentSprite;
        img->color = Color(1, 1, 1, 0.5f);
        UITweens::Fade(img, 1, 0.3f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
        if (GameObject* h = Holder(img))
            Tweens::Scale(h->transform(), 1.1f, 0.3f).SetEase(Ease::OutSine).SetLoops(-1, LoopType::Yoyo);
        currentLevelImage_ = img;
    }
}

void UILeaguesProgress::ProgressTo() {
    if (Image* img = Point(level_ - 1)) {
        // The endless pulse has to go first, or it would go on writing the alpha that the new fade
        // takes from 0 to 1.
        KillPoint(img);
        img->sprite = options_.completeSprite;
        img->color = Color(1, 1, 1, 0);
        UITweens::Fade(img, 1, 0.35f).SetDelay(0.5f);
        if (currentLevelImage_.get() == img) currentLevelImage_ = nullptr;
    }
    // level_ is still the place being finished, so finishing place 5 pops up key 0, the same key
    // InitializeUI shows from level_ 6 on.
    for (int k = 0; k < 3; ++k)
        if (level_ == kKeyPlaces[k] && k < static_cast<int>(widgets_.keysDone.size()))
            if (Image* key = widgets_.keysDone[static_cast<size_t>(k)].get())
                Tweens::Scale(key->transform(), 1.0f, 0.4f).SetEase(Ease::OutBack).SetDelay(0.5f);
    int shown = 0;
    for (const auto& p : widgets_.levelsPointsFill)
        if (GameObject* h = Holder(p.get()); h && h->activeSelf()) ++shown;
    // The 1-based place just finished is also the 0-based index of the point after it. On the
    // league's last place there is no such point and nothing starts pulsing. level_ itself does
    // not move here.
    if (level_ < shown) {
        const int next = level_;
        Ref<UILeaguesProgress> self(this);
        Tweens::DelayedCall(
            1.0f,
            [self, next] {
                if (!self) return;
                Image* n = self->Point(next);
                if (!n) return;
                n->sprite = self->options_.currentSprite;
                UITweens::Fade(n, 1, 0.6f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
                if (GameObject* h = Holder(n))
                    Tweens::Scale(h->transform(), 1.1f, 0.6f)
                        .SetEase(Ease::InOutSine)
                        .SetLoops(-1, LoopType::Yoyo);
                self->currentLevelImage_ = n;
            },
            true)
            .SetTarget(this);
    }
}

void UILeaguesProgress::ShowLabelAt(int labelID, int lvl) {
    if (labelID < 0 || labelID >= static_cast<int>(widgets_.labels.size()) ||
        !widgets_.labels[static_cast<size_t>(labelID)])
        return;
    Image* point = Point(lvl - 1);
    GameObject* holder = Holder(point);
    if (!holder) return;
    RectTransform* row = dynamic_cast<RectTransform*>(holder->transform()->parent());
    if (!row) return;
    GameObject* copy = Instantiate(widgets_.labels[static_cast<size_t>(labelID)]->gameObject(), row);
    // The holder's anchored position is read below, so the row is laid out first; otherwise the
    // label could be placed from an outdated position.
    if (widgets_.layout) LayoutRebuilder::ForceRebuildLayoutImmediate(widgets_.layout.get());
    copy->SetActive(true);
    auto* rt = dynamic_cast<RectTransform*>(copy->transform());
    auto* hr = dynamic_cast<RectTransform*>(holder->transform());
    if (rt && hr) rt->set_anchoredPosition(hr->anchoredPosition() + Vector2(0, 25));
}
