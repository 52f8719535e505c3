#pragma once
// What the game asks of the operating system: where the player's data lives, opening a web page,
// and whether a network is there.
#include <functional>
#include <optional>
#include <string>

struct ifaddrs;

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork, ReachableViaCarrierDataNetwork };

class SystemServices {
public:
    // $XDG_DATA_HOME/flume-rush or ~/.local/share/flume-rush unless overridden; created (with its
    // parents) on each call so it exists when returned, a failure is logged.
    static std::string UserDataFolder();
    // --data-dir; an empty dir goes back to the default.
    static void SetUserDataFolder(const std::string& dir);

    // Opens an http:// or https:// page in the browser; anything else is refused and logged.
    // The URL is passed to the launcher as a single argument, never through a shell.
    static bool OpenURL(const std::string& url);
    static bool IsOpenableURL(const std::string& url);
    // Replaces the launcher (xdg-open) so tests never start a browser; an empty one restores it.
    using UrlLauncher = std::function<bool(const std::string& url)>;
    static void SetUrlLauncher(UrlLauncher launcher);

    // A desktop has no carrier network: reachable over the LAN when any interface other than
    // loopback is up with a routable address.
    static NetworkReachability InternetReachability();
    static void SetReachabilityOverride(std::optional<NetworkReachability> value);
    // The decision InternetReachability makes over the getifaddrs list, for tests.
    static NetworkReachability ReachabilityOf(const ifaddrs* interfaces);
};

}  // namespace engine
