#pragma once
// Text for the JSON the game writes itself (reports, the page's status): a string's contents with quotes,
// backslashes and control characters escaped, without the surrounding quotes.
#include <cstdio>
#include <string>

namespace engine {

inline std::string JsonEscaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine
