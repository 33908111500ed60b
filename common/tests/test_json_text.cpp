#include "common/json_text.h"

#include <gtest/gtest.h>

TEST(JsonText, EscapesWhatJsonRequiresAndKeepsTheRest)
{
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"cat", "\"cat\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\b", "\"a\\\\b\""},
        {"line\nnext\tcol", "\"line\\nnext\\tcol\""},
        {std::string_view("\x01\x1f\r", 3), "\"\\u0001\\u001f\\u000d\""},
        {"\xD0\xBA\xD0\xBE\xD1\x82\xD0\xBA\xD0\xB0 k\xC3\xA6t", "\"\xD0\xBA\xD0\xBE\xD1\x82\xD0\xBA\xD0\xB0 k\xC3\xA6t\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(orvida::jsonQuoted(c.in), c.out) << c.in;
    }
}
