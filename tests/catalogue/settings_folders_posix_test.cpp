// The default settings folders over shell folders that only the POSIX layer
// can be given (through XDG_CONFIG_HOME): one ending in a separator, and one
// whose lookup fails.
#include <gtest/gtest.h>

#include "catalogue/file_mgmt_util.h"
#include "catalogue_fixture.h"
#include "common/test_platform.h"

using catalogue_test::Utf8;
using PDFSettingsImpl::FileMgmtUtil;

namespace {

// Its own suite: the portable tests' fixture lives in their file.
class XdgSettingsFolders : public catalogue_test::CatalogueTest {};

TEST_F(XdgSettingsFolders, AShellFolderEndingInASeparatorGetsNoSecondOne) {
    test_support::SetEnvironment("XDG_CONFIG_HOME", "/");
    EXPECT_EQ(Utf8(FileMgmtUtil::GetDefaultDirectory(PDFSettingsImpl::kUserSettingsDirectory)),
              "/Orlix/Orlix PDF/Settings");
}

TEST_F(XdgSettingsFolders, AFailedShellLookupIsACatalogueError) {
    // A folder name that is no UTF-8 cannot be answered as UTF-16.
    test_support::SetEnvironment("XDG_CONFIG_HOME", "/tmp/\xFF\xFE");
    const test_support::Raised failed = test_support::RaisedBy(
        [] { FileMgmtUtil::GetDefaultDirectory(PDFSettingsImpl::kUserSettingsDirectory); });
    EXPECT_EQ(failed.text, "Internal error: SHGetFolderPathW Failed");
    EXPECT_EQ(failed.number, 7);
}

}  // namespace
