#include "engine/core/JsonText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeCase {
    std::string in, out;
};

// Level and boat names reach the reports and the page's status as they stand in the files: a quote, a
// backslash or a control character must not end the string or break the line.
TEST(JsonText, EscapesWhatWouldBreakAStringAndKeepsTheRest) {
    const EscapeCase cases[] = {
        {"", ""},
        {"Stages/Stage 1", "Stages/Stage 1"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\levels", "C:\\\\levels"},
        {"a\nb\tc", "a\\u000ab\\u0009c"},
        {std::string("nul\0x", 5), "nul\\u0000x"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},  // UTF-8 passes through whole
    };
    for (const EscapeCase& c : cases)
        EXPECT_EQ(engine::JsonEscaped(c.in), c.out) << c.in;
}

}  // namespace
