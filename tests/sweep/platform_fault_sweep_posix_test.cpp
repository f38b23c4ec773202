// The fault sweep through every failing call of the POSIX layer's fault
// hook: file opens, reads, writes and renames, directory searches, and the
// reads of the registration files that stand for the registry.
#include "fault_sweep.h"
#include "platform/platform_faults_posix.h"

namespace sweep {
namespace {

using platform_faults::Kind;

std::vector<FaultKind> PlatformFaultKinds() {
    static const char* const kNames[] = {"file Open",      "file Read",        "file Write",
                                         "file Rename",    "directory Search", "registration file",
                                         "file Attributes"};
    static_assert(std::size(kNames) == static_cast<size_t>(Kind::Count_),
                  "every kind of the hook is swept");
    std::vector<FaultKind> kinds;
    for (size_t i = 0; i < std::size(kNames); ++i) {
        const auto kind = static_cast<Kind>(i);
        const bool failsWrite = kind == Kind::Open || kind == Kind::Write || kind == Kind::Rename;
        kinds.push_back({kNames[i], [kind](int64_t n) { platform_faults::FailNth(kind, n); },
                         [kind] { return platform_faults::Fired(kind) > 0; },
                         [] { platform_faults::Clear(); }, /*fileSystem=*/true, failsWrite});
    }
    return kinds;
}

class PlatformFaultSweep : public FaultSweep {
protected:
    void TearDown() override {
        platform_faults::Clear();
        FaultSweep::TearDown();
    }
};

// The procedures that reach the file system or the registry; the others
// must succeed with every one of these faults still armed.
bool ReachesFiles(const std::string& procedure) {
    for (const char* name : {"GetDefaultPDFSettingsDirectory", "GetListofPDFSettings",
                             "NewFromFile", "IsDirty", "Write"}) {
        if (procedure == name) return true;
    }
    return false;
}

TEST_P(PlatformFaultSweep, EveryFailingFileAndRegistryCall) {
    const int64_t failingCalls = Sweep(PlatformFaultKinds());
    if (ReachesFiles(GetParam().name)) {
        EXPECT_GT(failingCalls, 0);
    } else {
        EXPECT_EQ(failingCalls, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProcedure, PlatformFaultSweep, ::testing::ValuesIn(SweptProcedures()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace sweep
