// The text of a literal string as the editor shows it: the stored bytes
// with their escapes read as PostScript reads them, so that what the tool
// stores for typed text reads back as that text.
#include <gtest/gtest.h>

#include <string>

#include "settings/typed_value.h"

namespace {

using pdfsettings_tool::LiteralStringBytes;
using pdfsettings_tool::LiteralStringText;

struct Stored {
    const char* name;
    std::string bytes;
    std::string text;
};

void PrintTo(const Stored& c, std::ostream* os) {
    *os << c.name;
}

class LiteralStringTexts : public ::testing::TestWithParam<Stored> {};

TEST_P(LiteralStringTexts, ReadTheEscapesAsPostScriptDoes) {
    EXPECT_EQ(LiteralStringText(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LiteralStringTexts,
    ::testing::Values(Stored{"escaped delimiters", R"(a\(b\)c\\)", R"(a(b)c\)"},
                      Stored{"balanced parentheses unescaped", "a(b)c", "a(b)c"},
                      Stored{"named escapes", R"(\n\r\t\b\f)", "\n\r\t\b\f"},
                      Stored{"octal of one to three digits", R"(\101\62\0619)",
                             "A2"
                             "19"},
                      Stored{"octal beyond a byte wraps", R"(\777)", "\xFF"},
                      Stored{"escaped line end continues the line", "ab\\\ncd\\\r\nef\\\rgh",
                             "abcdefgh"},
                      Stored{"bare line ends read as line feeds", "a\r\nb\rc\nd", "a\nb\nc\nd"},
                      Stored{"unknown escape is the byte itself", R"(\q\%)", "q%"},
                      Stored{"trailing backslash dropped", "end\\", "end"},
                      Stored{"bytes beyond ASCII as they stand", "caf\xC3\xA9", "caf\xC3\xA9"}));

// Whatever text the tool stores as a literal string reads back as that text.
TEST(LiteralStringText, ReadsBackWhatTheToolStores) {
    for (const std::string& text :
         {std::string("plain"), std::string(R"(a (b) \c\ (( ) \n)"), std::string("\t\r\n\x01\x7F"),
          std::string("nul \0 inside", 12), std::string("\\\\\\(")}) {
        EXPECT_EQ(LiteralStringText(LiteralStringBytes(text)), text) << text;
    }
}

}  // namespace
