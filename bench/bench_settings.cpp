// Validation of settings against the standard schema, as ratios.
//
// The baseline is reading the same settings from their joboptions text:
// both build or walk every value once, so their ratio shows what checking
// costs over reading. Inputs: the default settings (their registry name a
// literal string, so that they validate clean), and the same settings with
// OtherNamespaces repeated until they are about ten times as large. The
// schema is parsed by the first validation and kept for the others; parsing
// it alone is measured too, to show what each validation would cost more if
// it were parsed again.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "frame/kov_broker.h"
#include "frame/stream_client.h"
#include "host/kovhost.h"
#include "joboptions/joboptions_reader.h"
#include "joboptions/joboptions_writer.h"
#include "pos/pos_wrappers.h"
#include "ratio_reporter.h"
#include "settings/pdfsettings_object.h"
#include "settings/standard_texts.h"

namespace {

using KOV_T_NMT::CKOVStreamClient;
using PDFSettingsImpl::kDefaultSettingsText;
using PDFSettingsImpl::kStandardSchemaText;

CPOSDict Parse(const char* text) {
    const char* error = nullptr;
    KOVContainer parsed = POSObjectStatics::CreateFromText(text, &error);
    return CPOSDict(CPOSObject(parsed), /*lenient=*/false);
}

// The default settings ready to validate, with their OtherNamespaces
// elements copies times over.
CPOSDict Defaults(int copies) {
    CPOSDict settings = Parse(kDefaultSettingsText);
    const CPOSString registry(settings.Get("PDFXRegistryName", false), false);
    const std::string name = registry.Get();
    settings.Put("PDFXRegistryName", CPOSBinData::New("JoboptionsString", name.data(),
                                                      static_cast<uint32_t>(name.size())));
    const CPOSArray original = settings.GetArray("OtherNamespaces", false);
    CPOSArray repeated = CPOSArray::New();
    for (int copy = 0; copy < copies; ++copy) {
        for (uint32_t i = 0; i < original.Count(); ++i) repeated.Append(original.GetAt(i).Clone());
    }
    settings.Put("OtherNamespaces", repeated);
    return settings;
}

// The settings, and their joboptions text in the writer's own stream, which
// the reader takes from its start on every pass.
struct Input {
    std::string name;
    CPOSDict settings;
    CKOVStreamClient text;
    int64_t size;
};

Input MakeInput(const std::string& name, CPOSDict settings) {
    CKOVStreamClient text = PDFSettingsImpl::CPOSDict_To_Joboptions(settings);
    text.Seek(0, KOV_SEEK_END);
    const int64_t size = text.Mark();
    return {name, settings, text, size};
}

std::vector<Input>& Inputs() {
    static std::vector<Input> inputs;
    return inputs;
}

// The smallest number of copies whose text is at least ten times that of the
// plain defaults.
void PrepareInputs() {
    Inputs().push_back(MakeInput("Defaults", Defaults(1)));
    for (int copies = 2;; ++copies) {
        Input large = MakeInput("Defaults10x", Defaults(copies));
        if (large.size >= 10 * Inputs()[0].size) {
            Inputs().push_back(std::move(large));
            return;
        }
    }
}

void Validate(benchmark::State& state, const Input* input) {
    PDFSettingsImpl::PDFSettingsObject object(input->settings, kStandardSchemaText);
    uint32_t findings = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        CPOSArray found = object.IsPDFSettingsValid();
        findings += found.Count();
        benchmark::DoNotOptimize(found.Handle());
    }
    if (findings != 0) state.SkipWithError("the settings do not validate clean");
}

void Read(benchmark::State& state, Input* input) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        CPOSDict settings = PDFSettingsImpl::Joboptions_To_CPOSDict(input->text);
        benchmark::DoNotOptimize(settings.Handle());
    }
}

// The part of every validation that does not depend on the settings.
void SchemaParse(benchmark::State& state) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        CPOSDict schema = Parse(kStandardSchemaText);
        benchmark::DoNotOptimize(schema.Handle());
    }
}

void PrintSummary(const RatioReporter& reporter) {
    auto ratio = [&](const std::string& a, const std::string& b) { return reporter.Ratio(a, b); };
    std::printf("\nRatios of time per pass\n");
    std::printf("%-12s %14s %16s %8s\n", "input", "validate/read", "parse/validate", "KB");
    for (const Input& input : Inputs()) {
        const std::string& n = input.name;
        std::printf("%-12s %14.2f %15.0f%% %8.1f\n", n.c_str(), ratio("Validate/" + n, "Read/" + n),
                    100 * ratio("SchemaParse", "Validate/" + n),
                    static_cast<double>(input.size) / 1024);
    }
    const double size =
        static_cast<double>(Inputs()[1].size) / static_cast<double>(Inputs()[0].size);
    std::printf("\nGrowth at %.1f times the text (about that figure is linear)\n", size);
    std::printf("%-24s %8s %8s\n", "inputs", "validate", "read");
    std::printf("%-24s %8.1f %8.1f\n", "Defaults10x / Defaults",
                ratio("Validate/Defaults10x", "Validate/Defaults"),
                ratio("Read/Defaults10x", "Read/Defaults"));
}

}  // namespace

int main(int argc, char** argv) {
    if (!KOV_T_NMT::StartUp(&KOVHostBootstrap)) {
        std::fprintf(stderr, "bench_settings: the component does not start\n");
        return 1;
    }
    PrepareInputs();
    for (Input& input : Inputs()) {
        benchmark::RegisterBenchmark(("Validate/" + input.name).c_str(), Validate, &input)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(1.0);
        benchmark::RegisterBenchmark(("Read/" + input.name).c_str(), Read, &input)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(1.0);
    }
    benchmark::RegisterBenchmark("SchemaParse", SchemaParse)
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(1.0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    Inputs().clear();
    KOV_T_NMT::ShutDown();
    return 0;
}
