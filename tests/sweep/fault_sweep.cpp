#include "fault_sweep.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>

#include "folder_snapshot.h"
#include "watchdog.h"

namespace sweep {

namespace {

// No path makes this many calls of one kind: a walk that gets here has a
// fault that fires on every attempt.
constexpr int64_t kMostCalls = 100000;

FaultKind HostKind(kovhost::Fault kind, const std::string& name,
                   kovhost::StreamFaultAnswer answer) {
    return {name,
            [kind, answer](int64_t n) {
                kovhost::SetStreamFaultAnswer(answer);
                kovhost::FailNth(kind, n);
            },
            [kind] { return kovhost::FaultsFired(kind) > 0; }, [] { kovhost::ClearFaults(); }};
}

bool IsStreamKind(kovhost::Fault kind) {
    return kind == kovhost::Fault::StreamRead || kind == kovhost::Fault::StreamWrite ||
           kind == kovhost::Fault::StreamSeek || kind == kovhost::Fault::StreamMark;
}

// The sweep's size over every test of this run: procedure → kind → runs.
class SweepSize : public ::testing::Environment {
public:
    static SweepSize& Instance() {
        static SweepSize* size = [] {
            auto* made = new SweepSize;
            ::testing::AddGlobalTestEnvironment(made);  // gtest owns it
            return made;
        }();
        return *size;
    }
    void Add(const std::string& procedure, const std::string& kind, int64_t runs) {
        runs_[procedure][kind] += runs;
    }
    void TearDown() override {
        if (runs_.empty()) return;
        std::set<std::string> kinds;
        int64_t total = 0;
        int64_t most = 0;
        for (const auto& [procedure, byKind] : runs_) {
            for (const auto& [kind, runs] : byKind) {
                kinds.insert(kind);
                total += runs;
                most = std::max(most, runs);
            }
        }
        std::printf("fault sweep: %zu procedures x %zu kinds, %lld runs in all (N up to %lld)\n",
                    runs_.size(), kinds.size(), static_cast<long long>(total),
                    static_cast<long long>(most));
    }

private:
    std::map<std::string, std::map<std::string, int64_t>> runs_;
};

// Make the environment known before the tests run, so that its TearDown
// comes after them.
const bool kSizeRegistered = (SweepSize::Instance(), true);

}  // namespace

std::vector<FaultKind> HostFaultKinds() {
    // Every kind the host has, named; a new kind that is not named here
    // stops the build.
    static const char* const kNames[] = {
        "Alloc",      "NewStringAtom", "NewBuffer",  "NewContainer", "NewValue",    "NewStream",
        "StreamRead", "StreamWrite",   "StreamSeek", "StreamMark",   "RegisterProc"};
    static_assert(std::size(kNames) == static_cast<size_t>(kovhost::Fault::Count_),
                  "every host fault kind is swept");
    std::vector<FaultKind> kinds;
    for (size_t i = 0; i < std::size(kNames); ++i) {
        const auto kind = static_cast<kovhost::Fault>(i);
        kinds.push_back(HostKind(kind, kNames[i], kovhost::StreamFaultAnswer::IoFailure));
        if (IsStreamKind(kind)) {
            kinds.push_back(HostKind(kind, std::string(kNames[i]) + " (out of memory)",
                                     kovhost::StreamFaultAnswer::OutOfMemory));
        }
    }
    return kinds;
}

void FaultSweep::SetUp() {
    InterfaceTest::SetUp();
    static_cast<void>(kSizeRegistered);
    const std::string sample = SampleText("SmallestFileSize");
    oldOut_ = SampleText("PressQuality");
    ASSERT_FALSE(sample.empty());
    ASSERT_FALSE(oldOut_.empty());
    files_.samplePath = PlaceFile("Sample.joboptions", sample);
    files_.outPath = PlaceFile("Out.joboptions", oldOut_);
    // What a listing finds: a shared file, two of the user's, and the
    // administrator's names and show/hide rows.
    std::filesystem::create_directories(env_.SharedSettingsFolder());
    std::filesystem::create_directories(env_.UserSettingsFolder());
    const std::string separator = test_support::TempConfigEnv::Separator();
    host_side::WriteFileBytes(env_.SharedSettingsFolder() + separator + "Standard.joboptions",
                              SampleText("Standard"));
    host_side::WriteFileBytes(env_.UserSettingsFolder() + separator + "My Settings.joboptions",
                              sample);
    host_side::WriteFileBytes(env_.UserSettingsFolder() + separator + "Press Quality.joboptions",
                              oldOut_);
    env_.CopyCommonRegistration("list_catalogue.reg");
    // The user's key names the user's folder: the one the default would be,
    // so that a registration file that cannot be read changes no answer.
    std::string folder;
    for (const char c : env_.UserSettingsFolder()) {
        folder += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    env_.WriteUserRegistration("settings.reg",
                               "Windows Registry Editor Version 5.00\n"
                               "[HKEY_CURRENT_USER\\Software\\Orlix\\PDF Settings]\n"
                               "@=\"" +
                                   folder + "\"\n");
    // The text "Write" puts in place: the sample's settings as written.
    Stage s = MakeStage(procs_, StandardSchema(), files_);
    ASSERT_EQ(s.Incomplete(), "");
    const host_side::Ref text(procs_.getJobOptionsData(s.settings.Get()));
    ASSERT_TRUE(text);
    newOut_ = host_side::ReadAll(text.Get());
    ASSERT_NE(newOut_, oldOut_);
}

int64_t FaultSweep::Sweep(const std::vector<FaultKind>& kinds) {
    const SweptProcedure& procedure = GetParam();
    const std::vector<std::string> folders = {
        env_.Root(), env_.UserSettingsFolder(), env_.SharedSettingsFolder(),
        env_.UserRegistryFolder(), env_.CommonRegistryFolder()};
    const std::vector<std::string> outBytes = procedure.writes
                                                  ? std::vector<std::string>{oldOut_, newOut_}
                                                  : std::vector<std::string>{oldOut_};
    Watchdog watchdog(std::chrono::seconds(60));

    // One run, n = 0 without a fault; answers whether the fault fired.
    std::string reference;
    auto run = [&](const FaultKind* kind, int64_t n) {
        const std::string where =
            std::string(procedure.name) + ": " +
            (kind != nullptr ? kind->name + " call " + std::to_string(n) : "no fault");
        host_side::WriteFileBytes(files_.outPath, oldOut_);
        bool fired = false;
        {
            Stage s = MakeStage(procs_, StandardSchema(), files_);
            EXPECT_EQ(s.Incomplete(), "") << where;
            const FolderSnapshot before = SnapshotOf(folders);
            watchdog.Start(where);
            if (kind != nullptr) kind->arm(n);
            const Outcome o = procedure.call(s);
            if (kind != nullptr) {
                fired = kind->fired();
                kind->clear();
            }
            watchdog.Stop();
            const std::vector<std::string> reports = TakeReports();
            const std::string answer = o.failed ? std::string() : o.describe();
            if (kind == nullptr) {
                EXPECT_FALSE(o.failed) << where << ": " << ::testing::PrintToString(reports);
                EXPECT_EQ(reports, std::vector<std::string>()) << where;
                reference = answer;
            } else if (!fired) {
                EXPECT_FALSE(o.failed) << where << ": the run that meets no fault failed";
                EXPECT_EQ(answer, reference) << where;
                EXPECT_EQ(reports, std::vector<std::string>()) << where;
            } else if (o.failed) {
                EXPECT_EQ(static_cast<int>(reports.size()), o.reportsExpected)
                    << where << ": " << ::testing::PrintToString(reports);
                for (const std::string& report : reports) {
                    EXPECT_NE(report, "") << where;
                    EXPECT_NE(report, "unknown KOV error") << where;
                }
                if (procedure.writes) {
                    EXPECT_NE(o.error, "") << where;
                }
            } else {
                EXPECT_FALSE(procedure.writes && kind->failsWrite) << where << " went unnoticed";
                EXPECT_EQ(reports, std::vector<std::string>()) << where;
                EXPECT_TRUE(answer == reference ||
                            procedure.forgiven(answer, reference, kind->fileSystem))
                    << where << " answered " << answer.substr(0, 300);
            }
            EXPECT_EQ(Differences(before, SnapshotOf(folders), files_.outPath, outBytes),
                      std::vector<std::string>())
                << where;
        }
        // The host has let go of everything: nothing of it may stay alive.
        Restart(where);
        return fired;
    };

    run(nullptr, 0);
    if (HasFailure()) return 0;
    std::string counts;
    int64_t total = 0;
    int64_t failingCalls = 0;
    for (const FaultKind& kind : kinds) {
        int64_t n = 1;
        while (run(&kind, n) && !HasFatalFailure()) {
            if (n == kMostCalls) {
                ADD_FAILURE() << procedure.name << ": " << kind.name << " fires on every call";
                break;
            }
            ++n;
        }
        SweepSize::Instance().Add(procedure.name, kind.name, n);
        total += n;
        failingCalls += n - 1;
        counts += " " + kind.name + " " + std::to_string(n) + ",";
    }
    counts.pop_back();
    std::printf("fault sweep %s: %zu kinds, %lld runs (%lld with a failing call):%s\n",
                procedure.name, kinds.size(), static_cast<long long>(total),
                static_cast<long long>(failingCalls), counts.c_str());
    return failingCalls;
}

}  // namespace sweep
