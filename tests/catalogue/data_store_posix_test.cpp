// The data store over a shell lookup that fails, which only the POSIX layer
// can be made to do (through XDG_CONFIG_HOME).
#include <gtest/gtest.h>

#include "catalogue/settings_data_store.h"
#include "catalogue_fixture.h"
#include "common/test_platform.h"

namespace {

class XdgDataStore : public catalogue_test::CatalogueTest {};

TEST_F(XdgDataStore, AFailedShellLookupLeavesAndReleasesEverything) {
    test_support::SetEnvironment("XDG_CONFIG_HOME", "/tmp/\xFF\xFE");
    const test_support::Raised raised =
        test_support::RaisedBy([] { PDFSettingsImpl::GetDefaultPDFSettingsDirectory(); });
    EXPECT_EQ(raised.text, "Internal error: SHGetFolderPathW Failed");
    EXPECT_EQ(raised.number, 7);
}

}  // namespace
