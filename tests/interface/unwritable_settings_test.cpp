// Settings a host makes with keys and values that no joboptions text can
// hold: the host hears of them as findings at their keys, a merge that
// would hold them is refused, and neither procedure that writes produces a
// text; Write leaves the file as it was.
#include <string>
#include <vector>

#include "interface_fixture.h"
#include "pos/pos_wrappers.h"

namespace interface_test {
namespace {

using host_side::Ref;

class UnwritableSettings : public InterfaceTest {};

const char kBlankKeyReason[] =
    "cannot be written: a name holds a byte that ends a name (byte 0x20)";

TEST_F(UnwritableSettings, AreFindingsAndNeitherWritten) {
    Ref sample = SettingsFromSample();
    ASSERT_TRUE(sample);
    Ref settings;
    {
        const CPOSDict read(procs_.getSettings(sample.Get()));
        CPOSDict made(read.Clone(), false);
        made.Put("My Key", CPOSNumber::New(1));
        settings = Ref(procs_.newFromDict(made.Handle(), StandardSchema()));
    }
    ASSERT_TRUE(settings) << ::testing::PrintToString(TakeReports());
    {
        const CPOSArray findings(procs_.isValid(settings.Get()));
        ASSERT_EQ(findings.Count(), 1u);
        const CPOSDict finding(findings.GetAt(0), false);
        EXPECT_STREQ(CPOSString(finding.Get("Key", false), false).Get(), "My%20Key");
        EXPECT_STREQ(CPOSString(finding.Get("ErrorMsg", false), false).Get(), kBlankKeyReason);
    }

    EXPECT_TRUE(host_side::AnsweredNone(procs_.getJobOptionsData(settings.Get())));
    EXPECT_EQ(TakeReports(), std::vector<std::string>{std::string("My%20Key ") + kBlankKeyReason});

    const std::string path = PlaceFile("Kept.joboptions", "kept bytes");
    const host_side::Error answer(procs_.write(settings.Get(), host_side::PathBuffer(path).Get()));
    EXPECT_EQ(answer.Message(), std::string("My%20Key ") + kBlankKeyReason);
    EXPECT_EQ(answer.Component(), "PDFSettings");
    EXPECT_EQ(answer.Number(), 8);
    EXPECT_EQ(host_side::FileBytes(path), "kept bytes");
    EXPECT_EQ(procs_.isDirty(settings.Get()), 1);
    EXPECT_EQ(TakeReports(), std::vector<std::string>());
}

TEST_F(UnwritableSettings, AMergeThatWouldHoldThemIsRefused) {
    Ref settings = SettingsFromSample();
    ASSERT_TRUE(settings);
    const KOVContainer before = procs_.getSettings(settings.Get());
    CPOSDict changes = CPOSDict::New();
    CPOSDict nested = CPOSDict::New();
    const char16_t unicode[] = {0xFEFF, u'A', 0};
    nested.Put("Title", CPOSUnicodeString::New(unicode));
    changes.Put("NotASetting", nested);
    {
        const CPOSArray findings(procs_.setSettings(settings.Get(), changes.Handle()));
        ASSERT_EQ(findings.Count(), 1u);
        const CPOSDict finding(findings.GetAt(0), false);
        EXPECT_STREQ(CPOSString(finding.Get("Key", false), false).Get(), "NotASetting.Title");
    }
    EXPECT_EQ(procs_.getSettings(settings.Get()), before);
    const Ref text(procs_.getJobOptionsData(settings.Get()));
    EXPECT_TRUE(text);
    EXPECT_EQ(TakeReports(), std::vector<std::string>());
}

}  // namespace
}  // namespace interface_test
