// WideCharToMultiByte with CP_UTF8: the two length forms, the size query,
// and the failures Windows answers.
#include <gtest/gtest.h>

#include <string>

#include "common/test_platform.h"
#include "platform/win_api.h"

namespace {

TEST(WideCharToUtf8, TerminatedFormCountsTheTerminator) {
    const WCHAR text[] = PLATFORM_TEXT("Grüße 中 \U0001D11E");
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    const std::string expected =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE4\xB8\xAD \xF0\x9D\x84\x9E";
    EXPECT_EQ(needed, static_cast<int>(expected.size()) + 1);
    std::string out(static_cast<size_t>(needed), '?');
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), needed, nullptr, nullptr),
              needed);
    EXPECT_EQ(out, expected + '\0');
}

TEST(WideCharToUtf8, CountedFormWritesNoTerminator) {
    const WCHAR text[] = PLATFORM_TEXT("abc");
    char out[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 2, out, sizeof out, nullptr, nullptr), 2);
    EXPECT_EQ(std::string(out, 3), "abx");
}

TEST(WideCharToUtf8, SmallBufferIsInsufficient) {
    const WCHAR text[] = PLATFORM_TEXT("\u4E2D");
    char out[3] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, out, 3, nullptr, nullptr), 0)
        << "three bytes and the terminator do not fit in three";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(WideCharToUtf8, LoneSurrogateIsReplacedUnlessInvalidCharactersAreErrors) {
    const WCHAR text[] = {u'a', 0xD800, u'b', 0};
    char out[16] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, nullptr, nullptr), 6);
    EXPECT_EQ(std::string(out, 6), std::string("a\xEF\xBF\xBD"
                                               "b\0",
                                               6));
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out, sizeof out, nullptr,
                                  nullptr),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(WideCharToUtf8, RefusesWhatCpUtf8DoesNotTake) {
    const WCHAR text[] = PLATFORM_TEXT("a");
    char out[4] = {};
    BOOL used = FALSE;
    struct Case {
        const char* name;
        DWORD flags;
        int length;
        const char* defaultChar;
        BOOL* usedDefault;
        DWORD error;
        // Wine converts where Windows documents the failure: with a default
        // character, a used-default flag or other flags for CP_UTF8.
        bool wineConverts;
    };
    const Case cases[] = {
        {"zero length", 0, 0, nullptr, nullptr, ERROR_INVALID_PARAMETER, false},
        {"default character", 0, -1, "?", nullptr, ERROR_INVALID_PARAMETER, true},
        {"used-default flag", 0, -1, nullptr, &used, ERROR_INVALID_PARAMETER, true},
        {"other flags", 0x400, -1, nullptr, nullptr, ERROR_INVALID_FLAGS, true},
    };
    for (const Case& c : cases) {
        if (c.wineConverts && test_support::UnderWine()) continue;
        EXPECT_EQ(WideCharToMultiByte(CP_UTF8, c.flags, text, c.length, out, sizeof out,
                                      c.defaultChar, c.usedDefault),
                  0)
            << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
}

}  // namespace
