// The settings list: listings of 1 000 and 10 000 settings files spread over
// the shared and the user's folder, beside a bare walk of the same folders
// that makes the same directory reads and file-attribute calls and nothing
// else. Reported as ratios of runs in this process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    benchmark::Shutdown();
    KOV_T_NMT::ShutDown();
    std::error_code ignored;
    fs::remove_all(base, ignored);
    return 0;
}
