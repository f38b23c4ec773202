// The POSIX layer's WideCharToMultiByte knows CP_UTF8 only, the one code
// page the component asks for; Windows converts the others too.
#include <gtest/gtest.h>

#include "platform/win_api.h"

namespace {

TEST(WideCharToUtf8, RefusesEveryOtherCodePage) {
    const WCHAR text[] = PLATFORM_TEXT("a");
    char out[4] = {};
    EXPECT_EQ(WideCharToMultiByte(1252, 0, text, -1, out, sizeof out, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
