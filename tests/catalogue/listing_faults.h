// The listing that the fault tests break: a file in the shared folder, two
// in the user's (one read-only) and the administrator's overrides and rows.
#ifndef PDFSETTINGS_TESTS_CATALOGUE_LISTING_FAULTS_H
#define PDFSETTINGS_TESTS_CATALOGUE_LISTING_FAULTS_H

#include "listing_fixture.h"

namespace catalogue_test {

class ListingFaults : public ListingTest {
protected:
    void SetUp() override {
        ListingTest::SetUp();
        WriteSettingsFile(SharedFolder(), "Standard.joboptions");
        WriteSettingsFile(UserFolder(), "My Settings.joboptions");
        WriteSettingsFile(UserFolder(), "Press Quality.joboptions", {}, 0444);
        InstallAdminRegistry("list_catalogue.reg");
    }

    // Whether the entry is one a single failure can leave: the reference
    // entry, or that entry without its override (the name and read-only flag
    // of a listing without overrides) and with the show/hide row of a merge
    // that stopped anywhere.
    static bool IsAcceptable(const Entry& got, const Entry& full, const Entry& plain,
                             const Entry& builtIn) {
        const bool sameFile = got.path == full.path && got.modDate == full.modDate;
        const bool name = (got.name == full.name && got.readOnly == full.readOnly) ||
                          (got.name == plain.name && got.readOnly == plain.readOnly);
        const bool row = got.showHide == full.showHide || got.showHide == builtIn.showHide ||
                         got.showHide == "-";
        return sameFile && name && row;
    }
};

}  // namespace catalogue_test

#endif
