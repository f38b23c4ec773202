// The tool's table of command lines run by the Windows tool, with Windows
// paths (a drive letter, backslashes) and the system's own reasons, and the
// rows where the Windows tool answers otherwise than the POSIX one.
#include "platform/win_api.h"

#include <gtest/gtest.h>

#include "common/wide_text.h"
#include "tool/command_cases.h"
#include "tool_fixture.h"

namespace {

using tool_cases::Case;
using windows_tool::Outcome;
using windows_tool::SystemText;

class Rows : public WindowsTool, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        tool_cases::MakeCaseFiles(
            [this](const char* sample) { Copy(sample); },
            [this](const char* name, const char* text) { WriteFile(Work() + "\\" + name, text); },
            [this](const char* name) {
                EXPECT_TRUE(test_support::SetPermissions(Work() + "\\" + name, 0444)) << name;
            });
        // A name beyond ASCII, given on the command line as UTF-16.
        Copy("Screen Slides", "Folien \xC3\xA4\xE2\x82\xAC\xCE\xA9");
    }

    std::string Expanded(const std::string& text) const {
        std::string forward = Work();
        for (char& ch : forward) {
            if (ch == '\\') ch = '/';
        }
        return tool_cases::Expand(text, {{"{work}/", Work() + "\\"},
                                         {"{work}", Work()},
                                         {"{work-forward}", forward},
                                         {"{tool-folder}", windows_tool::ToolFolder()},
                                         {"{no-file}", SystemText(ERROR_FILE_NOT_FOUND)},
                                         {"{no-folder}", SystemText(ERROR_PATH_NOT_FOUND)},
                                         {"{no-module}", SystemText(ERROR_MOD_NOT_FOUND)},
                                         {"{bad-name}", SystemText(ERROR_INVALID_NAME)},
                                         {"{long}", tool_cases::kLongName},
                                         {"{too-long}", MakingRefused(tool_cases::kLongName)}});
    }

    // What the system answers when a file of this name is made in the work
    // folder: a name too long is refused with an error that differs between
    // Windows versions and Wine.
    std::string MakingRefused(const std::string& name) const {
        const std::wstring path = test_support::WideFromUtf8(Work() + "\\" + name);
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return "(the system made it)";
        }
        return SystemText(GetLastError());
    }

    void Answers(const Case& c) {
        const std::string out = Expanded(c.out);
        // Standard error is a text stream, its lines end as Windows' do;
        // standard output carries bytes unchanged.
        const std::string err = tool_cases::Expand(Expanded(c.err), {{"\n", "\r\n"}});
        std::vector<std::string> args;
        for (const std::string& arg : c.args) args.push_back(Expanded(arg));
        tool_cases::ExpectAnswer(Tool(args), c, out, err);
    }
};

std::string RowName(const ::testing::TestParamInfo<Case>& row) {
    std::string name = row.param.name;
    for (char& ch : name) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

// The rows that every system answers alike.
using Shared = Rows;

TEST_P(Shared, AnswerAsOnEverySystem) {
    Answers(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Table, Shared, ::testing::ValuesIn(tool_cases::kCases), RowName);

// The rows where Windows differs: its paths, its reasons, its library.
using WindowsOnly = Rows;

TEST_P(WindowsOnly, AnswerAsOnWindows) {
    Answers(GetParam());
}

const Case kWindowsCases[] = {
    {"check with forward slashes after the drive",
     {"check", "{work-forward}/Screen Slides.joboptions"},
     0,
     "{work-forward}/Screen Slides.joboptions: valid\n",
     ""},
    {"check a name beyond ASCII",
     {"check", "{work}/Folien \xC3\xA4\xE2\x82\xAC\xCE\xA9.joboptions"},
     0,
     "{work}/Folien \xC3\xA4\xE2\x82\xAC\xCE\xA9.joboptions: valid\n",
     ""},
    // A leading '/' is the current drive's root, never an option.
    {"check a path from the drive's root",
     {"check", "/no-such.joboptions"},
     2,
     "",
     "pdfsettings: /no-such.joboptions: Error (cannot read: {no-file})\n"},
    {"check a file of a missing folder",
     {"check", "{work}/no/such.joboptions"},
     2,
     "",
     "pdfsettings: {work}/no/such.joboptions: Error (cannot read: {no-folder})\n"},
    {"show a file of a missing folder",
     {"show", "--json", "{work}/no/such.joboptions"},
     2,
     "",
     "pdfsettings: {work}/no/such.joboptions: Error (cannot read: {no-folder})\n"},
    {"set a file of a missing folder",
     {"set", "{work}/no/such.joboptions", "EndPage=2"},
     2,
     "",
     "pdfsettings: {work}/no/such.joboptions: {no-folder}\n"},
    {"a missing schema file",
     {"check", "--schema", "{work}/none.txt", "{work}/Screen Slides.joboptions"},
     2,
     "",
     "pdfsettings: {work}/none.txt: {no-file}\n"},
    {"a missing trailer file",
     {"set", "--trailer", "{work}/no/trailer.ps", "{work}/Screen Slides.joboptions"},
     2,
     "",
     "pdfsettings: {work}/no/trailer.ps: {no-folder}\n"},
    {"diff with a missing file",
     {"diff", "{work}/Screen Slides.joboptions", "{work}/missing.joboptions"},
     2,
     "",
     "pdfsettings: {work}/missing.joboptions: Error (cannot read: {no-file})\n"},
    {"fmt to a name that Windows refuses",
     {"fmt", "{work}/Screen Slides.joboptions", "-o", "{work}/bad<name>.joboptions"},
     2,
     "",
     "pdfsettings: {work}/bad<name>.joboptions: Error (cannot write: {bad-name})\n"},
    // A device that opens, though it has no file time: the component's
    // words alone, no reason that would not be true. (NUL in any folder is
    // the device; a bare NUL would be looked up as an installed name too.)
    {"check the null device gives no reason",
     {"check", "{work}/NUL"},
     2,
     "",
     " Invalid searchHandle\n"},
    {"version names the library beside the tool",
     {"--version"},
     0,
     "pdfsettings 1.3.0\ncomponent 1.3.0 (66304, {tool-folder}\\pdfsettings.dll)\n",
     ""},
    {"a library that is not there",
     {"--library", "{work}/none.dll", "dir"},
     2,
     "",
     "pdfsettings: cannot load the component library (tried {work}\\none.dll): {no-module}\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, WindowsOnly, ::testing::ValuesIn(kWindowsCases), RowName);

}  // namespace

namespace {

using SystemReasons = WindowsTool;

// A file that another program holds open without sharing it: the reason is
// the system's, whether the tool reads it or would write it.
TEST_F(SystemReasons, AFileHeldWithoutSharing) {
    const std::string file = Copy("Screen Slides");
    HANDLE held = CreateFileW(test_support::WideFromUtf8(file).c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string sharing = SystemText(ERROR_SHARING_VIOLATION);
    const Outcome checked = Tool({"check", file});
    EXPECT_EQ(checked.status, 2u);
    EXPECT_NE(checked.err.find(file + ": Error (cannot read: " + sharing + ")\r\n"),
              std::string::npos)
        << checked.err;
    const Outcome set = Tool({"set", file, "EndPage=2"});
    EXPECT_EQ(set.status, 2u);
    EXPECT_NE(set.err.find(file + ": " + sharing + "\r\n"), std::string::npos) << set.err;
    CloseHandle(held);
    EXPECT_EQ(Tool({"check", file}).status, 0u);
}

}  // namespace
