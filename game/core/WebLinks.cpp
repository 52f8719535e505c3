#include "game/core/WebLinks.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/SystemServices.hpp"

namespace HC::Core {

namespace {
WebLinks::Viewer& TheViewer() {
    static WebLinks::Viewer viewer;
    return viewer;
}
}  // namespace

bool WebLinks::Open(const std::string& url) {
    if (!engine::SystemServices::IsOpenableURL(url)) {
        // Refused and logged by the platform; a shown address would only invite copying it by hand.
        engine::SystemServices::OpenURL(url);
        return false;
    }
    if (engine::SystemServices::OpenURL(url)) return true;
    if (Viewer viewer = TheViewer()) {
        engine::Log::Info("OpenURL: nothing here opens links; showing the address instead");
        viewer(url);
    }
    return false;
}

void WebLinks::SetViewer(Viewer viewer) {
    TheViewer() = std::move(viewer);
}

}  // namespace HC::Core
