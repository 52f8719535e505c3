#include "engine/platform/AnalyticsSdk.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"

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

namespace {

// Writes all of text or fails; a short write (a full disk) is a failure.
bool WriteAll(int fd, const std::string& text, int& error) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The size of the file up to and including its last line end: a line cut short by a crash in an
// earlier run ends there.
off_t WholeLinesEnd(int fd, off_t size) {
    char buffer[4096];
    off_t end = size;
    while (end > 0) {
        const off_t from =
            end > static_cast<off_t>(sizeof buffer) ? end - static_cast<off_t>(sizeof buffer) : 0;
        const ssize_t n = ::pread(fd, buffer, static_cast<size_t>(end - from), from);
        if (n <= 0) return size;  // unreadable: leave it as it is
        for (ssize_t i = n - 1; i >= 0; --i)
            if (buffer[i] == '\n') return from + i + 1;
        end = from;
    }
    return 0;
}

}  // namespace

void JsonLinesAnalytics::Flush() {
    if (buffer_.empty()) return;
    int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Warning("Analytics: cannot append to '", path_, "' (", std::strerror(errno), "); ",
                     buffer_.size(), " events kept for the next flush");
        return;
    }
    // Every line in the file is one whole event: what precedes our lines must end with a line end,
    // and lines a failed write cut short are cut off again.
    struct stat info {};
    off_t start = ::fstat(fd, &info) == 0 ? info.st_size : 0;
    if (start > 0) {
        const off_t whole = WholeLinesEnd(fd, start);
        if (whole != start && ::ftruncate(fd, whole) == 0) {
            Log::Warning("Analytics: '", path_, "' ended in a cut line; removed its ", start - whole,
                         " bytes");
            start = whole;
        }
    }
    std::string text;
    for (const auto& e : buffer_) {
        text += ToJsonLine(e);
        text.push_back('\n');
    }
    // The file stays bounded however long the game is played: one old copy, then a fresh file.
    if (FileRotation::RotateIfFull(path_, static_cast<std::uintmax_t>(start), text.size(), limit_)) {
        ::close(fd);
        fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            Log::Warning("Analytics: cannot start a new '", path_, "' (", std::strerror(errno), "); ",
                         buffer_.size(), " events kept for the next flush");
            return;
        }
        start = 0;
    }
    int error = 0;
    if (!WriteAll(fd, text, error)) {
        // Nothing half-written stays behind: the file goes back to its last whole line, and the
        // events wait for the next flush.
        const bool restored = ::ftruncate(fd, start) == 0;
        Log::Warning("Analytics: writing to '", path_, "' failed (", std::strerror(error), "); ",
                     buffer_.size(), " events kept for the next flush",
                     restored ? "" : "; the file may end in a cut line");
        ::close(fd);
        return;
    }
    ::close(fd);
    buffer_.clear();
}

void Analytics::SetSink(std::shared_ptr<AnalyticsSink> sink) {
    if (g_sink) g_sink->Flush();
    g_sink = std::move(sink);
}

AnalyticsSink* Analytics::sink() {
    return g_sink.get();
}

void Analytics::ReportEvent(const std::string& name, const AnalyticsParams& params) {
    AnalyticsEvent e{
        name, params,
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count()};
    g_session.push_back(e);
    if (g_sink) g_sink->Report(e);
}

void Analytics::Flush() {
    if (g_sink) g_sink->Flush();
}

const std::vector<AnalyticsEvent>& Analytics::sessionEvents() {
    return g_session;
}
void Analytics::ClearSession() {
    g_session.clear();
}

namespace {
// The events of this process so far; the sink the program chose stays.
[[maybe_unused]] const bool registered =
    Statics::Add("Analytics", Statics::Order::Engine, [] { Analytics::ClearSession(); });
}  // namespace

}  // namespace engine
