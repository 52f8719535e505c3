#include "game/ui/UIRoulette.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UITweens.hpp"
#include "game/core/AudioHandler.hpp"
#include "game/core/Extensions.hpp"
#include "game/ui/WeightedLot.hpp"

using namespace engine;
using engine::ui::UITweens;

namespace {

void Play(const char* clip) {
    if (HC::Core::AudioHandler* audio = HC::Core::AudioHandler::instance.get()) audio->PlayClip(clip);
}

void SetActive(Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

ui::RectTransform* RectOf(Component* c) {
    return c ? c->gameObject()->transformAs<ui::RectTransform>() : nullptr;
}

}  // namespace

bool UIRoulette::Open() {
    UIRoulette* r = instance.get();
    if (!r || r->isOpen()) return false;
    r->onOpening.Invoke();
    r->window_ = RouletteWindow::Ready;
    r->ActivateWindow();
    if (r->widgets_.Wheel) {
        r->widgets_.Wheel->gameObject()->SetActive(true);
        r->widgets_.Wheel->alpha = 1;
    }
    if (r->widgets_.rouleteGroup) r->widgets_.rouleteGroup->SetActive(false);
    if (r->widgets_.luckyBoxGroup) r->widgets_.luckyBoxGroup->SetActive(true);
    r->gameObject()->SetActive(true);
    return true;
}

void UIRoulette::Bind(Widgets widgets, Options options) {
    widgets_ = std::move(widgets);
    options_ = std::move(options);
}

void UIRoulette::SetWinner(int index) {
    if (index >= 0 && index < static_cast<int>(options_.treasures.size())) treasureWin_ = index;
}

bool UIRoulette::isOpen() const {
    return gameObject()->activeSelf();
}

// Killing the tweens that target this object drops the group swap of SpinRoulete if it is still
// pending. The object is inactive before onClosed runs, so a listener can call Open again at once.
void UIRoulette::Close() {
    Tweens::Kill(this);
    gameObject()->SetActive(false);
    onClosed.Invoke();
}

const Treasure* UIRoulette::winner() const {
    return treasureWin_ >= 0 && treasureWin_ < static_cast<int>(options_.treasures.size())
               ? &options_.treasures[treasureWin_]
               : nullptr;
}

ui::Image* UIRoulette::Picture(ui::Image* slot) {
    if (!slot || slot->transform()->childCount() == 0) return nullptr;
    return slot->transform()->GetChild(0)->gameObject()->GetComponent<ui::Image>();
}

ui::Text* UIRoulette::ChildText(int element, int child) const {
    if (element >= static_cast<int>(widgets_.treasureElements.size()) || !widgets_.treasureElements[element])
        return nullptr;
    Transform* t = widgets_.treasureElements[element].get();
    if (t->childCount() <= child) return nullptr;
    return t->GetChild(child)->gameObject()->GetComponent<ui::Text>();
}

void UIRoulette::OnEnable() {
    Initialize();
    Spin(7, 50);
}

void UIRoulette::OnDestroy() {
    Tweens::Kill(this);
}

void UIRoulette::Initialize() {
    if (widgets_.Roulette) lastSpin_ = widgets_.Roulette->sizeDelta().y;
    for (size_t i = 0; i < options_.treasures.size() && i < widgets_.slots.size(); ++i)
        if (ui::Image* p = Picture(widgets_.slots[i].get())) p->sprite = options_.treasures[i].icon;
    SetRandom();
    if (const Treasure* w = winner())
        if (widgets_.treasureIcon) widgets_.treasureIcon->sprite = w->icon;
}

void UIRoulette::SetRandom() {
    std::vector<std::string> names;
    std::vector<float> chances;
    for (const Treasure& t : options_.treasures) {
        names.push_back(t.name);
        chances.push_back(t.chance);
    }
    treasuresForLoot_ = WeightedLot::Build(names, chances, bannedTreasures_);
    if (treasuresForLoot_.empty()) {
        // A lot with nothing in it cannot be drawn; the card then shows nothing rather than a stale prize.
        Log::Warning("roulette: every prize is banned or has no chance");
        treasureWin_ = -1;
        treasureValue_ = 0;
        return;
    }
    HC::Core::Extensions::Shuffle(treasuresForLoot_, false);
    treasureWin_ = treasuresForLoot_.front();
    const Treasure& w = options_.treasures[treasureWin_];
    const int lo = static_cast<int>(std::trunc(w.count.x));
    const int hi = static_cast<int>(std::trunc(w.count.y));
    treasureValue_ = hi > lo ? Random::Range(lo, hi) : lo;
    if (widgets_.slots.size() > 1 && widgets_.slots[1]) {
        if (ui::Image* p = Picture(widgets_.slots[1].get())) p->sprite = w.icon;
        widgets_.slots[1]->gameObject()->name = "Win Slot";
    }
}

void UIRoulette::Spin(float spinTime, float spinElements) {
    ui::Button* prompt = widgets_.tapToOpen.get();
    if (!prompt) return;
    prompt->interactable = true;
    Tweens::Kill(prompt->transform());
    prompt->transform()->set_localScale(Vector3::one());
    Tweens::Scale(prompt->transform(), 1.1f, 0.5f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    prompt->onClick.RemoveAllListeners();
    Ref<UIRoulette> self(this);
    Ref<ui::Button> ref(prompt);
    prompt->onClick.AddListener(this, [self, ref, spinTime, spinElements] {
        if (!self || !ref || !ref->interactable) return;
        ref->interactable = false;
        for (int i = 0; i < ref->transform()->childCount(); ++i)
            if (auto* text = ref->transform()->GetChild(i)->gameObject()->GetComponent<ui::Text>())
                UITweens::Fade(text, 0, 0.5f);
        self->SpinRoulete(spinTime, spinElements);
    });
}

void UIRoulette::SpinRoulete(float spinTime, float spinElements) {
    Ref<UIRoulette> self(this);
    if (ui::Image* f = widgets_.flash.get()) {
        Tweens::Scale(f->transform(), 8.0f, 1.0f).SetEase(Ease::OutSine).SetDelay(1);
        Tweens::Rotate(f->transform(), Vector3(0, 0, 25), 0.5f, RotateMode::LocalAxisAdd).SetDelay(1);
    }
    Tweens::DelayedCall(
        1.2f,
        [self] {
            if (!self) return;
            if (self->widgets_.luckyBoxGroup) self->widgets_.luckyBoxGroup->SetActive(false);
            if (self->widgets_.rouleteGroup) self->widgets_.rouleteGroup->SetActive(true);
            if (self->widgets_.flash) UITweens::Fade(self->widgets_.flash.get(), 0, 0.5f);
            Play("UI_shop_category");
        },
        true)
        .SetTarget(this);
    if (widgets_.luckyBox3D)
        Tweens::ShakePosition(widgets_.luckyBox3D.get(), 2, Vector3(10, 10, 0), 15, 70, false)
            .SetEase(Ease::InOutSine);
    Play("giftJump");
    if (ui::RectTransform* strip = widgets_.Roulette.get()) {
        const float target = strip->sizeDelta().y + spinElements * kSlotPitch;
        Tween grow = UITweens::SizeDelta(strip, Vector2(240, target), spinTime).SetDelay(0.5f);
        if (options_.spinCurve.length() > 0)
            grow.SetEase(options_.spinCurve);
        else
            grow.SetEase(Ease::InOutQuart);
        grow.OnComplete([self] {
            if (self) self->ShowTreasure();
        });
        lastSpin_ = strip->sizeDelta().y;
    }
}

void UIRoulette::FixedUpdate() {
    ElementsMovement();
}

void UIRoulette::ElementsMovement() {
    if (!widgets_.Roulette || widgets_.slots.empty()) return;
    if (widgets_.Roulette->sizeDelta().y - lastSpin_ <= kSlotPitch) return;
    Ref<ui::Image> last = widgets_.slots.back();
    widgets_.slots.pop_back();
    if (ui::RectTransform* r = RectOf(last.get())) {
        const float firstY = widgets_.slots.empty() || !widgets_.slots.front()
                                 ? r->anchoredPosition().y
                                 : RectOf(widgets_.slots.front().get())->anchoredPosition().y;
        r->set_anchoredPosition({r->anchoredPosition().x, firstY + kSlotPitch});
    }
    widgets_.slots.insert(widgets_.slots.begin(), last);
    if (last && last->gameObject()->name != "Win Slot" && !options_.treasures.empty()) {
        const int n = static_cast<int>(options_.treasures.size());
        if (lastItem_ == treasureWin_) lastItem_ = (lastItem_ + 1) % n;
        if (ui::Image* p = Picture(last.get())) p->sprite = options_.treasures[lastItem_].icon;
        lastItem_ = (lastItem_ + 1) % n;
    }
    lastSpin_ += kSlotPitch;
    Haptics::Light();
    Play("UI_click");
}

void UIRoulette::ShowTreasure() {
    SetActive(widgets_.treasureFrame.get(), true);
    if (ui::CanvasGroup* w = widgets_.Wheel.get()) {
        Ref<ui::CanvasGroup> ref(w);
        UITweens::Fade(w, 0, 0.6f).SetEase(Ease::InSine).OnComplete([ref] { SetActive(ref.get(), false); });
    }
    if (widgets_.treasureFrame) UITweens::Fade(widgets_.treasureFrame.get(), 1, 0.4f).SetEase(Ease::OutSine);
    const Treasure* w = winner();
    if (!w) return;
    if (ui::Text* name = ChildText(1, 0)) name->text = w->name;
    ui::Text* description = ChildText(2, 0);
    if (description) description->text = w->description;
    // A card shown before in this scene may have left its amount up, or its description down.
    if (!w->description.empty()) {
        if (description) description->gameObject()->SetActive(true);
        if (widgets_.treasureElements.size() > 2 && widgets_.treasureElements[2] &&
            widgets_.treasureElements[2]->childCount() > 1)
            widgets_.treasureElements[2]->GetChild(1)->gameObject()->SetActive(false);
    }
    if (w->description.empty()) {
        if (description) description->gameObject()->SetActive(false);
        if (widgets_.treasureElements.size() > 2 && widgets_.treasureElements[2] &&
            widgets_.treasureElements[2]->childCount() > 1) {
            Transform* amount = widgets_.treasureElements[2]->GetChild(1);
            amount->gameObject()->SetActive(true);
            if (auto* text = amount->gameObject()->GetComponent<ui::Text>())
                text->text = std::to_string(treasureValue_);
            if (amount->childCount() > 0)
                amount->GetChild(0)->gameObject()->SetActive(w->name == "Gold Coins");
            if (amount->childCount() > 1) amount->GetChild(1)->gameObject()->SetActive(w->name == "Gems");
        }
    }
    if (widgets_.treasureBackground && w->backgroundImage)
        widgets_.treasureBackground->sprite = w->backgroundImage;
    onTreasureShown.Invoke(w->name);
    if (widgets_.treasureEffect) {
        Color c = w->raysColor;
        c.a = widgets_.treasureEffect->color.a;
        widgets_.treasureEffect->color = c;
    }
    Haptics::Medium();
    Play("treasure_open");
    struct Step {
        int element;
        float scale, duration, delay;
    };
    for (Step s :
         {Step{0, 1.3f, 0.45f, 0.3f}, Step{1, 1, 0.4f, 0.4f}, Step{2, 1, 0.4f, 0.5f}, Step{3, 1, 0.4f, 2}}) {
        if (s.element >= static_cast<int>(widgets_.treasureElements.size()) ||
            !widgets_.treasureElements[s.element])
            continue;
        Tweens::Scale(widgets_.treasureElements[s.element].get(), s.scale, s.duration)
            .SetEase(Ease::OutBack)
            .SetDelay(s.delay);
    }
    if (ui::Image* rays = widgets_.treasureEffect.get()) {
        UITweens::Fade(rays, 1, 0.25f);
        Tweens::Rotate(rays->transform(), Vector3(0, 0, 180), 3, RotateMode::LocalAxisAdd)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental);
    }
}

void UIRoulette::GiveTreasure() {
    if (const Treasure* w = winner()) onDrop.Invoke(w->name);
}

void UIRoulette::ActivateWindow() {
    const bool ready = window_ == RouletteWindow::Ready;
    const bool reel = window_ == RouletteWindow::Roulette || window_ == RouletteWindow::Treasure;
    if (widgets_.rouleteGroup) widgets_.rouleteGroup->SetActive(reel);
    if (widgets_.luckyBoxGroup) widgets_.luckyBoxGroup->SetActive(!reel);
    if (widgets_.Wheel) {
        if (window_ != RouletteWindow::LuckyBox)
            SetActive(widgets_.Wheel.get(), window_ != RouletteWindow::Treasure);
    }
    if (widgets_.treasureFrame) {
        if (ready || window_ == RouletteWindow::Roulette) {
            SetActive(widgets_.treasureFrame.get(), false);
            if (ready) widgets_.treasureFrame->alpha = 0;
        } else if (window_ == RouletteWindow::Treasure) {
            SetActive(widgets_.treasureFrame.get(), true);
            widgets_.treasureFrame->alpha = 1;
        }
    }
    const float blocks = window_ == RouletteWindow::Treasure ? 1.0f : 0.0f;
    for (int i = 1; i <= 2 && i < static_cast<int>(widgets_.treasureElements.size()); ++i)
        if (widgets_.treasureElements[i])
            widgets_.treasureElements[i]->set_localScale(Vector3::one() * blocks);
}
