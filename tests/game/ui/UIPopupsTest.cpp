/*
 * Checks the coin pickup text and the popup button against a small UIPopups scene built by hand. A
 * pickup adds to the amount still on screen and starts again from zero once the text has faded.
 * The button takes one callback at a time and gives it up with the click. Frames use the default
 * step, 30 of them making half a second.
 */
#include "game/ui/UIPopups.hpp"

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "support/GameFixture.hpp"

using namespace engine;
using engine::ui::RectTransform;

namespace {

// The scene starts as the game would leave it at rest: pickup text transparent, button inactive.
class PopupsTest : public testing_support::GameTest {
protected:
    HC::Core::UIPopups* popups = nullptr;
    ui::Text* pickupText = nullptr;
    void SetUp() override {
        GameTest::SetUp();
        GameObject* go = GameObject::Create<RectTransform>("UIPopups", canvasGo->transform());
        popups = go->AddComponent<HC::Core::UIPopups>();
        GameObject* pickup = GameObject::Create<RectTransform>("Pickup", go->transform());
        HC::Core::UIPopups::Widgets widgets;
        widgets.coinsPickup = pickup->AddComponent<ui::CanvasGroup>();
        widgets.coinsPickup->alpha = 0;
        pickupText = GameObject::Create<RectTransform>("Text", pickup->transform())->AddComponent<ui::Text>();
        GameObject* button = GameObject::Create<RectTransform>("Popup Button", go->transform());
        button->AddComponent<ui::Image>();
        widgets.popupButton = button->AddComponent<ui::Button>();
        button->SetActive(false);
        popups->Bind(std::move(widgets), {});
    }
};

}  // namespace

TEST_F(PopupsTest, CoinPickupsCloseTogetherAddUp) {
    popups->CoinPickup(5);
    EXPECT_EQ(pickupText->text, "+5");
    Frames(30);  // 0.5 s later, still showing
    // The first text is still visible, so the amounts join: 5 + 5 gives +10. After the fade the
    // same call shows +5 again.
    popups->CoinPickup(5);
    EXPECT_EQ(pickupText->text, "+10");
    Frames(90);  // faded out
    EXPECT_FLOAT_EQ(popups->widgets().coinsPickup->alpha, 0);
    popups->CoinPickup(5);
    EXPECT_EQ(pickupText->text, "+5");
}

TEST_F(PopupsTest, PopupButtonShowsOnceAndHidesAfterItsClick) {
    int clicks = 0, second = 0;
    popups->PopupButton([&] { ++clicks; });
    popups->PopupButton([&] { ++second; });  // already shown: ignored
    ui::Button* b = popups->widgets().popupButton.get();
    EXPECT_TRUE(popups->popupShowed());
    EXPECT_TRUE(b->gameObject()->activeSelf());
    // 40 frames are enough for the button to slide in to x = -50.
    Frames(40);
    EXPECT_NEAR(b->gameObject()->transformAs<RectTransform>()->anchoredPosition().x, -50, 0.01f);
    b->Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(second, 0);
    // The click clears the shown state and disables the button within the call, whereas the object
    // stays active until it has slid out. A second press in that gap must not run the callback
    // again.
    EXPECT_FALSE(popups->popupShowed());
    EXPECT_FALSE(b->interactable);
    b->Press();  // not interactable any more
    EXPECT_EQ(clicks, 1);
    Frames(40);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    popups->HidePopupButton();  // none shown: nothing
    EXPECT_FALSE(popups->popupShowed());
}
