#include "game/ui/GameCanvas.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/UISprites.hpp"
#include "game/core/UserData.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMoneys.hpp"
#include "game/ui/UiKit.hpp"

using namespace engine;
using namespace engine::ui;
using namespace uikit;

UIManager* BuildCanvas(bool active) {
    GameObject* canvasGo = GameObject::Create<RectTransform>("Canvas");
    canvasGo->SetActive(false);
    Canvas* canvas = canvasGo->AddComponent<Canvas>();
    canvas->sortingOrder = 10;
    CanvasScaler* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    UIManager* manager = canvasGo->AddComponent<UIManager>();
    // The wallet counts its balance up on the money bars of the live registry.
    UserData::findMoneyCounter = []() -> IMoneyCounter* { return UIManager::GetModule<UIMoneys>(); };
    manager->mainCanvas = canvas;
    GameObject* black = Fill("Black Fade", canvasGo->transform());
    Image* fade = AddImage(black, UISprites::Square(), Color(0, 0, 0, 0));
    fade->raycastTarget = false;
    manager->cameraBlackFade = fade;
    // The first start of the process fades in from the loading screen's picture, with its bar full.
    GameObject* cover = Fill("Boot Cover", canvasGo->transform());
    auto* coverGroup = cover->AddComponent<CanvasGroup>();
    coverGroup->blocksRaycasts = false;
    coverGroup->interactable = false;
    BuildLoadingLook(cover->transform())->set_value(1);
    cover->SetActive(false);
    manager->bootCover = coverGroup;
    if (active) canvasGo->SetActive(true);
    return manager;
}

// The sky, the title and the bar: the loading screen's picture, which the game scene's first start also
// shows over itself while it fades in.
Slider* BuildLoadingLook(Transform* root) {
    AddImage(Fill("Sky", root), UISprites::Gradient(Color::FromHex("#3FB6F2"), Color::FromHex("#E6F8FF")),
             kWhite);
    Label("Title", root, {0.5f, 0.66f}, {0, 0}, {1000, 220}, "FLUME RUSH", 130, kWhite);
    Label("Tagline", root, {0.5f, 0.58f}, {0, 0}, {1000, 100}, "Race down the slide!", 56, kInk);

    // The bar: a rounded track with a green fill driven by the slider.
    GameObject* bar = Node("Loading Bar", root, {0.5f, 0.22f}, {0, 0}, {760, 70});
    AddImage(bar, UISprites::RoundedRect(35), Color(1, 1, 1, 0.85f), true);
    GameObject* area = Fill("Fill Area", bar->transform());
    Rt(area)->set_offsetMin({8, 8});
    Rt(area)->set_offsetMax({-8, -8});
    GameObject* fill = Fill("Fill", area->transform());
    AddImage(fill, UISprites::RoundedRect(27), kPlay, true);
    auto* slider = bar->AddComponent<Slider>();
    slider->fillRect = Rt(fill);
    slider->interactable = false;
    slider->transition = Selectable::Transition::None;
    slider->set_value(0);
    Label("Loading Text", root, {0.5f, 0.22f}, {0, -90}, {600, 80}, "Loading...", 44, kInk);
    return slider;
}
