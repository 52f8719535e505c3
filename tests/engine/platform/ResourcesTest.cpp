/*
 * Checks how asset files are found by name, cached, kept inside the assets folder and turned into
 * objects. Load looks below resources/ and adds .json, while LoadAsset and AssetPath take a path
 * below the root itself. Instantiate picks the registered builder by the file's "kind" and passes
 * it the data. Root and builders are shared by the process, so the fixture sets the root before
 * each test and resets both afterwards.
 */
#include "engine/platform/Resources.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "TempDir.hpp"
#include "engine/core/Log.hpp"

using engine::DataReader;
using engine::GameObject;
using engine::Log;
using engine::Resources;
using platform_test::TempDir;
using platform_test::WriteFile;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir / "assets/settings.json", R"({"volume": 0.5})");
        WriteFile(dir / "assets/resources/Stages/Stage 1.json", R"({"number": 1})");
        WriteFile(dir / "assets/resources/Boats/Skiff.json", R"({"kind": "boat", "speed": 3})");
        WriteFile(dir / "assets/resources/Rock.json", R"({"kind": "rock"})");
        WriteFile(dir / "assets/resources/NoKind.json", R"({"speed": 3})");
        WriteFile(dir / "assets/resources/Broken.json", R"({"kind": )");
        // Reachable only by escaping the resources folder.
        WriteFile(dir / "assets/secret.json", R"({"kind": "boat"})");
        // This decoy and the one above are complete files lying where "../../secret" and
        // "../secret" lead from resources, so a name that slipped through would really load
        // something.
        WriteFile(dir / "secret.json", R"({"kind": "boat"})");
        Resources::SetRoot(root);
    }
    void TearDown() override {
        // An empty function removes the builder, which may hold references to locals of a finished
        // test.
        Resources::RegisterBuilder("boat", {});
        Resources::SetRoot("");
    }

    TempDir dir;
    std::string root = dir / "assets";
};

TEST_F(ResourcesTest, LoadsByNameAndCachesUntilCleared) {
    auto stage = Resources::Load("Stages/Stage 1");
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->GetInt("number", 0), 1);
    EXPECT_EQ(stage->File(), root + "/resources/Stages/Stage 1.json");
    auto settings = Resources::LoadAsset("settings.json");
    ASSERT_TRUE(settings);
    EXPECT_FLOAT_EQ(settings->GetFloat("volume", 0), 0.5f);
    EXPECT_EQ(Resources::AssetPath("sounds/splash.wav"), root + "/sounds/splash.wav");

    // The file now says 2, but the cached 1 must come back until ClearCache.
    WriteFile(root + "/resources/Stages/Stage 1.json", R"({"number": 2})");
    EXPECT_EQ(Resources::Load("Stages/Stage 1")->GetInt("number", 0), 1);
    Resources::ClearCache();
    EXPECT_EQ(Resources::Load("Stages/Stage 1")->GetInt("number", 0), 2);

    EXPECT_FALSE(Resources::Load("Stages/Stage 9"));
    EXPECT_FALSE(Resources::Load("Broken"));
}

TEST_F(ResourcesTest, NamesCannotLeaveTheAssetsFolder) {
    // "v1..2" passes because dots inside a name are no step up, while "Stages/.." is refused even
    // though it would stay inside resources.
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"Stages/Stage 1", true},
        {"./Stages/Stage 1", true},
        {"v1..2", true},
        {"..", false},
        {"../secret", false},
        {"../../secret", false},
        {"Stages/../../secret", false},
        {"Stages/..", false},
        {"/etc/passwd", false},
        {"", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Resources::IsSafeName(c.name), c.safe);
        // Not every safe name has a file here, so loading is tried only with the unsafe ones.
        if (c.safe) continue;
        EXPECT_FALSE(Resources::Load(c.name));
        EXPECT_NE(Log::LastLine().find("refused"), std::string::npos) << Log::LastLine();
        EXPECT_FALSE(Resources::LoadAsset(c.name));
        EXPECT_FALSE(Resources::AssetPath(c.name));
    }
}

TEST_F(ResourcesTest, InstantiateRunsTheBuilderOfTheStoredKind) {
    // The address of token serves as a distinct pointer to compare with; it is no real GameObject
    // and must not be dereferenced.
    static char token;
    GameObject* const made = reinterpret_cast<GameObject*>(&token);
    std::string builtName;
    float builtSpeed = 0;
    Resources::RegisterBuilder("boat", [&](const DataReader& data, const std::string& name) {
        builtName = name;
        builtSpeed = data.GetFloat("speed", 0);
        return made;
    });

    EXPECT_EQ(Resources::Instantiate("Boats/Skiff"), made);
    EXPECT_EQ(builtName, "Boats/Skiff");
    EXPECT_EQ(builtSpeed, 3);

    const struct {
        const char* name;
        const char* logged;  // part of the last log line
    } failures[] = {
        {"Rock", "Rock.json: unknown kind \"rock\""},    {"NoKind", "NoKind.json: unknown kind \"\""},
        {"Boats/Dinghy", "Boats/Dinghy.json"},           {"Broken", "Broken.json"},
        {"../secret", "refused the name \"../secret\""},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        // Emptied so that a builder run by mistake would show up as a non-empty name.
        builtName.clear();
        EXPECT_EQ(Resources::Instantiate(f.name), nullptr);
        EXPECT_TRUE(builtName.empty());
        EXPECT_NE(Log::LastLine().find(f.logged), std::string::npos) << Log::LastLine();
    }

    Resources::RegisterBuilder("boat", {});
    EXPECT_EQ(Resources::Instantiate("Boats/Skiff"), nullptr);
}

// The environment first; then the assets folder nearest the program itself (a test program built inside
// the checkout), or the assets of the checkout it was built from (a build folder anywhere else), whatever
// folder it was started from: here one that has an assets folder of its own.
TEST_F(ResourcesTest, DefaultRootComesFromTheEnvironmentOrTheProgramsCheckout) {
    const char* saved = std::getenv("FLUME_ASSETS");
    // Copied at once, since changing the environment may invalidate the pointer; later, saved is
    // only tested for null.
    std::string savedValue = saved ? saved : "";
    auto savedCwd = std::filesystem::current_path();

    setenv("FLUME_ASSETS", "/opt/game/assets", 1);
    Resources::SetRoot("");
    EXPECT_EQ(Resources::Root(), "/opt/game/assets");

    unsetenv("FLUME_ASSETS");
    std::filesystem::create_directories(dir / "build/tests");
    // Two levels up lies the assets folder from SetUp, so a search upwards from the current folder
    // would find root and fail the check.
    std::filesystem::current_path(dir / "build/tests");
    Resources::SetRoot("");
    EXPECT_EQ(std::filesystem::canonical(Resources::Root()), std::filesystem::canonical(FLUME_SOURCE_ASSETS))
        << "not the assets folder of the current folder (" << root << ")";

    // Leaves the temporary folder before the fixture deletes it.
    std::filesystem::current_path(savedCwd);
    // If the variable was unset at the start, the unsetenv above has already restored that.
    if (saved) setenv("FLUME_ASSETS", savedValue.c_str(), 1);
}

}  // namespace
