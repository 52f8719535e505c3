/*
 * Covers the services taken from the desktop: opening web addresses, the folder for user data, and
 * whether a network is reachable. Each is steered from outside: a launcher function or a fake
 * xdg-open stands in for the browser, environment variables point into a temporary folder, and
 * hand-made interface lists replace those of the machine. These settings are process-wide, so the
 * tests put back what they change. The address tests check that a URL is either refused or passed
 * on unchanged.
 */
#include "engine/platform/SystemServices.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "TempDir.hpp"

using engine::NetworkReachability;
using engine::SystemServices;

namespace {

TEST(SystemServicesTest, OpenURLPassesOnlyWebAddressesVerbatim) {
    std::vector<std::string> launched;
    // Records the address instead of opening a browser. It refers to the local vector, so it has
    // to be replaced before this test returns.
    SystemServices::SetUrlLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    const struct {
        std::string url;
        bool opened;
    } cases[] = {
        {"http://example.com", true},
        {"https://example.com/path?q=1&x=$(reboot)`id`;|", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"hTtP://a", true},
        {"https://例え.jp/ページ", true},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"http:/example.com", false},
        {"http://", false},
        {"https:///path", false},
        {"", false},
        {" http://example.com", false},
        {"http://example.com/a b", false},
        {"http://example.com/\nrm -rf", false},
        {"http://example.com/\t", false},
        {"http://example.com/\x7f", false},
        {std::string("http://example.com/\0x", 21), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied for each row, so the list shows what this one call launched.
        launched.clear();
        EXPECT_EQ(SystemServices::OpenURL(c.url), c.opened);
        // A refused address must not reach the launcher at all; returning false is not enough.
        EXPECT_EQ(launched, c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{});
    }

    // A launcher that fails must make OpenURL return false, even for a good address.
    SystemServices::SetUrlLauncher([](const std::string&) { return false; });
    EXPECT_FALSE(SystemServices::OpenURL("https://example.com"));
    SystemServices::SetUrlLauncher({});
}

// The real launcher, with a stand-in xdg-open first on PATH that records what it was given.
TEST(SystemServicesTest, DefaultLauncherPassesTheUrlAsOneArgumentWithoutAShell) {
    platform_test::TempDir dir;
    // Writes the number of arguments and the first one to a temporary name, then renames it. The
    // waiting loop therefore finds either no file or a complete one.
    platform_test::WriteFile(dir / "xdg-open",
                             "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.args.tmp\"\n"
                             "mv \"$0.args.tmp\" \"$0.args\"\n");
    // The script must be executable to be found and run through PATH.
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    std::string savedPath = path ? path : "";
    setenv("PATH", (dir.Path() + ":" + savedPath).c_str(), 1);
    // If a shell saw this text, it would run touch and create a file named pwned. ${IFS} stands
    // for the blank, since an address with a real space is refused.
    const std::string url =
        "https://example.com/?a=$(touch${IFS}pwned)&b=`touch${IFS}pwned`;touch${IFS}pwned";

    bool opened = SystemServices::OpenURL(url);
    // Restored before the ASSERT, which would otherwise leave the changed PATH behind when it
    // fails.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(opened);
    // The launched program may finish after OpenURL returns, so this waits up to 500 times 10 ms,
    // or 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(dir / "xdg-open.args"); ++i)
        usleep(10000);
    // The leading 1 is the argument count: the address arrived whole and not split.
    EXPECT_EQ(platform_test::ReadFile(dir / "xdg-open.args"), "1\n" + url + "\n");
    // Looks in the current folder and beside the script, since a touch would act on the folder it
    // ran in.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
}

class UserDataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved as optionals because a variable that was not set must be removed again afterwards,
        // not set to an empty value.
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        // Points the home folder into the temporary one, so the tests do not create folders in the
        // user's real home.
        setenv("HOME", (dir / "home").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        SystemServices::SetUserDataFolder("");
    }

    platform_test::TempDir dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(UserDataFolderTest, FollowsXdgAndIsCreated) {
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    // The xdg folder itself was not made beforehand, so its parents must be created along with it.
    EXPECT_EQ(SystemServices::UserDataFolder(), dir / "xdg/flume-rush");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "xdg/flume-rush"));

    // A relative XDG_DATA_HOME is invalid and ignored.
    for (const char* xdg : {"relative/dir", ""}) {
        setenv("XDG_DATA_HOME", xdg, 1);
        EXPECT_EQ(SystemServices::UserDataFolder(), dir / "home/.local/share/flume-rush");
    }
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SystemServices::UserDataFolder(), dir / "home/.local/share/flume-rush");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "home/.local/share/flume-rush"));

    // A folder set this way beats the environment and is used as given, without flume-rush added;
    // its three levels are created.
    SystemServices::SetUserDataFolder(dir / "cli/data/dir");
    EXPECT_EQ(SystemServices::UserDataFolder(), dir / "cli/data/dir");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "cli/data/dir"));
    SystemServices::SetUserDataFolder("");
    EXPECT_EQ(SystemServices::UserDataFolder(), dir / "home/.local/share/flume-rush");
}

// A hand-built getifaddrs list.
class Interfaces {
public:
    // Appends one entry, the way getifaddrs reports one address per entry: an interface with two
    // addresses appears twice under the same name.
    void Add(const char* name, unsigned flags, int family, const char* address) {
        Entry& e = entries_.emplace_back();
        e.name = name;
        e.ifa.ifa_name = e.name.data();
        e.ifa.ifa_flags = flags;
        if (family == AF_INET) {
            auto* in = reinterpret_cast<sockaddr_in*>(&e.addr);
            in->sin_family = AF_INET;
            inet_pton(AF_INET, address, &in->sin_addr);
        } else if (family == AF_INET6) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&e.addr);
            in6->sin6_family = AF_INET6;
            inet_pton(AF_INET6, address, &in6->sin6_addr);
        } else {
            // Other families store just their number, since the address text is read for IPv4 and
            // IPv6 alone.
            e.addr.ss_family = static_cast<sa_family_t>(family);
        }
        e.ifa.ifa_addr = family == AF_UNSPEC ? nullptr : reinterpret_cast<sockaddr*>(&e.addr);
    }
    // Chains the entries in the order they were added and ends with null. With no entries the list
    // itself is null, which is what the "no interfaces" row passes.
    const ifaddrs* List() {
        for (size_t i = 0; i < entries_.size(); ++i)
            entries_[i].ifa.ifa_next = i + 1 < entries_.size() ? &entries_[i + 1].ifa : nullptr;
        return entries_.empty() ? nullptr : &entries_[0].ifa;
    }

private:
    struct Entry {
        std::string name;
        ifaddrs ifa{};
        sockaddr_storage addr{};
    };
    std::vector<Entry> entries_;
};

TEST(SystemServicesTest, ReachableWhenANonLoopbackInterfaceIsUpWithAnAddress) {
    const unsigned up = IFF_UP | IFF_RUNNING;
    // The rows that are not reachable each lack one thing: "ethernet down" has a usable address
    // but no flags, the loopback row is up but marked as loopback, and fe80::1 is a link-local
    // address that does not lead beyond the link. Wireless and wired interfaces both count as a
    // local network.
    const struct {
        const char* label;
        void (*build)(Interfaces&);
        NetworkReachability expected;
    } cases[] = {
        {"no interfaces", [](Interfaces&) {}, NetworkReachability::NotReachable},
        {"loopback only",
         [](Interfaces& i) {
             i.Add("lo", up | IFF_LOOPBACK, AF_INET, "127.0.0.1");
             i.Add("lo", up | IFF_LOOPBACK, AF_INET6, "::1");
         },
         NetworkReachability::NotReachable},
        {"ethernet down", [](Interfaces& i) { i.Add("eth0", 0, AF_INET, "192.168.1.20"); },
         NetworkReachability::NotReachable},
        {"ethernet without address",
         [](Interfaces& i) {
             i.Add("eth0", up, AF_UNSPEC, nullptr);
             // On Linux an AF_PACKET entry describes the link layer, so it says nothing about an
             // IP address.
             i.Add("eth0", up, AF_PACKET, nullptr);
         },
         NetworkReachability::NotReachable},
        {"link-local IPv6 only", [](Interfaces& i) { i.Add("eth0", up, AF_INET6, "fe80::1"); },
         NetworkReachability::NotReachable},
        {"IPv4 LAN",
         [](Interfaces& i) {
             i.Add("lo", up | IFF_LOOPBACK, AF_INET, "127.0.0.1");
             i.Add("eth0", up, AF_INET, "192.168.1.20");
         },
         NetworkReachability::ReachableViaLocalAreaNetwork},
        {"global IPv6", [](Interfaces& i) { i.Add("wlan0", up, AF_INET6, "2001:db8::5"); },
         NetworkReachability::ReachableViaLocalAreaNetwork},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Interfaces interfaces;
        c.build(interfaces);
        EXPECT_EQ(SystemServices::ReachabilityOf(interfaces.List()), c.expected);
    }
}

TEST(SystemServicesTest, ReachabilityOverrideWinsUntilCleared) {
    // Two different values are tried, so at least one of them differs from the machine's real
    // answer and shows that the override is used.
    for (auto value :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork}) {
        SystemServices::SetReachabilityOverride(value);
        EXPECT_EQ(SystemServices::InternetReachability(), value);
    }
    // The override is process-wide; clearing it also keeps it from reaching later tests.
    SystemServices::SetReachabilityOverride(std::nullopt);
    // The machine's own answer: a desktop never reports a carrier network.
    EXPECT_NE(SystemServices::InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
}

}  // namespace
