// Links where nothing opens them: the settings' privacy link and a five-star rating's store page show
// their address in a small dialog, which a click or Enter closes; where a browser opens them, no
// dialog; an address the platform refuses is neither opened nor shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/input/ScriptedInput.hpp"
#include "engine/platform/AppLoop.hpp"
#include "engine/platform/SystemServices.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/Settings.hpp"
#include "game/core/WebLinks.hpp"
#include "game/services/ServicesSettings.hpp"
#include "game/ui/UIKeyboard.hpp"
#include "game/ui/UILinkDialog.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/UIRateUs.hpp"
#include "game/ui/UISettings.hpp"
#include "support/GameSceneFixture.hpp"

using namespace engine;

namespace {

class LinkDialogTest : public testing_support::StartScreenTest {
protected:
    void TearDown() override {
        SystemServices::SetUrlLauncher({});
        StartScreenTest::TearDown();
    }
    // A launcher like this machine's: `opens` says whether a program took the page.
    void Launcher(bool opens) {
        SystemServices::SetUrlLauncher([this, opens](const std::string& url) {
            launched.push_back(url);
            return opens;
        });
    }
    void Click(const Component* c) { TapOn(c, 40); }
    static ui::Button* ButtonNamed(const Component* root, const std::string& name) {
        for (ui::Button* b : root->GetComponentsInChildren<ui::Button>(true))
            if (b->gameObject()->name == name) return b;
        return nullptr;
    }
    static bool Shown(const UIScreen* s) { return s && s->gameObject()->activeSelf(); }
    std::vector<std::string> launched;
};

}  // namespace

TEST_F(LinkDialogTest, ThePrivacyLinkShowsItsAddressWhereNothingOpensItAndClosesOnAClickOrEnter) {
    const std::string policy = ServicesSettings::Get().privacyPolicyUrl;
    ASSERT_TRUE(SystemServices::IsOpenableURL(policy)) << policy;
    for (const bool byKey : {false, true}) {
        launched.clear();
        Launcher(false);
        auto* settings = UIManager::GetModule<UISettings>();
        settings->Show();
        driver.Run(40);
        ui::Button* privacy = ButtonNamed(settings, "Privacy");
        ASSERT_TRUE(privacy);
        Click(privacy);
        EXPECT_EQ(launched, std::vector<std::string>{policy});
        UILinkDialog* dialog = UILinkDialog::Live();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(Shown(dialog));
        EXPECT_EQ(dialog->addressText->text, policy);
        // Drawn over the settings, so Enter presses its OK and not the settings' close.
        EXPECT_EQ(UIKeyboard::TopScreenWithButton(), dialog);
        if (byKey) {
            script->KeyPress(script->frame() + 1, KeyCode::Return);
            driver.Run(40);
        } else {
            Click(ButtonNamed(dialog, "OK"));
        }
        EXPECT_FALSE(Shown(dialog)) << (byKey ? "Enter" : "a click");
        EXPECT_TRUE(Shown(settings)) << "the settings stay open under it";
        settings->Close();
        driver.Run(40);
    }
}

TEST_F(LinkDialogTest, ABrowserThatOpensTheStorePageLeavesNoDialogAndARefusedAddressShowsNothing) {
    const std::string store = HC::Core::Settings::GetSettings()->gameURL;
    ASSERT_TRUE(SystemServices::IsOpenableURL(store)) << store;
    for (const bool opens : {true, false}) {
        launched.clear();
        Launcher(opens);
        auto* rate = UIManager::GetModule<UIRateUs>();
        rate->gameObject()->SetActive(true);
        rate->SetStar(5);
        rate->RateUs();
        driver.Run(40);
        UILinkDialog* dialog = UILinkDialog::Live();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(launched, std::vector<std::string>{store});
        EXPECT_EQ(Shown(dialog), !opens) << "the browser opened it: " << opens;
        if (!opens) {
            EXPECT_EQ(dialog->addressText->text, store);
        }
        dialog->Hide();
        driver.Run(40);
    }
    // Not a web page: the platform refuses it, and no dialog invites typing it in.
    launched.clear();
    Launcher(false);
    EXPECT_FALSE(HC::Core::WebLinks::Open("javascript:alert(1)"));
    driver.Run(40);
    EXPECT_TRUE(launched.empty());
    EXPECT_FALSE(Shown(UILinkDialog::Live()));
}
