#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TempDir.hpp"
#include "engine/platform/AnalyticsSdk.hpp"

using namespace engine;

TEST(AnalyticsSdk, EventsAreBufferedThenAppendedAsTypedJsonLines) {
    auto dir = std::filesystem::temp_directory_path() / ("flume-analytics-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = (dir / "analytics.jsonl").string();
    std::filesystem::remove(path);
    auto sink = std::make_shared<JsonLinesAnalytics>(path);
    Analytics::SetSink(sink);
    Analytics::ClearSession();
    Analytics::ReportEvent(
        "level_start",
        {{"level_number", 3}, {"level_random", false}, {"level_name", std::string("stage_3")}});
    EXPECT_FALSE(std::filesystem::exists(path));  // buffered until a flush
    Analytics::Flush();
    Analytics::ReportEvent("rate_us", {{"rate_result", 5}});
    Analytics::SetSink(nullptr);  // flushes the old sink

    std::ifstream in(path);
    std::string first, second, extra;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_FALSE(std::getline(in, extra));
    EXPECT_NE(first.find(R"("event":"level_start","params":[{"key":"level_number","type":"int","value":3},)"
                         R"({"key":"level_random","type":"bool","value":false},)"
                         R"({"key":"level_name","type":"string","value":"stage_3"}])"),
              std::string::npos)
        << first;
    EXPECT_NE(second.find(R"("event":"rate_us")"), std::string::npos);
    ASSERT_EQ(Analytics::sessionEvents().size(), 2u);
    EXPECT_EQ(Analytics::sessionEvents()[0].name, "level_start");
    std::filesystem::remove_all(dir);
}

namespace {

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool IsJson(const std::string& line) {
    return nlohmann::json::accept(line);
}

}  // namespace

// A write that fails half-way (a full disk) leaves no half event behind: every line stays whole JSON,
// and the events that did not fit are written, once each, by the next flush.
TEST(AnalyticsSdk, AFailedWriteLeavesOnlyWholeLines) {
    platform_test::TempDir dir;
    const std::string path = dir / "analytics.jsonl";
    JsonLinesAnalytics sink(path);
    sink.Report({"first", {{"n", 0}}, 1});
    sink.Flush();
    const auto before = std::filesystem::file_size(path);
    for (int i = 0; i < 20; ++i)
        sink.Report({"level_finish", {{"n", i}, {"result", std::string("win")}}, 2});
    {
        platform_test::FileSizeLimit full(before + 300);  // room for a few events, not twenty
        sink.Flush();
    }
    std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(path), before);
    sink.Report({"last", {}, 3});
    sink.Flush();
    lines = Lines(path);
    ASSERT_EQ(lines.size(), 22u);
    for (const std::string& line : lines)
        EXPECT_TRUE(IsJson(line)) << line;
    EXPECT_NE(lines[1].find(R"("n","type":"int","value":0)"), std::string::npos) << lines[1];
    EXPECT_NE(lines[21].find(R"("event":"last")"), std::string::npos);
}

// A line an earlier run left cut short (killed mid-write) is removed before new lines follow it, so
// the next event never ends up on the same line.
TEST(AnalyticsSdk, ACutLineFromAnEarlierRunIsRemoved) {
    platform_test::TempDir dir;
    const std::string path = dir / "analytics.jsonl";
    platform_test::WriteFile(path, "{\"event\":\"a\",\"params\":[]}\n{\"event\":\"lev");
    JsonLinesAnalytics sink(path);
    sink.Report({"b", {}, 1});
    sink.Flush();
    std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_TRUE(IsJson(line)) << line;
}

// A game played for ever keeps its analytics to the file and one old copy, both within the limit,
// every line a whole event, the newest in the file.
TEST(AnalyticsSdk, TheFileTurnsIntoItsOldCopyAtItsLimit) {
    platform_test::TempDir dir;
    const std::string path = dir / "analytics.jsonl";
    constexpr std::uintmax_t kLimit = 2000;
    auto sink = std::make_shared<JsonLinesAnalytics>(path, kLimit);
    Analytics::SetSink(sink);
    for (int flush = 0; flush < 40; ++flush) {
        for (int i = 0; i < 3; ++i)
            Analytics::ReportEvent("level_start", {{"level_number", flush * 3 + i}});
        Analytics::Flush();
    }
    Analytics::SetSink(nullptr);
    for (const std::string& file : {path, FileRotation::OldCopy(path)}) {
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_LE(std::filesystem::file_size(file), kLimit) << file;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            EXPECT_TRUE(nlohmann::json::accept(line)) << file << ": " << line;
    }
    std::ifstream in(path);
    std::string line, lastLine;
    while (std::getline(in, line))
        lastLine = line;
    EXPECT_NE(lastLine.find(R"("value":119)"), std::string::npos) << lastLine;
}
