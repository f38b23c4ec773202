// The POSIX layer's own UTF-8 and UTF-16 conversions, where file names,
// environment variables and registration files become wide text: the plane
// boundaries both ways, and the forms a decoder must refuse, since an
// overlong form read as its character would smuggle a '/' into a path.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/wide_text_posix.h"

using platform_posix::Utf8FromWide;
using platform_posix::WideFromUtf8;

namespace {

// A row of either table. The refused rows leave utf16 empty and never read it, since their
// expected text is built from the length of utf8.
struct Conversion {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// gtest finds this by argument-dependent lookup, so a failing case shows its name rather than a
// dump of the object's bytes.
void PrintTo(const Conversion& conversion, std::ostream* os) {
    *os << conversion.name;
}

class PlaneBoundaries : public ::testing::TestWithParam<Conversion> {};

TEST_P(PlaneBoundaries, ConvertBothWays) {
    const Conversion& c = GetParam();
    // The flag starts out true, so the checks below catch a conversion that clears it, not one
    // that leaves it untouched.
    bool valid = true;
    EXPECT_EQ(WideFromUtf8(c.utf8.data(), c.utf8.size(), &valid), c.utf16) << c.name;
    EXPECT_TRUE(valid) << c.name;
    EXPECT_EQ(Utf8FromWide(c.utf16.data(), c.utf16.size(), &valid), c.utf8) << c.name;
    EXPECT_TRUE(valid) << c.name;
}

// The rows stand on both sides of each change of length: U+07FF is the last two-byte form, DF BF,
// and U+0800 the first of three, E0 A0 80. U+10000 is the first that takes a surrogate pair in
// UTF-16, D800 DC00.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaneBoundaries,
    ::testing::Values(Conversion{"U+007F", "a\x7F", u"a\u007F"},
                      Conversion{"U+0080", "\xC2\x80", u"\u0080"},
                      Conversion{"U+07FF", "\xDF\xBF", u"\u07FF"},
                      Conversion{"U+0800", "\xE0\xA0\x80", u"\u0800"},
                      Conversion{"U+D7FF, below the surrogates", "\xED\x9F\xBF", u"\uD7FF"},
                      Conversion{"U+E000, above the surrogates", "\xEE\x80\x80", u"\uE000"},
                      Conversion{"U+FFFF", "\xEF\xBF\xBF", std::u16string(1, u'\xFFFF')},
                      Conversion{"U+10000", "\xF0\x90\x80\x80", u"\U00010000"},
                      Conversion{"U+10FFFF", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
                      Conversion{"between others", "/\xF0\x90\x80\x80/\xEF\xBF\xBF/",
                                 u"/\U00010000/\uFFFF/"}));

class RefusedForms : public ::testing::TestWithParam<Conversion> {};

// Each byte of the form becomes U+FFFD, the text around it stays, and the
// conversion says the text was not valid.
TEST_P(RefusedForms, BecomeReplacementCharacters) {
    const Conversion& c = GetParam();
    // The letters show that decoding resumes right behind the form. After E2 82, which lacks its
    // third byte, the b must survive and not be swallowed as part of it.
    const std::string text = "a" + c.utf8 + "b";
    bool valid = true;
    const std::u16string wide = WideFromUtf8(text.data(), text.size(), &valid);
    EXPECT_FALSE(valid) << c.name;
    // For C0 AF this expects a, U+FFFD, U+FFFD, b.
    EXPECT_EQ(wide, u"a" + std::u16string(c.utf8.size(), u'\xFFFD') + u"b") << c.name;
    EXPECT_EQ(wide.find(u'/'), std::u16string::npos) << c.name;
}

// Read without a check, ED A0 80 would give the surrogate D800, and F4 90 80 80 would give 110000,
// one past the last code point.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedForms,
                         ::testing::Values(Conversion{"'/' in two bytes", "\xC0\xAF", u""},
                                           Conversion{"U+007F in two bytes", "\xC1\xBF", u""},
                                           Conversion{"'/' in three bytes", "\xE0\x80\xAF", u""},
                                           Conversion{"'/' in four bytes", "\xF0\x80\x80\xAF", u""},
                                           Conversion{"a high surrogate", "\xED\xA0\x80", u""},
                                           Conversion{"a low surrogate", "\xED\xBF\xBF", u""},
                                           Conversion{"above U+10FFFF", "\xF4\x90\x80\x80", u""},
                                           Conversion{"a lead byte beyond four",
                                                      "\xF8\x88\x80\x80\x80", u""},
                                           Conversion{"a lone continuation byte", "\x80", u""},
                                           Conversion{"a form cut short", "\xE2\x82", u""}));

TEST(WideText, LoneSurrogatesBecomeReplacementCharacters) {
    const std::u16string lone = {u'a', 0xD800, u'b', 0xDC00};
    bool valid = true;
    // The expected literal is split behind BD because a hexadecimal escape takes in every
    // hexadecimal digit that follows, and b is one.
    EXPECT_EQ(Utf8FromWide(lone.data(), lone.size(), &valid),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_FALSE(valid);
}

}  // namespace
