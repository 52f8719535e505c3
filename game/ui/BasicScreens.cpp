#include "game/ui/BasicScreens.hpp"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISprites.hpp"
#include "game/core/SavedValues.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/graphics/BlurredBackdrop.hpp"
#include "game/levels/StageManager.hpp"
#include "game/ui/GameIcons.hpp"
#include "game/ui/MetaFlow.hpp"
#include "game/ui/OfferScreens.hpp"
#include "game/ui/ProgressScreens.hpp"
#include "game/ui/UIEffects.hpp"
#include "game/ui/UIProgress.hpp"
#include "game/ui/UIXP.hpp"
#include "game/ui/UiKit.hpp"
#include "game/ui/UiParticles.hpp"
#include "game/ui/WidgetKit.hpp"

using namespace engine;
using namespace engine::ui;

using namespace uikit;

namespace {

// Set once the keys have been shown on a start screen.
constexpr const char* kKeysHintKey = "KeysHintShown";

HC::Core::User* Session() {
    return HC::Core::User::instance.get();
}

// Levels come in stretches of this many on the start screen's progress bar.
constexpr int kStretchLevels = 5;

// The race frame, blurred, behind a menu; the menu's dim is drawn over it.
void Backdrop(Transform* screen) {
    GameObject* go = Fill("Blurred Race", screen);
    Image* image = AddImage(go, UISprites::Square(), Color(1, 1, 1, 0));
    image->raycastTarget = false;
    go->AddComponent<BlurredBackdrop>()->image = image;
}

}  // namespace

// The level about to be raced, with the player's rank beside it (what the league screen fills).
void AddLevelRow(HC::Core::UIStart* start) {
    GameObject* row = Node("Level Row", start->transform(), {0.5f, 0.78f}, {0, -300}, {560, 110});
    AddImage(row, UISprites::RoundedRect(48), Color(0, 0, 0, 0.3f), true)->raycastTarget = false;
    GameObject* badge = Node("Rank Badge", row->transform(), {0, 0.5f}, {60, 0}, {100, 100});
    AddImage(badge, UISprites::Circle(), kGold)->raycastTarget = false;
    Text* rank = AddText(Fill("Rank", badge->transform()), "1", 50, kInk);
    AddText(Node("Rank Caption", row->transform(), {0, 0.5f}, {170, 0}, {120, 60}), "RANK", 36, kGold);
    Text* level =
        AddText(Node("Level", row->transform(), {1, 0.5f}, {-160, 0}, {300, 100}), "LEVEL 1", 64, kWhite);
    Ref<Text> levelRef(level), rankRef(rank);
    if (HC::Core::User* u = Session())
        u->onGameInit.Add(start, [levelRef, rankRef] {
            if (levelRef)
                if (HC::Core::StageManager* stages = HC::Core::StageManager::instance.get())
                    levelRef->text = "LEVEL " + std::to_string(stages->currentStageID);
            // The number the league screen's rank bar starts from (a new player is rank 0 there).
            if (rankRef)
                rankRef->text = std::to_string(SavedValues::Int(progress::kRankKey, 0, 0, UIXP::kMaxRank));
        });
}

// Top left, in the bars' band.
Button* AddSettingsGear(Transform* start) {
    return BigButton("Settings", start, {0, 1}, {90, kBarsY}, {110, 110}, Color(0, 0, 0, 0.3f), "",
                     UISprites::GetIcon(UISprites::Icon::Settings));
}

// The longest caption of the menu: no icon beside it, so it fits the button.
Button* AddSettingsButton(Transform* home) {
    return BigButton("Settings", home, {0.5f, 0.45f}, {0, -440}, {600, 170}, kWarm, "SETTINGS");
}

Button* AddPauseButton(Transform* hud) {
    return BigButton("Pause", hud, {0, 1}, {90, -150}, {110, 110}, Color(0, 0, 0, 0.3f), "",
                     UISprites::GetIcon(UISprites::Icon::Pause));
}

// Under the level row of the start screen: the stretch of five levels the next race belongs to, the
// ones won ticked and the next one pulsing, with the bar filled to the share already won.
void AddLevelStretch(Transform* start) {
    GameObject* card = Node("Level Stretch Card", start, {0.5f, 0.78f}, {0, -505}, {600, 230});
    AddImage(card, UISprites::RoundedRect(48), Color(0, 0, 0, 0.3f), true)->raycastTarget = false;
    UIProgress* bar =
        ProgressBar("Level Stretch", card->transform(), {0.5f, 0.5f}, {70, -30}, 560, kStretchLevels);
    // The bar's own percentage says little about levels: the caption says which they are.
    if (Text* percent = bar->widgets().progressText.get()) percent->gameObject()->SetActive(false);
    Text* caption =
        Label("Stretch Caption", card->transform(), {0.5f, 1}, {0, -32}, {560, 50}, "", 36, kWhite);
    auto* outline = caption->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color(0.04f, 0.16f, 0.32f, 0.85f);
    outline->effectDistance = Vector2(2, -2);
    Ref<UIProgress> barRef(bar);
    Ref<Text> captionRef(caption);
    if (HC::Core::User* u = Session())
        u->onGameInit.Add(bar, [barRef, captionRef] {
            HC::Core::StageManager* stages = HC::Core::StageManager::instance.get();
            if (!barRef || !stages) return;
            const int level = std::max(1, stages->currentStageID);
            const int done = (level - 1) % kStretchLevels;
            const int first = level - done;
            barRef->Initialize(done, kStretchLevels, nullptr);
            if (captionRef)
                captionRef->text =
                    "LEVELS " + std::to_string(first) + " - " + std::to_string(first + kStretchLevels - 1);
        });
}

HC::Core::UIStart* BuildStart(Transform* canvas) {
    auto* s = Screen<HC::Core::UIStart>("UIStart", canvas);
    HC::Core::UIStart::Widgets ui;
    Transform* t = s->transform();
    Label("Title", t, {0.5f, 0.78f}, {0, 0}, {900, 200}, "FLUME RUSH", 118, kWhite);
    // A run that saves nothing says so where the tagline stands: lower, the level row would cover it.
    if (HC::Core::User::notSavingNotice.empty()) {
        Label("Tagline", t, {0.5f, 0.78f}, {0, -130}, {900, 80}, "Race down the slide!", 58, kInk);
    } else {
        Panel("Not Saving", t, {0.5f, 0.78f}, {0, -130}, {760, 96}, Color(0.6f, 0.12f, 0.12f, 0.9f));
        Label("Not Saving Text", t, {0.5f, 0.78f}, {0, -130}, {730, 90}, HC::Core::User::notSavingNotice, 34,
              kWhite);
    }
    Panel("Name Plate", t, {0.5f, 0.08f}, {0, 0}, {620, 110}, kPanel);
    ui.nameField = Label("Name", t, {0.5f, 0.08f}, {0, 0}, {600, 100}, "Player", 60, kInk);
    Button* play = BigButton("Play", t, {0.5f, 0.2f}, {0, 0}, {620, 200}, kPlay, "PLAY",
                             UISprites::GetIcon(UISprites::Icon::Play));
    play->onClick.AddListener(s, [] {
        if (HC::Core::User* u = Session()) u->RunGame();
    });
    s->callToAction = play;
    // On a desktop, the first start screen says which keys play the game.
    if (!engine::Input::touchFirst() && !SavedValues::Flag(kKeysHintKey, false)) {
        Label("Keys", t, {0.5f, 0.78f}, {0, -215}, {1000, 70},
              "\u2190 \u2192 / A D steer  \u00b7  Space plays  \u00b7  Esc pauses", 36, kInk);
        PlayerPrefs::SetInt(kKeysHintKey, 1);
    }
    s->Bind(std::move(ui));
    return s;
}

HC::Core::UIGame* BuildHud(Transform* canvas) {
    auto* s = Screen<HC::Core::UIGame>("UIGame", canvas);
    HC::Core::UIGame::Widgets ui;
    Transform* t = s->transform();
    // The progress bar across the top, with the level number at its left end.
    GameObject* bar = Node("Progress", t, {0.5f, 1}, {60, -290}, {680, 46});
    AddImage(bar, UISprites::RoundedRect(16), Color(0, 0, 0, 0.25f), true);
    GameObject* area = Fill("Fill Area", bar->transform());
    Rt(area)->set_sizeDelta({-12, -12});
    GameObject* fill = Fill("Fill", area->transform());
    AddImage(fill, UISprites::RoundedRect(16), kGold, true);
    Slider* slider = bar->AddComponent<Slider>();
    slider->fillRect = Rt(fill);
    slider->interactable = false;
    slider->transition = Selectable::Transition::None;
    ui.progressSlider = slider;
    GameObject* badge = Node("Level Badge", t, {0.5f, 1}, {-330, -290}, {120, 120});
    AddImage(badge, UISprites::Circle(), kDone);
    ui.levelText = AddText(Fill("Level", badge->transform()), "1", 58, kWhite);
    Text* caption = Label("Level Caption", t, {0.5f, 1}, {-330, -375}, {200, 50}, "LEVEL", 34, kWhite);
    // The place, big, under the bar.
    ui.userPlaceText = Label("Place", t, {0.5f, 1}, {0, -420}, {400, 140}, "1st", 120, kWhite);
    // The place and the caption sit over the white slide wall as often as over the sky: a dark
    // outline keeps them readable on both.
    for (Text* word : {ui.userPlaceText.get(), caption}) {
        auto* outline = word->gameObject()->AddComponent<Outline>();
        outline->effectColor = Color(0.04f, 0.16f, 0.32f, 0.85f);
        outline->effectDistance = Vector2(3, -3);
    }
    s->Bind(std::move(ui));
    return s;
}

HC::Core::UIFinish* BuildFinish(Transform* canvas) {
    auto* s = Screen<HC::Core::UIFinish>("UIFinish", canvas);
    HC::Core::UIFinish::Widgets ui;
    Transform* t = s->transform();
    Backdrop(t);
    AddImage(Fill("Dim", t), UISprites::Square(), Color(0.05f, 0.1f, 0.2f, 0.35f));
    Panel("Card", t, {0.5f, 0.55f}, {0, 0}, {860, 1000}, kPanel);
    // The winner's banner: a golden ribbon with a star.
    GameObject* banner = Node("Win Banner", t, {0.5f, 0.55f}, {0, 300}, {820, 230});
    AddImage(banner, UISprites::RoundedRect(48), kGold, true);
    GameObject* star = Node("Star", banner->transform(), {0.5f, 1}, {0, 55}, {150, 150});
    AddImage(star, UISprites::GetIcon(UISprites::Icon::Star), kWhite);
    AddText(Fill("Caption", banner->transform()), "YOU WIN!", 120, kWhite);
    banner->SetActive(false);
    ui.winText = Rt(banner);
    ui.headerText = Label("Header", t, {0.5f, 0.55f}, {0, 300}, {800, 160}, "Position 2nd", 104, kInk);
    ui.tipText = Label("Tip", t, {0.5f, 0.55f}, {0, 130}, {800, 100}, "Well done!", 64, kWarm);
    // The ghost writes how this race compared with the best run here, when there was one.
    ui.ghostGapText = Label("Ghost Gap", t, {0.5f, 0.55f}, {0, 50}, {800, 70}, "", 48, kInk);
    ui.ghostGapText->gameObject()->SetActive(false);
    // The longest caption of the card: no icon beside it, so it reads whole.
    Button* done = BigButton("Done", t, {0.5f, 0.55f}, {0, -270}, {560, 170}, kDone, "CONTINUE");
    ui.doneButtonGroup = done->gameObject()->AddComponent<CanvasGroup>();
    done->onClick.AddListener(s, [s] { s->Complete(); });
    s->callToAction = done;
    // The coins of the race, with their x3 offer, in the card's middle.
    AddRaceReward(s, ui.doneButtonGroup.get(), true);
    s->Bind(std::move(ui));
    return s;
}

HC::Core::UIFailed* BuildFailed(Transform* canvas) {
    auto* s = Screen<HC::Core::UIFailed>("UIFailed", canvas);
    HC::Core::UIFailed::Widgets ui;
    Transform* t = s->transform();
    Backdrop(t);
    AddImage(Fill("Dim", t), UISprites::Square(), Color(0.2f, 0.02f, 0.05f, 0.4f));
    Panel("Card", t, {0.5f, 0.55f}, {0, 0}, {860, 800}, kPanel);
    Label("Crashed", t, {0.5f, 0.55f}, {0, 250}, {800, 140}, "CRASHED!", 120, Color(0.95f, 0.31f, 0.29f, 1));
    // Sized for the longest line it shows ("You were in the lead") inside the card.
    ui.headerText = Label("Header", t, {0.5f, 0.55f}, {0, 110}, {800, 120}, "Position 1st", 64, kInk);
    Button* done = BigButton("Done", t, {0.5f, 0.55f}, {0, -250}, {560, 170}, kWarm, "RETRY",
                             UISprites::GetIcon(UISprites::Icon::Play));
    ui.doneButtonGroup = done->gameObject()->AddComponent<CanvasGroup>();
    done->onClick.AddListener(s, [s] { s->Complete(); });
    s->callToAction = done;
    AddRaceReward(s, ui.doneButtonGroup.get(), false);
    s->Bind(std::move(ui));
    return s;
}

UIHome* BuildHome(Transform* canvas) {
    auto* s = Screen<UIHome>("UIHome", canvas);
    Transform* t = s->transform();
    Backdrop(t);
    AddImage(Fill("Dim", t), UISprites::Square(), Color(0.02f, 0.05f, 0.12f, 0.6f));
    Label("Paused", t, {0.5f, 0.62f}, {0, 0}, {800, 160}, "PAUSED", 130, kWhite);
    Button* resume = BigButton("Resume", t, {0.5f, 0.45f}, {0, 0}, {600, 170}, kPlay, "RESUME",
                               UISprites::GetIcon(UISprites::Icon::Play));
    resume->onClick.AddListener(s, [s] { s->ClickResume(); });
    s->callToAction = resume;
    Button* home = BigButton("Home", t, {0.5f, 0.45f}, {0, -220}, {600, 170}, kDone, "HOME",
                             UISprites::GetIcon(UISprites::Icon::Home));
    home->onClick.AddListener(s, [s] { s->ClickHome(); });
    return s;
}

HC::Core::UIDebug* BuildDebug(Transform* canvas) {
    auto* s = Screen<HC::Core::UIDebug>("UIDebug", canvas);
    s->canvas->blocksRaycasts = true;
    Transform* t = s->transform();
    Button* win = BigButton("Debug Win", t, {0, 0}, {150, 300}, {240, 90}, kPlay, "WIN");
    win->onClick.AddListener(s, [] {
        if (HC::Core::User* u = Session()) u->Win();
    });
    Button* fail = BigButton("Debug Fail", t, {0, 0}, {150, 190}, {240, 90}, kWarm, "FAIL");
    fail->onClick.AddListener(s, [] {
        if (HC::Core::User* u = Session()) u->Fail();
    });
    Button* coins = BigButton("Debug Coins", t, {0, 0}, {150, 80}, {240, 90}, kDone, "+1000");
    coins->onClick.AddListener(s, [] {
        if (UserData::instance) UserData::instance->AddMoneys(1000, MoneyType::MainCurrency, 1);
    });
    return s;
}

UIMoneys* BuildMoneys(Transform* canvas) {
    GameObject* go = Fill("UIMoneys", canvas);
    go->AddComponent<CanvasGroup>();
    UIMoneys* s = go->AddComponent<UIMoneys>();
    s->canvas = go->GetComponent<CanvasGroup>();
    s->canvas->blocksRaycasts = false;
    s->currencyInterface = UserData::instance.get();
    struct Spec {
        MoneyType type;
        const char* name;
        GameIcons::Icon icon;
        float y;
    } specs[] = {{MoneyType::MainCurrency, "Coins", GameIcons::Icon::Coin, -70},
                 {MoneyType::SecondoryCurrency, "Gems", GameIcons::Icon::Gem, -170}};
    // Coins at the right end of the bars' row, gems beside them; the keys bar follows on their left.
    const float xs[] = {-150, -405};
    const float widths[] = {260, 210};
    for (size_t i = 0; i < 2; ++i) {
        const Spec& spec = specs[i];
        GameObject* pill = Node(spec.name, go->transform(), {1, 1}, {xs[i], kBarsY}, {widths[i], 84});
        AddImage(pill, UISprites::RoundedRect(32), Color(0, 0, 0, 0.3f), true);
        GameObject* icon = Node("Icon", pill->transform(), {0, 0.5f}, {36, 0}, {96, 96});
        UIMoneys::UIMoneyType entry;
        entry.type = spec.type;
        entry.currencyName = spec.name;
        entry.sprite = GameIcons::Get(spec.icon);
        entry.icon = AddImage(icon, entry.sprite, kWhite);
        GameObject* text = Fill("Amount", pill->transform());
        Rt(text)->set_offsetMin({90, 0});
        Rt(text)->set_offsetMax({-20, 0});
        entry.text = AddText(text, "0", 52, kWhite, TextAnchor::MiddleRight);
        s->moneyTypes.push_back(entry);
    }
    return s;
}

void BuildEffects(Transform* canvas) {
    GameObject* go = Fill("UIEffects", canvas);
    UIEffects* fx = go->AddComponent<UIEffects>();
    GameObject* coin = Node("UICoin", go->transform(), {0.5f, 0.5f}, {0, 0}, {90, 90});
    AddImage(coin, GameIcons::Get(GameIcons::Icon::Coin), kWhite)->raycastTarget = false;
    coin->SetActive(false);
    fx->UICoin = coin;
}

// The feedback layer over every screen: a centred popup text, the coin pickup, the "+1" template,
// the popup button, and confetti and smile bursts near the top of the screen. It takes no touches.
HC::Core::UIPopups* BuildPopups(Transform* canvas) {
    auto* s = Screen<HC::Core::UIPopups>("UIPopups", canvas);
    HC::Core::UIPopups::Widgets ui;
    s->canvas->blocksRaycasts = false;
    s->canvas->interactable = false;
    Transform* t = s->transform();
    Text* popup = Label("Popup Text", t, {0.5f, 0.7f}, {0, 0}, {1000, 200}, "", 120, kGold);
    auto* outline = popup->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color(0.04f, 0.16f, 0.32f, 0.9f);
    outline->effectDistance = Vector2(4, -4);
    popup->color = Color(kGold.r, kGold.g, kGold.b, 0);
    ui.popupText = popup;
    GameObject* pickup = Node("Coins Pickup", t, {0.5f, 0.6f}, {0, 0}, {500, 140});
    ui.coinsPickup = pickup->AddComponent<CanvasGroup>();
    ui.coinsPickup->alpha = 0;
    ui.coinsPickup->blocksRaycasts = false;
    AddText(pickup, "+0", 96, kGold);
    Text* plusOne = Label("Plus One", t, {0.5f, 0.5f}, {0, 0}, {200, 100}, "+1", 72, kWhite);
    plusOne->gameObject()->SetActive(false);
    ui.addPointsText = plusOne;
    Button* button = BigButton("Popup Button", t, {1, 0.35f}, {100, 0}, {200, 140}, kWarm, "",
                               UISprites::GetIcon(UISprites::Icon::Star));
    button->gameObject()->SetActive(false);
    ui.popupButton = button;
    GameObject* transition = Fill("Scale Transition", t);
    AddImage(transition, UISprites::Circle(), Color(1, 1, 1, 0.0f))->raycastTarget = false;
    transition->SetActive(false);
    ui.scaleTransition = Rt(transition);
    GameObject* flash = Fill("White Fade", t);
    ui.whiteFade = AddImage(flash, UISprites::Square(), Color(1, 1, 1, 0));
    ui.whiteFade->raycastTarget = false;
    // The bursts come from the middle of the screen.
    GameObject* burstAt = Node("Burst Point", t, {0.5f, 0.55f}, {0, 0}, {10, 10});
    ui.confetti = UiParticles::Make("Confetti");
    UiParticles::Confetti(ui.confetti.get());
    UiParticles::Place(ui.confetti.get(), Rt(burstAt));
    ui.smiles = UiParticles::Make("Smiles");
    UiParticles::Smiles(ui.smiles.get());
    UiParticles::Place(ui.smiles.get(), Rt(burstAt));
    for (Graphic* g : s->GetComponentsInChildren<Graphic>(true))
        g->raycastTarget = false;
    s->Bind(std::move(ui), {});
    return s;
}
