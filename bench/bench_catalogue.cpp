// The settings list: listings of 1 000 and 10 000 settings files spread over
// the shared and the user's folder, beside a bare walk of the same folders
// that makes the same directory reads and file-attribute calls and nothing
// else. Reported as ratios of runs in this process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "catalogue/settings_list.h"
#include "frame/kov_broker.h"
#include "host/kovhost.h"
#include "platform/win_api.h"
#include "pos/pos_array.h"
#include "ratio_reporter.h"

namespace {

namespace fs = std::filesystem;

const char* const kSettingsBelow = "/Orlix/Orlix PDF/Settings";

// A configuration root with files settings files, half in each folder.
struct Installation {
    std::string root;
    int files = 0;

    std::string SharedFolder() const { return root + "/config-dirs" + kSettingsBelow; }
    std::string UserFolder() const { return root + "/config" + kSettingsBelow; }

    void Make(const std::string& base, int count) {
        root = base + "/" + std::to_string(count);
        files = count;
        for (const std::string& folder : {SharedFolder(), UserFolder()}) {
            fs::create_directories(folder);
        }
        for (int i = 0; i < count; ++i) {
            const std::string& folder = i % 2 == 0 ? SharedFolder() : UserFolder();
            std::ofstream(folder + "/Settings " + std::to_string(i) + ".joboptions") << "<< >>\n";
        }
    }
    // Points the configuration folders here.
    void Use() const {
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root + "/config-dirs").c_str(), 1);
    }
};

Installation gSmall;
Installation gLarge;

std::u16string Wide(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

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

// FindFirstFileW and FindNextFileW over both folders, counting the files.
void BareWalk(benchmark::State& state, const Installation* installation) {
    const std::u16string patterns[] = {Wide(installation->SharedFolder() + "/*.joboptions"),
                                       Wide(installation->UserFolder() + "/*.joboptions")};
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        int64_t files = 0;
        for (const std::u16string& pattern : patterns) {
            WIN32_FIND_DATAW found;
            HANDLE search = FindFirstFileW(pattern.c_str(), &found);
            if (search == INVALID_HANDLE_VALUE) continue;
            do {
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) ++files;
                benchmark::DoNotOptimize(found.ftLastWriteTime);
            } while (FindNextFileW(search, &found) != FALSE);
            FindClose(search);
        }
        if (files != installation->files) {
            state.SkipWithError("the walk misses files");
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
