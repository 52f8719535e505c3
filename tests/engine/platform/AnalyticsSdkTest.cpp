#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
    Analytics::ReportEvent("level_start", {{"level_number", 3}, {"level_random", false}, {"level_name", std::string("stage_3")}});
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
