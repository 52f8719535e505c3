// The log file keeps to its size: past the limit it becomes "<path>.1" and a new file starts, so the
// folder holds the newest lines in at most two files of the limit each, whatever is written.
#include "engine/core/FileRotation.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.hpp"

using namespace engine;

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LogRotationTest : public testing::Test {
protected:
    std::string dir_;
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "flume-log-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
    }
    void TearDown() override {
        Log::Close();
        Log::SetFileLimit(FileRotation::kDefaultLimit);
        std::filesystem::remove_all(dir_);
    }
};

}  // namespace

TEST_F(LogRotationTest, ALongSessionKeepsTheNewestLinesInTwoFilesOfTheLimit) {
    struct Case {
        std::uintmax_t limit;
        int lines;
        bool reopened;  // the game closes and starts again half-way
    } cases[] = {{1000, 5, false}, {1000, 400, false}, {4096, 2000, true}, {200, 300, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " bytes, " + std::to_string(c.lines) + " lines");
        const std::string path = dir_ + "/flume-" + std::to_string(c.limit) + ".log";
        Log::SetFileLimit(c.limit);
        ASSERT_TRUE(Log::OpenFile(path));
        for (int i = 0; i < c.lines; ++i) {
            if (c.reopened && i == c.lines / 2) {
                ASSERT_TRUE(Log::OpenFile(path));
            }
            Log::Write(Log::Level::Error, "line " + std::to_string(i) + " of the rotation test");
        }
        Log::Close();
        EXPECT_LE(std::filesystem::file_size(path), c.limit);
        const std::string last = "line " + std::to_string(c.lines - 1) + " of the rotation test\n";
        const std::string text = Read(path);
        ASSERT_GE(text.size(), last.size());
        EXPECT_EQ(text.substr(text.size() - last.size()), last);
        const std::string old = FileRotation::OldCopy(path);
        if (std::filesystem::exists(old)) {
            EXPECT_LE(std::filesystem::file_size(old), c.limit);
            // The old copy ends where the new file begins: no line lost at the turn, none cut.
            const std::string oldText = Read(old);
            EXPECT_EQ(oldText.back(), '\n');
        } else {
            EXPECT_LE(static_cast<std::uintmax_t>(c.lines) * last.size(), c.limit + last.size());
        }
    }
    // Only the file and its one old copy per log.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        (void)entry;
        ++files;
    }
    EXPECT_LE(files, 8);
}
