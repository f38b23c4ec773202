// Every registered procedure's failure answer: the value of its table, and
// exactly one report with the text of what went wrong.
#include <functional>
#include <string>
#include <vector>

#include "interface_fixture.h"
#include "pos/pos_wrappers.h"

namespace interface_test {
namespace {

using host_side::Ref;

// What a failing call needs at hand.
struct Inputs {
    Ref settings;        // a working settings container
    Ref brokenSchema;    // a settings container whose schema does not parse
    Ref foreign;         // a container of another component
    Ref array;           // a host value that is no dictionary
    Ref dict;            // a host dictionary
    std::string folder;  // the test's own folder

    std::string Below(const char* name) const {
        return test_support::TempConfigEnv::Below(folder, name);
    }
};

// One call: answers whether it gave the procedure's failure value.
using FailingCall = std::function<bool(const host_side::Procedures&, const Inputs&)>;

struct FailureCase {
    const char* name;
    FailingCall call;
    // The one report expected; none: any single report (the host's own text).
    const char* report;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Write's failure answer: the error "Write Failed", number 7.
bool WriteFailed(KOVError answer) {
    const host_side::Error error(answer);
    return !error.IsNone() && error.Message() == "Write Failed" && error.Number() == 7 &&
           error.Component() == "PDFSettings";
}

const char kNoInstance[] = "no instance named PDFSettingsImpl";

const FailureCase kCases[] = {
    {"NewFromStreamOfNone",
     [](const auto& p, const auto&) {
         return host_side::AnsweredNone(p.newFromStream(nullptr, ""));
     },
     "invalid container"},
    {"NewFromStreamOfInvalidText",
     [](const auto& p, const auto&) {
         const Ref stream = host_side::StreamOf("<< /Resolution 300 >> junk");
         return host_side::AnsweredNone(p.newFromStream(stream.Get(), ""));
     },
     "Joboptions_To_CPOSDict joboptions file is invalid"},
    {"NewFromFileOfAMissingFile",
     [](const auto& p, const Inputs& in) {
         return host_side::AnsweredNone(
             p.newFromFile(host_side::PathBuffer(in.Below("missing.joboptions")).Get(), ""));
     },
     "Error"},
    {"NewFromFileOfNone",
     [](const auto& p, const auto&) { return host_side::AnsweredNone(p.newFromFile(nullptr, "")); },
     "Error"},
    {"NewFromDictOfNone",
     [](const auto& p, const auto&) { return host_side::AnsweredNone(p.newFromDict(nullptr, "")); },
     "invalid container"},
    {"NewFromDictOfAnArray",
     [](const auto& p, const Inputs& in) {
         return host_side::AnsweredNone(p.newFromDict(in.array.Get(), ""));
     },
     "downcast from CPOSObject to CPOSDict failed"},
    {"GetJobOptionsDataOfAForeignContainer",
     [](const auto& p, const Inputs& in) {
         return host_side::AnsweredNone(p.getJobOptionsData(in.foreign.Get()));
     },
     kNoInstance},
    {"GetSettingsOfNone",
     [](const auto& p, const auto&) { return host_side::AnsweredNone(p.getSettings(nullptr)); },
     "invalid container"},
    {"GetSettingsOfAForeignContainer",
     [](const auto& p, const Inputs& in) {
         return host_side::AnsweredNone(p.getSettings(in.foreign.Get()));
     },
     kNoInstance},
    {"SetSettingsWithNoneAsChanges",
     [](const auto& p, const Inputs& in) {
         return host_side::AnsweredNone(p.setSettings(in.settings.Get(), nullptr));
     },
     "invalid container"},
    {"SetSettingsOfAForeignContainer",
     [](const auto& p, const Inputs& in) {
         return host_side::AnsweredNone(p.setSettings(in.foreign.Get(), in.dict.Get()));
     },
     kNoInstance},
    {"SetSettingsUnderABrokenSchema",
     [](const auto& p, const Inputs& in) {
         return host_side::AnsweredNone(p.setSettings(in.brokenSchema.Get(), in.dict.Get()));
     },
     nullptr},
    {"IsPDFSettingsValidUnderABrokenSchema",
     [](const auto& p, const Inputs& in) {
         return host_side::AnsweredNone(p.isValid(in.brokenSchema.Get()));
     },
     nullptr},
    {"IsPDFSettingsValidOfAForeignContainer",
     [](const auto& p, const Inputs& in) {
         return host_side::AnsweredNone(p.isValid(in.foreign.Get()));
     },
     kNoInstance},
    {"IsDirtyOfAForeignContainer",
     [](const auto& p, const Inputs& in) { return p.isDirty(in.foreign.Get()) == 1; }, kNoInstance},
    {"IsDirtyOfNone", [](const auto& p, const auto&) { return p.isDirty(nullptr) == 1; },
     "invalid container"},
    {"WriteOfAForeignContainer",
     [](const auto& p, const Inputs& in) {
         return WriteFailed(
             p.write(in.foreign.Get(), host_side::PathBuffer(in.Below("out.joboptions")).Get()));
     },
     kNoInstance},
    {"WriteOfNone",
     [](const auto& p, const Inputs& in) {
         return WriteFailed(
             p.write(nullptr, host_side::PathBuffer(in.Below("out.joboptions")).Get()));
     },
     "invalid container"},
};

class FailureAnswers : public InterfaceTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    Inputs MakeInputs() const {
        Inputs in;
        in.settings = SettingsFromSample();
        {
            const CPOSDict dict(procs_.getSettings(in.settings.Get()));
            in.brokenSchema = Ref(procs_.newFromDict(dict.Handle(), "<< PDFSettings"));
        }
        in.foreign = host_side::ForeignContainer();
        {
            CPOSArray array = CPOSArray::New();
            in.array = Ref(array.Handle());
        }
        {
            CPOSDict dict = CPOSDict::New();
            dict.Put("ColorImageResolution", CPOSNumber::New(300));
            in.dict = Ref(dict.Handle());
        }
        in.folder = env_.Root();
        return in;
    }
};

TEST_P(FailureAnswers, GiveTheFailureValueAndOneReport) {
    const FailureCase& c = GetParam();
    const Inputs in = MakeInputs();
    ASSERT_TRUE(in.settings && in.brokenSchema && in.foreign && in.array && in.dict);
    ASSERT_EQ(TakeReports(), std::vector<std::string>());

    EXPECT_TRUE(c.call(procs_, in));
    const std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u) << ::testing::PrintToString(reports);
    if (c.report != nullptr) {
        EXPECT_EQ(reports[0], c.report);
    } else {
        EXPECT_NE(reports[0], "");
        EXPECT_NE(reports[0], "unknown KOV error");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProcedure, FailureAnswers, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Write answers an error object in every case but success; the object's own
// failure to write comes without a report.
TEST_F(InterfaceTest, WriteToAMissingFolderAnswersTheObjectsErrorWithoutAReport) {
    const Ref settings = SettingsFromSample();
    ASSERT_TRUE(settings);
    const host_side::Error answer(procs_.write(
        settings.Get(),
        host_side::PathBuffer(env_.Below(env_.Root(), "no/such/folder/x.joboptions")).Get()));
    EXPECT_FALSE(answer.IsNone());
    EXPECT_EQ(answer.Component(), "PDFSettings");
    EXPECT_EQ(answer.Number(), 2);
    EXPECT_EQ(TakeReports(), std::vector<std::string>());
    EXPECT_EQ(procs_.isDirty(settings.Get()), 1) << "still tied to no file";
}

}  // namespace
}  // namespace interface_test
