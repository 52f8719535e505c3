#include "game/ui/UIKeyboard.hpp"

#include "engine/core/FrameHooks.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/core/User.hpp"
#include "game/ui/UIBasicScreens.hpp"
#include "game/ui/UIFortuneWheel.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMetaFlow.hpp"
#include "game/ui/UIPerfectButton.hpp"

using engine::Input;
using engine::KeyCode;

namespace {

// A screen still fading in or out does not count, so a key cannot press a button on a half-shown
// screen.
bool Taking(const UIScreen* s) {
    return s && s->gameObject()->activeInHierarchy() && s->canvas && s->canvas->alpha >= 0.999f &&
           s->canvas->interactable;
}

// The path from the canvas down to the screen, as sibling indices: a later path is drawn later.
std::vector<int> DrawPath(const engine::Transform* t) {
    std::vector<int> path;
    for (; t; t = t->parent())
        path.insert(path.begin(), t->GetSiblingIndex());
    return path;
}

bool PressIfShown(engine::ui::Button* b) {
    if (!b || !b->gameObject()->activeInHierarchy() || !b->IsInteractable()) return false;
    if (b->transform()->localScale().x < 0.99f) return false;
    b->Press();
    return true;
}

// The wheel opened from the start screen is no module and no step after a race, yet it covers the
// start screen: its free spin, then its "No thanks", take the key, and nothing under it ever does
// (Enter there used to start a race behind the wheel).
bool ConfirmOnWheel(UIFortuneWheel* w) {
    const UIFortuneWheel::Widgets& ui = w->widgets();
    if (ui.freeSpinButton && PressIfShown(ui.freeSpinButton->button.get())) return true;
    engine::ui::Text* link = ui.noThanksButton.get();
    if (!link || !link->gameObject()->activeInHierarchy() || link->color.a < 0.9f) return false;
    return PressIfShown(link->GetComponent<engine::ui::Button>());
}

}  // namespace

UIScreen* UIKeyboard::TopScreenWithButton() {
    const UIManager* ui = UIManager::instance;
    if (!ui) return nullptr;
    UIScreen* top = nullptr;
    std::vector<int> topPath;
    for (const engine::Ref<UIScreen>& m : ui->modules) {
        UIScreen* s = m.get();
        if (!Taking(s)) continue;
        engine::ui::Button* b = s->callToAction.get();
        if (!b || !b->gameObject()->activeInHierarchy() || !b->IsInteractable()) continue;
        std::vector<int> path = DrawPath(s->transform());
        // Paths compare index by index, and a prefix sorts first: {0, 2} < {0, 2, 1} < {0, 3}. A
        // child thus beats its parent, and a later sibling beats both.
        if (!top || path > topPath) {
            top = s;
            topPath = std::move(path);
        }
    }
    return top;
}

bool UIKeyboard::Confirm() {
    // A step after the race that says what a confirm key does there decides, even when its screen is
    // no module (the wheel, the lottery, the lucky box).
    if (const UIMetaFlow* flow = UIMetaFlow::instance.get())
        if (const UIMetaFlow::Step* step = flow->current(); step && step->confirm) {
            static unsigned opening = 0;
            static int pressed = 0;
            if (flow->opening() != opening) {
                opening = flow->opening();
                pressed = 0;
            }
            if (!step->confirm(pressed)) return false;
            ++pressed;
            return true;
        }
    if (UIFortuneWheel* wheel = UIFortuneWheel::instance.get(); wheel && wheel->isOpen())
        return ConfirmOnWheel(wheel);
    UIScreen* s = TopScreenWithButton();
    if (!s) return false;
    s->callToAction->Press();
    return true;
}

bool UIKeyboard::TogglePause() {
    UIHome* home = UIManager::GetModule<UIHome>();
    const HC::Core::User* session = HC::Core::User::instance.get();
    if (!home || !session) return false;
    // An active pause menu can only be resumed, and only once fully shown; otherwise it opens only
    // while a race is running.
    if (home->gameObject()->activeSelf()) {
        if (!Taking(home)) return false;
        home->ClickResume();
        return true;
    }
    if (!session->gameIsRunning) return false;
    home->Show();
    return true;
}

void UIKeyboard::Awake() {
    hook_ = engine::FrameHooks::Add(
        engine::FrameHooks::Phase::PollInput, [this] { OnInput(); }, engine::ui::detail::kEventPriority + 10);
}

void UIKeyboard::OnDestroy() {
    // The hook's callback holds this object's raw pointer, so it must be removed before the object
    // goes.
    engine::FrameHooks::Remove(hook_);
    hook_ = 0;
}

void UIKeyboard::OnInput() {
    // The hook is called regardless of this component's state, so a disabled one has to ignore
    // keys itself.
    if (!isActiveAndEnabled()) return;
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::GamepadStart)) {
        TogglePause();
        // A pause key wins over a confirm key pressed in the same frame.
        return;
    }
    if (Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::Return) ||
        Input::GetKeyDown(KeyCode::KeypadEnter) || Input::GetKeyDown(KeyCode::GamepadA))
        Confirm();
}
