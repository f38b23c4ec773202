// The show/hide table: the built-in rows, the administrator's changes to
// them, and the row that a list entry receives.
#include <memory>
#include <string>
#include <vector>

#include "catalogue/file_mgmt_list_context.h"
#include "catalogue/settings_data_store.h"
#include "frame/kov_broker.h"
#include "host/kovhost.h"
#include "listing_fixture.h"
#include "platform/win_api.h"

namespace catalogue_test {
namespace {

using PDFSettingsImpl::SettingsDataStore;

// "Name: App=0 App=1" per row, one line each, in the table's order.
std::vector<std::string> TableLines(const CPOSDict& table) {
    std::vector<std::string> lines;
    CPOSDictIterator it(table);
    for (it.Begin(); !it.IsDone(); it.Next()) {
        lines.push_back(std::string(it.CurKey()) + ": " +
                        RowText(table.GetDict(it.CurKey(), false)));
    }
    return lines;
}

const std::vector<std::string> kBuiltIn = {
    "PDFA DRAFT: Webbery=0 Linbrook=0 Folion=0 Rastel=0",
    "Standard: Webbery=0 Linbrook=0 Folion=0 Rastel=0",
    "Rich Content PDF: Linbrook=0",
    "Press Quality: Webbery=0",
    "PDFX1a 2001: Webbery=0",
    "PDFX1a 2001 JPN: Webbery=0",
    "PDFX1a 2003: Webbery=0",
    "PDFX1a 2003 JPN: Webbery=0",
    "PDFX3 2002: Webbery=0",
    "PDFX3 2002 JPN: Webbery=0",
    "PDFX3 2003: Webbery=0",
    "PDFX3 2003 JPN: Webbery=0",
    "Oversized Pages: Webbery=0 Linbrook=0 Folion=0 Rastel=0",
    "PDFA1b 2005 CMYK: Webbery=0 Linbrook=0 Folion=0 Rastel=0",
    "PDFA1b 2005 RGB: Webbery=0 Linbrook=0 Folion=0 Rastel=0",
    "PDFX4 2007: Webbery=0",
    "PDFX4 2007 JPN: Webbery=0",
};

class CloakSettings : public ListingTest {
protected:
    static std::vector<std::string> Table() {
        const std::unique_ptr<SettingsDataStore> store(SettingsDataStore::Create());
        return TableLines(store->GetCloakSettings());
    }
};

TEST_F(CloakSettings, WithoutShowHideKeyTheTableIsTheBuiltInText) {
    EXPECT_EQ(Table(), kBuiltIn);
    InstallAdminRegistry("list_overrides.reg");  // an administrator key without "ShowHide"
    EXPECT_EQ(Table(), kBuiltIn);
}

TEST_F(CloakSettings, RowsChangedAndAddedOnlyDataReadingZeroHides) {
    InstallAdminRegistry("list_showhide_rows.reg");
    std::vector<std::string> expected = kBuiltIn;
    expected[1] = "Standard: Webbery=0 Linbrook=0 Folion=1 Rastel=0";          // "00" shows
    expected[2] = "Rich Content PDF: Linbrook=0 Rastel=0";                     // dword 48 hides
    expected[3] = "Press Quality: Webbery=0 Linbrook=1";                       // "1" shows
    expected[12] = "Oversized Pages: Webbery=0 Linbrook=0 Folion=0 Rastel=1";  // hex 31 shows
    // New rows, in the order the applications' values are read: Folion, then
    // Rastel with its default value under the empty name first.
    expected.push_back("My Settings: Folion=0");
    expected.push_back(": Rastel=1");
    EXPECT_EQ(Table(), expected);
}

TEST_F(CloakSettings, ADefaultValueOfZeroSwitchesTheApplicationOff) {
    InstallAdminRegistry("list_showhide_switch_off.reg");
    // Rows that held Webbery alone are gone; its "My Settings" value is not read.
    EXPECT_EQ(Table(), (std::vector<std::string>{
                           "PDFA DRAFT: Linbrook=0 Folion=0 Rastel=0",
                           "Standard: Linbrook=0 Folion=0 Rastel=0",
                           "Rich Content PDF: Linbrook=0",
                           "Oversized Pages: Linbrook=0 Folion=0 Rastel=0",
                           "PDFA1b 2005 CMYK: Linbrook=0 Folion=0 Rastel=0",
                           "PDFA1b 2005 RGB: Linbrook=0 Folion=0 Rastel=0",
                       }));
}

TEST_F(CloakSettings, DataBeyondFourBytesEndsTheWalkOfThatApplication) {
    InstallAdminRegistry("list_showhide_four_bytes.reg");
    std::vector<std::string> expected = kBuiltIn;
    expected.push_back("A First: Linbrook=0");
    expected.push_back("B Fits: Linbrook=1");
    EXPECT_EQ(Table(), expected);
}

TEST_F(CloakSettings, NoFailingHostCallLeavesAnEmptyRow) {
    // Rows made, changed and removed by a switch-off, each failing call in turn.
    InstallAdminRegistry("list_showhide_rows.reg");
    env.WriteCommonRegistration(
        "z-switch-off.reg", test_support::TempConfigEnv::Fixture("list_showhide_switch_off.reg"));
    for (const kovhost::Fault kind :
         {kovhost::Fault::Alloc, kovhost::Fault::NewStringAtom, kovhost::Fault::NewValue}) {
        for (int n = 1;; ++n) {
            bool fired = false;
            {
                const std::unique_ptr<SettingsDataStore> store(SettingsDataStore::Create());
                CPOSDict table;
                kovhost::FailNth(kind, n);
                try {
                    table = store->GetCloakSettings();
                } catch (const std::exception&) {
                    // The built-in table could not be made: the listing ends.
                }
                fired = kovhost::FaultsFired(kind) > 0;
                kovhost::ClearFaults();
                if (!table.IsEmpty()) {
                    for (const std::string& line : TableLines(table)) {
                        EXPECT_NE(line.back(), ' ') << "call " << n << ": " << line;
                    }
                }
            }
            KOV_T_NMT::ShutDown();
            EXPECT_TRUE(kovhost::GetBooks().AllZero()) << "call " << n;
            ASSERT_TRUE(KOV_T_NMT::StartUp(&KOVHostBootstrap));
            if (!fired) break;
        }
    }
}

// A list context over the built-in table, for entries the test makes.
class RowOfAnEntry : public ListingTest {
protected:
    static CPOSDict EntryWithPath(const std::string& path) {
        std::u16string units = u"\xFEFF";
        for (char c : path) units += static_cast<char16_t>(static_cast<unsigned char>(c));
        units += u'\0';
        std::string bytes;
        for (char16_t unit : units) {
            bytes += static_cast<char>(unit >> 8);
            bytes += static_cast<char>(unit & 0xFF);
        }
        CPOSDict entry = CPOSDict::New();
        entry.Put("FullFilePath", CPOSUnicodeString::New(bytes.data()));
        return entry;
    }
    static std::string Separator() { return std::string(1, static_cast<char>(kPathSeparator)); }
};

TEST_F(RowOfAnEntry, TheEntryReceivesTheTablesOwnRow) {
    const std::unique_ptr<SettingsDataStore> store(SettingsDataStore::Create());
    const CPOSDict table = store->GetCloakSettings();
    const PDFSettingsImpl::SettingsListContext context(CPOSArray::New(), CPOSArray::New(), table);
    CPOSDict entry = EntryWithPath("folder" + Separator() + "Press Quality.joboptions");
    context.AppendCloakSettings(entry);
    ASSERT_TRUE(entry.Known("ShowHide"));
    EXPECT_EQ(entry.Get("ShowHide", false).Handle(), table.Get("Press Quality", false).Handle());
}

TEST_F(RowOfAnEntry, TheNameIsThePathsLastPartLessElevenUnits) {
    const struct {
        std::string path;
        bool hasRow;
    } cases[] = {
        {"a" + Separator() + "b" + Separator() + "Standard.joboptions", true},
        {"a" + Separator() + "StandardXXXXXXXXXXX", true},  // whatever the last 11 units are
        {Separator() + "Standard.JOBOPTIONS", true},
        {"Standard.joboptions", false},  // no separator
        {"a" + Separator() + "Standard", false},
        {"a" + Separator() + "Standard.joboptions" + Separator(), false},
    };
    const std::unique_ptr<SettingsDataStore> store(SettingsDataStore::Create());
    const PDFSettingsImpl::SettingsListContext context(CPOSArray::New(), CPOSArray::New(),
                                                       store->GetCloakSettings());
    for (const auto& c : cases) {
        CPOSDict entry = EntryWithPath(c.path);
        context.AppendCloakSettings(entry);
        EXPECT_EQ(entry.Known("ShowHide"), c.hasRow) << c.path;
        EXPECT_EQ(entry.KeyCount(), c.hasRow ? 2u : 1u) << c.path;
    }
}

TEST_F(RowOfAnEntry, AnEntryWithoutPathGetsNoRow) {
    const std::unique_ptr<SettingsDataStore> store(SettingsDataStore::Create());
    const PDFSettingsImpl::SettingsListContext context(CPOSArray::New(), CPOSArray::New(),
                                                       store->GetCloakSettings());
    CPOSDict entry = CPOSDict::New();
    entry.Put("FullFilePath", CPOSNumber::New(1));
    context.AppendCloakSettings(entry);
    EXPECT_FALSE(entry.Known("ShowHide"));
}

}  // namespace
}  // namespace catalogue_test
