/*
 * Drives the preferences store through its static calls, mostly against a real SQLite file in a
 * temporary folder. The usual path is Open, Set, Save, then a close and reopen, so that what is
 * read afterwards comes from the file and not from memory. The store is shared by the whole
 * process, so the fixture closes it around each test. Other tests make opening or saving fail,
 * with spoiled files, a lock or a size limit, or kill a writing process, and check what remains
 * readable.
 */
#include "engine/platform/PlayerPrefs.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include "TempDir.hpp"
#include "engine/core/Log.hpp"

using engine::Log;
using engine::PlayerPrefs;
using platform_test::ReadFile;
using platform_test::TempDir;
using platform_test::WriteFile;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::Close(); }
    void TearDown() override { PlayerPrefs::Close(); }

    // Closing first drops the in-memory values, so later reads show what reached the file.
    // ASSERT_TRUE returns only from this helper: after a failed open the calling test runs on.
    void Reopen() {
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(file));
    }

    std::vector<std::string> CorruptCopies() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            std::string name = entry.path().filename().string();
            // rfind with position 0 matches only at the start, so this is a starts-with test.
            // SQLite's -wal and -shm side files are skipped so that one moved store counts as one
            // copy.
            if (name.rfind("prefs.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                found.push_back(entry.path().string());
        }
        return found;
    }

    TempDir dir;
    std::string file = dir / "prefs.db";
};

// Comparing bits tells apart values that == treats as equal: -0.0f is 0x80000000 and 0.0f is 0.
// memcpy reads the representation without breaking the aliasing rules.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST_F(PlayerPrefsTest, KeysHoldOneTypeAndOtherTypesReadAsDefault) {
    // Not opened: the store works in memory.
    PlayerPrefs::SetInt("coins", 7);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetString("name", "Ana");

    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 7);
    // No conversion between types: the key holds the int 7, yet a float read gives the caller's
    // 2.5f and not 7.0f.
    EXPECT_EQ(PlayerPrefs::GetFloat("coins", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("coins", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetInt("name", 3), 3);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Ana");

    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));
    EXPECT_TRUE(PlayerPrefs::HasKey("coins"));

    // Setting another type replaces the value and its type.
    PlayerPrefs::SetString("coins", "many");
    EXPECT_EQ(PlayerPrefs::GetInt("coins", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("coins"), "many");
}

TEST_F(PlayerPrefsTest, SavedValuesComeBackWithTheirTypesAndExactFloats) {
    // Values that rounding or short decimal text would alter, down to the smallest subnormal.
    // 16777217 is 2^24 + 1, which a float cannot hold, so that literal is already 16777216.0f
    // before it is stored.
    const float floats[] = {0.1f,        1.0f / 3.0f, -0.0f,
                            FLT_MAX,     -FLT_MIN,    FLT_TRUE_MIN,
                            16777217.0f, 123456.789f, std::numeric_limits<float>::infinity()};
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("int.max", INT32_MAX);
    PlayerPrefs::SetInt("int.min", INT32_MIN);
    PlayerPrefs::SetString("text", std::string("ünï\0code", 9));
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    for (size_t i = 0; i < std::size(floats); ++i)
        PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();

    EXPECT_EQ(PlayerPrefs::GetInt("int.max"), INT32_MAX);
    EXPECT_EQ(PlayerPrefs::GetInt("int.min"), INT32_MIN);
    EXPECT_EQ(PlayerPrefs::GetFloat("int.max", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("text"), std::string("ünï\0code", 9));
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.0f)));
    for (size_t i = 0; i < std::size(floats); ++i) {
        std::string key = "f" + std::to_string(i);
        // The default 42.0f is none of the stored values, so a lost key cannot pass for a match.
        EXPECT_EQ(Bits(PlayerPrefs::GetFloat(key, 42.0f)), Bits(floats[i])) << key;
        EXPECT_EQ(PlayerPrefs::GetInt(key, -7), -7) << key;
    }
}

TEST_F(PlayerPrefsTest, ChangesWithoutSaveAreLostOnReopen) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::SetInt("a", 10);
    PlayerPrefs::SetString("c", "new");
    PlayerPrefs::DeleteKey("b");
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 10);
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);

    PlayerPrefs::DeleteKey("b");
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST_F(PlayerPrefsTest, DeleteAllThenSaveKeepsOnlyLaterKeys) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    for (int i = 0; i < 20; ++i)
        PlayerPrefs::SetInt("k" + std::to_string(i), i);
    ASSERT_TRUE(PlayerPrefs::Save());

    // The clearing must take effect before the later sets. If the old row won, k3 would read 3; if
    // the clearing ran last, k3 would be gone instead of 33.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("k3", 33);
    PlayerPrefs::SetString("after", "yes");
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("k0"));
    EXPECT_FALSE(PlayerPrefs::HasKey("k19"));
    EXPECT_EQ(PlayerPrefs::GetInt("k3"), 33);
    EXPECT_EQ(PlayerPrefs::GetString("after"), "yes");
}

TEST_F(PlayerPrefsTest, KeysAndValuesAreDataNotSql) {
    // The last two keys differ only from the NUL on: cut there, both would be "nul", and the
    // seventh key would read 8, the value of the eighth, instead of 7.
    const std::string keys[] = {
        "x'); DROP TABLE prefs; --",    "it's", "say \"hi\"", "%_*?", "", "line\nbreak",
        std::string("nul\0inside", 10), "nul"};
    ASSERT_TRUE(PlayerPrefs::Open(file));
    int n = 0;
    for (const auto& key : keys)
        PlayerPrefs::SetInt(key, ++n);
    PlayerPrefs::SetString("sql", "'; DELETE FROM prefs; --");
    ASSERT_TRUE(PlayerPrefs::Save());
    // Pasted into a statement, this key would make the condition true for each row and delete them
    // all. As plain data it matches no key, so the values below must survive.
    PlayerPrefs::DeleteKey("' OR 1=1 --");
    ASSERT_TRUE(PlayerPrefs::Save());
    Reopen();

    n = 0;
    for (const auto& key : keys)
        EXPECT_EQ(PlayerPrefs::GetInt(key), ++n) << key;
    EXPECT_EQ(PlayerPrefs::GetString("sql"), "'; DELETE FROM prefs; --");
}

// A writer that saves a, b, c (and s) with one counter as fast as it can is killed at a random
// moment; the store must open cleanly with every key of one save agreeing, and no committed save lost.
TEST_F(PlayerPrefsTest, KilledWriterLeavesTheLastCommittedSave) {
    std::mt19937 rng(12345);
    int lastReported = 0;
    for (int round = 0; round < 6; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The parent's store is closed here, by SetUp or by the previous round: an SQLite
        // connection must not be carried across a fork.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit, so that the parent's exit handlers do not run in it too.
        // Codes 2, 3 and 4 tell a failed open, save or report apart.
        if (pid == 0) {
            close(fds[0]);
            if (!PlayerPrefs::Open(file)) _exit(2);
            for (int n = PlayerPrefs::GetInt("a") + 1;; ++n) {
                PlayerPrefs::SetInt("a", n);
                PlayerPrefs::SetInt("b", n);
                PlayerPrefs::SetString("s", std::to_string(n));
                PlayerPrefs::SetInt("c", n);
                if (!PlayerPrefs::Save()) _exit(3);
                // Sent only after Save returned true, so each number the parent reads stands for a
                // save that was reported as done.
                if (write(fds[1], &n, sizeof n) != sizeof n) _exit(4);
            }
        }
        // Without this the parent would itself hold a write end, and the reading loop after the
        // kill would wait forever instead of seeing end of file.
        close(fds[1]);
        int n = 0, saves = 0;
        while (saves < 5 && read(fds[0], &n, sizeof n) == sizeof n) {
            lastReported = n;
            ++saves;
        }
        ASSERT_EQ(saves, 5) << "the writer stopped early";
        usleep(std::uniform_int_distribution<int>(0, 20000)(rng));
        kill(pid, SIGKILL);
        // Numbers already in the pipe outlive the writer. If the first loop stopped at 5 and the
        // child had reported up to 9, this brings lastReported to 9, and the store may then hold 9
        // or 10.
        while (read(fds[0], &n, sizeof n) == sizeof n)
            lastReported = n;
        close(fds[0]);
        int status = 0;
        // Waits until the child is really gone, and its file locks with it, before the store is
        // opened here.
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);

        int warnings = Log::Count(Log::Level::Warning) + Log::Count(Log::Level::Error);
        ASSERT_TRUE(PlayerPrefs::Open(file));
        EXPECT_EQ(Log::Count(Log::Level::Warning) + Log::Count(Log::Level::Error), warnings);
        int a = PlayerPrefs::GetInt("a", -1);
        EXPECT_EQ(PlayerPrefs::GetInt("b", -1), a);
        EXPECT_EQ(PlayerPrefs::GetInt("c", -1), a);
        EXPECT_EQ(PlayerPrefs::GetString("s"), std::to_string(a));
        // The save after the last report may have committed before the kill.
        EXPECT_GE(a, lastReported);
        EXPECT_LE(a, lastReported + 1);
        PlayerPrefs::Close();
        lastReported = a;
    }
    EXPECT_TRUE(CorruptCopies().empty());
}

struct BadStore {
    const char* label;
    void (*make)(const std::string& file);
};

void ExecSql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

const BadStore kBadStores[] = {
    {"garbage", [](const std::string& f) { WriteFile(f, std::string(5000, 'x') + "not a database"); }},
    {"other database", [](const std::string& f) { ExecSql(f, "CREATE TABLE scores (who, points)"); }},
    {"wrong columns",
     [](const std::string& f) { ExecSql(f, "CREATE TABLE prefs (name); PRAGMA user_version = 1"); }},
    {"newer schema",
     [](const std::string& f) {
         ExecSql(f, "CREATE TABLE prefs (key, type, value); PRAGMA user_version = 99");
     }},
    {"damaged pages",
     [](const std::string& f) {
         ASSERT_TRUE(PlayerPrefs::Open(f));
         for (int i = 0; i < 200; ++i)
             PlayerPrefs::SetString("key" + std::to_string(i), std::string(200, 'v'));
         ASSERT_TRUE(PlayerPrefs::Save());
         PlayerPrefs::Close();
         std::string bytes = ReadFile(f);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // The first 4096 bytes stay, so the file still begins with a genuine SQLite header and
         // the damage lies further in. Each byte becomes the low byte of i * 37: 0 at 4096, 37 at
         // 4097.
         for (size_t i = 4096; i < bytes.size(); ++i)
             bytes[i] = static_cast<char>(i * 37);
         WriteFile(f, bytes);
     }},
};

TEST_F(PlayerPrefsTest, UnreadableStoreIsMovedAsideAndDefaultsUsed) {
    for (const BadStore& bad : kBadStores) {
        SCOPED_TRACE(bad.label);
        // Each case needs an empty folder: a copy left by the previous one would break the count
        // of exactly one below.
        std::filesystem::remove_all(dir.Path());
        std::filesystem::create_directories(dir.Path());
        bad.make(file);
        std::string original = ReadFile(file);

        ASSERT_TRUE(PlayerPrefs::Open(file));
        EXPECT_NE(Log::LastLine().find(file), std::string::npos) << Log::LastLine();
        EXPECT_NE(Log::LastLine().find("moved"), std::string::npos) << Log::LastLine();
        auto copies = CorruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(ReadFile(copies[0]) == original) << "the moved file was changed";

        // A fresh, working store in its place.
        EXPECT_FALSE(PlayerPrefs::HasKey("key0"));
        PlayerPrefs::SetInt("fresh", 1);
        ASSERT_TRUE(PlayerPrefs::Save());
        Reopen();
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
        PlayerPrefs::Close();
    }
}

TEST_F(PlayerPrefsTest, UnusableLocationIsLeftAloneAndStoreWorksInMemory) {
    std::filesystem::create_directories(file);  // a folder where the file should be
    EXPECT_FALSE(PlayerPrefs::Open(file));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_TRUE(CorruptCopies().empty());
    PlayerPrefs::SetInt("a", 4);
    // With no file open, Save reports success though nothing reaches the disk.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 4);
}

}  // namespace

// Another program holding the store locked: the save waits a little, then fails with that reason;
// the progress stays readable in memory and reaches the file with the first save after the lock goes.
TEST_F(PlayerPrefsTest, ALockedStoreKeepsProgressForTheNextSave) {
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("Stage", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    sqlite3* other = nullptr;
    // SQLite locks apply between connections, also inside one process, so this second one can play
    // the other program.
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    PlayerPrefs::SetInt("Stage", 2);
    // Repeated failures must neither drop the pending value nor count it again: after three tries
    // one change is still pending.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), 2);
    }
    EXPECT_EQ(PlayerPrefs::UnsavedChanges(), 1u);
    EXPECT_NE(PlayerPrefs::LastError().find("another program holds the store locked"), std::string::npos)
        << PlayerPrefs::LastError();
    EXPECT_NE(Log::LastLine().find("kept in memory for the next save"), std::string::npos) << Log::LastLine();

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    PlayerPrefs::SetInt("LastLevelStarted", 5);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::UnsavedChanges(), 0u);
    EXPECT_EQ(PlayerPrefs::LastError(), "");
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("LastLevelStarted", 0), 5);
}

// No room to write (a full disk; here a file-size limit, which fails writes much the same way): the
// message gives the reason and the disk's free space, rather than only "in memory only", and nothing
// is lost that was in the file before.
TEST_F(PlayerPrefsTest, NoRoomToWriteIsNamedAsTheReason) {
    const std::string reason = "KB free";
    {
        // The limit lasts as long as this object, so the braces decide which calls run short of
        // room. 1024 bytes is meant to be too little for Open to set up a new store.
        platform_test::FileSizeLimit full(1024);
        EXPECT_FALSE(PlayerPrefs::Open(file));
        EXPECT_NE(PlayerPrefs::LastError().find(reason), std::string::npos) << PlayerPrefs::LastError();
        EXPECT_NE(Log::LastLine().find(reason), std::string::npos) << Log::LastLine();
    }
    std::filesystem::remove(file);
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("Stage", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetString("big", std::string(64 * 1024, 'x'));
    {
        // Adding 4096 to the present size keeps the existing data within the limit, while the
        // 65536-byte value cannot fit.
        platform_test::FileSizeLimit full(std::filesystem::file_size(file) + 4096);
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_NE(PlayerPrefs::LastError().find(reason), std::string::npos) << PlayerPrefs::LastError();
    }
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Stage", 0), 3);
}

// The saved hook (the browser build copies its files to the browser's storage on it) runs exactly when a
// save wrote something to the file: not for a save with nothing pending, a refused save or a store that
// lives only in memory.
TEST_F(PlayerPrefsTest, SavedHookRunsOnlyWhenASaveReachedTheFile) {
    int calls = 0;
    // The hook holds a reference to the local calls and stays set in the shared store, so it has
    // to be cleared before calls goes out of scope.
    PlayerPrefs::SetOnSaved([&calls] { ++calls; });
    PlayerPrefs::SetInt("Stage", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(calls, 0) << "in memory: no file written";

    ASSERT_TRUE(PlayerPrefs::Open(file));
    // The value set before Open is not carried over as a pending change, so this save has nothing
    // to write.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(calls, 0) << "nothing pending";
    PlayerPrefs::SetInt("Stage", 2);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(calls, 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    PlayerPrefs::SetInt("Stage", 3);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(calls, 1) << "refused";
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Writes the change kept from the refused save; the count goes from 1 to 2, for the write and
    // not for the attempt.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(calls, 2);
    PlayerPrefs::SetOnSaved(nullptr);
}
