/*
 * Sends log lines that pass the level to stderr and, while a file is open, to that file, starting
 * a new one as the old one fills. The level is tested twice: the header's templates skip
 * formatting a line that is too low, and Write tests again for direct callers. One LogState holds
 * everything, and its mutex covers opening, rotating and writing, so lines from several threads do
 * not mix.
 */
#include "engine/core/Log.hpp"

#include <cstdio>
#include <mutex>
#include <string>

#include "engine/core/FileRotation.hpp"

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    Log::Level level = Log::Level::Info;
    FILE* file = nullptr;
    std::string path;
    std::uintmax_t fileSize = 0;
    std::uintmax_t fileLimit = FileRotation::kDefaultLimit;
    std::string last;
    // Indexed by the Level value, so it needs five entries: Debug is 0 and Off is 4.
    int counts[5] = {};
};
LogState& State() {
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
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    s.fileSize = 0;
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    // Appending may continue a file from an earlier run, so its present length has to count
    // towards the limit.
    if (s.file && std::fseek(s.file, 0, SEEK_END) == 0)
        if (const long at = std::ftell(s.file); at > 0) s.fileSize = static_cast<std::uintmax_t>(at);
    return s.file != nullptr;
}

void Log::SetFileLimit(std::uintmax_t bytes) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.fileLimit = bytes;
}

void Log::Close() {
    OpenFile("");
}

void Log::Write(Level level, std::string_view line) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.last.assign(line);
    // Counted before the level test, so a direct Write of a suppressed line still shows in Count.
    s.counts[static_cast<int>(level)]++;
    if (level < s.level) return;
    std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
    if (s.file) {
        // The 4 covers two brackets, a space and the newline: "info" with a 10-character line
        // gives 10 + 4 + 4 = 18 bytes.
        const std::uintmax_t adding = line.size() + std::char_traits<char>::length(Prefix(level)) + 4;
        if (FileRotation::RotateIfFull(s.path, s.fileSize, adding, s.fileLimit)) {
            // The old handle still belongs to the file that was moved aside, so the path is opened
            // afresh. If that fails, later lines reach stderr only.
            std::fclose(s.file);
            s.file = std::fopen(s.path.c_str(), "a");
            s.fileSize = 0;
        }
        if (s.file) {
            const int written = std::fprintf(s.file, "[%s] %.*s\n", Prefix(level),
                                             static_cast<int>(line.size()), line.data());
            std::fflush(s.file);
            if (written > 0) s.fileSize += static_cast<std::uintmax_t>(written);
        }
    }
}

std::string Log::Printable(std::string_view text) {
    std::string out;
    // Read as unsigned, so UTF-8 bytes from 0x80 up pass unchanged; a newline becomes the four
    // characters \x0a.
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

const std::string& Log::LastLine() {
    return State().last;
}
int Log::Count(Level level) {
    return State().counts[static_cast<int>(level)];
}

}  // namespace engine
