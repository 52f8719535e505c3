/*
 * Wires the reward widgets of a race and the steps that may follow it to the flow that runs them.
 * A step is a bundle of callbacks: open starts its screen and gets a done callback to be called
 * when that screen closes, while take, skip and confirm press the screen's buttons and return
 * whether they acted. BuildMetaFlow adds the flow to the canvas and registers wheel, roulette and
 * rating request in that order. The wheel and roulette must exist by then, because a missing one
 * is left out silently; the rating screen is looked up on each call instead.
 */
#include "game/ui/MetaFlow.hpp"

#include <memory>

#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISprites.hpp"
#include "game/services/ADManager.hpp"
#include "game/ui/GameIcons.hpp"
#include "game/ui/UIFortuneWheel.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMetaFlow.hpp"
#include "game/ui/UIPerfectButton.hpp"
#include "game/ui/UIRaceReward.hpp"
#include "game/ui/UIRateUs.hpp"
#include "game/ui/UIRoulette.hpp"
#include "game/ui/UIScreen.hpp"
#include "game/ui/UiKit.hpp"
#include "game/ui/WidgetKit.hpp"

using namespace engine;
using namespace engine::ui;
using namespace uikit;

namespace {

void RegisterWheel(UIMetaFlow* flow, GameObject* canvas) {
    // Found in the canvas: the wheel publishes itself only when the canvas first wakes.
    UIFortuneWheel* w = canvas->GetComponentInChildren<UIFortuneWheel>(true);
    if (!w) return;
    // The free spin is the wheel's gift; a second one costs a video.
    if (UIPerfectButton* again = w->widgets().spinButton.get()) {
        // Drops the listeners the button had, so that a press does nothing but ask for the video.
        again->button->onClick.RemoveAllListeners();
        // The ad answers later, when the wheel may be gone. The callbacks therefore hold a Ref and
        // test it before each use.
        Ref<UIFortuneWheel> wheel(w);
        again->button->onClick.AddListener(w, [wheel] {
            if (!wheel || !wheel->widgets().spinButton) return;
            // Locked while the video runs, so a second press can't ask for another one. A failed
            // video unlocks it again; after a successful one this code leaves it locked and spins.
            wheel->widgets().spinButton->button->interactable = false;
            ADManager::ShowRewardedAd(
                [wheel](bool success) {
                    if (!wheel) return;
                    if (success)
                        wheel->SpinWheel();
                    else if (wheel->widgets().spinButton)
                        wheel->widgets().spinButton->button->interactable = true;
                },
                "fortune_wheel");
        });
    }
    // A free spin may be passed: its "No thanks" shows from the start.
    w->onOpening.Add(w, [w] {
        // Applies only while the free spin is on offer; otherwise the link is left as the wheel
        // has it.
        if (!w->widgets().freeSpinButton || !w->widgets().freeSpinButton->gameObject()->activeSelf() ||
            !w->widgets().noThanksButton)
            return;
        w->widgets().noThanksButton->gameObject()->SetActive(true);
        w->widgets().noThanksButton->color.a = 1;
    });
    UIMetaFlow::Step step;
    step.name = "wheel";
    step.rewardScreen = true;
    step.open = [w](std::function<void()> done) {
        // Hooked up before the wheel opens, and for one closing only: a listener that stayed would
        // call an old done again the next time the wheel closes.
        w->onWheelClosed.AddOnce(w, std::move(done));
        w->OpenWheelNotInstant();
    };
    // Tries the free spin first and turns to the video spin only when the free one can't be
    // pressed.
    step.take = [w] {
        if (w->widgets().freeSpinButton && PressIfReady(w->widgets().freeSpinButton->button.get()))
            return true;
        return w->widgets().spinButton && PressIfReady(w->widgets().spinButton->button.get());
    };
    step.skip = [w] {
        Text* link = w->widgets().noThanksButton.get();
        // A link that is still fading in doesn't count: below an alpha of 0.9 the step reports
        // that nothing was done, and the caller can try again.
        if (!link || !link->gameObject()->activeInHierarchy() || link->color.a < 0.9f) return false;
        if (Button* b = link->GetComponent<Button>()) b->Press();
        return true;
    };
    // The free spin, then one go at the second spin's video, then "No thanks".
    step.confirm = [w, skip = step.skip](int pressed) {
        // With pressed at 0 this tries the free spin and then the video spin. At 1 it tries both
        // and then "No thanks". From 2 on the video spin is passed over, so a video that failed
        // can't hold the player here.
        if (w->widgets().freeSpinButton && PressIfReady(w->widgets().freeSpinButton->button.get()))
            return true;
        if (pressed <= 1 && w->widgets().spinButton && PressIfReady(w->widgets().spinButton->button.get()))
            return true;
        return pressed >= 1 && skip();
    };
    flow->Register(step);
}

void RegisterRoulette(UIMetaFlow* flow) {
    // Unlike the wheel, the roulette is reached through its static instance, which has to be set
    // before this runs.
    UIRoulette* r = UIRoulette::instance.get();
    if (!r) return;
    // The lucky box may be passed too.
    if (GameObject* box = r->widgets().luckyBoxGroup.get()) {
        Text* pass =
            Label("No Thanks", box->transform(), {0.5f, 0.1f}, {0, 0}, {500, 90}, "No thanks", 54, kWhite);
        Button* b = pass->gameObject()->AddComponent<Button>();
        b->onClick.AddListener(r, [r] { r->Close(); });
    }
    UIMetaFlow::Step step;
    step.name = "roulette";
    step.rewardScreen = true;
    step.open = [r](std::function<void()> done) {
        r->onClosed.AddOnce(r, std::move(done));
        UIRoulette::Open();
    };
    // The tap-to-open button goes first, then the fourth treasure element. The size test keeps
    // index 3 inside the list.
    step.take = [r] {
        if (r->widgets().tapToOpen && PressIfReady(r->widgets().tapToOpen.get())) return true;
        if (r->widgets().treasureElements.size() > 3 && r->widgets().treasureElements[3])
            return PressIfReady(r->widgets().treasureElements[3]->GetComponent<Button>());
        return false;
    };
    step.skip = [r] {
        if (!r->widgets().luckyBoxGroup || !r->widgets().luckyBoxGroup->activeInHierarchy()) return false;
        // Finds the link by its object name, so this text must stay the same as the name given to
        // the label when it was built above.
        for (Button* b : r->widgets().luckyBoxGroup->GetComponentsInChildren<Button>())
            if (b->gameObject()->name == "No Thanks") return PressIfReady(b);
        return false;
    };
    // Copies of both callbacks are captured, since step is a local that ends with this function.
    // The press count is ignored: a press opens the box if it can and passes it otherwise.
    step.confirm = [take = step.take, skip = step.skip](int) { return take() || skip(); };
    flow->Register(step);
}

void RegisterRateUs(UIMetaFlow* flow) {
    UIMetaFlow::Step step;
    step.name = "rate_us";
    // The only step here with a condition of its own. With no rating screen present it is not due.
    step.isDue = [](int) {
        UIRateUs* r = UIManager::GetModule<UIRateUs>();
        return r && r->RateUsAvaialble();
    };
    step.open = [](std::function<void()> done) {
        UIRateUs* r = UIManager::GetModule<UIRateUs>();
        // Without a screen nothing would ever close, so done is called at once and the flow can go
        // on.
        if (!r) return done();
        r->onScreenClose.AddOnce(r, std::move(done));
        r->Show();
    };
    // A scripted player gives four stars (five would open the store page).
    step.take = [] {
        UIRateUs* r = UIManager::GetModule<UIRateUs>();
        // Waits until the screen has faded in; before that the step reports that nothing was done.
        if (!r || !r->canvas || r->canvas->alpha < 0.99f) return false;
        r->SetStar(4);
        r->RateUs();
        return true;
    };
    step.skip = [] {
        UIRateUs* r = UIManager::GetModule<UIRateUs>();
        if (!r || !r->canvas || r->canvas->alpha < 0.99f) return false;
        r->Hide();
        return true;
    };
    // With a star chosen, its RATE button; with none, "not now".
    step.confirm = [skip = step.skip](int) {
        UIRateUs* r = UIManager::GetModule<UIRateUs>();
        if (r && r->widgets().rateUsButton && PressIfReady(r->widgets().rateUsButton.get())) return true;
        return skip();
    };
    flow->Register(step);
}

}  // namespace

// Builds the row with coin and amount plus a hidden gem group, and collects the widgets in ui.
// Without an offer it binds at once, leaving the video button, its caption and the "No thanks"
// button unset. With one, both buttons end in UIRaceReward::Take, true for the video and false for
// passing.
void AddRaceReward(UIScreen* screen, CanvasGroup* doneGroup, bool offer) {
    Transform* t = screen->transform();
    auto* reward = screen->gameObject()->AddComponent<UIRaceReward>();
    UIRaceReward::Widgets ui;
    const float y = offer ? -90 : -60;
    GameObject* row = Node("Reward", t, {0.5f, 0.55f}, {0, y}, {600, 130});
    GameObject* coin = Node("Coin", row->transform(), {0.5f, 0.5f}, {-120, 0}, {110, 110});
    ui.coinIcon = AddImage(coin, GameIcons::Get(GameIcons::Icon::Coin), kWhite);
    ui.amountText = AddText(Node("Amount", row->transform(), {0.5f, 0.5f}, {100, 0}, {260, 120}), "0", 96,
                            kInk, TextAnchor::MiddleLeft);
    GameObject* gems = Node("Gems", row->transform(), {1, 0.5f}, {40, 0}, {200, 100});
    AddImage(Node("Gem", gems->transform(), {0, 0.5f}, {40, 0}, {80, 80}),
             GameIcons::Get(GameIcons::Icon::Gem), kWhite);
    ui.gemsText = AddText(Node("Count", gems->transform(), {0, 0.5f}, {130, 0}, {100, 90}), "0", 70, kInk,
                          TextAnchor::MiddleLeft);
    ui.gemsGroup = gems;
    gems->SetActive(false);
    ui.doneGroup = doneGroup;
    if (!offer) {
        reward->Bind(std::move(ui));
        return;
    }
    // Flat: it sits on the card's CONTINUE, which is laid out before it.
    UIPerfectButton* video = FlatCtaButton("Triple", t, {0.5f, 0.55f}, {0, -270}, {600, 170}, kPlay, "x3",
                                           UISprites::GetIcon(UISprites::Icon::Video));
    video->playOnAwake = false;
    ui.videoCaption = video->buttonText;
    ui.videoCaption->fontSize = 64;
    ui.videoButton = video;
    video->button->onClick.AddListener(reward, [reward] { reward->Take(true); });
    Text* pass = Label("No Thanks", t, {0.5f, 0.55f}, {0, -420}, {500, 90}, "No thanks", 52, kInk);
    Button* b = pass->gameObject()->AddComponent<Button>();
    b->onClick.AddListener(reward, [reward] { reward->Take(false); });
    // Starts hidden, and reward gets the button through ui.noThanksButton. Take(false) can't be
    // reached by touch until the link is shown.
    pass->gameObject()->SetActive(false);
    ui.noThanksButton = b;
    // Bind comes last because it moves ui away; a widget set after this line would not reach the
    // reward.
    reward->Bind(std::move(ui));
}

void BuildMetaFlow(GameObject* canvas) {
    UIMetaFlow* flow = canvas->AddComponent<UIMetaFlow>();
    RegisterWheel(flow, canvas);
    RegisterRoulette(flow);
    RegisterRateUs(flow);
}
