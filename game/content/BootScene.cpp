/*
 * Builds the boot scene in code: a camera with a flat background, a canvas with the loading bar
 * and the consent card, and a Loading component wired to both. BuildBootScene makes that screen
 * and then the ad service, which can also be built alone. ADManager and Loading are added to
 * inactive objects, filled, and only then switched on, so their start-up code finds the fields
 * set. Both canvases scale alike, and their sorting orders decide which lies on top.
 */
#include "game/content/BootScene.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/AdMediation.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/UISprites.hpp"
#include "game/services/ADManager.hpp"
#include "game/services/AdVideoOverlay.hpp"
#include "game/services/Loading.hpp"
#include "game/services/ServicesSettings.hpp"
#include "game/ui/GameCanvas.hpp"
#include "game/ui/OfferScreens.hpp"
#include "game/ui/UiKit.hpp"

using namespace engine;
using namespace engine::ui;
using namespace uikit;

namespace {

Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create<RectTransform>(name);
    Canvas* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    CanvasScaler* scaler = go->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    return canvas;
}

}  // namespace

// The ad service and what lives with it: made once per process, kept across scene loads.
void BuildAdService() {
    // Leaves before anything is created, so a repeated call adds neither a second video canvas nor
    // a second manager.
    if (ADManager::instance) return;
    const ServicesSettings& cfg = ServicesSettings::Get();
    // Set before the manager is activated below, so the behaviour is in place when its start-up
    // code runs.
    AdMediation::SetBehaviour(cfg.adBehaviour);

    // The video overlay sits above every screen of the game.
    Canvas* canvas = MakeCanvas("Ad Canvas", 1000);
    // The canvas has to outlive the boot scene, since videos are shown over the scenes loaded
    // after it.
    SceneManager::DontDestroyOnLoad(canvas->gameObject());
    // The overlay sits on the canvas object, not on the panel: hiding the panel leaves the
    // component itself active.
    auto* overlay = canvas->gameObject()->AddComponent<AdVideoOverlay>();
    GameObject* panel = Fill("Video", canvas->transform());
    auto* group = panel->AddComponent<CanvasGroup>();
    // Opaque: a video stands in front of the whole game, nothing of the screen under it may read through.
    AddImage(panel, UISprites::Square(), Color(0.04f, 0.06f, 0.12f, 1.0f));
    Label("Title", panel->transform(), {0.5f, 0.62f}, {0, 0}, {900, 140}, "Rewarded video", 84, kWhite);
    overlay->countdown =
        Label("Countdown", panel->transform(), {0.5f, 0.5f}, {0, 0}, {900, 120}, "", 64, kGold);
    overlay->learnMore =
        BigButton("Learn more", panel->transform(), {0.5f, 0.3f}, {0, 0}, {560, 140}, kDone, "LEARN MORE");
    overlay->closeButton =
        BigButton("Close", panel->transform(), {1, 1}, {-100, -120}, {120, 120}, Color(1, 1, 1, 0.2f), "X");
    overlay->panel = group;
    panel->SetActive(false);

    GameObject* go = GameObject::Create("ADManager");
    // Inactive while the keys and switches are copied in; on an active object the component would
    // wake before it had them.
    go->SetActive(false);
    auto* ads = go->AddComponent<ADManager>();
    ads->sdkKey = cfg.sdkKey;
    ads->enableAds = cfg.enableAds;
    ads->mediationDebug = cfg.mediationDebug;
    ads->androidRewardedAdUnitId = cfg.androidRewardedAdUnitId;
    ads->iosRewardedAdUnitId = cfg.iosRewardedAdUnitId;
    GameObject* attribution = GameObject::Create("Attribution", go->transform());
    // Switched off on its own, so activating the parent below does not start it. Attribution waits
    // until something activates this child.
    attribution->SetActive(false);
    attribution->AddComponent<AttributionStartup>();
    go->SetActive(true);
}

namespace {

// Returns the component already active and wired, with the consent panel built but hidden.
Loading* BuildLoadingScreen() {
    GameObject* camGo = GameObject::Create("Loading Camera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = Color::FromHex("#3FB6F2");

    // Order 0 keeps this canvas below the ad canvas at 1000.
    Canvas* canvas = MakeCanvas("Loading Canvas", 0);
    Transform* root = canvas->transform();
    Slider* slider = BuildLoadingLook(root);

    // The consent panel, hidden until the ad service asks for it.
    GameObject* gdpr = Fill("GDPR", root);
    auto* group = gdpr->AddComponent<CanvasGroup>();
    AddImage(gdpr, UISprites::Square(), Color(0, 0, 0, 0.45f));
    Transform* card = Panel("Card", gdpr->transform(), {0.5f, 0.5f}, {0, 0}, {900, 900}, kWhite)->transform();
    Label("Header", card, {0.5f, 1}, {0, -110}, {800, 100}, "Your privacy", 70, kInk);
    Text* body = Label("Body", card, {0.5f, 0.58f}, {0, 0}, {760, 380},
                       "We use your data to show you rewarded videos and to make the game better. "
                       "Tap Agree to accept.",
                       42, kInk);
    // The body is longer than its 760 wide box, so it has to wrap.
    body->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
    body->fontStyle = Text::FontStyle::Normal;
    Button* agree = BigButton("Agree", card, {0.5f, 0}, {0, 220}, {560, 140}, kPlay, "AGREE");
    // The policy link is a plain blue text that takes taps.
    Text* link = Label("Policy", card, {0.5f, 0}, {0, 80}, {560, 90}, "Privacy policy", 40, kDone);
    Button* policy = link->gameObject()->AddComponent<Button>();
    // A button needs a graphic to react on; here the text serves, with no separate background.
    policy->targetGraphic = link;

    gdpr->SetActive(false);
    // Over the consent panel: where nothing opens the policy's page, its address.
    BuildLinkDialog(canvas->transform());

    GameObject* go = GameObject::Create("Loading");
    // Held inactive until the slider, panel, link and both button answers are set, so the
    // component never wakes half wired.
    go->SetActive(false);
    auto* loading = go->AddComponent<Loading>();
    loading->loadingSlider = slider;
    loading->gdpr = group;
    loading->privacyPolicyUrl = ServicesSettings::Get().privacyPolicyUrl;
    agree->onClick.AddListener(loading, [loading] { loading->AgreeGDPR(); });
    policy->onClick.AddListener(loading, [loading] { loading->GDPRLinks(); });
    go->SetActive(true);
    return loading;
}

}  // namespace

// When the scene is built again in the same process, the loading screen is new but BuildAdService
// returns at once and the existing service carries on.
Loading* BuildBootScene() {
    // The screen first: the ad service looks it up when it starts.
    Loading* loading = BuildLoadingScreen();
    BuildAdService();
    return loading;
}
