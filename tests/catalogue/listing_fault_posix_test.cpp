// A directory search that fails during a listing, through the POSIX layer's
// fault hook: the folder it searched ends there, the other is still listed.
#include <vector>

#include "listing_faults.h"
#include "platform/platform_faults_posix.h"

namespace catalogue_test {
namespace {

TEST_F(ListingFaults, ASearchThatFailsEndsOnlyItsFolder) {
    const std::vector<Entry> full = EntriesOf(List("Overrides"));
    ASSERT_EQ(full.size(), 3u);
    // The searches: FindFirstFileW and one FindNextFileW in the shared folder
    // (one file), then FindFirstFileW and FindNextFileW calls in the user's.
    // The shared folder's search cannot start: the user's folder is still listed.
    platform_faults::FailNth(platform_faults::Kind::Search, 1);
    const std::vector<Entry> withoutShared = EntriesOf(List("Overrides"));
    platform_faults::Clear();
    EXPECT_EQ(withoutShared, std::vector<Entry>(full.begin() + 1, full.end()));
    // The user's folder ends after its first file.
    platform_faults::FailNth(platform_faults::Kind::Search, 4);
    const std::vector<Entry> cut = EntriesOf(List("Overrides"));
    platform_faults::Clear();
    EXPECT_EQ(cut, std::vector<Entry>(full.begin(), full.begin() + 2));
}

}  // namespace
}  // namespace catalogue_test
