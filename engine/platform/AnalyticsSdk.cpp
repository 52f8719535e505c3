#include "engine/platform/AnalyticsSdk.hpp"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"

namespace engine {
namespace {
std::shared_ptr<AnalyticsSink> g_sink;
std::vector<AnalyticsEvent> g_session;
}  // namespace

std::string JsonLinesAnalytics::ToJsonLine(const AnalyticsEvent& e, bool withTime) {
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const auto& [key, value] : e.params) {
        nlohmann::ordered_json p;
        p["key"] = key;
        if (auto* i = std::get_if<int32_t>(&value)) {
            p["type"] = "int";
            p["value"] = *i;
        } else if (auto* b = std::get_if<bool>(&value)) {
            p["type"] = "bool";
            p["value"] = *b;
        } else {
            p["type"] = "string";
            p["value"] = std::get<std::string>(value);
        }
        params.push_back(std::move(p));
    }
    nlohmann::ordered_json line;
    line["event"] = e.name;
    line["params"] = std::move(params);
    if (withTime) line["time"] = e.timestamp;
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonLinesAnalytics::Flush() {
    if (buffer_.empty()) return;
    FILE* f = std::fopen(path_.c_str(), "a");
    if (!f) {
        Log::Warning("Analytics: cannot append to '", path_, "'; ", buffer_.size(), " events kept for the next flush");
        return;
    }
    for (const auto& e : buffer_) {
        std::string line = ToJsonLine(e);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
    buffer_.clear();
}

void Analytics::SetSink(std::shared_ptr<AnalyticsSink> sink) {
    if (g_sink) g_sink->Flush();
    g_sink = std::move(sink);
}

AnalyticsSink* Analytics::sink() { return g_sink.get(); }

void Analytics::ReportEvent(const std::string& name, const AnalyticsParams& params) {
    AnalyticsEvent e{name, params,
                     std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()};
    g_session.push_back(e);
    if (g_sink) g_sink->Report(e);
}

void Analytics::Flush() {
    if (g_sink) g_sink->Flush();
}

const std::vector<AnalyticsEvent>& Analytics::sessionEvents() { return g_session; }
void Analytics::ClearSession() { g_session.clear(); }

}  // namespace engine
