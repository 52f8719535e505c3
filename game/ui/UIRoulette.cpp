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
    r->window = RouletteWindow::Ready;
    r->ActivateWindow();
    if (r->Wheel) {
        r->Wheel->gameObject()->SetActive(true);
        r->Wheel->alpha = 1;
    }
    if (r->rouleteGroup) r->rouleteGroup->SetActive(false);
    if (r->luckyBoxGroup) r->luckyBoxGroup->SetActive(true);
    r->gameObject()->SetActive(true);
    return true;
}

bool UIRoulette::isOpen() const {
    return gameObject()->activeSelf();
}

void UIRoulette::Close() {
    Tweens::Kill(this);
    gameObject()->SetActive(false);
    onClosed.Invoke();
}

const Treasure* UIRoulette::winner() const {
    return treasureWin >= 0 && treasureWin < static_cast<int>(treasures.size()) ? &treasures[treasureWin]
                                                                                : nullptr;
}

ui::Image* UIRoulette::Picture(ui::Image* slot) {
    if (!slot || slot->transform()->childCount() == 0) return nullptr;
    return slot->transform()->GetChild(0)->gameObject()->GetComponent<ui::Image>();
}

ui::Text* UIRoulette::ChildText(int element, int child) const {
    if (element >= static_cast<int>(treasureElements.size()) || !treasureElements[element]) return nullptr;
    Transform* t = treasureElements[element].get();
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
    if (Roulette) lastSpin = Roulette->sizeDelta().y;
    for (size_t i = 0; i < treasures.size() && i < slots.size(); ++i)
        if (ui::Image* p = Picture(slots[i].get())) p->sprite = treasures[i].icon;
    SetRandom();
    if (const Treasure* w = winner())
        if (treasureIcon) treasureIcon->sprite = w->icon;
}

void UIRoulette::SetRandom() {
    std::vector<std::string> names;
    std::vector<float> chances;
    for (const Treasure& t : treasures) {
        names.push_back(t.name);
        chances.push_back(t.chance);
    }
    treasuresForLoot = WeightedLot::Build(names, chances, bannedTreasures);
    if (treasuresForLoot.empty()) {
        // A lot with nothing in it cannot be drawn; the card then shows nothing rather than a stale prize.
        Log::Warning("roulette: every prize is banned or has no chance");
        treasureWin = -1;
        treasureValue = 0;
        return;
    }
    HC::Core::Extensions::Shuffle(treasuresForLoot, false);
    treasureWin = treasuresForLoot.front();
    const Treasure& w = treasures[treasureWin];
    const int lo = static_cast<int>(std::trunc(w.count.x));
    const int hi = static_cast<int>(std::trunc(w.count.y));
    treasureValue = hi > lo ? Random::Range(lo, hi) : lo;
    if (slots.size() > 1 && slots[1]) {
        if (ui::Image* p = Picture(slots[1].get())) p->sprite = w.icon;
        slots[1]->gameObject()->name = "Win Slot";
    }
}

void UIRoulette::Spin(float spinTime, float spinElements) {
    ui::Button* prompt = tapToOpen.get();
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
    if (ui::Image* f = flash.get()) {
        Tweens::Scale(f->transform(), 8.0f, 1.0f).SetEase(Ease::OutSine).SetDelay(1);
        Tweens::Rotate(f->transform(), Vector3(0, 0, 25), 0.5f, RotateMode::LocalAxisAdd).SetDelay(1);
    }
    Tweens::DelayedCall(
        1.2f,
        [self] {
            if (!self) return;
            if (self->luckyBoxGroup) self->luckyBoxGroup->SetActive(false);
            if (self->rouleteGroup) self->rouleteGroup->SetActive(true);
            if (self->flash) UITweens::Fade(self->flash.get(), 0, 0.5f);
            Play("UI_shop_category");
        },
        true)
        .SetTarget(this);
    if (luckyBox3D)
        Tweens::ShakePosition(luckyBox3D.get(), 2, Vector3(10, 10, 0), 15, 70, false)
            .SetEase(Ease::InOutSine);
    Play("giftJump");
    if (ui::RectTransform* strip = Roulette.get()) {
        const float target = strip->sizeDelta().y + spinElements * kSlotPitch;
        Tween grow = UITweens::SizeDelta(strip, Vector2(240, target), spinTime).SetDelay(0.5f);
        if (spinCurve.length() > 0)
            grow.SetEase(spinCurve);
        else
            grow.SetEase(Ease::InOutQuart);
        grow.OnComplete([self] {
            if (self) self->ShowTreasure();
        });
        lastSpin = strip->sizeDelta().y;
    }
}

void UIRoulette::FixedUpdate() {
    ElementsMovement();
}

void UIRoulette::ElementsMovement() {
    if (!Roulette || slots.empty()) return;
    if (Roulette->sizeDelta().y - lastSpin <= kSlotPitch) return;
    Ref<ui::Image> last = slots.back();
    slots.pop_back();
    if (ui::RectTransform* r = RectOf(last.get())) {
        const float firstY = slots.empty() || !slots.front()
                                 ? r->anchoredPosition().y
                                 : RectOf(slots.front().get())->anchoredPosition().y;
        r->set_anchoredPosition({r->anchoredPosition().x, firstY + kSlotPitch});
    }
    slots.insert(slots.begin(), last);
    if (last && last->gameObject()->name != "Win Slot" && !treasures.empty()) {
        const int n = static_cast<int>(treasures.size());
        if (lastItem == treasureWin) lastItem = (lastItem + 1) % n;
        if (ui::Image* p = Picture(last.get())) p->sprite = treasures[lastItem].icon;
        lastItem = (lastItem + 1) % n;
    }
    lastSpin += kSlotPitch;
    Haptics::Light();
    Play("UI_click");
}

void UIRoulette::ShowTreasure() {
    SetActive(treasureFrame.get(), true);
    if (ui::CanvasGroup* w = Wheel.get()) {
        Ref<ui::CanvasGroup> ref(w);
        UITweens::Fade(w, 0, 0.6f).SetEase(Ease::InSine).OnComplete([ref] { SetActive(ref.get(), false); });
    }
    if (treasureFrame) UITweens::Fade(treasureFrame.get(), 1, 0.4f).SetEase(Ease::OutSine);
    const Treasure* w = winner();
    if (!w) return;
    if (ui::Text* name = ChildText(1, 0)) name->text = w->name;
    ui::Text* description = ChildText(2, 0);
    if (description) description->text = w->description;
    // A card shown before in this scene may have left its amount up, or its description down.
    if (!w->description.empty()) {
        if (description) description->gameObject()->SetActive(true);
        if (treasureElements.size() > 2 && treasureElements[2] && treasureElements[2]->childCount() > 1)
            treasureElements[2]->GetChild(1)->gameObject()->SetActive(false);
    }
    if (w->description.empty()) {
        if (description) description->gameObject()->SetActive(false);
        if (treasureElements.size() > 2 && treasureElements[2] && treasureElements[2]->childCount() > 1) {
            Transform* amount = treasureElements[2]->GetChild(1);
            amount->gameObject()->SetActive(true);
            if (auto* text = amount->gameObject()->GetComponent<ui::Text>())
                text->text = std::to_string(treasureValue);
            if (amount->childCount() > 0)
                amount->GetChild(0)->gameObject()->SetActive(w->name == "Gold Coins");
            if (amount->childCount() > 1) amount->GetChild(1)->gameObject()->SetActive(w->name == "Gems");
        }
    }
    if (treasureBackground && w->backgroundImage) treasureBackground->sprite = w->backgroundImage;
    onTreasureShown.Invoke(w->name);
    if (treasureEffect) {
        Color c = w->raysColor;
        c.a = treasureEffect->color.a;
        treasureEffect->color = c;
    }
    Haptics::Medium();
    Play("treasure_open");
    struct Step {
        int element;
        float scale, duration, delay;
    };
    for (Step s :
         {Step{0, 1.3f, 0.45f, 0.3f}, Step{1, 1, 0.4f, 0.4f}, Step{2, 1, 0.4f, 0.5f}, Step{3, 1, 0.4f, 2}}) {
        if (s.element >= static_cast<int>(treasureElements.size()) || !treasureElements[s.element]) continue;
        Tweens::Scale(treasureElements[s.element].get(), s.scale, s.duration)
            .SetEase(Ease::OutBack)
            .SetDelay(s.delay);
    }
    if (ui::Image* rays = treasureEffect.get()) {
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
    const bool ready = window == RouletteWindow::Ready;
    const bool reel = window == RouletteWindow::Roulette || window == RouletteWindow::Treasure;
    if (rouleteGroup) rouleteGroup->SetActive(reel);
    if (luckyBoxGroup) luckyBoxGroup->SetActive(!reel);
    if (Wheel) {
        if (window != RouletteWindow::LuckyBox) SetActive(Wheel.get(), window != RouletteWindow::Treasure);
    }
    if (treasureFrame) {
        if (ready || window == RouletteWindow::Roulette) {
            SetActive(treasureFrame.get(), false);
            if (ready) treasureFrame->alpha = 0;
        } else if (window == RouletteWindow::Treasure) {
            SetActive(treasureFrame.get(), true);
            treasureFrame->alpha = 1;
        }
    }
    const float blocks = window == RouletteWindow::Treasure ? 1.0f : 0.0f;
    for (int i = 1; i <= 2 && i < static_cast<int>(treasureElements.size()); ++i)
        if (treasureElements[i]) treasureElements[i]->set_localScale(Vector3::one() * blocks);
}
