// Host calls that fail, walked one after the other over the main path of
// every registered procedure: each attempt gives the procedure's failure
// answer with exactly one report, or (where the procedure forgives a
// failure) a complete answer without one; nothing is left alive after any
// attempt; and the first attempt whose fault is never reached answers
// exactly what a run without faults answers.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/host_faults.h"
#include "interface_fixture.h"
#include "pos/pos_wrappers.h"

namespace interface_test {
namespace {

using host_side::Ref;

// What one call answered. The answer is described only once the fault is
// disarmed, so that describing it cannot meet the fault itself.
struct Outcome {
    bool failed = false;  // the procedure's failure answer
    int reportsExpected = 0;
    std::function<std::string()> describe = [] { return std::string(); };
};

// What a procedure's main path needs, made before the fault is armed.
struct Stage {
    host_side::Procedures procs;
    std::string folder;
    std::string samplePath;
    std::string sampleText;
    std::string outFile;
    const char* schema = nullptr;
    Ref settings;  // from the sample file
    Ref dict;      // the sample's settings
    Ref stream;    // the sample's text
    Ref changes;   // one valid change
    host_side::Buffer path;
    host_side::Buffer outPath;
};

std::string TextOf(const host_side::Procedures& p, KOVContainer settings) {
    const Ref text(p.getJobOptionsData(settings));
    return text ? host_side::ReadAll(text.Get()) : std::string("(no text)");
}

Outcome Failure() {
    Outcome o;
    o.failed = true;
    o.reportsExpected = 1;
    return o;
}

// A container answer, held by the host until it is described.
template <typename Describe>
Outcome Held(KOVContainer answer, Describe describe) {
    auto held = std::make_shared<Ref>(answer);
    if (!*held) return Failure();
    Outcome o;
    o.describe = [held, describe] { return describe(held->Get()); };
    return o;
}

Outcome Made(const Stage& s, KOVContainer answer) {
    const host_side::Procedures procs = s.procs;
    return Held(answer, [procs](KOVContainer settings) { return TextOf(procs, settings); });
}

std::string FindingsOf(KOVContainer answer) {
    return "findings " + std::to_string(CPOSArray(answer).Count());
}

struct WalkedProcedure {
    const char* name;
    std::function<Outcome(Stage&)> call;
    // A complete answer that differs from the reference but that the
    // procedure may give when a failure was forgiven on the way.
    std::function<bool(const std::string& value)> forgiven;
};

bool NotForgiven(const std::string&) {
    return false;
}

const WalkedProcedure kProcedures[] = {
    {"GetDefaultPDFSettingsDirectory",
     [](Stage& s) {
         auto folder = std::make_shared<host_side::Buffer>(s.procs.getDefaultDirectory());
         if (!*folder) return Failure();
         Outcome o;
         o.describe = [folder] { return folder->Bytes(); };
         return o;
     },
     NotForgiven},
    {"GetListofPDFSettings",
     [](Stage& s) {
         return Held(s.procs.getList(nullptr), [](KOVContainer list) {
             return "entries " + std::to_string(CPOSArray(list).Count());
         });
     },
     // A file whose entry cannot be built is left out.
     [](const std::string& value) { return value == "entries 1" || value == "entries 0"; }},
    {"NewFromStream",
     [](Stage& s) { return Made(s, s.procs.newFromStream(s.stream.Get(), s.schema)); },
     NotForgiven},
    {"NewFromFile", [](Stage& s) { return Made(s, s.procs.newFromFile(s.path.Get(), s.schema)); },
     NotForgiven},
    {"NewFromDict", [](Stage& s) { return Made(s, s.procs.newFromDict(s.dict.Get(), s.schema)); },
     NotForgiven},
    {"GetJobOptionsData",
     [](Stage& s) {
         return Held(s.procs.getJobOptionsData(s.settings.Get()),
                     [](KOVContainer text) { return host_side::ReadAll(text); });
     },
     // The writer answers an empty text when writing the settings failed.
     [](const std::string& value) { return value.empty(); }},
    {"GetSettings",
     [](Stage& s) {
         const KOVContainer expected = s.dict.Get();
         return Held(s.procs.getSettings(s.settings.Get()), [expected](KOVContainer dict) {
             return std::string(dict == expected ? "the object's dictionary"
                                                 : "another dictionary");
         });
     },
     NotForgiven},
    {"SetSettings",
     [](Stage& s) {
         const host_side::Procedures procs = s.procs;
         const KOVContainer settings = s.settings.Get();
         return Held(s.procs.setSettings(settings, s.changes.Get()),
                     [procs, settings](KOVContainer findings) {
                         return FindingsOf(findings) + ", " + TextOf(procs, settings);
                     });
     },
     NotForgiven},
    {"IsPDFSettingsValid",
     [](Stage& s) { return Held(s.procs.isValid(s.settings.Get()), FindingsOf); }, NotForgiven},
    {"IsDirty",
     [](Stage& s) {
         // The failure answer is true: a clean file answers false.
         if (s.procs.isDirty(s.settings.Get()) != 0) return Failure();
         return Outcome();
     },
     NotForgiven},
    {"Write",
     [](Stage& s) {
         auto answer =
             std::make_shared<host_side::Error>(s.procs.write(s.settings.Get(), s.outPath.Get()));
         Outcome o;
         if (!answer->IsNone()) {
             o.failed = true;
             // "Write Failed" comes after a report; the object's own error
             // tells the host by itself.
             o.reportsExpected = answer->Message() == "Write Failed" ? 1 : 0;
             return o;
         }
         const std::string file = s.outFile;
         o.describe = [file] { return host_side::FileBytes(file); };
         return o;
     },
     NotForgiven},
};

void PrintTo(const WalkedProcedure& p, std::ostream* os) {
    *os << p.name;
}

class FaultWalk : public InterfaceTest, public ::testing::WithParamInterface<WalkedProcedure> {
protected:
    Stage MakeStage() {
        Stage s;
        s.procs = procs_;
        s.folder = env_.Root();
        s.sampleText = SampleText("SmallestFileSize");
        s.samplePath = test_support::TempConfigEnv::Below(s.folder, "Sample.joboptions");
        s.schema = StandardSchema();
        // No file left by an earlier attempt can pass for a written one.
        s.outFile = test_support::TempConfigEnv::Below(s.folder, "Out.joboptions");
        std::filesystem::remove(s.outFile);
        s.path = host_side::PathBuffer(s.samplePath);
        s.outPath = host_side::PathBuffer(s.outFile);
        s.stream = host_side::StreamOf(s.sampleText);
        s.settings = Ref(procs_.newFromFile(s.path.Get(), s.schema));
        s.dict = Ref(procs_.getSettings(s.settings.Get()));
        CPOSDict changes = CPOSDict::New();
        changes.Put("ColorImageResolution", CPOSNumber::New(300));
        s.changes = Ref(changes.Handle());
        return s;
    }

    void SetUp() override {
        InterfaceTest::SetUp();
        PlaceFile("Sample.joboptions", SampleText("SmallestFileSize"));
        std::filesystem::create_directories(env_.SharedSettingsFolder());
        std::filesystem::create_directories(env_.UserSettingsFolder());
        host_side::WriteFileBytes(env_.Below(env_.SharedSettingsFolder(), "Shared.joboptions"),
                                  "x");
        host_side::WriteFileBytes(env_.Below(env_.UserSettingsFolder(), "Own.joboptions"), "x");
    }
};

TEST_P(FaultWalk, EveryFailingHostCallGivesTheFailureAnswerOrAForgivenOneAndLeaksNothing) {
    const WalkedProcedure& procedure = GetParam();
    std::string reference;
    {
        Stage s = MakeStage();
        ASSERT_TRUE(s.settings && s.dict && s.stream && s.changes);
        const Outcome o = procedure.call(s);
        ASSERT_FALSE(o.failed) << ::testing::PrintToString(TakeReports());
        reference = o.describe();
    }
    ASSERT_EQ(TakeReports(), std::vector<std::string>());
    Restart("reference run");

    int faultsMet = 0;
    for (const test_support::NamedFault& fault : test_support::kHostCallFaults) {
        for (int n = 1;; ++n) {
            const std::string where = std::string(fault.name) + " call " + std::to_string(n);
            bool fired = false;
            {
                Stage s = MakeStage();
                ASSERT_TRUE(s.settings && s.dict) << where;
                kovhost::FailNth(fault.kind, n);
                const Outcome o = procedure.call(s);
                fired = kovhost::FaultsFired(fault.kind) > 0;
                kovhost::ClearFaults();
                const std::vector<std::string> reports = TakeReports();
                const std::string value = o.failed ? std::string() : o.describe();
                if (!fired) {
                    EXPECT_FALSE(o.failed) << where;
                    EXPECT_EQ(value, reference) << where;
                    EXPECT_EQ(reports, std::vector<std::string>()) << where;
                } else if (o.failed) {
                    EXPECT_EQ(static_cast<int>(reports.size()), o.reportsExpected)
                        << where << ": " << ::testing::PrintToString(reports);
                    for (const std::string& report : reports) {
                        EXPECT_NE(report, "unknown KOV error") << where;
                        EXPECT_NE(report, "") << where;
                    }
                } else {
                    EXPECT_EQ(reports, std::vector<std::string>()) << where;
                    EXPECT_TRUE(value == reference || procedure.forgiven(value))
                        << where << " answered " << value.substr(0, 200);
                }
            }
            Restart(where);
            if (!fired) break;
            ++faultsMet;
        }
    }
    EXPECT_GT(faultsMet, 0) << "the walk met no failing call";
}

INSTANTIATE_TEST_SUITE_P(EveryProcedure, FaultWalk, ::testing::ValuesIn(kProcedures),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace interface_test
