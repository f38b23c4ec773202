// The registry tests' fixture: the registration file of every kind of data
// installed for HKEY_LOCAL_MACHINE (read by the POSIX layer, imported into
// the system's registry on Windows), and the keys a test opens closed after it.
#ifndef PDFSETTINGS_TESTS_PLATFORM_REGISTRY_FIXTURE_H
#define PDFSETTINGS_TESTS_PLATFORM_REGISTRY_FIXTURE_H

#include <gtest/gtest.h>

#include <vector>

#include "common/temp_config_env.h"
#include "common/wide_text.h"
#include "platform/win_api.h"

namespace platform_test {

constexpr DWORD kSuccess = ERROR_SUCCESS;

class Registry : public ::testing::Test {
protected:
    void SetUp() override { env.CopyCommonRegistration("kinds_v5.reg"); }
    void TearDown() override {
        for (HKEY key : opened_) EXPECT_EQ(RegCloseKey(key), kSuccess);
    }

    // Opens a key that the test expects to exist; closed after the test.
    HKEY Open(HKEY root, const char* path) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(root, path, 0, KEY_READ, &key), kSuccess) << path;
        if (key != nullptr) opened_.push_back(key);
        return key;
    }

    LSTATUS OpenStatus(HKEY root, const char* path) {
        HKEY key = reinterpret_cast<HKEY>(&opened_);
        const LSTATUS status = RegOpenKeyExA(root, path, 0, KEY_READ, &key);
        if (status == kSuccess) {
            opened_.push_back(key);
        } else {
            EXPECT_EQ(key, nullptr) << "a failed open answers no key";
        }
        return status;
    }

    // The names RegEnumValueW lists, in order, until it stops; the code it
    // stopped with in *end.
    std::vector<test_support::WideString> ValueNames(HKEY key, LSTATUS* end) {
        std::vector<test_support::WideString> names;
        for (DWORD index = 0;; ++index) {
            WCHAR name[64];
            DWORD length = 64;
            *end = RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (*end != kSuccess) return names;
            EXPECT_EQ(length, test_support::WideString(name).size())
                << "length without the terminator";
            names.emplace_back(name);
        }
    }

    // Where RegEnumValueW lists that value: each system has its own order.
    DWORD IndexOf(HKEY key, const test_support::WideString& name) {
        LSTATUS end = kSuccess;
        const std::vector<test_support::WideString> names = ValueNames(key, &end);
        DWORD index = 0;
        while (index < names.size() && names[index] != name) ++index;
        EXPECT_LT(index, names.size()) << "no such value";
        return index;
    }

    test_support::TempConfigEnv env;
    std::vector<HKEY> opened_;
};

}  // namespace platform_test

#endif
