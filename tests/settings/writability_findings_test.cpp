// What the writer could not write so that it reads back is a finding at its
// key, wherever it stands, so that IsPDFSettingsValid shows it and
// SetSettings refuses a merge that would hold it; Write and
// GetJobOptionsData refuse it naming the key.
#include <string>
#include <vector>

#include "settings/pdfsettings_object.h"
#include "settings/settings_validation.h"
#include "settings/standard_texts.h"
#include "settings_files.h"

namespace settings_test {
namespace {

using PDFSettingsImpl::kStandardSchemaText;

struct UnwritableRow {
    const char* label;
    std::string entries;  // joboptions entries added to the valid defaults
    std::string key;      // where the finding stands
    std::string reason;   // a part of its message
};

void PrintTo(const UnwritableRow& row, std::ostream* os) {
    *os << row.label;
}

class UnwritableFinding : public HostTest, public ::testing::WithParamInterface<UnwritableRow> {
protected:
    // The defaults with the row's entries read from a joboptions text.
    static CPOSDict Settings(const std::string& entries) {
        CPOSDict settings = ValidatableDefaults();
        const CPOSDict read = ReadText("<< " + entries + " >> settarvekparams");
        CPOSDictIterator keys(read);
        for (keys.Begin(); !keys.IsDone(); keys.Next()) {
            settings.Put(keys.CurKey(), read.Get(keys.CurKey(), false));
        }
        return settings;
    }
};

TEST_P(UnwritableFinding, IsReportedAtItsKeyAndRefusedByTheWriter) {
    const UnwritableRow& row = GetParam();
    CPOSDict settings = Settings(row.entries);
    const std::vector<Finding> findings =
        FindingsOf(PDFSettingsImpl::ValidateSettings(kStandardSchemaText, settings));
    bool found = false;
    for (const Finding& f : findings) {
        if (f.first == row.key && f.second.rfind("cannot be written: ", 0) == 0 &&
            f.second.find(row.reason) != std::string::npos) {
            found = true;
        }
    }
    EXPECT_TRUE(found) << Lines(findings);

    PDFSettingsImpl::PDFSettingsObject object(settings, kStandardSchemaText);
    const Raised raised = RaisedBy([&] { object.GetJobOptionsData(); });
    EXPECT_EQ(raised.number, 8);
    EXPECT_EQ(raised.text.rfind(row.key + " cannot be written: ", 0), 0u) << raised.text;

    // A merge that holds it is no valid merge: the settings stay.
    PDFSettingsImpl::PDFSettingsObject valid(ValidatableDefaults(), kStandardSchemaText);
    const CPOSDict before = valid.GetSettings();
    EXPECT_NE(valid.SetSettings(Settings(row.entries)).Count(), 0u);
    EXPECT_EQ(valid.GetSettings().Handle(), before.Handle());
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnwritableFinding,
    ::testing::Values(
        UnwritableRow{"InfiniteNumber", "/ColorImageResolution 1.0e999", "ColorImageResolution",
                      "infinite"},
        UnwritableRow{"BeyondSinglePrecision", "/ColorImageResolution 1.0e39",
                      "ColorImageResolution", "single precision"},
        UnwritableRow{"UndeclaredKey", "/NotASetting 1.0e999", "NotASetting", "infinite"},
        UnwritableRow{"NestedKey", "/ColorImageDict << /QFactor 1.0e999 >>",
                      "ColorImageDict.QFactor", "infinite"},
        UnwritableRow{"ForeignNamespace",
                      "/OtherNamespaces [ << /Namespace [ (Else) (App) (1) ] /X (a(b) >> ]",
                      "OtherNamespaces[0].X", "never ends"},
        UnwritableRow{"NameWithHighByte", "/Binding /Left\x80", "Binding", "byte 0x80"},
        UnwritableRow{"KeyWithHighByte", "/Key\x9F 1", "Key\x9F", "byte 0x9F"},
        UnwritableRow{"HexStringWithoutDigits", "/NotASetting <4G>", "NotASetting", "byte 0x47"},
        // Text the dictionary itself carries under the trailer's key would
        // be written behind the settings as code.
        UnwritableRow{"TextUnderTheTrailersKey", "/TarvekData (/Evil true def)", "TarvekData",
                      "would be written there as PostScript code"},
        UnwritableRow{"EmptyTextUnderTheTrailersKey", "/TarvekData ()", "TarvekData",
                      "would be written there as PostScript code"}),
    [](const ::testing::TestParamInfo<UnwritableRow>& param) {
        return std::string(param.param.label);
    });

class HostMadeSettings : public FileTest {};

// A host hands in keys that no joboptions text can hold: validation prunes
// undeclared keys from its copy, yet reports them, and Write fails naming
// the key, leaving the file as it was.
TEST_F(HostMadeSettings, KeyWithABlankIsReportedAndNotWritten) {
    CPOSDict settings = ValidatableDefaults();
    settings.Put("My Key", CPOSNumber::New(1));
    PDFSettingsImpl::PDFSettingsObject object(settings, kStandardSchemaText);
    const std::vector<Finding> findings = FindingsOf(object.IsPDFSettingsValid());
    ASSERT_EQ(findings.size(), 1u) << Lines(findings);
    EXPECT_EQ(findings[0], Finding("My%20Key",
                                   "cannot be written: a name holds a byte that ends a "
                                   "name (byte 0x20)"));

    const std::string target = PathIn("Kept.joboptions");
    Put(target, "kept bytes");
    const KOV_T_NMT::CKOVError error = object.Write(Text(target));
    EXPECT_STREQ(error.what(),
                 "My%20Key cannot be written: a name holds a byte that ends a name (byte 0x20)");
    EXPECT_EQ(FileBytes(target), "kept bytes");
    EXPECT_TRUE(object.IsDirty());
}

// The reader's own trailer replaces text the dictionary carried under its
// key, so that text never reaches the writer and the file validates.
TEST_F(HostMadeSettings, TheTrailerReplacesTextUnderItsKey) {
    const CPOSDict read = ReadText(
        "<< /Binding /Left /TarvekData (evil code) >> settarvekparams\r\n"
        "<< /PageSize [612 792] >> setpagedevice\r\n");
    CPOSDict settings = ValidatableDefaults();
    settings.Put("TarvekData", read.Get("TarvekData", false));
    PDFSettingsImpl::PDFSettingsObject object(settings, kStandardSchemaText);
    EXPECT_EQ(object.IsPDFSettingsValid().Count(), 0u);
    KOV_T_NMT::CKOVStreamClient stream = object.GetJobOptionsData();
    const std::string text = BytesOf(stream);
    EXPECT_EQ(text.find("evil"), std::string::npos);
    const std::string tail = ">> settarvekparams\r\n<< /PageSize [612 792] >> setpagedevice\r\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

}  // namespace
}  // namespace settings_test
