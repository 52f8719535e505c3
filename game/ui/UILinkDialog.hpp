#pragma once
// A small dialog with a web address the game could not open itself (no program on this machine opens
// links): the player reads it and types it into a browser. OK closes it.
#include <string>

#include "engine/ui/Text.hpp"
#include "game/ui/UIScreen.hpp"

class UILinkDialog : public UIScreen {
public:
    engine::Ref<engine::ui::Text> addressText;

    // The dialog of the live scene; null once its scene is gone.
    static UILinkDialog* Live();
    // Shows the dialog with this address (over whatever screen is up).
    void ShowAddress(const std::string& url);
    // Makes this dialog the one WebLinks shows addresses in, for as long as it lives.
    void Register();

private:
    static inline engine::Ref<UILinkDialog> live_;
};
