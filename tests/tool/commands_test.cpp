// Every command end to end: its output, its JSON, its exit status and its
// errors, with settings files copied from the samples into temporary folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "base/unicode.h"
#include "command_cases.h"
#include "tool_fixture.h"
#include "values/file_time.h"

namespace {

using nlohmann::json;
using tool_test::Outcome;
using tool_test::ReadFile;
using tool_test::WriteFile;

using Commands = ToolEndToEnd;

using tool_cases::Case;

class CommandCases : public Commands, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        tool_cases::MakeCaseFiles(
            [this](const char* sample) { Copy(sample); },
            [this](const char* name, const char* text) { WriteFile(Work() + "/" + name, text); },
            [this](const char* name) { ::chmod((Work() + "/" + name).c_str(), 0444); });
    }
    std::string Expanded(const std::string& text) const {
        return tool_cases::Expand(text, {{"{work}", Work()},
                                         {"{no-file}", "No such file or directory"},
                                         {"{no-folder}", "No such file or directory"},
                                         {"{long}", tool_cases::kLongName},
                                         {"{too-long}", "File name too long"}});
    }
};

TEST_P(CommandCases, AnswerAsDocumented) {
    const Case& c = GetParam();
    const std::string out = Expanded(c.out);
    const std::string err = Expanded(c.err);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(Expanded(arg));
    tool_cases::ExpectAnswer(Tool(args), c, out, err);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandCases, ::testing::ValuesIn(tool_cases::kCases),
                         [](const auto& row) {
                             std::string name = row.param.name;
                             for (char& ch : name) {
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST_F(Commands, AFailedReadOfStandardInputSaysSo) {
    const Outcome outcome = Tool({"show", "-"}, "this is no settings file\n");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err,
              "pdfsettings: standard input: Joboptions_To_CPOSDict joboptions file is invalid "
              "(reading stopped at line 1, column 1)\n");
}

// A FIFO gives its bytes once. A text read from one that does not read is
// reported as the component saw it; opening it again to find the line would
// wait for another writer, for ever when none comes. The writer here serves
// every open, so that a second reading ends and shows itself in the message.
TEST_F(Commands, AFifoThatDoesNotReadIsReportedWithoutReadingItAgain) {
    const std::string fifo = Work() + "/pipe.joboptions";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    void (*pipeAnswer)(int) = signal(SIGPIPE, SIG_IGN);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        const std::string text = "this is no settings file\n";
        while (!done) {
            const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (write(fd, text.data(), text.size()) < 0) {
                // The reader went away meanwhile.
            }
            close(fd);
        }
    });
    const Outcome outcome = Tool({"check", fifo});
    done = true;
    writer.join();
    signal(SIGPIPE, pipeAnswer);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err,
              "pdfsettings: " + fifo + ": Joboptions_To_CPOSDict joboptions file is invalid\n");
}

TEST_F(Commands, EverySampleIsValid) {
    std::vector<std::string> args = {"check"};
    for (const std::string& name : SampleNames()) args.push_back(Sample(name));
    const Outcome outcome = Tool(args);
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    for (const std::string& name : SampleNames()) {
        EXPECT_NE(outcome.out.find(Sample(name) + ": valid\n"), std::string::npos) << name;
    }
}

TEST_F(Commands, CheckJsonHasOneObjectPerFile) {
    WriteFile(Work() + "/finding.joboptions", "<< /ColorImageResolution 5 >> settarvekparams\n");
    const std::string valid = Copy("Standard");
    const Outcome outcome =
        Tool({"check", "--json", valid, Work() + "/finding.joboptions", Work() + "/missing"});
    EXPECT_EQ(outcome.status, 2);
    const json report = json::parse(outcome.out);
    ASSERT_EQ(report.size(), 3u);
    EXPECT_EQ(report[0], json({{"file", valid}, {"findings", json::array()}}));
    EXPECT_EQ(report[1]["file"], Work() + "/finding.joboptions");
    ASSERT_EQ(report[1]["findings"].size(), 1u);
    EXPECT_EQ(report[1]["findings"][0]["Key"], "ColorImageResolution");
    EXPECT_FALSE(report[1]["findings"][0]["ErrorMsg"].get<std::string>().empty());
    EXPECT_EQ(report[2]["file"], Work() + "/missing");
    EXPECT_TRUE(report[2].contains("error"));
}

TEST_F(Commands, FmtWritesTheCanonicalTextAndIsStable) {
    const std::string file = Copy("Prepress Proof");
    const Outcome first = Tool({"fmt", file});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out.rfind("<<\r\n  /AllowTransparency true\r\n  /AutoRotatePages /None\r\n", 0),
              0u);
    EXPECT_NE(first.out.find("  /CompatibilityLevel 1.6\r\n"), std::string::npos);
    EXPECT_NE(first.out.find("      /Namespace [\r\n        (Orlix)\r\n"), std::string::npos);
    const std::string trailer = "<<\r\n  /HWResolution [2400 2400]\r\n";
    EXPECT_NE(first.out.find(">> settarvekparams\r\n" + trailer), std::string::npos);
    // The canonical text of the canonical text is itself, from a file or a pipe.
    EXPECT_EQ(Tool({"fmt", "-"}, first.out).out, first.out);
    EXPECT_EQ(Tool({"fmt", file, "-o", Work() + "/out.joboptions"}).status, 0);
    EXPECT_EQ(ReadFile(Work() + "/out.joboptions"), first.out);
    EXPECT_EQ(Tool({"fmt", "-i", file}).status, 0);
    EXPECT_EQ(ReadFile(file), first.out);
}

TEST_F(Commands, NewWritesDefaultsThatValidate) {
    const Outcome made = Tool({"new"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.out.find("  /PDFXRegistryName ("), std::string::npos) << made.out;
    EXPECT_NE(made.out.find("  /CompatibilityLevel 1.4\r\n"), std::string::npos);
    const Outcome checked = Tool({"check", "-"}, made.out);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.out, "-: valid\n");
    EXPECT_EQ(Tool({"new", "-o", Work() + "/new.joboptions"}).status, 0);
    EXPECT_EQ(ReadFile(Work() + "/new.joboptions"), made.out);
}

TEST_F(Commands, ShowJsonFollowsTheDocumentedForms) {
    const Outcome outcome = Tool({"show", "--json", Sample("Prepress Proof")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(outcome.out).begin().key(), "AllowTransparency");
    const json settings = json::parse(outcome.out);
    EXPECT_EQ(settings["AllowTransparency"], true);
    EXPECT_EQ(settings["AutoRotatePages"], "/None");
    EXPECT_EQ(settings["CompatibilityLevel"], 1.6);
    EXPECT_TRUE(settings["ColorImageResolution"].is_number_integer());
    EXPECT_EQ(settings["CheckCompliance"], json::array({"/PDFX4:2007"}));
    EXPECT_EQ(settings["CalCMYKProfile"], "(Coated FOGRA39 \\(ISO 12647-2:2004\\))");
    EXPECT_EQ(settings["Description"]["DEU"].get<std::string>().rfind("<FEFF004B", 0), 0u);
    EXPECT_EQ(settings["OtherNamespaces"][0]["Namespace"],
              json::array({"(Orlix)", "(StudioMesh)", "(2.0)"}));
    EXPECT_EQ(settings["TarvekData"]["type"], "TarvekData");
    EXPECT_EQ(settings["TarvekData"]["hex"].get<std::string>().rfind("3C3C", 0), 0u);  // "<<"
}

TEST_F(Commands, ShowTextIsAlignedAndDecodesDescriptions) {
    const Outcome outcome = Tool({"show", Sample("Prepress Proof")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::regex aligned("\nColorImageDict\\.QFactor( +)0\\.15\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(outcome.out, match, aligned)) << outcome.out;
    const size_t column = std::string("ColorImageDict.QFactor").size() + match[1].length();
    ASSERT_EQ(outcome.out.rfind("AllowTransparency ", 0), 0u);
    EXPECT_EQ(outcome.out.substr(column, 5), "true\n");
    EXPECT_NE(outcome.out.find("\"Kontraktproofs f\xC3\xBCr den Offsetdruck"), std::string::npos);
    EXPECT_NE(outcome.out.find("OtherNamespaces[1].IncludeSlug"), std::string::npos);
}

TEST_F(Commands, SetChangesOneKeyAndDiffShowsIt) {
    const std::string original = Sample("Screen Slides");
    const std::string copy = Copy("Screen Slides");
    const Outcome set =
        Tool({"set", copy, "ColorImageResolution=144", "ColorACSImageDict.QFactor=0.5"});
    ASSERT_EQ(set.status, 0) << set.out << set.err;
    EXPECT_EQ(set.out, "");
    const Outcome diff = Tool({"diff", original, copy});
    EXPECT_EQ(diff.status, 1) << diff.err;
    EXPECT_EQ(diff.out, "ColorImageResolution: 96 -> 144\nColorACSImageDict.QFactor: 0.9 -> 0.5\n");
    // The other keys of the nested dictionary stay as they were.
    const json shown = json::parse(Tool({"show", "--json", copy}).out);
    EXPECT_EQ(shown["ColorACSImageDict"]["Blend"], 1);
    EXPECT_EQ(shown["ColorACSImageDict"]["HSamples"], json::array({2, 1, 1, 2}));
    EXPECT_EQ(Tool({"check", copy}).status, 0);
}

TEST_F(Commands, ANameThatIsNotUtf8IsRefusedNotTakenForAnother) {
    // A byte that is no UTF-8 must not turn into U+FFFD and so name this file.
    const std::string other = Work() + "/bad\xEF\xBF\xBD.joboptions";
    WriteFile(other, "<< /Binding /Left >> settarvekparams\n");
    const std::string before = ReadFile(other);
    const std::string name = Work() + "/bad\xFF.joboptions";
    WriteFile(name, before);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", name, "Binding=/Right"},
          {"show", name},
          {"fmt", other, "-o", name}}) {
        const Outcome outcome = Tool(args);
        EXPECT_EQ(outcome.status, 2) << args[0];
        EXPECT_NE(outcome.err.find("bad\\377.joboptions: the name is not UTF-8"), std::string::npos)
            << outcome.err;
    }
    EXPECT_EQ(ReadFile(other), before);
    EXPECT_EQ(ReadFile(name), before);
}

TEST_F(Commands, SetWritesNothingWhenTheMergeHasFindings) {
    const std::string copy = Copy("Screen Slides");
    const std::string before = ReadFile(copy);
    const Outcome set = Tool({"set", copy, "Binding=/Middle", "MaxSubsetPct=50"});
    EXPECT_EQ(set.status, 1);
    EXPECT_EQ(set.out.rfind(copy + ": Binding: ", 0), 0u) << set.out;
    EXPECT_EQ(ReadFile(copy), before);
}

TEST_F(Commands, PathsThatShowPrintsWorkInSetAndUnset) {
    const std::string copy = Copy("Prepress Proof");
    ASSERT_EQ(
        Tool({"set", copy, "OtherNamespaces[1].IncludeSlug=false", "ColorImageDict.HSamples[0]=2"})
            .status,
        0);
    const Outcome shown = Tool({"show", copy});
    EXPECT_TRUE(
        std::regex_search(shown.out, std::regex("\nOtherNamespaces\\[1\\]\\.IncludeSlug +false\n")))
        << shown.out;
    EXPECT_TRUE(
        std::regex_search(shown.out, std::regex("\nColorImageDict\\.HSamples +\\[2 1 1 1\\]\n")));
    // Everything else stays: the other members, the other keys and the trailer.
    const json before = json::parse(Tool({"show", "--json", Sample("Prepress Proof")}).out);
    json after = json::parse(Tool({"show", "--json", copy}).out);
    after["OtherNamespaces"][1]["IncludeSlug"] = true;
    after["ColorImageDict"]["HSamples"][0] = 1;
    EXPECT_EQ(after, before);

    const Outcome unset = Tool({"unset", copy, "OtherNamespaces[1].IncludeSlug", "Binding"});
    EXPECT_EQ(unset.status, 0) << unset.err;
    const json removed = json::parse(Tool({"show", "--json", copy}).out);
    EXPECT_FALSE(removed["OtherNamespaces"][1].contains("IncludeSlug"));
    EXPECT_TRUE(removed["OtherNamespaces"][1].contains("CropImagesToFrames"));
    EXPECT_FALSE(removed.contains("Binding"));
    EXPECT_EQ(removed["TarvekData"], before["TarvekData"]);
    EXPECT_EQ(Tool({"check", copy}).status, 0);
}

// An OUT that names one of the tool's descriptors is written through it. The
// file behind the descriptor, which the shell opened for appending, keeps
// what it held, and what the shell writes after the tool follows.
TEST_F(Commands, AnOutThatNamesADescriptorIsWrittenThroughIt) {
    const std::string log = Work() + "/log.txt";
    const std::string small = Work() + "/small.joboptions";
    WriteFile(small, "<< /Binding /Left >> settarvekparams\n");
    const std::string canonical =
        "<<\r\n  /Binding /Left\r\n>> settarvekparams\r\n<<\r\n>> setpagedevice\r\n";
    // $0 the tool, $1 the settings, $2 the OUT, $3 the log.
    const std::string script =
        "\"$0\" fmt \"$1\" -o \"$2\" >>\"$3\" 2>>\"$3\" 3>>\"$3\" || exit $?; "
        "echo after >>\"$3\"";
    for (const std::string out :
         {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", "/dev/stderr", "/dev/fd/3"}) {
        WriteFile(log, "kept\n");
        tool_test::Invocation run =
            Prepared({"-c", script, PDFSETTINGS_TOOL_PATH, small, out, log});
        run.program = "/bin/sh";
        const Outcome outcome = Checked(tool_test::Run(run));
        EXPECT_EQ(outcome.status, 0) << out << ": " << outcome.err;
        EXPECT_EQ(ReadFile(log), "kept\n" + canonical + "after\n") << out;
    }
}

TEST_F(Commands, SetToStandardOutputOrAnotherFile) {
    const std::string copy = Copy("Screen Slides");
    const std::string before = ReadFile(copy);
    const Outcome out = Tool({"set", copy, "Description=<< /ENU (New words) >>", "-o", "-"});
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_NE(out.out.find("  /Description <<\r\n    /ENU (New words)\r\n  >>\r\n"),
              std::string::npos);
    EXPECT_EQ(ReadFile(copy), before);
    const Outcome piped = Tool({"set", "-", "EndPage=-1"}, before);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_NE(piped.out.find("  /EndPage -1\r\n"), std::string::npos);
    EXPECT_EQ(Tool({"set", copy, "-o", Work() + "/other.joboptions", "StartPage=2"}).status, 0);
    EXPECT_NE(ReadFile(Work() + "/other.joboptions").find("  /StartPage 2\r\n"), std::string::npos);
}

TEST_F(Commands, DiffJsonAndOnlyInOneFile) {
    WriteFile(Work() + "/a.joboptions", "<< /A 1 /B << /C (x) >> /Gone true >> settarvekparams\n");
    WriteFile(Work() + "/b.joboptions",
              "<< /B << /C <78> >> /A 1.0 /New /Name >> settarvekparams\n");
    const std::string a = Work() + "/a.joboptions";
    const std::string b = Work() + "/b.joboptions";
    const Outcome text = Tool({"diff", a, b});
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.out,
              "B.C: (x) -> <78>\nGone: only in " + a + ": true\nNew: only in " + b + ": /Name\n");
    const Outcome asJson = Tool({"diff", "--json", a, b});
    EXPECT_EQ(asJson.status, 1);
    const json expected =
        json::array({{{"Key", "B.C"}, {"change", "changed"}, {"old", "(x)"}, {"new", "<78>"}},
                     {{"Key", "Gone"}, {"change", "removed"}, {"old", true}},
                     {{"Key", "New"}, {"change", "added"}, {"new", "/Name"}}});
    EXPECT_EQ(json::parse(asJson.out), expected);
}

TEST_F(Commands, DirPrintsTheUsersFolderAndMakesIt) {
    const Outcome outcome = Tool({"dir"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, folders.UserSettings() + "\n");
    struct stat info {};
    EXPECT_EQ(stat(folders.UserSettings().c_str(), &info), 0);
}

// The 100-nanosecond FILETIME of a file's modification time, as the
// listing's ModDate gives it, for comparing with its ISO form.
std::string IsoModificationTime(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    const unsigned long long ticks =
        116444736000000000ULL + static_cast<unsigned long long>(info.st_mtim.tv_sec) * 10000000ULL +
        static_cast<unsigned long long>(info.st_mtim.tv_nsec) / 100;
    std::string bytes;
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((ticks >> (8 * i)) & 0xFF);
    return *pdfsettings_tool::FileTimeToIso(bytes);
}

TEST_F(Commands, ListJsonGivesTheEntriesOfBothFolders) {
    tool_test::MakeFolders(folders.SharedSettings());
    tool_test::MakeFolders(folders.UserSettings());
    const std::string shared = folders.SharedSettings() + "/Oversized Pages.joboptions";
    const std::string user = folders.UserSettings() + "/Screen Slides.joboptions";
    tool_test::CopyFile(Sample("Oversized Pages"), shared);
    tool_test::CopyFile(Sample("Screen Slides"), user);
    const Outcome outcome = Tool({"list", "--json"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const json entries = json::parse(outcome.out);
    const json expected = json::array(
        {{{"SettingsName", "Oversized Pages"},
          {"FullFilePath", shared},
          {"ReadOnly", 1},
          {"ModDate", IsoModificationTime(shared)},
          {"ShowHide", {{"Webbery", 0}, {"Linbrook", 0}, {"Folion", 0}, {"Rastel", 0}}}},
         {{"SettingsName", "Screen Slides"},
          {"FullFilePath", user},
          {"ReadOnly", 0},
          {"ModDate", IsoModificationTime(user)}}});
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(std::regex_match(entries[0]["ModDate"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{7}Z)")));

    const Outcome text = Tool({"list"});
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("Oversized Pages  read-only"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("hidden in Webbery, Linbrook, Folion, Rastel"), std::string::npos);
    EXPECT_NE(text.out.find("Screen Slides    writable"), std::string::npos) << text.out;
}

TEST_F(Commands, ListOverridesRenameFromTheAdministratorsKey) {
    tool_test::MakeFolders(folders.UserSettings());
    tool_test::CopyFile(Sample("Screen Slides"),
                        folders.UserSettings() + "/Screen Slides.joboptions");
    tool_test::MakeFolders(folders.SharedRegistry());
    WriteFile(folders.SharedRegistry() + "/names.reg",
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orlix\\PDF Admin Settings\\Names]\r\n"
              "\"Screen Slides\"=\"House Slides\"\r\n");
    const json renamed = json::parse(Tool({"list", "--json", "--overrides", "Names"}).out);
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0]["SettingsName"], "House Slides");
    EXPECT_EQ(renamed[0]["ReadOnly"], 1);
    const json plain = json::parse(Tool({"list", "--json"}).out);
    EXPECT_EQ(plain[0]["SettingsName"], "Screen Slides");
}

TEST_F(Commands, ListOfEmptyFolders) {
    EXPECT_EQ(Tool({"list", "--json"}).out, "[]\n");
    EXPECT_EQ(Tool({"list"}).out, "no settings files installed\n");
}

TEST_F(Commands, SchemaJson) {
    const json key = json::parse(Tool({"schema", "--json", "CheckCompliance"}).out);
    EXPECT_EQ(key["type"], "CheckComplianceType");
    EXPECT_EQ(key["category"], "array");
    EXPECT_EQ(key["membertype"], json::array({"CheckComplianceParams"}));
    EXPECT_EQ(key["default"], json::array({"/None"}));
    const json every = json::parse(Tool({"schema", "--json"}).out);
    EXPECT_EQ(every.size(), 115u);
    EXPECT_EQ(every[0], json({{"key", "CompatibilityLevel"},
                              {"type", "CompatibilityLevelParams"},
                              {"default", 1.4}}));
}

TEST_F(Commands, ColourAsChosen) {
    WriteFile(Work() + "/finding.joboptions", "<< /ColorImageResolution 5 >> settarvekparams\n");
    const std::string file = Work() + "/finding.joboptions";
    const std::string red = "\x1b[31mColorImageResolution\x1b[m";
    struct Row {
        std::vector<std::string> options;
        std::vector<std::pair<std::string, std::string>> environment;
        bool terminal;
        bool coloured;
    };
    const Row rows[] = {
        {{"--color=always"}, {}, false, true},
        {{"--color", "always"}, {{"NO_COLOR", "1"}}, false, true},
        {{"--color=never"}, {}, true, false},
        {{"--color=auto"}, {{"TERM", "dumb"}}, true, false},
        {{}, {{"TERM", "dumb"}}, true, false},
        {{}, {{"TERM", "xterm"}}, true, true},
    };
    for (const Row& row : rows) {
        tool_test::Invocation invocation = Prepared(row.options);
        invocation.args.push_back("check");
        invocation.args.push_back(file);
        invocation.terminal = row.terminal;
        for (const auto& variable : row.environment) invocation.environment.push_back(variable);
        const Outcome outcome = tool_test::Run(invocation);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_EQ(outcome.out.find(red) != std::string::npos, row.coloured)
            << (row.options.empty() ? "" : row.options[0]) << " " << outcome.out;
    }
}

TEST_F(Commands, FmtCheckNamesTheFilesThatAreNotCanonical) {
    const std::string sample = Copy("Standard");
    const std::string canonical = Work() + "/canonical.joboptions";
    ASSERT_EQ(Tool({"fmt", sample, "-o", canonical}).status, 0);
    const std::string before = ReadFile(sample);
    const Outcome outcome = Tool({"fmt", "--check", canonical, sample});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, sample + "\n");
    EXPECT_EQ(ReadFile(sample), before);
    EXPECT_EQ(Tool({"fmt", "--check", canonical}).status, 0);
    EXPECT_EQ(Tool({"fmt", "--check", "-"}, ReadFile(canonical)).status, 0);
    const Outcome missing = Tool({"fmt", "--check", Work() + "/missing", canonical});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
}

TEST_F(Commands, InstalledSettingsNamesStandForTheirFiles) {
    tool_test::MakeFolders(folders.UserSettings());
    const std::string installed = folders.UserSettings() + "/Screen Slides.joboptions";
    tool_test::CopyFile(Sample("Screen Slides"), installed);
    const Outcome shown = Tool({"show", "Screen Slides"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, Tool({"show", installed}).out);
    ASSERT_EQ(Tool({"set", "Screen Slides", "EndPage=4"}).status, 0);
    EXPECT_NE(ReadFile(installed).find("  /EndPage 4\r\n"), std::string::npos);
    EXPECT_EQ(Tool({"check", "Screen Slides"}).out, "Screen Slides: valid\n");
    const Outcome near = Tool({"show", "Screen Slide"});
    EXPECT_EQ(near.status, 2);
    EXPECT_NE(near.err.find("(did you mean Screen Slides?)"), std::string::npos) << near.err;
}

TEST_F(Commands, ListTextIsSortedAndAlignedForWideNames) {
    tool_test::MakeFolders(folders.SharedSettings());
    tool_test::MakeFolders(folders.UserSettings());
    const std::string wide = "\xE6\x97\xA5\xE6\x9C\xAC";  // two CJK characters: four columns
    tool_test::CopyFile(Sample("Standard"), folders.SharedSettings() + "/Zeta.joboptions");
    tool_test::CopyFile(Sample("Standard"), folders.UserSettings() + "/" + wide + ".joboptions");
    tool_test::CopyFile(Sample("Standard"), folders.UserSettings() + "/alpha.joboptions");
    const json entries = json::parse(Tool({"list", "--json"}).out);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]["SettingsName"], "Zeta");  // the component's order: shared folder first
    const Outcome text = Tool({"list"});
    std::vector<std::string> lines;
    std::istringstream stream(text.out);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << text.out;
    EXPECT_EQ(lines[1].rfind("alpha ", 0), 0u) << text.out;
    EXPECT_EQ(lines[2].rfind("Zeta ", 0), 0u) << text.out;
    EXPECT_EQ(lines[3].rfind(wide + " ", 0), 0u) << text.out;
    // The access column starts in the same terminal column on every line.
    const auto column = [](const std::string& line) {
        const size_t at = line.find("  read-only") != std::string::npos ? line.find("  read-only")
                                                                        : line.find("  writable");
        return pdfsettings_tool::DisplayWidth(line.substr(0, at));
    };
    for (size_t i = 2; i < lines.size(); ++i)
        EXPECT_EQ(column(lines[i]), column(lines[1])) << text.out;
}

TEST_F(Commands, ColoursOnATerminalOnly) {
    WriteFile(Work() + "/finding.joboptions", "<< /ColorImageResolution 5 >> settarvekparams\n");
    const Outcome coloured = Tool({"check", Work() + "/finding.joboptions"}, "", {}, true);
    EXPECT_EQ(coloured.status, 1);
    EXPECT_NE(coloured.out.find("\x1b[31mColorImageResolution\x1b[m"), std::string::npos)
        << coloured.out;
    const Outcome diff = Tool({"diff", Sample("Screen Slides"), Sample("Standard")}, "", {}, true);
    EXPECT_NE(diff.out.find("\x1b[32m"), std::string::npos);
    const Outcome plain =
        Tool({"check", Work() + "/finding.joboptions"}, "", {{"NO_COLOR", "1"}}, true);
    EXPECT_EQ(plain.out.find('\x1b'), std::string::npos) << plain.out;
}

}  // namespace
