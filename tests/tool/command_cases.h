// The command lines that the tool answers alike on every system, as a table:
// exit status and a required fragment of standard output and of standard
// error, each run in a work folder that holds the files below. The POSIX
// tests run them through a pseudo-terminal runner, the Windows tests through
// CreateProcessW. Where the systems' own words differ, a row names them:
//   {work}       the work folder; the '/' after it is the system's separator
//   {no-file}    the system's reason for a file that does not exist
//   {no-folder}  its reason for a file in a folder that does not exist
//   {long}       a file name longer than any the system makes, and
//   {too-long}   the system's reason for such a name
#ifndef TOOL_COMMAND_CASES_H
#define TOOL_COMMAND_CASES_H

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tool_cases {

// One run and what it must answer.
struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* out;  // must appear in standard output ("" for none at all)
    const char* err;  // must appear in standard error ("" for none at all)
};

// A row is named by its name in a test's messages.
inline void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// A file of the work folder: its name and bytes, and whether it may not be written.
struct CaseFile {
    const char* name;
    const char* text;
    bool readOnly;
};

// A file name of 300 letters.
inline const std::string kLongName = std::string(296, 'a') + ".txt";

// Copied from the samples into the work folder.
inline const char* const kCaseSamples[] = {"Prepress Proof", "Screen Slides"};

inline const CaseFile kCaseFiles[] = {
    {"finding.joboptions", "<< /ColorImageResolution 5 /Binding /Top >> settarvekparams\n", false},
    {"garbage.joboptions", "this is no settings file\n", false},
    {"broken-schema.txt", "< PDFSettings < category dict ", false},
    {"bad-value.joboptions", "% settings\r\n<<\r\n /A 1\r\n /B ?x\r\n>> settarvekparams\r\n",
     false},
    {"unclosed.joboptions", "<< /A (x) /B 2\n", false},
    {"no-operator.joboptions", "<< /A 1 >> setpagedevice\n", false},
    {"infinite.joboptions", "<< /Binding /Left /ColorImageResolution 1.0e999 >> settarvekparams\n",
     false},
    {"read-only.joboptions", "<< /Binding /Left >> settarvekparams\n", true},
};

// Makes the files of the work folder with the caller's means: copy(sample)
// for each sample, write(name, text) for each file, then readOnly(name) for
// a file that may not be written.
template <typename Copy, typename Write, typename ReadOnly>
void MakeCaseFiles(Copy copy, Write write, ReadOnly readOnly) {
    for (const char* sample : kCaseSamples) copy(sample);
    for (const CaseFile& file : kCaseFiles) {
        write(file.name, file.text);
        if (file.readOnly) readOnly(file.name);
    }
}

// Checks what a run answered: the row's status, and each of its expanded
// fragments in its stream, or nothing at all where the fragment is empty.
template <typename Outcome>
void ExpectAnswer(const Outcome& outcome, const Case& c, const std::string& out,
                  const std::string& err) {
    EXPECT_EQ(static_cast<int>(outcome.status), c.status) << outcome.out << outcome.err;
    if (out.empty()) {
        EXPECT_EQ(outcome.out, "");
    } else {
        EXPECT_NE(outcome.out.find(out), std::string::npos) << outcome.out;
    }
    if (err.empty()) {
        EXPECT_EQ(outcome.err, "");
    } else {
        EXPECT_NE(outcome.err.find(err), std::string::npos) << outcome.err;
    }
}

// The text with every placeholder replaced, in the order given.
inline std::string Expand(std::string text,
                          const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& value : values) {
        for (size_t at = text.find(value.first); at != std::string::npos;
             at = text.find(value.first, at + value.second.size())) {
            text.replace(at, value.first.size(), value.second);
        }
    }
    return text;
}

inline const Case kCases[] = {
    {"check valid",
     {"check", "{work}/Prepress Proof.joboptions"},
     0,
     "{work}/Prepress Proof.joboptions: valid\n",
     ""},
    {"check findings",
     {"check", "{work}/finding.joboptions"},
     1,
     "{work}/finding.joboptions: ColorImageResolution: ",
     ""},
    {"check findings of every key",
     {"check", "{work}/finding.joboptions"},
     1,
     "{work}/finding.joboptions: Binding: ",
     ""},
    {"check unreadable",
     {"check", "{work}/missing.joboptions"},
     2,
     "",
     "pdfsettings: {work}/missing.joboptions: Error (cannot read: {no-file})\n"},
    {"check a folder",
     {"check", "{work}"},
     2,
     "",
     "pdfsettings: {work}: Error (cannot read: Is a directory)\n"},
    {"check invalid text",
     {"check", "{work}/garbage.joboptions"},
     2,
     "",
     "pdfsettings: {work}/garbage.joboptions: Joboptions_To_CPOSDict joboptions file is invalid "
     "(reading stopped at line 1, column 1)\n"},
    {"check reports every file, 2 wins",
     {"check", "{work}/missing.joboptions", "{work}/finding.joboptions",
      "{work}/Screen Slides.joboptions"},
     2,
     "{work}/Screen Slides.joboptions: valid\n",
     "pdfsettings: {work}/missing.joboptions: "},
    {"check broken schema",
     {"check", "--schema", "{work}/broken-schema.txt", "{work}/Screen Slides.joboptions",
      "{work}/finding.joboptions"},
     2,
     "",
     "pdfsettings: {work}/broken-schema.txt: unterminated dictionary: "},
    {"check with a folder as schema",
     {"check", "--schema", "{work}", "{work}/Screen Slides.joboptions"},
     2,
     "",
     "pdfsettings: {work}: Is a directory\n"},
    {"set with a folder as trailer",
     {"set", "--trailer", "{work}", "{work}/Screen Slides.joboptions"},
     2,
     "",
     "pdfsettings: {work}: Is a directory\n"},
    {"check findings then a valid file",
     {"check", "{work}/finding.joboptions", "{work}/Screen Slides.joboptions"},
     1,
     "{work}/Screen Slides.joboptions: valid\n",
     ""},
    {"check missing schema file",
     {"check", "--schema", "{work}/none.txt", "{work}/Screen Slides.joboptions"},
     2,
     "",
     "pdfsettings: {work}/none.txt: "},
    // Where the reading stopped, for the component's reasons.
    {"check a value of no kind",
     {"check", "{work}/bad-value.joboptions"},
     2,
     "",
     "pdfsettings: {work}/bad-value.joboptions: GetValue for joboptions is unknow type (reading "
     "stopped at line 4, column 5)\n"},
    {"check an unclosed dictionary",
     {"check", "{work}/unclosed.joboptions"},
     2,
     "",
     "file is invalid (reading stopped at line 2, column 1)\n"},
    {"show without the operator",
     {"show", "{work}/no-operator.joboptions"},
     2,
     "",
     "file is invalid (reading stopped at line 1, column 12)\n"},
    // A number the writer cannot write: the component's error names its key.
    {"fmt of a number out of range",
     {"fmt", "{work}/infinite.joboptions"},
     2,
     "",
     "pdfsettings: ColorImageResolution cannot be written: "},
    {"fmt of a number out of range to a file",
     {"fmt", "{work}/infinite.joboptions", "-o", "{work}/out.joboptions"},
     2,
     "",
     "pdfsettings: {work}/out.joboptions: ColorImageResolution cannot be written: "},
    {"show unreadable",
     {"show", "{work}/missing.joboptions"},
     2,
     "",
     "pdfsettings: {work}/missing.joboptions: "},
    {"fmt invalid text",
     {"fmt", "{work}/garbage.joboptions"},
     2,
     "",
     "pdfsettings: {work}/garbage.joboptions: Joboptions_To_CPOSDict joboptions file is invalid "
     "(reading stopped at line 1, column 1)\n"},
    {"fmt in place of standard input",
     {"fmt", "-", "-i"},
     2,
     "",
     "pdfsettings: fmt -i needs a file to write back, not standard input\n"},
    // The component's report ("Error") word for word, the file and the reason around it.
    {"fmt to a missing folder",
     {"fmt", "{work}/Screen Slides.joboptions", "-o", "{work}/no/such.joboptions"},
     2,
     "",
     "pdfsettings: {work}/no/such.joboptions: Error (cannot write: {no-folder})\n"},
    {"fmt to a folder",
     {"fmt", "{work}/Screen Slides.joboptions", "-o", "{work}"},
     2,
     "",
     "pdfsettings: {work}: Error (cannot write: Is a directory)\n"},
    {"fmt to a name too long",
     {"fmt", "{work}/Screen Slides.joboptions", "-o", "{work}/{long}"},
     2,
     "",
     "pdfsettings: {work}/{long}: Error (cannot write: {too-long})\n"},
    // Refused even where the user may write it (root): the reason must still be told.
    {"set of a read-only file",
     {"set", "{work}/read-only.joboptions", "Binding=/Right"},
     2,
     "",
     "pdfsettings: {work}/read-only.joboptions: Error (cannot write: the file is read-only)\n"},
    {"set of a missing file",
     {"set", "{work}/missing.joboptions", "EndPage=2"},
     2,
     "",
     "pdfsettings: {work}/missing.joboptions: {no-file}\n"},
    {"set invalid text",
     {"set", "{work}/garbage.joboptions", "Binding=/Left"},
     2,
     "",
     "pdfsettings: {work}/garbage.joboptions: Joboptions_To_CPOSDict joboptions file is invalid "
     "(reading stopped at line 1, column 1)\n"},
    {"set without equals",
     {"set", "{work}/Screen Slides.joboptions", "Binding"},
     2,
     "",
     "pdfsettings: not KEY=VALUE: Binding\n"},
    {"set bad key",
     {"set", "{work}/Screen Slides.joboptions", "A/B=1"},
     2,
     "",
     "pdfsettings: not a key path: A/B (a key name holds a delimiter)\n"},
    {"set too long a key",
     {"set", "--force", "{work}/Screen Slides.joboptions", std::string(256, 'K') + "=1"},
     2,
     "",
     "K (a key name is longer than 255 bytes)\n"},
    {"set unknown value",
     {"set", "{work}/Screen Slides.joboptions", "ColorImageResolution=high"},
     2,
     "",
     "pdfsettings: ColorImageResolution=high: not a joboptions value (values look like /Name, "
     "(text), "},
    {"set dropped value",
     {"set", "{work}/Screen Slides.joboptions", "Binding=(open"},
     2,
     "",
     "pdfsettings: Binding=(open: the string is not closed with ')'"},
    {"set two values",
     {"set", "{work}/Screen Slides.joboptions", "Binding=/Left /Right 1"},
     2,
     "",
     "pdfsettings: Binding=/Left /Right 1: more follows the value: /Right 1"},
    {"set below a value that is no dictionary",
     {"set", "--force", "{work}/Screen Slides.joboptions", "AutoRotatePages.Side=/Left"},
     2,
     "",
     "pdfsettings: AutoRotatePages.Side=/Left: AutoRotatePages is not a dictionary\n"},
    // Keys the standard schema does not declare, nearest ones suggested.
    {"set undeclared key",
     {"set", "{work}/Screen Slides.joboptions", "ColorImageResolutoin=120"},
     2,
     "",
     "pdfsettings: ColorImageResolutoin=120: the standard schema has no key ColorImageResolutoin "
     "(did you mean ColorImageResolution, "},
    {"set undeclared nested key",
     {"set", "{work}/Screen Slides.joboptions", "ColorImageDict.QFactr=0.5"},
     2,
     "",
     "the standard schema has no key ColorImageDict.QFactr (did you mean ColorImageDict.QFactor?)"
     "; --force sets it anyway\n"},
    {"set undeclared key by force",
     {"set", "--force", "{work}/Screen Slides.joboptions", "ColorImageResolutoin=120"},
     0,
     "",
     ""},
    {"set a member beyond the array",
     {"set", "{work}/Prepress Proof.joboptions", "OtherNamespaces[7].IncludeSlug=true"},
     2,
     "",
     "pdfsettings: OtherNamespaces[7].IncludeSlug=true: OtherNamespaces has 3 members, so no "
     "OtherNamespaces[7]\n"},
    {"set a bad member path",
     {"set", "{work}/Prepress Proof.joboptions", "OtherNamespaces[x].IncludeSlug=true"},
     2,
     "",
     "pdfsettings: not a key path: OtherNamespaces[x].IncludeSlug (an array member is written "},
    {"unset a missing key",
     {"unset", "{work}/Screen Slides.joboptions", "ColorACSImageDict.QFactr"},
     2,
     "",
     "pdfsettings: {work}/Screen Slides.joboptions: no key ColorACSImageDict.QFactr (did you mean "
     "ColorACSImageDict.QFactor?)\n"},
    {"unset the trailer",
     {"unset", "{work}/Screen Slides.joboptions", "TarvekData"},
     2,
     "",
     "pdfsettings: TarvekData: TarvekData is not a setting"},
    {"unset leaving invalid settings",
     {"unset", "{work}/Screen Slides.joboptions", "ColorACSImageDict.QFactor"},
     1,
     "{work}/Screen Slides.joboptions: ColorACSImageDict.QFactor: ",
     ""},
    {"check strict",
     {"check", "--strict", "{work}/Screen Slides.joboptions"},
     1,
     "{work}/Screen Slides.joboptions: OtherNamespaces[2].SlideTransitions: not a key of the "
     "standard schema\n",
     ""},
    {"set invalid",
     {"set", "{work}/Screen Slides.joboptions", "ColorImageResolution=5"},
     1,
     "{work}/Screen Slides.joboptions: ColorImageResolution: ",
     ""},
    {"diff missing",
     {"diff", "{work}/Screen Slides.joboptions", "{work}/missing.joboptions"},
     2,
     "",
     "pdfsettings: {work}/missing.joboptions: "},
    {"diff equal",
     {"diff", "{work}/Screen Slides.joboptions", "{work}/Screen Slides.joboptions"},
     0,
     "",
     ""},
    {"schema unknown key",
     {"schema", "Xyzzy"},
     2,
     "",
     "pdfsettings: the standard schema has no key Xyzzy\n"},
    {"schema misspelt key",
     {"schema", "colorimageresolutoin"},
     2,
     "",
     "pdfsettings: the standard schema has no key colorimageresolutoin (did you mean "
     "ColorImageResolution, "},
    {"schema of an array member",
     {"schema", "OtherNamespaces[1].MetricUnit"},
     0,
     "type      MetricUnitParams\ncategory  string\noneof     [inch cm mm pixel point]\n",
     ""},
    {"schema key",
     {"schema", "ColorImageResolution"},
     0,
     "key       ColorImageResolution\ntype      ImageResolutionType\ncategory  int\nmin       9\n"
     "max       2400\ndefault   150\n",
     ""},
    {"schema nested key", {"schema", "ColorImageDict.QFactor"}, 0, "type      real\n", ""},
    {"schema every key", {"schema"}, 0, "\nCompatibilityLevel    ", ""},
};

}  // namespace tool_cases

#endif
