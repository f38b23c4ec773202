// Runs that change one file wait for each other on Windows too: the tool
// locks one byte far beyond the file's end with LockFileEx (Windows locks are
// mandatory, so readers must not meet it). The test holds that byte itself,
// so nothing depends on timing.
#include "platform/win_api.h"

#include <memory>

#include "common/wide_text.h"
#include "tool_fixture.h"

namespace {

using test_support::WideFromUtf8;
using windows_tool::Outcome;

constexpr const char* kWaiting = ": waiting for another run that is changing it\r\n";

// The byte that every run of the tool locks while it changes a file.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;
constexpr DWORD kLockOffsetLow = 0xFFFFFFFE;

// The lock held as another run of the tool holds it.
class HeldLock {
public:
    explicit HeldLock(const std::string& path)
        : file_(CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(file_, INVALID_HANDLE_VALUE) << path;
        OVERLAPPED where{};
        where.Offset = kLockOffsetLow;
        where.OffsetHigh = kLockOffsetHigh;
        EXPECT_NE(
            LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where),
            0)
            << path;
    }
    ~HeldLock() { Release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    void Release() {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE file_;
};

class FileLocks : public WindowsTool {
protected:
    // What another run writes: the file's text with one change, put in place
    // of the file by ReplaceFileW, as the component writes.
    void ReplaceWithChange(const std::string& file, const std::string& assignment) {
        const Outcome changed = Tool({"set", "-", assignment}, ReadFile(file));
        ASSERT_EQ(changed.status, 0u) << changed.err;
        WriteFile(file + ".new", changed.out);
        ASSERT_NE(ReplaceFileW(WideFromUtf8(file).c_str(), WideFromUtf8(file + ".new").c_str(),
                               nullptr, 0, nullptr, nullptr),
                  0)
            << "Windows error " << GetLastError();
    }

    static windows_tool::Invocation Run(std::vector<std::string> args) {
        windows_tool::Invocation invocation;
        invocation.args = std::move(args);
        return invocation;
    }
};

TEST_F(FileLocks, SetWaitsAndThenKeepsTheOtherRunsChange) {
    const std::string file = Copy("Screen Slides");
    HeldLock other(file);
    windows_tool::Started set(Run({"set", file, "ColorImageResolution=144"}));
    ASSERT_TRUE(set.WaitForError(file + kWaiting)) << "set did not wait for the lock";
    ReplaceWithChange(file, "GrayImageResolution=200");
    other.Release();
    const Outcome outcome = Checked(set.Finish());
    EXPECT_EQ(outcome.status, 0u) << outcome.err;
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("  /ColorImageResolution 144\r\n"), std::string::npos);
    EXPECT_NE(text.find("  /GrayImageResolution 200\r\n"), std::string::npos);
}

TEST_F(FileLocks, AFileReplacedWhileWaitingIsLockedAnew) {
    const std::string file = Copy("Screen Slides");
    auto first = std::make_unique<HeldLock>(file);
    windows_tool::Started fmt(Run({"fmt", "-i", file}));
    ASSERT_TRUE(fmt.WaitForError(kWaiting));
    // Another run replaced the file and holds the new one's lock when the
    // old one is let go: the waiting run must wait again, not go ahead.
    ReplaceWithChange(file, "GrayImageResolution=200");
    HeldLock second(file);
    first.reset();
    ASSERT_TRUE(fmt.WaitForError(kWaiting, 2)) << "fmt went ahead on a replaced file";
    ReplaceWithChange(file, "MonoImageResolution=600");
    second.Release();
    const Outcome outcome = Checked(fmt.Finish());
    EXPECT_EQ(outcome.status, 0u) << outcome.err;
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("  /GrayImageResolution 200\r\n"), std::string::npos);
    EXPECT_NE(text.find("  /MonoImageResolution 600\r\n"), std::string::npos);
}

// Runs started together each keep their change, whichever order the lock
// gives them.
TEST_F(FileLocks, RunsStartedTogetherKeepEveryChange) {
    const std::string file = Copy("Screen Slides");
    const std::vector<std::string> changes = {"ColorImageResolution=144", "GrayImageResolution=200",
                                              "MonoImageResolution=600", "EndPage=7"};
    std::vector<std::unique_ptr<windows_tool::Started>> runs;
    for (const std::string& change : changes) {
        runs.push_back(std::make_unique<windows_tool::Started>(Run({"set", file, change})));
    }
    for (auto& run : runs) {
        const Outcome outcome = Checked(run->Finish());
        EXPECT_EQ(outcome.status, 0u) << outcome.err;
    }
    const std::string text = ReadFile(file);
    for (const char* written : {"  /ColorImageResolution 144\r\n", "  /GrayImageResolution 200\r\n",
                                "  /MonoImageResolution 600\r\n", "  /EndPage 7\r\n"}) {
        EXPECT_NE(text.find(written), std::string::npos) << written;
    }
}

// The locked byte lies beyond every settings file's end: a run that only
// reads the file meets no lock, though Windows locks bar reads of their range.
TEST_F(FileLocks, ReadingMeetsNoLock) {
    const std::string file = Copy("Screen Slides");
    HeldLock other(file);
    EXPECT_EQ(Tool({"show", file}).status, 0u);
    EXPECT_EQ(Tool({"check", file}).status, 0u);
    const std::string copy = Work() + "\\copy.joboptions";
    EXPECT_EQ(Tool({"fmt", file, "-o", copy}).status, 0u);
    EXPECT_EQ(Tool({"fmt", copy}).out, ReadFile(copy));
}

}  // namespace
