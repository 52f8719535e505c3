#pragma once
// Opening a web page for the player (the privacy policy, the store page after a five-star rating).
// Where this machine has nothing that opens links (no xdg-open), the address goes to the viewer the
// screens register, a small dialog that shows it, so a link never silently does nothing.
#include <functional>
#include <string>

namespace HC::Core {

class WebLinks {
public:
    using Viewer = std::function<void(const std::string& url)>;

    // True when the page was handed to the browser. A page that cannot be opened here is shown to the
    // viewer instead (when one is registered); an address the platform refuses (not http or https) is
    // neither opened nor shown.
    static bool Open(const std::string& url);
    // The scene's dialog registers itself; an empty viewer leaves the failure to the log.
    static void SetViewer(Viewer viewer);
};

}  // namespace HC::Core
