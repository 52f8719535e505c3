#include "game/content/RaceScreens.hpp"
#include "game/builders/RaceLook.hpp"
#include "game/ui/ProgressScreens.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Button.hpp"
#include "game/builders/BoatBuilder.hpp"
#include "game/builders/BoatMarks.hpp"
#include "game/builders/BotsPreset.hpp"
#include "game/core/User.hpp"
#include "game/core/UserData.hpp"
#include "game/levels/DifficultyManager.hpp"
#include "game/race/BoatLook.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/GhostBoat.hpp"
#include "game/ui/BasicScreens.hpp"
#include "game/ui/GameCanvas.hpp"
#include "game/ui/MetaFlow.hpp"
#include "game/ui/OfferScreens.hpp"
#include "game/ui/RewardScreens.hpp"
#include "game/ui/ShopScreen.hpp"
#include "game/ui/ToolScreens.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIChestRoom.hpp"
#include "game/ui/UIKeyboard.hpp"
#include "game/ui/UIKeys.hpp"
#include "game/ui/UILinkDialog.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMetaFlow.hpp"
#include "game/ui/UIMoneys.hpp"
#include "game/ui/UIPopups.hpp"
#include "game/ui/UIScreenFlow.hpp"
#include "game/ui/UIShop.hpp"
#include "game/ui/UiParticles.hpp"
#include "game/ui/UpgradesUI.hpp"

using namespace engine;

namespace {

// Can return null. The button handlers call this at each click instead of keeping the pointer from
// build time, and test the result before using it.
HC::Core::User* Session() {
    return HC::Core::User::instance.get();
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
    // Over the settings and the rating request, whose links it stands in for.
    auto* links = BuildLinkDialog(t);
    auto* debug = BuildDebug(t);
    // Under the bars (see below), so the balance shows while shopping.
    UIShop* shop = ShopScreen::Build(t, start);
    auto* moneys = BuildMoneys(t);
    BuildEffects(t);
    UiParticles::Build(t);
    auto* popups = BuildPopups(t);
    // The level about to be raced, with the player's rank beside it, and the stretch of levels under it.
    AddLevelRow(start);
    AddLevelStretch(start->transform());
    // The settings open from a gear on the start screen and from the home (pause) menu.
    AddSettingsGear(start->transform())->onClick.AddListener(settings, [settings] { settings->Show(); });
    AddSettingsButton(home->transform())->onClick.AddListener(settings, [settings] { settings->Show(); });
    // A pause button on the HUD opens the home screen.
    AddPauseButton(hud->transform())->onClick.AddListener(home, [home] { home->Show(); });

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
    ghost->gapText = finish->widgets().ghostGapText;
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
