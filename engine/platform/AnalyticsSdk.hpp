#pragma once
// Our stand-in for an analytics SDK: events with typed, ordered parameters, buffered and appended as
// JSON lines to a file in the user data folder when flushed (and at quit).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/FileRotation.hpp"

namespace engine {

using AnalyticsValue = std::variant<int32_t, bool, std::string>;
// Keys keep their insertion order.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;
    double timestamp = 0;  // seconds since the Unix epoch
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Report(const AnalyticsEvent& e) = 0;
    virtual void Flush() = 0;
};

// Appends one JSON object per line: {"event": name, "params":
// [{"key":..,"type":"int|bool|string","value":..}], "time": t}
class JsonLinesAnalytics : public AnalyticsSink {
public:
    // Once the file would pass `limit` bytes it becomes "<path>.1" (the one old copy) and a new one starts.
    explicit JsonLinesAnalytics(std::string path, std::uintmax_t limit = FileRotation::kDefaultLimit)
        : path_(std::move(path)), limit_(limit) {}
    ~JsonLinesAnalytics() override { Flush(); }
    void Report(const AnalyticsEvent& e) override { buffer_.push_back(e); }
    void Flush() override;
    const std::string& path() const { return path_; }
    // Without the time, two runs that reported the same events give the same text.
    static std::string ToJsonLine(const AnalyticsEvent& e, bool withTime = true);

private:
    std::string path_;
    std::uintmax_t limit_;
    std::vector<AnalyticsEvent> buffer_;
};

class Analytics {
public:
    // The sink the game reports to; without one, events are kept in the session log only.
    static void SetSink(std::shared_ptr<AnalyticsSink> sink);
    static AnalyticsSink* sink();
    static void ReportEvent(const std::string& name, const AnalyticsParams& params);
    static void Flush();
    // Every event reported in this process, in order (the race report and tests read it).
    static const std::vector<AnalyticsEvent>& sessionEvents();
    static void ClearSession();
};

}  // namespace engine
