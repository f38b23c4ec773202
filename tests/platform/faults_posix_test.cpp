// The POSIX layer's fault hook: an armed kind fails the Nth call the way the
// system fails. The real Windows API has no such hook, so these tests are
// built on POSIX only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_config_env.h"
#include "platform/platform_faults_posix.h"
#include "wide_paths.h"

using platform_test::MakeFile;
using platform_test::Wide;

namespace {

class PlatformFaults : public ::testing::Test {
protected:
    void TearDown() override { platform_faults::Clear(); }

    std::string Path(const std::string& name) const { return env.Root() + "/" + name; }
    HANDLE Open(const std::string& path, DWORD access, DWORD disposition) const {
        return CreateFileW(Wide(path).c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // How many entries a search finds.
    size_t Count(const std::string& pattern, DWORD* endCode) const {
        size_t count = 0;
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW(Wide(pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            *endCode = GetLastError();
            return count;
        }
        do {
            ++count;
        } while (FindNextFileW(search, &found));
        *endCode = GetLastError();
        EXPECT_TRUE(FindClose(search));
        return count;
    }

    test_support::TempConfigEnv env;
};

TEST_F(PlatformFaults, ArmedFaultsFailTheNthCallOfTheirKindOnly) {
    const std::string path = Path("faulty");
    MakeFile(path, "abc");
    platform_faults::FailNth(platform_faults::Kind::Open, 2);
    HANDLE first = Open(path, GENERIC_READ, OPEN_EXISTING);
    EXPECT_NE(first, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(path, GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(platform_faults::Fired(platform_faults::Kind::Open), 1);

    platform_faults::FailNth(platform_faults::Kind::Read, 1);
    char byte = 0;
    DWORD read = 0;
    EXPECT_FALSE(ReadFile(first, &byte, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
    EXPECT_TRUE(ReadFile(first, &byte, 1, &read, nullptr)) << "one call only";
    EXPECT_EQ(byte, 'a');
    CloseHandle(first);

    platform_faults::FailNth(platform_faults::Kind::Rename, 1);
    EXPECT_FALSE(MoveFileExW(Wide(path).c_str(), Wide(Path("moved")).c_str(), 0));
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(PlatformFaults, ArmedSearchFaultsFailTheStartOrEndTheWalk) {
    MakeFile(Path("a.joboptions"));
    MakeFile(Path("b.joboptions"));
    DWORD end = 0;
    platform_faults::FailNth(platform_faults::Kind::Search, 1);
    EXPECT_EQ(Count(Path("*.joboptions"), &end), 0u);
    EXPECT_EQ(end, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    platform_faults::FailNth(platform_faults::Kind::Search, 2);
    EXPECT_EQ(Count(Path("*.joboptions"), &end), 1u) << "the first FindNextFileW fails";
    EXPECT_EQ(Count(Path("*.joboptions"), &end), 2u);
}

std::vector<platform_faults::Kind> gObserved;

TEST_F(PlatformFaults, AnObserverHearsOfEveryHookedCallArmedOrNot) {
    const std::string path = Path("observed");
    MakeFile(path, "abc");
    platform_faults::SetCallObserver([](platform_faults::Kind kind) { gObserved.push_back(kind); });
    platform_faults::FailNth(platform_faults::Kind::Read, 1);
    HANDLE file = Open(path, GENERIC_READ, OPEN_EXISTING);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char byte = 0;
    DWORD read = 0;
    EXPECT_FALSE(ReadFile(file, &byte, 1, &read, nullptr));
    CloseHandle(file);
    EXPECT_EQ(gObserved, (std::vector<platform_faults::Kind>{platform_faults::Kind::Open,
                                                             platform_faults::Kind::Read}));
    platform_faults::Clear();
    gObserved.clear();
    file = Open(path, GENERIC_READ, OPEN_EXISTING);
    CloseHandle(file);
    EXPECT_TRUE(gObserved.empty()) << "Clear removes the observer";
}

}  // namespace
