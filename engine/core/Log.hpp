#pragma once
// The debug log: plain lines to stderr and, once a file is opened, to a log file in the data folder.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

    static void SetLevel(Level level);
    static Level GetLevel();
    // "debug", "info", "warning", "error", "off"; false for anything else.
    static bool ParseLevel(std::string_view text, Level& out);
    // Also writes to this file (appending). An empty path closes it. Once the file would pass its
    // limit (FileRotation::kDefaultLimit unless set) it becomes "<path>.1" and a new one starts.
    static bool OpenFile(const std::string& path);
    static void SetFileLimit(std::uintmax_t bytes);
    static void Close();

    static void Write(Level level, std::string_view line);

    template <class... A>
    static void Debug(const A&... a) {
        Emit(Level::Debug, a...);
    }
    template <class... A>
    static void Info(const A&... a) {
        Emit(Level::Info, a...);
    }
    template <class... A>
    static void Warning(const A&... a) {
        Emit(Level::Warning, a...);
    }
    template <class... A>
    static void Error(const A&... a) {
        Emit(Level::Error, a...);
    }

    // Outside text (names, addresses) with its control characters spelled out as \xNN, so it cannot
    // forge log lines.
    static std::string Printable(std::string_view text);

    // The last lines written, for tests that check a message was logged.
    static const std::string& LastLine();
    static int Count(Level level);

private:
    template <class... A>
    static void Emit(Level level, const A&... a) {
        if (level < GetLevel()) return;
        std::ostringstream s;
        (s << ... << a);
        Write(level, s.str());
    }
};

}  // namespace engine
