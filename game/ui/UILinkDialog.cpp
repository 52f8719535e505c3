#include "game/ui/UILinkDialog.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "game/core/WebLinks.hpp"

UILinkDialog* UILinkDialog::Live() {
    return live_.get();
}

void UILinkDialog::ShowAddress(const std::string& url) {
    if (addressText) addressText->text = url;
    // Drawn over the screen that asked, whichever it is.
    transform()->SetAsLastSibling();
    Show();
}

void UILinkDialog::Register() {
    live_ = this;
    // Through the handle: a scene that is gone leaves nothing to show the address in.
    HC::Core::WebLinks::SetViewer([](const std::string& url) {
        if (UILinkDialog* dialog = Live()) dialog->ShowAddress(url);
    });
}
