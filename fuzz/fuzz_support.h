// What the entry-point fuzzers share: the component started on the reference
// host for one input and stopped again with the books at zero, and the rule
// that every registered procedure either answers with no report or gives
// its failure answer with exactly one.
#ifndef PDFSETTINGS_FUZZ_FUZZ_SUPPORT_H
#define PDFSETTINGS_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

#include "frame/lifecycle.h"
#include "host/kovhost.h"
#include "interface/host_side.h"

namespace fuzz_support {

[[noreturn]] inline void Fail(const char* fuzzer, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", fuzzer, what.c_str());
    std::abort();
}

// A new folder of the fuzzer's own in $TMPDIR (or /tmp). A run that ends on
// a finding or on its time limit leaves it behind, since libFuzzer then runs
// no destructors; scripts/fuzz.sh points TMPDIR into its scratch folder.
inline std::string TemporaryFolder(const char* fuzzer) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/" + fuzzer + "-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) Fail(fuzzer, "no temporary folder in " + pattern);
    return pattern;
}

// HOME and the XDG configuration folders in a temporary folder of the
// fuzzer's own, so that the catalogue finds nothing of the machine's; the
// folder goes again when the process ends normally.
class OwnConfiguration {
public:
    explicit OwnConfiguration(const char* fuzzer) : root_(TemporaryFolder(fuzzer)) {
        setenv("HOME", (root_ + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", UserConfig().c_str(), 1);
        setenv("XDG_CONFIG_DIRS", CommonConfig().c_str(), 1);
    }
    ~OwnConfiguration() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    OwnConfiguration(const OwnConfiguration&) = delete;
    OwnConfiguration& operator=(const OwnConfiguration&) = delete;

    const std::string& Root() const { return root_; }
    std::string UserConfig() const { return root_ + "/config"; }
    std::string CommonConfig() const { return root_ + "/xdg"; }
    // The default settings folders below them.
    std::string UserSettings() const { return UserConfig() + "/Orlix/Orlix PDF/Settings"; }
    std::string SharedSettings() const { return CommonConfig() + "/Orlix/Orlix PDF/Settings"; }

private:
    std::string root_;
};

// A copy of the reports so far, which TakeReports forgets.
inline std::vector<std::string> ReportsSoFar() {
    return kovhost::ReportedErrors();
}

// The reports since the last call; forgotten afterwards.
inline size_t TakeReports(const char* fuzzer) {
    const size_t count = kovhost::ReportedErrors().size();
    for (const std::string& report : kovhost::ReportedErrors()) {
        if (report.empty()) Fail(fuzzer, "an empty report");
    }
    kovhost::ClearReportedErrors();
    return count;
}

// A procedure answered (answered) or gave its failure answer: exactly one
// report for a failure, none for an answer.
inline void ExpectReports(const char* fuzzer, const char* procedure, bool answered) {
    const size_t reports = TakeReports(fuzzer);
    if (reports != (answered ? 0u : 1u)) {
        Fail(fuzzer, std::string(procedure) + (answered ? " answered" : " failed") + " with " +
                         std::to_string(reports) + " reports");
    }
}

// The component started for one input; stopped, and the books checked, at
// the end of it.
class Started {
public:
    explicit Started(const char* fuzzer) : fuzzer_(fuzzer) {
        kovhost::ClearReportedErrors();
        if (PDFSettingsInitialize(&KOVHostBootstrap) != 1)
            Fail(fuzzer, "the component does not start");
        procs_ = host_side::Procedures::Find();
        if (procs_.FoundCount() != 11) Fail(fuzzer, "procedures missing");
    }
    ~Started() {
        PDFSettingsTerminate();
        const kovhost::Books books = kovhost::GetBooks();
        if (!books.AllZero()) {
            Fail(fuzzer_, "left alive: containers " + std::to_string(books.containers) +
                              ", atoms " + std::to_string(books.atoms) + ", errors " +
                              std::to_string(books.errors) + ", shared buffers " +
                              std::to_string(books.sharedBuffers) + ", memory blocks " +
                              std::to_string(books.memoryBlocks));
        }
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    const host_side::Procedures& Procs() const { return procs_; }

private:
    const char* fuzzer_;
    host_side::Procedures procs_;
};

}  // namespace fuzz_support

#endif
