// The fixtures of the file and directory-search tests, shared by their
// portable files and by the files of what only the POSIX layer does.
#ifndef PDFSETTINGS_TESTS_PLATFORM_FILE_FIXTURES_H
#define PDFSETTINGS_TESTS_PLATFORM_FILE_FIXTURES_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/temp_config_env.h"
#include "wide_paths.h"

namespace platform_test {

// A private folder, and files in it opened through the layer.
class Files : public ::testing::Test {
protected:
    // names '/'-separated below the test's folder, joined by the system's separator.
    std::string Path(const std::string& names) const {
        return test_support::TempConfigEnv::Below(env.Root(), names);
    }
    HANDLE Open(const std::string& path, DWORD access, DWORD disposition) const {
        return CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    test_support::TempConfigEnv env;
};

// A private folder, searched through the layer.
class DirectorySearch : public ::testing::Test {
protected:
    std::string Path(const std::string& names) const {
        return test_support::TempConfigEnv::Below(env.Root(), names);
    }

    // Every name a search finds, in the order found; the code it ended with.
    std::vector<WideString> Names(const std::string& pattern, DWORD* endCode) const {
        std::vector<WideString> names;
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW(Wide(pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            *endCode = GetLastError();
            return names;
        }
        do {
            names.emplace_back(found.cFileName);
        } while (FindNextFileW(search, &found));
        *endCode = GetLastError();
        EXPECT_TRUE(FindClose(search));
        return names;
    }

    test_support::TempConfigEnv env;
};

}  // namespace platform_test

#endif
