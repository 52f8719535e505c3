/*
 * Drives the start, in-race, finish, failed and home screens from the state of the race and the
 * user session. During a race the HUD is refreshed every update from the player's progress and
 * place. At the end, the finish or failed screen writes its result line and starts the reward, and
 * its Complete leads to the shared ending: lock the button, request an ad, fade, restart. A win
 * passes through the meta flow first when one exists. The home screen ties its visibility to
 * pausing, so showing it pauses the game and hiding it resumes.
 */
#include "game/ui/UIBasicScreens.hpp"

#include <cctype>

#include "engine/core/GameObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/User.hpp"
#include "game/core/Utilities.hpp"
#include "game/levels/StageManager.hpp"
#include "game/race/GameManager.hpp"
#include "game/race/Player.hpp"
#include "game/services/ADManager.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIMetaFlow.hpp"
#include "game/ui/UIRaceReward.hpp"

using namespace engine;

// Joins the number and its lowercased suffix, so 2 with a suffix of "ND" gives "2nd".
std::string PlaceText(int place) {
    std::string suffix = HC::Core::Utilities::ReturnIntegerSuffix(place);
    // The cast to unsigned char matters because tolower is undefined for negative char values
    // other than EOF.
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::to_string(place) + suffix;
}

namespace {

int UserPlace() {
    return GameManager::instance ? GameManager::instance->userPlace : 0;
}

// The level of this race (the stage manager keeps it until the reload).
int PlayedLevel() {
    HC::Core::StageManager* stages = HC::Core::StageManager::instance.get();
    // Falls back to level 1 when there is no stage manager.
    return stages ? stages->currentStageID : 1;
}

// The place to show: a wrecked boat is no longer ranked (place 0), so the place it crashed in.
int ShownPlace() {
    return GameManager::instance ? GameManager::instance->ShownUserPlace() : 0;
}

// Shared ending of both result screens. A null group only skips the lock and the fade; the ad
// request and the restart still happen. The restart gets the same 0.35 as the fade, so change the
// two together.
void DoneButton(ui::CanvasGroup* group, const char* placement) {
    if (group) group->interactable = false;
    ADManager::ShowInterstitialAd(placement, nullptr);
    if (group)
        Tweens::To(
            group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0.0f, 0.35f);
    if (UIManager::instance) UIManager::instance->Restart(0.35f);
}

}  // namespace

namespace HC::Core {

void UIStart::SetUsername(const std::string& username) {
    if (ui::Text* t = widgets_.nameField.get()) t->text = username;
}

void UIGame::OnEnable() {
    if (ui::Text* t = widgets_.levelText.get())
        if (StageManager* stages = StageManager::instance.get())
            t->text = std::to_string(stages->currentStageID);
}

void UIGame::Update() {
    UpdateSlider();
}

void UIGame::UpdateSlider() {
    // Without a user player the slider keeps its last value.
    if (Player* user = Player::user.get())
        if (ui::Slider* s = widgets_.progressSlider.get()) s->set_value(user->PlayerProgress());
    // Never "0th": while the wreck fades the HUD keeps the place it had.
    if (ui::Text* t = widgets_.userPlaceText.get())
        if (const int place = ShownPlace(); place > 0) t->text = PlaceText(place);
}

void UIFinish::Show() {
    UIScreen::Show();
    const int place = UserPlace();
    if (place == 1) {
        if (widgets_.winText) widgets_.winText->gameObject()->SetActive(true);
        if (widgets_.headerText) widgets_.headerText->gameObject()->SetActive(false);
    } else {
        if (widgets_.headerText) widgets_.headerText->text = "Position " + PlaceText(place);
        if (widgets_.tipText) widgets_.tipText->text = "Try Harder";
    }
    // The reward component is optional; the first argument tells it whether this is the finish
    // (true) or the failed screen (false).
    if (auto* reward = GetComponent<UIRaceReward>()) reward->Begin(true, place, PlayedLevel());
}

void UIFinish::Complete() {
    ui::CanvasGroup* group = widgets_.doneButtonGroup.get();
    UIMetaFlow* flow = UIMetaFlow::instance.get();
    if (!flow) {
        DoneButton(group, "finish");
        return;
    }
    // A repeated press while the flow is running must not start it again.
    if (flow->running()) return;
    // The screens that follow a win, then the next level.
    if (group) group->interactable = false;
    // The callbacks hold Refs and test them before use, since they can outlive this call.
    // DoneButton accepts a null group, so the restart does not depend on the button still
    // existing.
    Ref<ui::CanvasGroup> ref(group);
    Ref<UIFinish> self(this);
    flow->RunAfterWin(
        PlayedLevel(), [ref] { DoneButton(ref.get(), "finish"); },
        [self] {
            if (self) self->Hide();
        });
}

void UIFailed::Show() {
    UIScreen::Show();
    // The place the crash happened in; a leader who crashed is told so rather than "Position 1st",
    // and with no place known the line stays empty.
    const int place = ShownPlace();
    if (widgets_.headerText)
        widgets_.headerText->text = place > 1    ? "Position " + PlaceText(place)
                                    : place == 1 ? "You were in the lead"
                                                 : "";
    if (auto* reward = GetComponent<UIRaceReward>()) reward->Begin(false, place, PlayedLevel());
}

void UIFailed::Complete() {
    DoneButton(widgets_.doneButtonGroup.get(), "failed");
}

}  // namespace HC::Core

void UIHome::InitializeHomeScreen() {
    HC::Core::User* user = HC::Core::User::instance.get();
    if (!user) return;
    // Opens the home screen when the application is paused mid-race. A pause caused by a playing
    // ad is ignored, and without an ad manager the screen stays closed.
    user->onApplicationPaused.Add(this, [this](bool paused) {
        if (!paused) return;
        const ADManager* ads = ADManager::instance.get();
        const HC::Core::User* session = HC::Core::User::instance.get();
        if (ads && !ads->isADPlaying && session && session->gameIsRunning) Show();
    });
}

void UIHome::Show() {
    UIScreen::Show();
    if (HC::Core::User* user = HC::Core::User::instance.get()) user->PauseGame();
}

void UIHome::Hide() {
    UIScreen::Hide();
    if (HC::Core::User* user = HC::Core::User::instance.get()) user->ResumeGame();
}

void UIHome::ClickResume() {
    Hide();
}

void UIHome::ClickHome() {
    // Locks the canvas first so that a second press cannot ask for another restart.
    if (canvas) canvas->interactable = false;
    if (UIManager::instance) UIManager::instance->Restart(0.3f);
}
