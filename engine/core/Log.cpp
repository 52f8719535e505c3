/*
 * Writes log lines to stderr and to an optional file, keeping the last line and a count per level.
 * All of it works on one shared state, whose mutex serialises writing and switching files.
 */
#include "engine/core/Log.hpp"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    Log::Level level = Log::Level::Info;
    FILE* file = nullptr;
    std::string last;
    // Indexed by the numeric value of Level, Debug 0 to Off 4.
    int counts[5] = {};
};
LogState& State() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState s;
    return s;
}
const char* Prefix(Log::Level l) {
    switch (l) {
        case Log::Level::Debug:
            return "debug";
        case Log::Level::Info:
            return "info";
        case Log::Level::Warning:
            return "warning";
        case Log::Level::Error:
            return "error";
        default:
            return "";
    }
}
}  // namespace

void Log::SetLevel(Level level) {
    State().level = level;
}
Log::Level Log::GetLevel() {
    return State().level;
}

// The match is exact and case-sensitive; on failure `out` keeps its value.
bool Log::ParseLevel(std::string_view t, Level& out) {
    static const std::pair<std::string_view, Level> names[] = {{"debug", Level::Debug},
                                                               {"info", Level::Info},
                                                               {"warning", Level::Warning},
                                                               {"error", Level::Error},
                                                               {"off", Level::Off}};
    for (auto& [n, l] : names)
        if (n == t) {
            out = l;
            return true;
        }
    return false;
}

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one is tried, so after a failed open lines go to
    // stderr alone.
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::Close() {
    OpenFile("");
}

void Log::Write(Level level, std::string_view line) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Recorded before the level check, so a direct Write below the level still counts, though it
    // prints nothing. Debug, Info and the others drop such lines before they get here.
    s.last.assign(line);
    s.counts[static_cast<int>(level)]++;
    if (level < s.level) return;
    // A string_view need not end in a zero byte, hence the explicit length.
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
    if (s.file) {
        std::fprintf(s.file, "[%s] %.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
        std::fflush(s.file);
    }
}

std::string Log::Printable(std::string_view text) {
    std::string out;
    // Unsigned, so bytes from 0x80 up, as in UTF-8 text, compare above the space and pass
    // unchanged. A newline, value 10, becomes the four characters \x0a, which with the terminator
    // fill `hex`.
    for (unsigned char c : text) {
        if (c >= ' ' && c != 0x7f) {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

// The reference is to the shared string, so the next Write changes what it shows.
const std::string& Log::LastLine() {
    return State().last;
}
int Log::Count(Level level) {
    return State().counts[static_cast<int>(level)];
}

}  // namespace engine
