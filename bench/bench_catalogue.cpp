// The settings list: listings of 1 000 and 10 000 settings files spread over
// the shared and the user's folder, beside a bare walk of the same folders
// that makes the same directory reads and file-attribute calls and nothing
// else; and listings of 100 files under an administrator's registration file
// of 20 000 and of 200 000 show/hide values, beside a plain scan of the
// file's lines. Reported as ratios of runs in this process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "bench_support.h"
#include "catalogue/settings_list.h"
#include "frame/kov_broker.h"
#include "host/kovhost.h"
#include "platform/win_api.h"
#include "pos/pos_array.h"
#include "ratio_reporter.h"

namespace {

namespace fs = std::filesystem;

using bench_support::BareWalk;
using bench_support::Installation;

Installation gSmall;
Installation gLarge;

// An installation whose administrator hides or shows that many settings,
// one registry value each, in one application's show/hide key.
struct AdminRegistry {
    Installation installation;
    int values = 0;

    std::string File() const { return installation.root + "/config-dirs/Orlix/registry/admin.reg"; }
    void Make(const std::string& base, int count) {
        values = count;
        installation.Make(base + "/registry-" + std::to_string(count), 100);
        fs::create_directories(fs::path(File()).parent_path());
        std::ofstream out(File(), std::ios::binary);
        out << "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orlix\\PDF Admin Settings\\ShowHide\\Webbery]\n";
        for (int i = 0; i < count; ++i) {
            out << "\"Settings " << i << "\"=\"" << (i % 2) << "\"\n";
        }
    }
};

AdminRegistry gRegistrySmall;
AdminRegistry gRegistryLarge;

void Listing(benchmark::State& state, const Installation* installation) {
    installation->Use();
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        const CPOSArray list(PDFSettingsImpl::GetListofPDFSettings(nullptr));
        if (list.Count() != static_cast<uint32_t>(installation->files)) {
            state.SkipWithError("the listing misses files");
            break;
        }
    }
}

// The registry listing's baseline: the registration file read and its
// lines counted, the least any reading of it must do.
void ScanRegistration(benchmark::State& state, const AdminRegistry* registry) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        const std::string bytes = bench_support::FileBytes(registry->File());
        int64_t lines = 0;
        for (const char c : bytes) lines += c == '\n' ? 1 : 0;
        benchmark::DoNotOptimize(lines);
        if (lines < registry->values) {
            state.SkipWithError("the registration file is short");
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/bench-catalogue-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("bench_catalogue: mkdtemp");
        return 1;
    }
    const std::string base = pattern;
    gSmall.Make(base, 1000);
    gLarge.Make(base, 10000);
    gRegistrySmall.Make(base, 20000);
    gRegistryLarge.Make(base, 200000);
    if (!KOV_T_NMT::StartUp(&KOVHostBootstrap)) {
        std::fprintf(stderr, "bench_catalogue: the component does not start\n");
        return 1;
    }
    for (const Installation* installation : {&gSmall, &gLarge}) {
        const std::string files = std::to_string(installation->files);
        benchmark::RegisterBenchmark(("BareWalk/" + files).c_str(), BareWalk, installation)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
        benchmark::RegisterBenchmark(("Listing/" + files).c_str(), Listing, installation)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    for (const AdminRegistry* registry : {&gRegistrySmall, &gRegistryLarge}) {
        const std::string values = std::to_string(registry->values);
        benchmark::RegisterBenchmark(("ScanRegistration/" + values).c_str(), ScanRegistration,
                                     registry)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
        benchmark::RegisterBenchmark(("RegistryListing/" + values).c_str(), Listing,
                                     &registry->installation)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf(
        "\nRatios (goals: 10 000 files at most about 10 times 1 000; a listing at most "
        "about 3 times the bare walk)\n");
    std::printf("%-40s %8.2f\n", "listing, 10 000 files / 1 000 files",
                reporter.Ratio("Listing/10000", "Listing/1000"));
    std::printf("%-40s %8.2f\n", "bare walk, 10 000 files / 1 000 files",
                reporter.Ratio("BareWalk/10000", "BareWalk/1000"));
    std::printf("%-40s %8.2f\n", "listing / bare walk, 1 000 files",
                reporter.Ratio("Listing/1000", "BareWalk/1000"));
    std::printf("%-40s %8.2f\n", "listing / bare walk, 10 000 files",
                reporter.Ratio("Listing/10000", "BareWalk/10000"));
    std::printf(
        "\nRatios (goals: 200 000 show/hide values at most about 10 times 20 000; the scan "
        "of the file's lines is the floor, not a goal)\n");
    std::printf("%-52s %8.2f\n", "registry listing, 200 000 values / 20 000 values",
                reporter.Ratio("RegistryListing/200000", "RegistryListing/20000"));
    std::printf("%-52s %8.2f\n", "registry listing / line scan, 200 000 values",
                reporter.Ratio("RegistryListing/200000", "ScanRegistration/200000"));
    std::printf("%-52s %8.2f\n", "line scan, 200 000 values / 20 000 values",
                reporter.Ratio("ScanRegistration/200000", "ScanRegistration/20000"));
    benchmark::Shutdown();
    KOV_T_NMT::ShutDown();
    std::error_code ignored;
    fs::remove_all(base, ignored);
    return 0;
}
