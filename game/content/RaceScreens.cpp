#include "game/content/RaceScreens.hpp"
#include "game/builders/RaceLook.hpp"
#include "game/ui/ProgressScreens.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Resources.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISprites.hpp"
#include "game/ai/AIManager.hpp"
#include "game/builders/BoatBuilder.hpp"
#include "game/builders/BoatMarks.hpp"
#include "game/core/ComfortSettings.hpp"
#include "game/core/SavedValues.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/graphics/BlurredBackdrop.hpp"
#include "game/levels/DifficultyManager.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/Boat.hpp"
#include "game/race/BoatLook.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GhostBoat.hpp"
#include "game/ui/GameCanvas.hpp"
#include "game/ui/GameIcons.hpp"
#include "game/ui/MetaFlow.hpp"
#include "game/ui/OfferScreens.hpp"
#include "game/ui/RewardScreens.hpp"
#include "game/ui/ShopScreen.hpp"
#include "game/ui/ToolScreens.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIChestRoom.hpp"
#include "game/ui/UIEffects.hpp"
#include "game/ui/UIKeyboard.hpp"
#include "game/ui/UIKeys.hpp"
#include "game/ui/UILinkDialog.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMetaFlow.hpp"
#include "game/ui/UIMoneys.hpp"
#include "game/ui/UIPopups.hpp"
#include "game/ui/UIProgress.hpp"
#include "game/ui/UIScreenFlow.hpp"
#include "game/ui/UIShop.hpp"
#include "game/ui/UIXP.hpp"
#include "game/ui/UiKit.hpp"
#include "game/ui/UiParticles.hpp"
#include "game/ui/UpgradesUI.hpp"
#include "game/ui/WidgetKit.hpp"

using namespace engine;
using namespace engine::ui;

using namespace uikit;

namespace {

// Set once the keys have been shown on a start screen.
constexpr const char* kKeysHintKey = "KeysHintShown";

// The comfort switches under the panel's own: each one reads and writes the store at once.
void AddComfortRows(UISettings* settings) {
    const struct {
        ComfortSettings::Switch which;
        const char* caption;
        UISprites::Icon icon;
    } rows[] = {{ComfortSettings::Switch::Ghost, "Ghost", UISprites::Icon::Star},
                {ComfortSettings::Switch::ReducedMotion, "Reduced motion", UISprites::Icon::Pause},
                {ComfortSettings::Switch::ColourBlindSafe, "Colour-blind", UISprites::Icon::Check}};
    for (const auto& r : rows) {
        Toggle* toggle = AddSettingsRow(settings, r.caption, UISprites::GetIcon(r.icon));
        if (!toggle) continue;
        // Only the comfort captions a size down, so the longer ones clear the switch.
        if (Transform* rowObject = toggle->transform()->parent())
            for (Text* caption : rowObject->GetComponentsInChildren<Text>(true))
                if (caption->gameObject()->name == "Caption" && caption->text == r.caption)
                    caption->fontSize = 44;
        const ComfortSettings::Switch which = r.which;
        UISettings::Row row;
        row.name = ComfortSettings::KeyOf(which);
        row.toggle = toggle;
        row.read = [which] { return ComfortSettings::Get(which); };
        row.write = [which](bool on) { ComfortSettings::Set(which, on); };
        settings->AddRow(std::move(row));
    }
}

HC::Core::User* Session() {
    return HC::Core::User::instance.get();
}

// Levels come in stretches of this many on the start screen's progress bar.
constexpr int kStretchLevels = 5;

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

// The race frame, blurred, behind a menu; the menu's dim is drawn over it.
void Backdrop(Transform* screen) {
    GameObject* go = Fill("Blurred Race", screen);
    Image* image = AddImage(go, UISprites::Square(), Color(1, 1, 1, 0));
    image->raycastTarget = false;
    go->AddComponent<BlurredBackdrop>()->image = image;
}

HC::Core::UIStart* BuildStart(Transform* canvas) {
    auto* s = Screen<HC::Core::UIStart>("UIStart", canvas);
    Transform* t = s->transform();
    Label("Title", t, {0.5f, 0.78f}, {0, 0}, {900, 200}, "FLUME RUSH", 118, kWhite);
    Label("Tagline", t, {0.5f, 0.78f}, {0, -130}, {900, 80}, "Race down the slide!", 58, kInk);
    Panel("Name Plate", t, {0.5f, 0.08f}, {0, 0}, {620, 110}, kPanel);
    s->nameField = Label("Name", t, {0.5f, 0.08f}, {0, 0}, {600, 100}, "Player", 60, kInk);
    Button* play = BigButton("Play", t, {0.5f, 0.2f}, {0, 0}, {620, 200}, kPlay, "PLAY",
                             UISprites::GetIcon(UISprites::Icon::Play));
    play->onClick.AddListener(s, [] {
        if (HC::Core::User* u = Session()) u->RunGame();
    });
    s->callToAction = play;
    // On a desktop, the first start screen says which keys play the game.
    if (!engine::Input::touchSupported() && !SavedValues::Flag(kKeysHintKey, false)) {
        Label("Keys", t, {0.5f, 0.78f}, {0, -215}, {1000, 70},
              "\u2190 \u2192 / A D steer  \u00b7  Space plays  \u00b7  Esc pauses", 36, kInk);
        PlayerPrefs::SetInt(kKeysHintKey, 1);
    }
    if (!HC::Core::User::notSavingNotice.empty()) {
        // Under the title, clear of the buttons and the steering hint.
        Panel("Not Saving", t, {0.5f, 0.78f}, {0, -300}, {660, 120}, Color(0.6f, 0.12f, 0.12f, 0.9f));
        Label("Not Saving Text", t, {0.5f, 0.78f}, {0, -300}, {630, 110}, HC::Core::User::notSavingNotice, 28,
              kWhite);
    }
    return s;
}

HC::Core::UIGame* BuildHud(Transform* canvas) {
    auto* s = Screen<HC::Core::UIGame>("UIGame", canvas);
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
    s->progressSlider = slider;
    GameObject* badge = Node("Level Badge", t, {0.5f, 1}, {-330, -290}, {120, 120});
    AddImage(badge, UISprites::Circle(), kDone);
    s->levelText = AddText(Fill("Level", badge->transform()), "1", 58, kWhite);
    Text* caption = Label("Level Caption", t, {0.5f, 1}, {-330, -375}, {200, 50}, "LEVEL", 34, kWhite);
    // The place, big, under the bar.
    s->userPlaceText = Label("Place", t, {0.5f, 1}, {0, -420}, {400, 140}, "1st", 120, kWhite);
    // The place and the caption sit over the white slide wall as often as over the sky: a dark
    // outline keeps them readable on both.
    for (Text* word : {s->userPlaceText.get(), caption}) {
        auto* outline = word->gameObject()->AddComponent<Outline>();
        outline->effectColor = Color(0.04f, 0.16f, 0.32f, 0.85f);
        outline->effectDistance = Vector2(3, -3);
    }
    return s;
}

HC::Core::UIFinish* BuildFinish(Transform* canvas) {
    auto* s = Screen<HC::Core::UIFinish>("UIFinish", canvas);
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
    s->winText = Rt(banner);
    s->headerText = Label("Header", t, {0.5f, 0.55f}, {0, 300}, {800, 160}, "Position 2nd", 104, kInk);
    s->tipText = Label("Tip", t, {0.5f, 0.55f}, {0, 130}, {800, 100}, "Well done!", 64, kWarm);
    // The ghost writes how this race compared with the best run here, when there was one.
    Text* gap = Label("Ghost Gap", t, {0.5f, 0.55f}, {0, 50}, {800, 70}, "", 48, kInk);
    gap->gameObject()->SetActive(false);
    // The longest caption of the card: no icon beside it, so it reads whole.
    Button* done = BigButton("Done", t, {0.5f, 0.55f}, {0, -270}, {560, 170}, kDone, "CONTINUE");
    s->doneButtonGroup = done->gameObject()->AddComponent<CanvasGroup>();
    done->onClick.AddListener(s, [s] { s->Complete(); });
    s->callToAction = done;
    // The coins of the race, with their x3 offer, in the card's middle.
    AddRaceReward(s, s->doneButtonGroup.get(), true);
    return s;
}

HC::Core::UIFailed* BuildFailed(Transform* canvas) {
    auto* s = Screen<HC::Core::UIFailed>("UIFailed", canvas);
    Transform* t = s->transform();
    Backdrop(t);
    AddImage(Fill("Dim", t), UISprites::Square(), Color(0.2f, 0.02f, 0.05f, 0.4f));
    Panel("Card", t, {0.5f, 0.55f}, {0, 0}, {860, 800}, kPanel);
    Label("Crashed", t, {0.5f, 0.55f}, {0, 250}, {800, 140}, "CRASHED!", 120, Color(0.95f, 0.31f, 0.29f, 1));
    // Sized for the longest line it shows ("You were in the lead") inside the card.
    s->headerText = Label("Header", t, {0.5f, 0.55f}, {0, 110}, {800, 120}, "Position 1st", 64, kInk);
    Button* done = BigButton("Done", t, {0.5f, 0.55f}, {0, -250}, {560, 170}, kWarm, "RETRY",
                             UISprites::GetIcon(UISprites::Icon::Play));
    s->doneButtonGroup = done->gameObject()->AddComponent<CanvasGroup>();
    done->onClick.AddListener(s, [s] { s->Complete(); });
    s->callToAction = done;
    AddRaceReward(s, s->doneButtonGroup.get(), false);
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
    s->canvas->blocksRaycasts = false;
    s->canvas->interactable = false;
    Transform* t = s->transform();
    Text* popup = Label("Popup Text", t, {0.5f, 0.7f}, {0, 0}, {1000, 200}, "", 120, kGold);
    auto* outline = popup->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color(0.04f, 0.16f, 0.32f, 0.9f);
    outline->effectDistance = Vector2(4, -4);
    popup->color = Color(kGold.r, kGold.g, kGold.b, 0);
    s->popupText = popup;
    GameObject* pickup = Node("Coins Pickup", t, {0.5f, 0.6f}, {0, 0}, {500, 140});
    s->coinsPickup = pickup->AddComponent<CanvasGroup>();
    s->coinsPickup->alpha = 0;
    s->coinsPickup->blocksRaycasts = false;
    AddText(pickup, "+0", 96, kGold);
    Text* plusOne = Label("Plus One", t, {0.5f, 0.5f}, {0, 0}, {200, 100}, "+1", 72, kWhite);
    plusOne->gameObject()->SetActive(false);
    s->addPointsText = plusOne;
    Button* button = BigButton("Popup Button", t, {1, 0.35f}, {100, 0}, {200, 140}, kWarm, "",
                               UISprites::GetIcon(UISprites::Icon::Star));
    button->gameObject()->SetActive(false);
    s->popupButton = button;
    GameObject* transition = Fill("Scale Transition", t);
    AddImage(transition, UISprites::Circle(), Color(1, 1, 1, 0.0f))->raycastTarget = false;
    transition->SetActive(false);
    s->scaleTransition = Rt(transition);
    GameObject* flash = Fill("White Fade", t);
    s->whiteFade = AddImage(flash, UISprites::Square(), Color(1, 1, 1, 0));
    s->whiteFade->raycastTarget = false;
    // The bursts come from the middle of the screen.
    GameObject* burstAt = Node("Burst Point", t, {0.5f, 0.55f}, {0, 0}, {10, 10});
    s->confetti = UiParticles::Make("Confetti");
    UiParticles::Confetti(s->confetti.get());
    UiParticles::Place(s->confetti.get(), Rt(burstAt));
    s->smiles = UiParticles::Make("Smiles");
    UiParticles::Smiles(s->smiles.get());
    UiParticles::Place(s->smiles.get(), Rt(burstAt));
    for (Graphic* g : s->GetComponentsInChildren<Graphic>(true))
        g->raycastTarget = false;
    return s;
}

// What the popups answer: confetti on a win, "NEW RECORD!" with smiles on a win faster than the best
// run of the level, "UPGRADED!" or "UNLOCKED!" with confetti on an upgrade or a skin bought.
void HookPopups(UIManager* manager, HC::Core::UIPopups* popups, GhostBoat* ghost) {
    Ref<HC::Core::UIPopups> ref(popups);
    Ref<GhostBoat> ghostRef(ghost);
    if (HC::Core::User* u = Session())
        u->onGameFinished.Add(popups, [ref, ghostRef] {
            if (!ref) return;
            ref->ExplodeConfetti(0.15f, "");
            // After the ghost has measured the finish against its run.
            Tweens::DelayedCall(
                0.6f,
                [ref, ghostRef] {
                    if (ref && ghostRef && ghostRef->finished && ghostRef->gap > 0) {
                        ref->PopupOneText("NEW RECORD!");
                        ref->ExplodeSmiles(0, "");
                    }
                },
                true)
                .SetTarget(ref.get());
        });
    // In this registry's list: the live one may still be the last scene's.
    for (const Ref<UIScreen>& m : manager->modules)
        if (auto* shop = dynamic_cast<UIShop*>(m.get())) {
            Ref<UIShop> shopRef(shop);
            // A purchase in the shop (the lottery and the wheel show their own prize).
            shop->onItemUnlocked.Add(popups, [ref, shopRef](HC::Core::ISkin*, const std::string&) {
                if (!ref || !shopRef || !shopRef->gameObject()->activeInHierarchy()) return;
                ref->PopupOneText("UNLOCKED!");
                ref->ExplodeConfetti(0, "");
            });
        }
    for (const Ref<UIScreen>& m : manager->modules)
        if (auto* upgrades = dynamic_cast<UpgradesUI*>(m.get()))
            upgrades->onUpgradePurchase.Add(popups, [ref](Upgrade&, int, bool) {
                if (!ref) return;
                ref->PopupOneText("UPGRADED!");
                ref->ExplodeConfetti(0, "");
            });
}

GameObject* BuildBotsPreset(const DataReader& data, const std::string& name, const BoatDresser& dress) {
    GameObject* root = GameObject::Create(data.GetString("name", name, DataReader::Optional));
    root->transform()->set_position(data.GetVector3("position", {}, DataReader::Optional));
    root->transform()->set_rotation(Quaternion::Euler(data.GetVector3("rotation", {}, DataReader::Optional)));
    // The group's hulls: a slicker one (less drag) carries a bot's throttle to a higher top speed.
    float drag = data.GetFloat("drag", BoatBuilder::kDrag, DataReader::Optional);
    if (!(drag > 0.1f && drag <= 10)) {
        data.Report("drag", "should be between 0.1 and 10, using " + std::to_string(BoatBuilder::kDrag));
        drag = BoatBuilder::kDrag;
    }
    for (const DataReader& bot : data.Items("bots")) {
        BoatBuilder::Options o;
        o.drag = drag;
        o.name = bot.GetString("name", "Bot", DataReader::Optional);
        o.isBot = true;
        o.look = bot.GetString("skin", "Red");
        o.dress = dress;
        o.parent = root->transform();
        o.position = root->transform()->TransformPoint(bot.GetVector3("position", {}));
        o.rotation = root->transform()->rotation();
        Boat* boat = BoatBuilder::Build(o);
        if (!boat) {
            bot.Report("", "the bot boat could not be built");
            continue;
        }
        AIBoat* driver = boat->gameObject()->AddComponent<AIBoat>();
        driver->host = boat;
        driver->SpawnPlacement = bot.GetVector2("SpawnPlacement", {0, 0}, DataReader::Optional);
        boat->AIBehaviour = driver;
    }
    // Created last so it finds the bots just built.
    root->AddComponent<AIManager>();
    return root;
}

}  // namespace

LevelBuilder::Dressing RaceDressing() {
    LevelBuilder::Dressing dressing;
    dressing.player = [](BoatLook& look) {
        ShopScreen::DressPlayer(look.boat());
        ToolScreens::DressPlayer(look.boat());
    };
    dressing.bot = BoatLook::BotDresser();
    return dressing;
}

void RegisterBotsPreset(const LevelBuilder::Dressing& dressing) {
    Resources::RegisterBuilder("BotsPreset",
                               [dress = dressing.bot](const DataReader& data, const std::string& name) {
                                   return BuildBotsPreset(data, name, dress);
                               });
}

UIManager* BuildRaceScreens() {
    // The wallet first: the money counter reads it.
    if (!UserData::instance) GameObject::Create("UserData")->AddComponent<UserData>();
    UIManager* manager = BuildCanvas(false);
    GameObject* canvasGo = manager->gameObject();
    Transform* t = canvasGo->transform();

    // Drawn in this order: later screens cover earlier ones.
    auto* start = BuildStart(t);
    auto* tutorial = BuildTutorial(t);
    auto* hud = BuildHud(t);
    auto* finish = BuildFinish(t);
    auto* failed = BuildFailed(t);
    auto* revive = BuildRevive(t);
    auto* rateUs = BuildRateUs(t);
    auto* home = BuildHome(t);
    auto* settings = BuildSettings(t);
    AddComfortRows(settings);
    // Music, sounds and haptics on one tab, the comfort switches on the other.
    AddSettingsTabs(settings, 3, "SOUND", "COMFORT");
    // Over the settings and the rating request, whose links it stands in for.
    auto* links = BuildLinkDialog(t);
    auto* debug = BuildDebug(t);
    // Under the bars (see below), so the balance shows while shopping.
    UIShop* shop = ShopScreen::Build(t, start);
    auto* moneys = BuildMoneys(t);
    BuildEffects(t);
    UiParticles::Build(t);
    auto* popups = BuildPopups(t);
    // The level about to be raced, with the player's rank beside it (what the league screen fills).
    {
        GameObject* row = Node("Level Row", start->transform(), {0.5f, 0.78f}, {0, -300}, {560, 110});
        AddImage(row, UISprites::RoundedRect(48), Color(0, 0, 0, 0.3f), true)->raycastTarget = false;
        GameObject* badge = Node("Rank Badge", row->transform(), {0, 0.5f}, {60, 0}, {100, 100});
        AddImage(badge, UISprites::Circle(), kGold)->raycastTarget = false;
        Text* rank = AddText(Fill("Rank", badge->transform()), "1", 50, kInk);
        Text* caption = AddText(Node("Rank Caption", row->transform(), {0, 0.5f}, {170, 0}, {120, 60}),
                                "RANK", 36, kGold);
        Text* level =
            AddText(Node("Level", row->transform(), {1, 0.5f}, {-160, 0}, {300, 100}), "LEVEL 1", 64, kWhite);
        (void)caption;
        Ref<Text> levelRef(level), rankRef(rank);
        if (HC::Core::User* u = Session())
            u->onGameInit.Add(start, [levelRef, rankRef] {
                if (levelRef)
                    if (HC::Core::StageManager* stages = HC::Core::StageManager::instance.get())
                        levelRef->text = "LEVEL " + std::to_string(stages->currentStageID);
                // The number the league screen's rank bar starts from (a new player is rank 0 there).
                if (rankRef)
                    rankRef->text =
                        std::to_string(SavedValues::Int(progress::kRankKey, 0, 0, UIXP::kMaxRank));
            });
    }
    AddLevelStretch(start->transform());
    // The settings open from a gear on the start screen and from the home (pause) menu.
    Button* gear = BigButton("Settings", start->transform(), {0, 1}, {90, kBarsY}, {110, 110},
                             Color(0, 0, 0, 0.3f), "", UISprites::GetIcon(UISprites::Icon::Settings));
    gear->onClick.AddListener(settings, [settings] { settings->Show(); });
    // The longest caption of the menu: no icon beside it, so it fits the button.
    Button* homeSettings =
        BigButton("Settings", home->transform(), {0.5f, 0.45f}, {0, -440}, {600, 170}, kWarm, "SETTINGS");
    homeSettings->onClick.AddListener(settings, [settings] { settings->Show(); });
    // A pause button on the HUD opens the home screen.
    Button* pause = BigButton("Pause", hud->transform(), {0, 1}, {90, -150}, {110, 110}, Color(0, 0, 0, 0.3f),
                              "", UISprites::GetIcon(UISprites::Icon::Pause));
    pause->onClick.AddListener(home, [home] { home->Show(); });

    // Reward screens go over the race screens and under the black fade.
    BuildRewardScreens(manager, t, start->transform());
    ToolScreens::Build(manager, t, start->transform());
    BuildProgressScreens(manager, t);
    BuildMetaFlow(canvasGo);
    ToolScreens::RegisterSteps(canvasGo->GetComponent<UIMetaFlow>());
    RegisterProgressSteps(canvasGo->GetComponent<UIMetaFlow>());
    // The bars come over the screens that show them (the start, the race, its result, the shop and the
    // chest room, which keep the bars' band clear) and under every screen that opens over those, whose
    // dim then covers them too. The fade covers every screen.
    {
        std::vector<Transform*> under{start->transform(),  tutorial->transform(), hud->transform(),
                                      finish->transform(), failed->transform(),   shop->transform()};
        std::vector<Transform*> bars{moneys->transform()};
        // Looked up in this registry's list: the live one may still be the last scene's.
        for (const Ref<UIScreen>& m : manager->modules) {
            if (dynamic_cast<UIChestRoom*>(m.get())) under.push_back(m->transform());
            if (dynamic_cast<UIKeys*>(m.get())) bars.push_back(m->transform());
        }
        std::vector<Transform*> rest;
        for (Transform* c : t->children())
            if (std::find(under.begin(), under.end(), c) == under.end() &&
                std::find(bars.begin(), bars.end(), c) == bars.end())
                rest.push_back(c);
        for (const auto* list : {&under, &bars, &rest})
            for (Transform* c : *list)
                c->SetAsLastSibling();
    }
    UiParticles::BringToFront();
    manager->cameraBlackFade->transform()->SetAsLastSibling();
    manager->bootCover->transform()->SetAsLastSibling();
    manager->modules.insert(manager->modules.begin(), {start, tutorial, hud, finish, failed, revive, rateUs,
                                                       home, settings, links, debug, moneys, shop});
    canvasGo->AddComponent<UIKeyboard>();
    GhostBoat* ghost = BoatBuilder::BuildGhost();
    manager->modules.emplace_back(popups);
    popups->Show();
    HookPopups(manager, popups, ghost);
    for (Text* text : finish->GetComponentsInChildren<Text>(true))
        if (text->gameObject()->name == "Ghost Gap") ghost->gapText = text;
    canvasGo->SetActive(true);
    return manager;
}

void BuildRaceConductors(const LevelBuilder::Dressing& dressing) {
    RegisterBotsPreset(dressing);
    BoatMarks::CreateManager();
    BoatMarks::CreateTapPaint();
    GameObject* go = GameObject::Create("DifficultyManager");
    go->SetActive(false);
    DifficultyManager* difficulty = go->AddComponent<DifficultyManager>();
    if (!difficulty->LoadTable()) Log::Warning("Difficulty table missing: the race has no bots");
    go->SetActive(true);
    // The screens answer the session's events before the race manager does, so the start screens are up
    // before the level is built.
    GameObject::Create("ScreenFlow")->AddComponent<UIScreenFlow>();
    // The look comes with the race manager: its bend and its speed effect are the manager's.
    RaceLook::Apply(GameObject::Create("GameManager")->AddComponent<GameManager>());
}
