/*
 * Runs PostScript texts through Ghostscript as a child process and turns what it prints into one
 * reading per text. FindGhostscript settles which command answers; ReadWithGhostscript writes the
 * texts and a driver into a temporary folder, starts the interpreter once and parses its output
 * line by line. The driver opens with a prelude that prints the DICT and REST lines, and adds TEXT
 * and FAILED lines of its own around each text, so the parser knows which text a line belongs to.
 * Both functions work in a folder that is removed when they return.
 */
#include "ghostscript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/test_platform.h"

namespace postscript_test {
namespace {

// settarvekparams writes "DICT " and the dump of its operand, then
// "REST " and the hexadecimal bytes of the file behind it, which it reads
// to the end so that nothing of the trailer runs. Every number is written
// as the exact pair m e of its single-precision value m * 2^-e, with m an
// integer below 2^24, so that no printing precision hides a difference.
const char kPrelude[] = R"PS(
/pdfsettings-hex { { 256 add 16 3 string cvrs 1 2 getinterval print } forall } bind def
/pdfsettings-number {
  cvr 0 exch
  { dup dup floor eq { exit } if 2 mul exch 1 add exch } loop
  { dup abs 16777216 lt { exit } if 2 div exch 1 sub exch } loop
  (R:) print cvi =only (:) print =only ( ) print
} bind def
/pdfsettings-dump {
  dup type /dicttype eq {
    (D ) print dup length =only ( ) print
    { exch dup type /nametype eq { (K:) print 1000 string cvs pdfsettings-hex ( ) print }
                                 { (K?) print pop ( ) print } ifelse
      pdfsettings-dump } forall
    (E ) print
  } {
  dup type /arraytype eq { (A ) print dup length =only ( ) print { pdfsettings-dump } forall (E ) print } {
  dup type /nametype eq { (N:) print 1000 string cvs pdfsettings-hex ( ) print } {
  dup type /stringtype eq { (S:) print pdfsettings-hex ( ) print } {
  dup type /booleantype eq { (B:) print =only ( ) print } {
  dup type /integertype eq { pdfsettings-number } {
  dup type /realtype eq { pdfsettings-number } {
  (X:) print type =only ( ) print
  } ifelse } ifelse } ifelse } ifelse } ifelse } ifelse } ifelse
} bind def
/settarvekparams {
  (DICT ) print pdfsettings-dump (\n) print
  (REST ) print
  { currentfile 4096 string readstring exch pdfsettings-hex not { exit } if } loop
  (\n) print
} bind def
)PS";

// The quotes keep a path with blanks in it one word for the shell.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A file that cannot be opened reads as "", which FindGhostscript takes as no answer.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary, so that CR and LF reach the interpreter as the test wrote them. The stream closes on
// return, which puts the bytes in the file before the interpreter starts.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A folder of the test's own, removed with everything in it.
class TempFolder {
public:
    // The process id keeps test programs running at the same time apart. When no folder can be
    // made in 1000 tries the path stays empty, and callers have to check for that.
    TempFolder() {
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
        const std::string stem =
            "pdfsettings-postscript-" + std::to_string(test_support::CurrentProcessId()) + "-";
        for (int attempt = 0; path_.empty() && attempt < 1000; ++attempt) {
            std::error_code failed;
            const std::filesystem::path folder = temp / (stem + std::to_string(attempt));
            // create_directory answers false for a folder that already exists, so a name in use
            // moves on to the next number. The path is kept with forward slashes because it goes
            // into a PostScript string, where a backslash starts an escape.
            if (std::filesystem::create_directory(folder, failed)) path_ = folder.generic_string();
        }
    }
    ~TempFolder() {
        if (!path_.empty()) test_support::RemoveTree(path_);
    }
    // A copy would remove the same folder a second time, perhaps while the other still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

std::optional<std::string> FindGhostscript() {
    const char* configured = std::getenv("PDFSETTINGS_GHOSTSCRIPT");
    // A variable that is set but empty counts as unset.
    const std::string command = configured != nullptr && *configured ? configured : "gs";
    TempFolder folder;
    if (folder.Path().empty()) return std::nullopt;
    const std::string out = folder.Path() + "/version.txt";
    const std::string line = Quoted(command) + " --version > " + Quoted(out) + " 2>&1";
    if (std::system(line.c_str()) != 0) return std::nullopt;
    if (FileText(out).empty()) return std::nullopt;
    return command;
}

std::vector<InterpreterReading> ReadWithGhostscript(const std::string& command,
                                                    const std::vector<std::string>& texts) {
    TempFolder folder;
    if (folder.Path().empty()) {
        ADD_FAILURE() << "no temporary folder";
        return {};
    }
    const std::string& dir = folder.Path();
    // Each text runs stopped, so that an error ends only that text, after
    // a line that says which one follows.
    std::string driver = kPrelude;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string name = dir + "/" + std::to_string(i) + ".ps";
        WriteFile(name, texts[i]);
        // The doubled backslash leaves the escape for PostScript to read, so text 0 prints "TEXT
        // 0" on a line of its own. clear and cleardictstack drop the operands and dictionaries a
        // text leaves behind, so that they do not reach the next one.
        driver += "(TEXT " + std::to_string(i) + "\\n) print (" + name +
                  ") { run } stopped { (FAILED\\n) print } if clear cleardictstack\n";
    }
    WriteFile(dir + "/driver.ps", driver);
    const std::string out = dir + "/out.txt";
    // -q keeps the banner out of the parsed output, and -dBATCH ends the interpreter after the
    // driver instead of waiting at a prompt. -dSAFER closes the file system, so the folder has to
    // be opened for reading by name. Error messages go to a file of their own.
    const std::string line =
        Quoted(command) +
        " -q -dNODISPLAY -dSAFER -dBATCH -dNOPAUSE --permit-file-read=" + Quoted(dir + "/") + " " +
        Quoted(dir + "/driver.ps") + " > " + Quoted(out) + " 2> " + Quoted(dir + "/err.txt");
    if (std::system(line.c_str()) != 0) {
        ADD_FAILURE() << "the interpreter failed: " << FileText(dir + "/err.txt");
        return {};
    }

    std::vector<InterpreterReading> readings;
    std::istringstream lines(FileText(out));
    std::string text;
    while (std::getline(lines, text)) {
        if (text.rfind("TEXT ", 0) == 0) {
            readings.emplace_back();
        } else if (readings.empty()) {
            // Output ahead of the first TEXT line belongs to no text.
            continue;
        } else if (text.rfind("DICT ", 0) == 0) {
            readings.back().ranOperator = true;
            // Five is the length of the tag with its blank, here and for REST.
            readings.back().dump = text.substr(5);
        } else if (text.rfind("REST ", 0) == 0) {
            readings.back().rest = text.substr(5);
        } else if (text == "FAILED") {
            readings.back().failed = true;
        }
    }
    // A missing reading fails the test but the others are still returned, so callers check the
    // count before they index by text.
    EXPECT_EQ(readings.size(), texts.size()) << FileText(dir + "/err.txt");
    return readings;
}

}  // namespace postscript_test
