// Validation of settings against the standard schema, as ratios.
//
// The baseline is reading the same settings from their joboptions text:
// both build or walk every value once, so their ratio shows what checking
// costs over reading. Inputs: the default settings (their registry name a
// literal string, so that they validate clean), and the same settings with
// OtherNamespaces repeated until they are about ten times as large. The
// schema text is parsed on every validation; parsing it alone is measured
// too, to give its share of a validation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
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

CKOVStreamClient StreamOf(const std::string& bytes) {
    CKOVStreamClient stream = CKOVStreamClient::NewPositionableMemoryStream();
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(0, KOV_SEEK_START);
    return stream;
}

std::string TextOf(CPOSDict& settings) {
    CKOVStreamClient stream = PDFSettingsImpl::CPOSDict_To_Joboptions(settings);
    stream.Seek(0, KOV_SEEK_END);
    std::string text(static_cast<size_t>(stream.Mark()), '\0');
    stream.Seek(0, KOV_SEEK_START);
    size_t got = 0;
    while (got < text.size()) {
        const uint32_t n = stream.Read(&text[got], static_cast<uint32_t>(text.size() - got));
        if (n == 0) break;
        got += n;
    }
    text.resize(got);
    return text;
}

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

struct Input {
    std::string name;
    CPOSDict settings;
    std::string text;
};

std::vector<Input>& Inputs() {
    static std::vector<Input> inputs;
    return inputs;
}

// The smallest number of copies whose text is at least ten times that of the
// plain defaults.
void PrepareInputs() {
    CPOSDict plain = Defaults(1);
    const std::string text = TextOf(plain);
    Inputs().push_back({"Defaults", plain, text});
    for (int copies = 2;; ++copies) {
        CPOSDict large = Defaults(copies);
        std::string largeText = TextOf(large);
        if (largeText.size() >= 10 * text.size()) {
            Inputs().push_back({"Defaults10x", large, largeText});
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

void Read(benchmark::State& state, const Input* input) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        CKOVStreamClient stream = StreamOf(input->text);
        CPOSDict settings = PDFSettingsImpl::Joboptions_To_CPOSDict(stream);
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
    std::printf("%-12s %14s %16s %8s\n", "input", "validate/read", "schema/validate", "KB");
    for (const Input& input : Inputs()) {
        const std::string& n = input.name;
        std::printf("%-12s %14.2f %15.0f%% %8.1f\n", n.c_str(), ratio("Validate/" + n, "Read/" + n),
                    100 * ratio("SchemaParse", "Validate/" + n),
                    static_cast<double>(input.text.size()) / 1024);
    }
    const double size =
        static_cast<double>(Inputs()[1].text.size()) / static_cast<double>(Inputs()[0].text.size());
    std::printf("\nGrowth at %.1f times the text (about that figure is linear)\n", size);
    std::printf("%-24s %8s %8s\n", "inputs", "validate", "read");
    std::printf("%-24s %8.1f %8.1f\n", "Defaults10x / Defaults",
                ratio("Validate/Defaults10x", "Validate/Defaults"),
                ratio("Read/Defaults10x", "Read/Defaults"));
    // The schema parse costs the same at every size; without it the growth
    // of the checking itself shows.
    const double schema = ratio("SchemaParse", "Validate/Defaults");
    const double large = ratio("Validate/Defaults10x", "Validate/Defaults");
    if (schema < 1) {
        std::printf("%-24s %8.1f\n", "  without schema parse", (large - schema) / (1 - schema));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!KOV_T_NMT::StartUp(&KOVHostBootstrap)) {
        std::fprintf(stderr, "bench_settings: the component does not start\n");
        return 1;
    }
    PrepareInputs();
    for (const Input& input : Inputs()) {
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
