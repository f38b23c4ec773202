// What going through the component's broker client costs, as ratios.
//
// Each pair calls the same host procedure twice over: once directly through
// a procedure pointer the benchmark fetched itself, once through the
// component's bound tables, method caches and wrappers. The summary gives
// wrapper time over direct time; about 1 means the client adds nothing that
// matters to a call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "frame/kov_broker.h"
#include "frame/stream_client.h"
#include "host/kovhost.h"
#include "kov/kov_container.h"
#include "kov/kov_stream.h"
#include "kov/kov_string.h"
#include "kov/pos.h"
#include "pos/pos_values.h"

namespace {

using KOV_T_NMT::CKOVStreamClient;

template <typename T>
T Host(const char* interfaceName, const char* method, const char* type) {
    return kovhost::Proc<T>(interfaceName, method, type);
}

void DirectNumberGet(benchmark::State& state) {
    const auto get = Host<POSNumberGetProc>(POS_NUMBER_INTERFACE, "Get", POS_NUMBER_GET_PROC);
    const CPOSNumber number = CPOSNumber::New(2.5);
    const KOVContainer handle = number.Handle();
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(get(handle));
    }
}

void WrapperNumberGet(benchmark::State& state) {
    const CPOSNumber number = CPOSNumber::New(2.5);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(number.Get());
    }
}

void DirectAddRefRelease(benchmark::State& state) {
    const auto addRef = Host<KOVAddRefContainerV2Proc>(KOV_CONTAINER_INTERFACE, "AddRef",
                                                       KOV_ADD_REF_CONTAINER_PROC);
    const auto release = Host<KOVReleaseContainerProc>(KOV_CONTAINER_INTERFACE, "Release",
                                                       KOV_RELEASE_CONTAINER_PROC);
    const CPOSNumber number = CPOSNumber::New(1);
    const KOVContainer handle = number.Handle();
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(addRef(handle));
        release(handle);
    }
}

// A copy takes a reference and finds the value methods in the signature's
// cache entry; destroying it lets go of the reference.
void WrapperCopy(benchmark::State& state) {
    const CPOSObject number = CPOSNumber::New(1);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        CPOSObject copy(number.Handle());
        benchmark::DoNotOptimize(copy.Handle());
    }
}

void DirectStreamMark(benchmark::State& state) {
    const auto getMethod =
        Host<KOVGetMethodV3Proc>(KOV_CONTAINER_INTERFACE, "GetMethod", KOV_GET_METHOD_PROC);
    const auto newAtom =
        Host<KOVNewStringAtomProc>(KOV_STRING_INTERFACE, "NewStringAtom", KOV_NEW_STRING_ATOM_PROC);
    const auto deleteAtom = Host<KOVDeleteStringAtomProc>(KOV_STRING_INTERFACE, "DeleteStringAtom",
                                                          KOV_DELETE_STRING_ATOM_PROC);
    CKOVStreamClient stream = CKOVStreamClient::NewPositionableMemoryStream();
    const KOVStringAtom method = newAtom(KOV_STREAM_MARK);
    const KOVStringAtom type = newAtom(KOV_STREAM_MARK_PROC);
    KOVProc found = nullptr;
    KOVError error = getMethod(&found, stream.Handle(), method, type, 0);
    deleteAtom(method);
    deleteAtom(type);
    if (error != nullptr || found == nullptr) {
        state.SkipWithError("the stream has no Mark method");
        return;
    }
    const auto mark = reinterpret_cast<KOVPositionableStreamMarkProc>(found);
    int64_t position = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(mark(stream.Handle(), &position));
        benchmark::DoNotOptimize(position);
    }
}

void WrapperStreamMark(benchmark::State& state) {
    CKOVStreamClient stream = CKOVStreamClient::NewPositionableMemoryStream();
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(stream.Mark());
    }
}

// Keeps the time per iteration of every run, for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                std::string name = run.benchmark_name();
                name = name.substr(0, name.find('/'));
                seconds_[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double Ratio(const std::string& over, const std::string& under) const {
        const auto a = seconds_.find(over);
        const auto b = seconds_.find(under);
        if (a == seconds_.end() || b == seconds_.end() || b->second <= 0) return 0.0;
        return a->second / b->second;
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    if (!KOV_T_NMT::StartUp(&KOVHostBootstrap)) {
        std::fprintf(stderr, "bench_broker: the component does not start\n");
        return 1;
    }
    const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
        {"DirectNumberGet", DirectNumberGet},         {"WrapperNumberGet", WrapperNumberGet},
        {"DirectAddRefRelease", DirectAddRefRelease}, {"WrapperCopy", WrapperCopy},
        {"DirectStreamMark", DirectStreamMark},       {"WrapperStreamMark", WrapperStreamMark},
    };
    for (const auto& [name, run] : runs) benchmark::RegisterBenchmark(name, run);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nWrapper time over direct host call (1 = no cost added)\n");
    std::printf("%-34s %8.2f\n", "number Get",
                reporter.Ratio("WrapperNumberGet", "DirectNumberGet"));
    std::printf("%-34s %8.2f\n", "copy a value / AddRef+Release",
                reporter.Ratio("WrapperCopy", "DirectAddRefRelease"));
    std::printf("%-34s %8.2f\n", "stream Mark",
                reporter.Ratio("WrapperStreamMark", "DirectStreamMark"));
    benchmark::Shutdown();
    KOV_T_NMT::ShutDown();
    return 0;
}
