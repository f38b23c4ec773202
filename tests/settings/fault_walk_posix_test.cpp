// Every failing host call, and every failing file operation, walked one
// after the other through construction, validation, SetSettings and Write:
// each gives its failure (or, where a type check absorbs it, a finding),
// changes nothing it should not, and leaves nothing alive. The first call
// count that no longer fails gives the result of a run without faults.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/kov_broker.h"
#include "host/kovhost.h"
#include "platform/platform_faults_posix.h"
#include "settings/pdfsettings_object.h"
#include "settings/standard_texts.h"
#include "settings/validator_error_proc.h"
#include "settings_files.h"

namespace settings_test {
namespace {

using kovhost::Fault;
using PDFSettingsImpl::kStandardSchemaText;
using PDFSettingsImpl::PDFSettingsFile;
using PDFSettingsImpl::PDFSettingsObject;
using PDFSettingsImpl::PDFSettingsStream;

struct HostFault {
    Fault kind;
    const char* name;
};
const HostFault kHostFaults[] = {
    {Fault::Alloc, "Alloc"},           {Fault::NewStringAtom, "NewStringAtom"},
    {Fault::NewBuffer, "NewBuffer"},   {Fault::NewContainer, "NewContainer"},
    {Fault::NewValue, "NewValue"},     {Fault::NewStream, "NewStream"},
    {Fault::StreamRead, "StreamRead"}, {Fault::StreamWrite, "StreamWrite"},
    {Fault::StreamSeek, "StreamSeek"}, {Fault::StreamMark, "StreamMark"}};
struct FileFault {
    platform_faults::Kind kind;
    const char* name;
};
const FileFault kFileFaults[] = {{platform_faults::Kind::Open, "file Open"},
                                 {platform_faults::Kind::Read, "file Read"},
                                 {platform_faults::Kind::Write, "file Write"},
                                 {platform_faults::Kind::Rename, "file Rename"},
                                 {platform_faults::Kind::Attributes, "file Attributes"}};

// One kind of failing call: how to arm it, and whether it fired.
struct FaultKind {
    std::string name;
    std::function<void(int)> arm;
    std::function<bool()> fired;
};

std::vector<FaultKind> EveryFault() {
    std::vector<FaultKind> kinds;
    for (const HostFault& fault : kHostFaults) {
        const Fault kind = fault.kind;
        kinds.push_back({fault.name, [kind](int n) { kovhost::FailNth(kind, n); },
                         [kind] { return kovhost::FaultsFired(kind) > 0; }});
    }
    for (const FileFault& fault : kFileFaults) {
        const platform_faults::Kind kind = fault.kind;
        kinds.push_back({fault.name, [kind](int n) { platform_faults::FailNth(kind, n); },
                         [kind] { return platform_faults::Fired(kind) > 0; }});
    }
    return kinds;
}

class FaultWalk : public FileTest {
protected:
    void TearDown() override {
        platform_faults::Clear();
        FileTest::TearDown();
    }

    // The stretch of an attempt during which the nth call of one kind fails:
    // the operation under test, not the test's own setup and checks.
    class FaultWindow {
    public:
        FaultWindow(const FaultKind& kind, int n) : kind_(kind), n_(n) {}
        void Open() {
            kind_.arm(n_);
            open_ = true;
        }
        void Close() {
            if (!open_) return;
            fired_ = fired_ || kind_.fired();
            kovhost::ClearFaults();
            platform_faults::Clear();
            open_ = false;
        }
        bool Fired() const { return fired_; }

    private:
        const FaultKind& kind_;
        int n_;
        bool open_ = false;
        bool fired_ = false;
    };

    // Runs attempt with the nth call of each kind failing, n = 1, 2, ...,
    // until the fault no longer fires. attempt opens the window around the
    // operation and answers whether the operation failed; a fault that fired
    // must have made it fail unless absorbed is set, and the run without a
    // fault must succeed; the kinds in alwaysFail must make it fail even so.
    // Between attempts the component is stopped, so the books show what the
    // attempt left alive.
    // Answers how many attempts failed, by kind.
    template <typename Attempt>
    std::map<std::string, int> Walk(Attempt&& attempt, bool absorbed = false,
                                    const std::vector<std::string>& alwaysFail = {}) {
        std::map<std::string, int> failures;
        for (const FaultKind& kind : EveryFault()) {
            for (int n = 1;; ++n) {
                const std::string where = kind.name + " call " + std::to_string(n);
                FaultWindow window(kind, n);
                const bool failed = attempt(where, window);
                window.Close();
                EXPECT_EQ(PDFSettingsImpl::POSValidatorErrorProc::Current(), nullptr) << where;
                KOV_T_NMT::ShutDown();
                EXPECT_TRUE(kovhost::GetBooks().AllZero()) << where;
                if (!KOV_T_NMT::StartUp(&KOVHostBootstrap)) {
                    ADD_FAILURE() << "no start after " << where;
                    return failures;
                }
                failures[kind.name] += failed ? 1 : 0;
                if (!window.Fired()) {
                    EXPECT_FALSE(failed) << kind.name << ": the run without a fault failed";
                    break;
                }
                if (!absorbed || std::find(alwaysFail.begin(), alwaysFail.end(), kind.name) !=
                                     alwaysFail.end()) {
                    EXPECT_TRUE(failed) << where << " went unnoticed";
                }
                if (n > 100000) {
                    ADD_FAILURE() << kind.name << " never stops failing";
                    break;
                }
            }
        }
        return failures;
    }

    // Whether operation raised, run with the window open.
    static bool Raises(FaultWindow& window, const std::function<void()>& operation,
                       const std::string& where) {
        const Raised raised = RaisedBy([&] {
            window.Open();
            operation();
        });
        window.Close();
        if (raised.any) {
            EXPECT_NE(raised.text, "") << where;
        }
        return raised.any;
    }

    const std::string proof_ = FileBytes(TestData("PrepressProof.joboptions"));
};

TEST_F(FaultWalk, ConstructionFromADictionary) {
    Walk([&](const std::string& where, FaultWindow& window) {
        const CPOSDict settings = CPOSDict::New();
        return Raises(
            window, [&] { PDFSettingsObject object(settings, kStandardSchemaText); }, where);
    });
}

TEST_F(FaultWalk, ConstructionFromAStream) {
    Walk([&](const std::string& where, FaultWindow& window) {
        KOV_T_NMT::CKOVStreamClient stream = StreamOf(proof_);
        return Raises(
            window, [&] { PDFSettingsStream object(stream, kStandardSchemaText); }, where);
    });
}

TEST_F(FaultWalk, ConstructionFromAFile) {
    const std::string path = PathIn("Proof.joboptions");
    Put(path, proof_);
    Walk([&](const std::string& where, FaultWindow& window) {
        const PDFSettingsImpl::SharedText text = Text(path);
        return Raises(
            window, [&] { PDFSettingsFile object(text, kStandardSchemaText); }, where);
    });
}

// A fault inside a type check makes its value invalid instead of failing:
// it can add findings, never hide one.
TEST_F(FaultWalk, Validation) {
    const Finding binding("Binding", "expected one of [ Left Right ], found the string 'Middle'");
    std::map<std::string, int> failures = Walk(
        [&](const std::string& where, FaultWindow& window) {
            CPOSDict settings = ValidatableDefaults();
            settings.Put("Binding", CPOSString::New("Middle"));
            PDFSettingsObject object(settings, kStandardSchemaText);
            CPOSArray found;
            if (Raises(
                    window, [&] { found = object.IsPDFSettingsValid(); }, where))
                return true;
            const std::vector<Finding> findings = FindingsOf(found);
            EXPECT_NE(std::find(findings.begin(), findings.end(), binding), findings.end())
                << where << "\n"
                << Lines(findings);
            return findings.size() != 1;
        },
        /*absorbed=*/true);
    for (const char* kind : {"Alloc", "NewStringAtom", "NewValue"}) {
        EXPECT_GT(failures[kind], 0) << "no failing " << kind << " call failed the validation";
    }
}

TEST_F(FaultWalk, SetSettingsKeepsEitherTheOldOrTheMergedSettings) {
    std::string before;
    std::string merged;
    {
        CPOSDict settings = ValidatableDefaults();
        before = Notation(settings);
        settings.Put("Binding", CPOSString::New("Right"));
        merged = Notation(settings);
    }
    Walk(
        [&](const std::string& where, FaultWindow& window) {
            PDFSettingsObject object(ValidatableDefaults(), kStandardSchemaText);
            CPOSDict changes = CPOSDict::New();
            changes.Put("Binding", CPOSString::New("Right"));
            CPOSArray found;
            const bool raised = Raises(
                window, [&] { found = object.SetSettings(changes); }, where);
            const uint32_t findings = raised ? 0 : found.Count();
            const std::string after = Notation(object.GetSettings());
            if (raised) {
                EXPECT_EQ(after, before) << where;
                return true;
            }
            EXPECT_EQ(after, findings == 0 ? merged : before) << where;
            return findings != 0;
        },
        /*absorbed=*/true);
}

// Once the new file is in place Write succeeds: a fault after that point
// is absorbed, every one before it fails the write. No file is opened,
// written or renamed after that point, so each such fault fails it: a file
// that cannot be made for any reason but a taken name ends the write.
TEST_F(FaultWalk, WritePutsTheWholeTextInPlaceOrLeavesTheOldFile) {
    const std::string path = PathIn("Proof.joboptions");
    std::string text;
    {
        PDFSettingsObject object(ReadText(proof_), kStandardSchemaText);
        KOV_T_NMT::CKOVStreamClient stream = object.GetJobOptionsData();
        text = BytesOf(stream);
    }
    ASSERT_NE(text, proof_);
    Walk(
        [&](const std::string& where, FaultWindow& window) {
            Put(path, proof_);
            PDFSettingsFile object(Text(path), kStandardSchemaText);
            const PDFSettingsImpl::TimeStamp before =
                PDFSettingsImpl::FileMgmtUtil::GetTimeStamp(Text(path));
            const PDFSettingsImpl::SharedText target = Text(path);
            window.Open();
            const KOV_T_NMT::CKOVError error = object.Write(target);
            window.Close();
            const bool failed = !error.IsEmpty();
            if (failed) {
                EXPECT_STRNE(error.what(), "") << where;
                EXPECT_TRUE(object.Stamp().SameAs(before)) << where;
            }
            // The file is the old one or the new one, whole, and it is alone.
            EXPECT_EQ(FileBytes(path), failed ? proof_ : text) << where;
            EXPECT_EQ(Names(), std::vector<std::string>{"Proof.joboptions"}) << where;
            // A success, even one whose last look at the file's time failed,
            // leaves the object following the file as it is.
            if (!failed) {
                EXPECT_FALSE(object.IsDirty()) << where;
            }
            return failed;
        },
        /*absorbed=*/true, {"file Open", "file Write", "file Rename"});
}

}  // namespace
}  // namespace settings_test
