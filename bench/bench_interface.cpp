// The component measured through its door: every figure calls the procedures
// the component registers, found through the broker as a host finds them
// once PDFSettingsInitialize(&KOVHostBootstrap) has run, and is a ratio of
// medians of repetitions against a baseline measured in the same run:
//
//   reading and writing    "NewFromStream" and "GetJobOptionsData" of a settings
//                          file against nlohmann-json parsing and dumping the same
//                          settings as JSON
//   validation             "IsPDFSettingsValid" of the default settings against
//                          reading them from text with "NewFromStream"
//   listing                "GetListofPDFSettings" over 1 000 and 10 000 files
//                          against a bare walk making the same directory reads
//   the broker             a registered procedure against the same operation on
//                          the settings object, called directly
//   the tool               `pdfsettings check` of a sample, the whole process,
//                          against a process that loads the library and cats
//                          the sample (bench_load_and_read)
//   the peers              "IsPDFSettingsValid" of the default settings against
//                          ajv and Python's jsonschema validating the same
//                          settings as JSON against bench/settings.schema.json,
//                          each in a child process that times its own
//                          validations; `pdfsettings check` against Ghostscript
//                          reading the sample with the closing operator
//                          defined as pop. A peer that is not installed
//                          leaves its row marked as skipped.
//
// With --table_only the library's own report goes to standard error and only
// the table reaches standard output.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "bench_support.h"
#include "frame/kov_broker.h"
#include "frame/lifecycle.h"
#include "frame/shared_buffer_holder.h"
#include "frame/stream_client.h"
#include "host/kovhost.h"
#include "interface/host_side.h"
#include "interface/settings_container.h"
#include "kov/pdfsettings.h"
#include "platform/win_api.h"
#include "pos/pos_wrappers.h"
#include "ratio_reporter.h"
#include "settings/standard_texts.h"
#include "settings_json.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using KOV_T_NMT::CKOVStreamClient;

// The host's side: the component's procedures and the two container calls a
// host needs to hold and let go of what they answer, bound once so that the
// timed loops make no lookups.
struct Host : host_side::Procedures {
    KOVAddRefContainerV2Proc addRef = nullptr;
    KOVReleaseContainerProc release = nullptr;
    const char* schema = nullptr;

    bool Bind() {
        static_cast<host_side::Procedures&>(*this) = host_side::Procedures::Find();
        addRef = kovhost::Proc<KOVAddRefContainerV2Proc>(KOV_CONTAINER_INTERFACE, "AddRef",
                                                         KOV_ADD_REF_CONTAINER_PROC);
        release = kovhost::Proc<KOVReleaseContainerProc>(KOV_CONTAINER_INTERFACE, "Release",
                                                         KOV_RELEASE_CONTAINER_PROC);
        schema = PDFSettingsGetStandardTexts()[0];
        return FoundCount() == 11 && addRef != nullptr && release != nullptr;  // all eleven
    }

    // Lets go of a container a procedure answered with no reference for
    // the caller, as a host that is done with it does. False for none.
    bool Drop(KOVContainer answered) const {
        if (answered == nullptr) return false;
        addRef(answered);
        release(answered);
        return true;
    }
};

Host gHost;

using bench_support::FileBytes;
using bench_support::StreamOf;

std::string StreamText(CKOVStreamClient stream) {
    std::string text;
    stream.Seek(0, KOV_SEEK_START);
    char block[4096];
    for (uint32_t got = 0; (got = stream.Read(block, sizeof block)) > 0;) text.append(block, got);
    return text;
}

// A settings container the host holds with one reference until the end.
class HeldSettings {
public:
    HeldSettings() = default;
    explicit HeldSettings(KOVContainer answered) : handle_(answered) {
        if (handle_ != nullptr) gHost.addRef(handle_);
    }
    HeldSettings(const HeldSettings&) = delete;
    HeldSettings& operator=(const HeldSettings&) = delete;
    HeldSettings& operator=(HeldSettings&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~HeldSettings() {
        if (handle_ != nullptr) gHost.release(handle_);
    }
    KOVContainer Get() const { return handle_; }

private:
    KOVContainer handle_ = nullptr;
};

// Everything the benchmarks work on, made before any of them runs.
struct Inputs {
    // Reading and writing: a sample settings file, its text in a host
    // stream, the settings made from it and the same settings as JSON.
    CKOVStreamClient sampleStream;
    HeldSettings sample;
    std::string sampleJson;
    // Validation: the default settings (their registry name a literal
    // string, so that they validate clean) in a stream and as a container.
    CKOVStreamClient defaultsStream;
    HeldSettings defaults;
    // The broker: settings read from a file, so that IsDirty looks at it.
    HeldSettings fromFile;
    std::string samplePath;
};

Inputs& TheInputs() {
    static Inputs inputs;
    return inputs;
}

CPOSDict CleanDefaults() {
    const char* error = nullptr;
    CPOSDict settings(
        CPOSObject(POSObjectStatics::CreateFromText(PDFSettingsGetStandardTexts()[1], &error)),
        /*lenient=*/false);
    const CPOSString registry(settings.Get("PDFXRegistryName", false), false);
    const std::string name = registry.Get();
    settings.Put("PDFXRegistryName", CPOSBinData::New("JoboptionsString", name.data(),
                                                      static_cast<uint32_t>(name.size())));
    return settings;
}

KOV_T_NMT::CKOVSharedBuffer PathBuffer(const std::string& ascii) {
    KOV_T_NMT::CKOVSharedBuffer buffer =
        KOV_T_NMT::CKOVSharedBuffer::Make(static_cast<uint32_t>(2 * ascii.size() + 2));
    uint8_t* bytes = buffer.Bytes();
    bytes[0] = 0xFE;
    bytes[1] = 0xFF;
    for (size_t i = 0; i < ascii.size(); ++i) {
        bytes[2 + 2 * i] = 0;
        bytes[3 + 2 * i] = static_cast<uint8_t>(ascii[i]);
    }
    return buffer;
}

// False, with the reason on standard error, when an input cannot be made.
bool PrepareInputs() {
    Inputs& in = TheInputs();
    in.samplePath = std::string(PDFSETTINGS_SAMPLES) + "/Standard.joboptions";
    const std::string sampleText = FileBytes(in.samplePath);
    in.sampleStream = StreamOf(sampleText);
    in.sample = HeldSettings(gHost.newFromStream(in.sampleStream.Handle(), gHost.schema));
    if (sampleText.empty() || in.sample.Get() == nullptr) {
        std::fprintf(stderr, "bench_interface: %s does not read\n", in.samplePath.c_str());
        return false;
    }
    const CPOSDict settings(gHost.getSettings(in.sample.Get()));
    in.sampleJson = SettingsToJson(settings).dump();

    const CPOSDict clean = CleanDefaults();
    const HeldSettings fromDict(gHost.newFromDict(clean.Handle(), gHost.schema));
    in.defaultsStream =
        StreamOf(StreamText(CKOVStreamClient(gHost.getJobOptionsData(fromDict.Get()))));
    in.defaults = HeldSettings(gHost.newFromStream(in.defaultsStream.Handle(), gHost.schema));
    const CPOSArray findings(gHost.isValid(in.defaults.Get()));
    if (findings.Count() != 0) {
        std::fprintf(stderr, "bench_interface: the default settings do not validate clean\n");
        return false;
    }
    in.fromFile = HeldSettings(gHost.newFromFile(PathBuffer(in.samplePath).Handle(), gHost.schema));
    if (in.fromFile.Get() == nullptr) {
        std::fprintf(stderr, "bench_interface: NewFromFile does not read the sample\n");
        return false;
    }
    return true;
}

// Reading and writing ------------------------------------------------------

void Read(benchmark::State& state, const CKOVStreamClient* text) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        if (!gHost.Drop(gHost.newFromStream(text->Handle(), gHost.schema))) {
            state.SkipWithError("NewFromStream failed");
            return;
        }
    }
}

void Write(benchmark::State& state) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        if (!gHost.Drop(gHost.getJobOptionsData(TheInputs().sample.Get()))) {
            state.SkipWithError("GetJobOptionsData failed");
            return;
        }
    }
}

void JsonParse(benchmark::State& state) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        nlohmann::json settings = nlohmann::json::parse(TheInputs().sampleJson);
        benchmark::DoNotOptimize(settings);
    }
}

void JsonDump(benchmark::State& state) {
    const nlohmann::json settings = nlohmann::json::parse(TheInputs().sampleJson);
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        std::string text = settings.dump(2);
        benchmark::DoNotOptimize(text.data());
    }
}

// Validation ----------------------------------------------------------------

void Validate(benchmark::State& state) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        if (!gHost.Drop(gHost.isValid(TheInputs().defaults.Get()))) {
            state.SkipWithError("IsPDFSettingsValid failed");
            return;
        }
    }
}

// The broker ----------------------------------------------------------------

void BrokerGetSettings(benchmark::State& state) {
    const KOVContainer settings = TheInputs().sample.Get();
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(gHost.getSettings(settings));
    }
}

// What the procedure does once it has the object: take the dictionary and
// hand it over.
void DirectGetSettings(benchmark::State& state) {
    const PDFSettingsImpl::PDFSettingsObject& object =
        PDFSettingsImpl::FindSettingsObject(TheInputs().sample.Get());
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        CPOSDict dict = object.GetSettings();
        benchmark::DoNotOptimize(dict.HandOver());
    }
}

void BrokerIsDirty(benchmark::State& state) {
    const KOVContainer settings = TheInputs().fromFile.Get();
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(gHost.isDirty(settings));
    }
}

void DirectIsDirty(benchmark::State& state) {
    PDFSettingsImpl::PDFSettingsObject& object =
        PDFSettingsImpl::FindSettingsObject(TheInputs().fromFile.Get());
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        benchmark::DoNotOptimize(object.IsDirty());
    }
}

// Listing -------------------------------------------------------------------

using bench_support::BareWalk;
using bench_support::Installation;

Installation gSmall;
Installation gLarge;

void Listing(benchmark::State& state, const Installation* installation) {
    installation->Use();
    {
        const CPOSArray list(gHost.getList(nullptr));
        if (list.Count() != static_cast<uint32_t>(installation->files)) {
            state.SkipWithError("the listing misses files");
            return;
        }
    }
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        if (!gHost.Drop(gHost.getList(nullptr))) {
            state.SkipWithError("GetListofPDFSettings failed");
            return;
        }
    }
}

// The tool ------------------------------------------------------------------

// Runs a program to its end with its output thrown away, or kept in the file
// output names; its exit status, or -1 when it could not be run.
int RunProcess(const std::vector<std::string>& arguments, const std::string& output = "") {
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.empty() ? "/dev/null" : output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A whole process as a figure; an exit status above worst is a failure.
struct Command {
    std::vector<std::string> arguments;
    int worst;
};

void Process(benchmark::State& state, const Command* command) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        const int status = RunProcess(command->arguments);
        if (status < 0 || status > command->worst) {
            state.SkipWithError(
                ("exit status " + std::to_string(status) + " from " + command->arguments.front())
                    .c_str());
            return;
        }
    }
}

// The peers ----------------------------------------------------------------

// A validator peer: a child that validates for a while and prints how many
// validations took how many seconds. Each iteration's time is the child's
// time per validation, so that starting the child is not counted.
struct Peer {
    std::vector<std::string> arguments;  // the child's, output file last
    std::string output;
};

void PeerValidations(benchmark::State& state, const Peer* peer) {
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        const int status = RunProcess(peer->arguments, peer->output);
        double validations = 0, seconds = 0;
        std::ifstream(peer->output) >> validations >> seconds;
        if (status != 0 || validations <= 0 || seconds <= 0) {
            state.SkipWithError(("no validations from " + peer->arguments.front()).c_str());
            return;
        }
        state.SetIterationTime(seconds / validations);
    }
}

// Whether a short run of the peer succeeds: one that is missing or fails
// is left out of the table.
bool PeerRuns(const Peer& peer) {
    std::vector<std::string> probe = peer.arguments;
    probe[probe.size() - 1] = "0.01";
    return RunProcess(probe, peer.output) == 0;
}

// One child run per repetition, timed by the child itself.
void ConfigurePeer(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);
}

// Whether a program runs and answers 0 with these arguments.
bool Runs(const std::vector<std::string>& arguments) {
    return RunProcess(arguments) == 0;
}

// The default settings as the peers validate them: as JSON, without the
// reader's TarvekData, which validation prunes.
void WriteDefaultsJson(const std::string& path) {
    CPOSDict settings(gHost.getSettings(TheInputs().defaults.Get()));
    nlohmann::json json = SettingsToJson(settings);
    json.erase("TarvekData");
    std::ofstream(path) << json.dump();
}

// The table -----------------------------------------------------------------

struct Row {
    const char* figure;
    const char* over;
    const char* under;
    double goal;  // the ratio may be at most this; 0: no goal, the figure only
    const char* goalText;
    // When given, the figure is over/under divided by over2/under2.
    const char* over2 = nullptr;
    const char* under2 = nullptr;
    // What is missing when the row's baseline is a peer that did not run.
    const char* peer = nullptr;
};

const Row kRows[] = {
    {"read: NewFromStream / nlohmann-json parse", "Read/Standard", "JsonParse/Standard", 0.6,
     "<= 0.6"},
    {"write: GetJobOptionsData / nlohmann-json dump", "Write/Standard", "JsonDump/Standard", 0.75,
     "<= 0.75"},
    {"validate: IsPDFSettingsValid / NewFromStream, defaults", "Validate/Defaults", "Read/Defaults",
     1.0, "<= 1.0"},
    {"validate: IsPDFSettingsValid / ajv, in-process", "Validate/Defaults", "Peer/ajv", 3.0, "<= 3",
     nullptr, nullptr, "ajv (npm ci in bench/)"},
    {"validate: IsPDFSettingsValid / Python jsonschema", "Validate/Defaults", "Peer/jsonschema", 0,
     "(figure only)", nullptr, nullptr, "python3-jsonschema"},
    {"list 1 000 files: GetListofPDFSettings / bare walk", "Listing/1000", "BareWalk/1000", 2.5,
     "<= 2.5"},
    {"list 10 000 files: GetListofPDFSettings / bare walk", "Listing/10000", "BareWalk/10000", 2.5,
     "<= 2.5"},
    {"list growth 1 000 -> 10 000 / bare-walk growth", "Listing/10000", "Listing/1000", 1.1,
     "<= 1.1", "BareWalk/10000", "BareWalk/1000"},
    {"broker: GetSettings through the broker / directly", "Broker/GetSettings",
     "Direct/GetSettings", 1.5, "<= 1.5"},
    {"broker: IsDirty through the broker / directly", "Broker/IsDirty", "Direct/IsDirty", 1.5,
     "<= 1.5"},
    {"tool: pdfsettings check / load library + cat", "Process/check", "Process/loadAndCat", 2.0,
     "<= 2"},
    {"tool: pdfsettings check / Ghostscript reading the file", "Process/check",
     "Process/ghostscript", 0.1, "<= 0.1", nullptr, nullptr, "ghostscript"},
};

int PrintTable(const RatioReporter& reporter) {
    std::printf("\n%-56s %8s  %-18s %s\n", "figure (ratio of medians)", "ratio", "goal", "");
    int missed = 0;
    for (const Row& row : kRows) {
        double ratio = reporter.Ratio(row.over, row.under);
        if (row.over2 != nullptr) {
            const double second = reporter.Ratio(row.over2, row.under2);
            ratio = second > 0 ? ratio / second : 0;
        }
        if (ratio <= 0 && row.peer != nullptr) {
            std::printf("%-56s %8s  %-18s skipped: no %s\n", row.figure, "-", row.goalText,
                        row.peer);
            continue;
        }
        const char* verdict = ratio <= 0          ? "not measured"
                              : row.goal <= 0     ? ""
                              : ratio <= row.goal ? "met"
                                                  : "missed";
        if (ratio <= 0 || (row.goal > 0 && ratio > row.goal)) ++missed;
        std::printf("%-56s %8.3f  %-18s %s\n", row.figure, ratio, row.goalText, verdict);
    }
    return missed;
}

// Takes --table_only out of the arguments; whether it was there.
bool TakeTableOnly(int* argc, char** argv) {
    bool found = false;
    int kept = 0;
    for (int i = 0; i < *argc; ++i) {
        if (std::strcmp(argv[i], "--table_only") == 0) {
            found = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    *argc = kept;
    return found;
}

// Every figure in microseconds per pass, each repetition at least 0.3 s.
void Configure(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMicrosecond)->MinTime(0.3);
}

}  // namespace

static int Run(int argc, char** argv) {
    const bool tableOnly = TakeTableOnly(&argc, argv);
    char pattern[] = "/tmp/bench-interface-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("bench_interface: mkdtemp");
        return 1;
    }
    const std::string base = pattern;
    gSmall.Make(base, 1000);
    gLarge.Make(base, 10000);
    if (PDFSettingsInitialize(&KOVHostBootstrap) != 1 || !gHost.Bind()) {
        std::fprintf(stderr, "bench_interface: the component does not start\n");
        return 1;
    }
    int status = 1;
    if (PrepareInputs()) {
        const Inputs& in = TheInputs();
        // check answers 1 for findings; only 2 and worse are failures.
        const Command check = {
            {PDFSETTINGS_TOOL_PATH, "--library", PDFSETTINGS_LIBRARY_PATH, "check", in.samplePath},
            1};
        const Command loadAndCat = {
            {PDFSETTINGS_LOAD_AND_READ_PATH, PDFSETTINGS_LIBRARY_PATH, in.samplePath}, 0};
        const Command ghostscript = {{"gs", "-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-c",
                                      "/settarvekparams { pop } def", "-f", in.samplePath},
                                     0};
        const std::string schemaJson = std::string(PDFSETTINGS_BENCH_DIR) + "/settings.schema.json";
        const std::string defaultsJson = base + "/defaults.json";
        WriteDefaultsJson(defaultsJson);
        const Peer ajv = {{"node", std::string(PDFSETTINGS_BENCH_DIR) + "/peer_ajv.js", schemaJson,
                           defaultsJson, "0.2"},
                          base + "/ajv.out"};
        // Debian's interpreter, where python3-jsonschema installs.
        const Peer jsonschema = {
            {"/usr/bin/python3", std::string(PDFSETTINGS_BENCH_DIR) + "/peer_jsonschema.py",
             schemaJson, defaultsJson, "0.3"},
            base + "/jsonschema.out"};
        if (PeerRuns(ajv)) {
            ConfigurePeer(benchmark::RegisterBenchmark("Peer/ajv", PeerValidations, &ajv));
        }
        if (PeerRuns(jsonschema)) {
            ConfigurePeer(
                benchmark::RegisterBenchmark("Peer/jsonschema", PeerValidations, &jsonschema));
        }
        if (Runs({"gs", "-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-c", "quit"})) {
            Configure(benchmark::RegisterBenchmark("Process/ghostscript", Process, &ghostscript));
        }
        Configure(benchmark::RegisterBenchmark("Read/Standard", Read, &in.sampleStream));
        Configure(benchmark::RegisterBenchmark("JsonParse/Standard", JsonParse));
        Configure(benchmark::RegisterBenchmark("Write/Standard", Write));
        Configure(benchmark::RegisterBenchmark("JsonDump/Standard", JsonDump));
        Configure(benchmark::RegisterBenchmark("Validate/Defaults", Validate));
        Configure(benchmark::RegisterBenchmark("Read/Defaults", Read, &in.defaultsStream));
        Configure(benchmark::RegisterBenchmark("Listing/1000", Listing, &gSmall));
        Configure(benchmark::RegisterBenchmark("BareWalk/1000", BareWalk, &gSmall));
        Configure(benchmark::RegisterBenchmark("Listing/10000", Listing, &gLarge));
        Configure(benchmark::RegisterBenchmark("BareWalk/10000", BareWalk, &gLarge));
        Configure(benchmark::RegisterBenchmark("Broker/GetSettings", BrokerGetSettings));
        Configure(benchmark::RegisterBenchmark("Direct/GetSettings", DirectGetSettings));
        Configure(benchmark::RegisterBenchmark("Broker/IsDirty", BrokerIsDirty));
        Configure(benchmark::RegisterBenchmark("Direct/IsDirty", DirectIsDirty));
        Configure(benchmark::RegisterBenchmark("Process/check", Process, &check));
        Configure(benchmark::RegisterBenchmark("Process/loadAndCat", Process, &loadAndCat));
        benchmark::Initialize(&argc, argv);
        RatioReporter reporter;
        if (tableOnly) {
            reporter.SetOutputStream(&std::cerr);
            reporter.SetErrorStream(&std::cerr);
        }
        benchmark::RunSpecifiedBenchmarks(&reporter);
        PrintTable(reporter);
        benchmark::Shutdown();
        status = 0;
    }
    TheInputs() = Inputs();
    PDFSettingsTerminate();
    std::error_code ignored;
    fs::remove_all(base, ignored);
    return status;
}

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_interface: %s\n", error.what());
        return 1;
    }
}
