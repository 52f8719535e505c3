/*
 * Answers the game's questions to the operating system from one mutex-guarded set of overrides,
 * and asks the platform itself when no override is set: XDG folders and xdg-open on a desktop,
 * browser calls under Emscripten. The setters write that shared state; the other calls read or
 * copy what they need under the lock and release it before creating folders, starting a browser or
 * listing interfaces. OpenURL lets an address through IsOpenableURL before a launcher sees it, and
 * the desktop half of InternetReachability leaves its decision to ReachabilityOf.
 */
#include "engine/platform/SystemServices.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>

#include "engine/core/Log.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// An empty folder, an empty launcher and an empty optional each mean "no override", so a fresh
// State gives the platform's behaviour. The mutex guards the other three fields.
struct State {
    std::mutex mutex;
    std::string dataFolder;
    SystemServices::UrlLauncher launcher;
    std::optional<NetworkReachability> reachability;
};

// Built on the first call, which C++ makes thread-safe, so it is ready even for a caller that runs
// during static initialisation.
State& TheState() {
    static State state;
    return state;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

std::string DefaultDataFolder() {
    // XDG: a relative value is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Unset, empty and relative values all fall back to the home folder: "/data" gives
    // /data/flume-rush, while "data" gives ~/.local/share/flume-rush.
    fs::path base = xdg && *xdg == '/' ? fs::path(xdg) : fs::path(HomeFolder()) / ".local" / "share";
    return (base / "flume-rush").string();
}

#ifdef __EMSCRIPTEN__
// In the browser a page opens in a new tab, with no way back into the game's page.
EM_JS(int, OpenInNewTab, (const char* url), {
    var w = window.open(UTF8ToString(url), "_blank", "noopener");
    return w ? 1 : 0;
});
EM_JS(int, BrowserOnline, (), { return navigator.onLine ? 1 : 0; });

bool LaunchBrowser(const std::string& url) {
    // A blocked pop-up gives no window, yet the page may still open: only an exception is a failure.
    OpenInNewTab(url.c_str());
    return true;
}
#else
bool LaunchBrowser(const std::string& url) {
    // One argv element, no shell: nothing in the URL is ever interpreted.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, hence strerror(rc). Zero
    // means the process was started, not that a page was shown.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("OpenURL: cannot start xdg-open: ", std::strerror(rc));
        return false;
    }
    // xdg-open hands over to the browser and exits; reap it so it does not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        // The wait blocks until the child exits, so it runs on a detached thread with its own copy
        // of pid; a signal that interrupts it only restarts it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
#endif

// Needs a non-null address, which ReachabilityOf checks first. IPv6 loopback counts too, and an
// IPv4 address gives false.
bool IsLinkLocal(const sockaddr* addr) {
    if (addr->sa_family != AF_INET6) return false;
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(addr);
    return IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) || IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
}

}  // namespace

std::string SystemServices::UserDataFolder() {
    std::string folder;
    {
        State& s = TheState();
        std::lock_guard lock(s.mutex);
        folder = s.dataFolder.empty() ? DefaultDataFolder() : s.dataFolder;
    }
    std::error_code ec;
    // The error_code overload reports failure without throwing, and a folder that already exists
    // is no error. The path is returned either way.
    fs::create_directories(folder, ec);
    if (ec) Log::Error("UserDataFolder: cannot create ", folder, ": ", ec.message());
    return folder;
}

void SystemServices::SetUserDataFolder(const std::string& dir) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.dataFolder = dir;
}

bool SystemServices::IsOpenableURL(const std::string& url) {
    std::string_view rest;
    auto hasScheme = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        rest = std::string_view(url).substr(scheme.size());
        return true;
    };
    if (!hasScheme("http://") && !hasScheme("https://")) return false;
    if (rest.empty() || rest[0] == '/') return false;  // no host
    // Refuses control characters, spaces and DEL. The loop variable is unsigned so that bytes from
    // 0x80 up, as in UTF-8, pass; as signed values they would compare below the space.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

bool SystemServices::OpenURL(const std::string& url) {
    if (!IsOpenableURL(url)) {
        Log::Warning("OpenURL: refused \"", Log::Printable(url),
                     "\" (only http:// and https:// addresses are opened)");
        return false;
    }
    UrlLauncher launcher;
    {
        State& s = TheState();
        std::lock_guard lock(s.mutex);
        // Copied so that it runs with the mutex released: a launcher that calls back into this
        // class would otherwise block on the lock.
        launcher = s.launcher;
    }
    return launcher ? launcher(url) : LaunchBrowser(url);
}

void SystemServices::SetUrlLauncher(UrlLauncher launcher) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.launcher = std::move(launcher);
}

NetworkReachability SystemServices::ReachabilityOf(const ifaddrs* interfaces) {
    for (const ifaddrs* i = interfaces; i; i = i->ifa_next) {
        // getifaddrs may list an interface without an address, so the null test has to come before
        // the family is read.
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        int family = i->ifa_addr->sa_family;
        if ((family == AF_INET || family == AF_INET6) && !IsLinkLocal(i->ifa_addr))
            return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

NetworkReachability SystemServices::InternetReachability() {
    {
        State& s = TheState();
        std::lock_guard lock(s.mutex);
        // Tests whether an override is present, not its value, so an override of NotReachable is
        // honoured too.
        if (s.reachability) return *s.reachability;
    }
#ifdef __EMSCRIPTEN__
    return BrowserOnline() ? NetworkReachability::ReachableViaLocalAreaNetwork
                           : NetworkReachability::NotReachable;
#else
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        Log::Warning("InternetReachability: getifaddrs failed: ", std::strerror(errno));
        return NetworkReachability::NotReachable;
    }
    NetworkReachability result = ReachabilityOf(list);
    // The result is a plain enum that keeps no pointer into the list, so the list can be freed
    // before returning.
    freeifaddrs(list);
    return result;
#endif
}

void SystemServices::SetReachabilityOverride(std::optional<NetworkReachability> value) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.reachability = value;
}

}  // namespace engine
