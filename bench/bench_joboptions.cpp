// Throughput of the joboptions reader and writer, as ratios.
//
// Every input is measured in the same run by the reader, the writer, a
// plain scan of the same bytes, parsing and dumping the same settings as
// JSON with nlohmann-json, and parsing that JSON with simdjson, a second,
// much faster anchor for the reader. Inputs: a realistic settings file,
// the same settings ten times over, a synthetic text of several megabytes
// and one ten times larger. The summary at the end gives the reader and
// writer against their baselines, and the cost of the ten-times inputs
// against the smaller ones (about 10 means linear). Memory: the bytes the
// process heap holds for the settings read by the component (host values,
// the host's pools included) beside the bytes it holds for nlohmann-json's
// document of the same settings, each measured as the heap's growth while
// the one result is held.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <simdjson.h>

#include <cstdio>
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench_support.h"
#include "frame/kov_broker.h"
#include "frame/stream_client.h"
#include "host/kovhost.h"
#include "joboptions/joboptions_reader.h"
#include "joboptions/joboptions_writer.h"
#include "pos/pos_wrappers.h"
#include "ratio_reporter.h"
#include "settings_json.h"

namespace {

using KOV_T_NMT::CKOVStreamClient;

using bench_support::FileBytes;
using bench_support::StreamOf;

// The parameter dictionary's entries and the trailer of a text in the
// canonical layout.
void SplitSettings(const std::string& text, std::string* entries, std::string* trailer) {
    const size_t open = text.find("<<");
    const size_t close = text.find(">> settarvekparams");
    *entries = text.substr(open + 2, close - open - 2);
    *trailer = text.substr(close + 18);
}

// The realistic settings, each copy as a nested dictionary of its own.
std::string Repeated(const std::string& text, int copies) {
    std::string entries, trailer;
    SplitSettings(text, &entries, &trailer);
    std::string out = "<<\r\n";
    for (int i = 0; i < copies; ++i) {
        out += "/Copy" + std::to_string(i) + " <<" + entries + ">>\r\n";
    }
    return out + ">> settarvekparams" + trailer;
}

// A settings text of about the given size: the usual top-level keys, and
// many namespace dictionaries holding every kind of value.
std::string Synthetic(size_t bytes) {
    std::string out =
        "%!\r\n<<\r\n/AutoRotatePages /All\r\n/CompatibilityLevel 1.6\r\n/EmbedAllFonts true\r\n"
        "/Description << /ENU (Synthetic settings \\(benchmark\\)) >>\r\n/OtherNamespaces [\r\n";
    for (int block = 0; out.size() < bytes; ++block) {
        out += "<< /Namespace [ (Orlix) (Block" + std::to_string(block) + ") (1.0) ]\r\n";
        out += "/Resolution " + std::to_string(72 + block % 2400) + " /Quality 0.";
        out += std::to_string(10000 + block % 90000) + "\r\n";
        out += "/Filter /DCTEncode /Enabled true /Disabled false /Offset -" +
               std::to_string(block % 97) + "\r\n";
        out += "/Samples [2 1 1 2] /Matrix [1.0 0.0 0.0 1.0 0.5 -0.5]\r\n";
        out += "/Label (Block number " + std::to_string(block) + " of the synthetic set)\r\n";
        out += "/Unicode <FEFF0042006C006F0063006B>\r\n";
        out += "/Image << /QFactor 0.76 /HSamples [2 1 1 2] /VSamples [2 1 1 2] >>\r\n>>\r\n";
    }
    return out + "]\r\n>> settarvekparams\r\n<< /PageSize [612 792] >> setpagedevice\r\n";
}

struct Input {
    std::string name;
    std::string text;
    std::string json;
    simdjson::padded_string paddedJson;  // the same JSON with the padding simdjson reads over
};

std::vector<Input>& Inputs() {
    static std::vector<Input> inputs;
    return inputs;
}

// Bytes the process heap holds now: every operator new and the host's
// memory interface end in malloc.
int64_t HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

struct Held {
    int64_t read = 0;
    int64_t json = 0;
};
std::vector<Held>& HeldBytes() {
    static std::vector<Held> held;
    return held;
}

// Each input's first reading is measured for the memory it holds, and every
// result stays held until all are measured, so that no memory freed by an
// earlier one is used again.
void PrepareInputs() {
    const std::string realistic =
        FileBytes(std::string(PDFSETTINGS_SAMPLES) + "/Standard.joboptions");
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"Realistic", realistic},
        {"Realistic10x", Repeated(realistic, 10)},
        {"Synthetic4MB", Synthetic(4u << 20)},
        {"Synthetic40MB", Synthetic(40u << 20)},
    };
    std::vector<CPOSDict> settingsHeld;
    std::vector<nlohmann::json> documentsHeld;
    for (const auto& [name, text] : texts) {
        Held held;
        {
            CKOVStreamClient stream = StreamOf(text);
            const int64_t before = HeapBytes();
            settingsHeld.push_back(PDFSettingsImpl::Joboptions_To_CPOSDict(stream));
            held.read = HeapBytes() - before;
        }
        std::string json = SettingsToJson(settingsHeld.back()).dump();
        const int64_t before = HeapBytes();
        documentsHeld.push_back(nlohmann::json::parse(json));
        held.json = HeapBytes() - before;
        HeldBytes().push_back(held);
        simdjson::padded_string padded(json);
        Inputs().push_back({name, text, std::move(json), std::move(padded)});
    }
}

void Read(benchmark::State& state, const Input* input) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        CKOVStreamClient stream = StreamOf(input->text);
        CPOSDict settings = PDFSettingsImpl::Joboptions_To_CPOSDict(stream);
        benchmark::DoNotOptimize(settings.Handle());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->text.size()));
}

void Write(benchmark::State& state, const Input* input) {
    CKOVStreamClient source = StreamOf(input->text);
    CPOSDict settings = PDFSettingsImpl::Joboptions_To_CPOSDict(source);
    size_t written = 0;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        CKOVStreamClient stream = PDFSettingsImpl::CPOSDict_To_Joboptions(settings);
        benchmark::DoNotOptimize(stream.Handle());
        written = static_cast<size_t>(stream.Mark());
    }
    if (written != 0) state.counters["written_bytes"] = static_cast<double>(written);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->text.size()));
}

// What any reader must at least do: look at every byte and sort it into
// blanks, delimiters and the rest.
void Scan(benchmark::State& state, const Input* input) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        size_t blanks = 0, delimiters = 0;
        for (unsigned char byte : input->text) {
            if (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n') {
                ++blanks;
            } else if (byte == '/' || byte == '(' || byte == ')' || byte == '<' || byte == '>' ||
                       byte == '[' || byte == ']' || byte == '%') {
                ++delimiters;
            }
        }
        benchmark::DoNotOptimize(blanks);
        benchmark::DoNotOptimize(delimiters);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->text.size()));
}

void JsonParse(benchmark::State& state, const Input* input) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        nlohmann::json settings = nlohmann::json::parse(input->json);
        benchmark::DoNotOptimize(settings);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->text.size()));
}

// A DOM parse into a parser kept across passes, as simdjson is meant to be
// used: the parser's buffers are allocated once.
void SimdjsonParse(benchmark::State& state, const Input* input) {
    simdjson::dom::parser parser;
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        simdjson::dom::element settings;
        if (parser.parse(input->paddedJson).get(settings) != simdjson::SUCCESS) {
            state.SkipWithError("simdjson does not read the JSON");
            return;
        }
        benchmark::DoNotOptimize(settings);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->text.size()));
}

void JsonDump(benchmark::State& state, const Input* input) {
    const nlohmann::json settings = nlohmann::json::parse(input->json);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        std::string text = settings.dump(2);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input->text.size()));
}

void PrintSummary(const RatioReporter& reporter) {
    auto ratio = [&](const std::string& a, const std::string& b) { return reporter.Ratio(a, b); };
    std::printf("\nRatios of median time per pass (lower is better for the first five columns)\n");
    std::printf("%-14s %10s %10s %12s %12s %13s %10s\n", "input", "read/scan", "write/scan",
                "read/jsonin", "write/jsonout", "read/simdjson", "KB");
    for (const Input& input : Inputs()) {
        const std::string& n = input.name;
        std::printf("%-14s %10.1f %10.1f %12.2f %12.2f %13.2f %10.0f\n", n.c_str(),
                    ratio("Read/" + n, "Scan/" + n), ratio("Write/" + n, "Scan/" + n),
                    ratio("Read/" + n, "JsonParse/" + n), ratio("Write/" + n, "JsonDump/" + n),
                    ratio("Read/" + n, "SimdjsonParse/" + n),
                    static_cast<double>(input.text.size()) / 1024);
    }
    std::printf(
        "\nMemory held for the settings (goal: read / nlohmann-json at most 1.5; the\n"
        "host's pool takes memory in whole slabs, so only the megabyte inputs show\n"
        "the rate)\n");
    std::printf("%-14s %12s %12s %8s\n", "input", "read KB", "json KB", "ratio");
    for (size_t i = 0; i < Inputs().size() && i < HeldBytes().size(); ++i) {
        const Held& held = HeldBytes()[i];
        std::printf(
            "%-14s %12.0f %12.0f %8.2f\n", Inputs()[i].name.c_str(),
            static_cast<double>(held.read) / 1024, static_cast<double>(held.json) / 1024,
            held.json > 0 ? static_cast<double>(held.read) / static_cast<double>(held.json) : 0.0);
    }
    std::printf("\nGrowth: time at ten times the size over time at the size (10 is linear)\n");
    std::printf("%-28s %8s %8s %8s %8s %8s %9s\n", "inputs", "read", "write", "scan", "jsonin",
                "jsonout", "simdjson");
    const std::pair<const char*, const char*> pairs[] = {{"Realistic10x", "Realistic"},
                                                         {"Synthetic40MB", "Synthetic4MB"}};
    for (const auto& [big, small] : pairs) {
        const std::string b = big, s = small;
        std::string label = b;
        label += " / ";
        label += s;
        std::printf("%-28s %8.1f %8.1f %8.1f %8.1f %8.1f %9.1f\n", label.c_str(),
                    ratio("Read/" + b, "Read/" + s), ratio("Write/" + b, "Write/" + s),
                    ratio("Scan/" + b, "Scan/" + s), ratio("JsonParse/" + b, "JsonParse/" + s),
                    ratio("JsonDump/" + b, "JsonDump/" + s),
                    ratio("SimdjsonParse/" + b, "SimdjsonParse/" + s));
    }
}

}  // namespace

static int Run(int argc, char** argv) {
    if (!KOV_T_NMT::StartUp(&KOVHostBootstrap)) {
        std::fprintf(stderr, "bench_joboptions: the component does not start\n");
        return 1;
    }
    PrepareInputs();
    for (const Input& input : Inputs()) {
        // Fixed passes for the megabyte inputs, so that each runs several
        // times without the whole run taking many minutes.
        const size_t size = input.text.size();
        const auto add = [&](const char* kind, void (*run)(benchmark::State&, const Input*)) {
            benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
                (std::string(kind) + "/" + input.name).c_str(), run, &input);
            b->Unit(benchmark::kMillisecond);
            if (size > (16u << 20)) {
                b->Iterations(3);
            } else if (size > (1u << 20)) {
                b->Iterations(6);
            } else {
                b->MinTime(1.0);
            }
        };
        add("Read", Read);
        add("Write", Write);
        add("Scan", Scan);
        add("JsonParse", JsonParse);
        add("JsonDump", JsonDump);
        add("SimdjsonParse", SimdjsonParse);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    KOV_T_NMT::ShutDown();
    return 0;
}

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_joboptions: %s\n", error.what());
        return 1;
    }
}
