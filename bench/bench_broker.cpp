// What going through the component's broker client costs, as ratios.
//
// Each pair calls the same host procedure twice over: once directly through
// a procedure pointer the benchmark fetched itself, once through the
// component's bound tables, method caches and wrappers. The summary gives
// wrapper time over direct time; about 1 means the client adds nothing that
// matters to a call.
#include <benchmark/benchmark.h>

#include <cstdio>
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
#include "ratio_reporter.h"

namespace {

using KOV_T_NMT::CKOVStreamClient;

void DirectNumberGet(benchmark::State& state) {
    const auto get =
        kovhost::Proc<POSNumberGetProc>(POS_NUMBER_INTERFACE, "Get", POS_NUMBER_GET_PROC);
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
    const auto addRef = kovhost::Proc<KOVAddRefContainerV2Proc>(KOV_CONTAINER_INTERFACE, "AddRef",
                                                                KOV_ADD_REF_CONTAINER_PROC);
    const auto release = kovhost::Proc<KOVReleaseContainerProc>(KOV_CONTAINER_INTERFACE, "Release",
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
    const auto getMethod = kovhost::Proc<KOVGetMethodV3Proc>(KOV_CONTAINER_INTERFACE, "GetMethod",
                                                             KOV_GET_METHOD_PROC);
    const auto newAtom = kovhost::Proc<KOVNewStringAtomProc>(KOV_STRING_INTERFACE, "NewStringAtom",
                                                             KOV_NEW_STRING_ATOM_PROC);
    const auto deleteAtom = kovhost::Proc<KOVDeleteStringAtomProc>(
        KOV_STRING_INTERFACE, "DeleteStringAtom", KOV_DELETE_STRING_ATOM_PROC);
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
