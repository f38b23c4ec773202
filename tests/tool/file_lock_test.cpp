// Runs that change one file wait for each other: a run holds the file's lock
// across its read, merge and write, and a file replaced while a run waited is
// locked anew. The test holds the lock itself, so nothing depends on timing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "tool_fixture.h"

namespace {

using tool_test::Outcome;
using tool_test::ReadFile;
using tool_test::WriteFile;

constexpr const char* kWaiting = ": waiting for another run that is changing it\n";

// An exclusive lock on a file, taken as another run of the tool takes it.
class HeldLock {
public:
    explicit HeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_GE(fd_, 0) << path;
        EXPECT_EQ(flock(fd_, LOCK_EX | LOCK_NB), 0) << path;
    }
    ~HeldLock() { Release(); }
    void Release() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

class FileLocks : public ToolEndToEnd {
protected:
    // What another run writes: the file's text with one change, put in place
    // of the file by a rename, as the component writes.
    void ReplaceWithChange(const std::string& file, const std::string& assignment) {
        const Outcome changed = Tool({"set", "-", assignment}, ReadFile(file));
        ASSERT_EQ(changed.status, 0) << changed.err;
        WriteFile(file + ".new", changed.out);
        ASSERT_EQ(std::rename((file + ".new").c_str(), file.c_str()), 0);
    }
};

TEST_F(FileLocks, SetWaitsAndThenKeepsTheOtherRunsChange) {
    const std::string file = Copy("Screen Slides");
    HeldLock other(file);
    tool_test::Started set(Prepared({"set", file, "ColorImageResolution=144"}));
    ASSERT_TRUE(set.WaitForError(kWaiting)) << "set did not wait for the lock";
    ReplaceWithChange(file, "GrayImageResolution=200");
    other.Release();
    const Outcome outcome = Checked(set.Finish());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("  /ColorImageResolution 144\r\n"), std::string::npos);
    EXPECT_NE(text.find("  /GrayImageResolution 200\r\n"), std::string::npos);
}

TEST_F(FileLocks, AFileReplacedWhileWaitingIsLockedAnew) {
    const std::string file = Copy("Screen Slides");
    auto first = std::make_unique<HeldLock>(file);
    tool_test::Started fmt(Prepared({"fmt", "-i", file}));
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
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("  /GrayImageResolution 200\r\n"), std::string::npos);
    EXPECT_NE(text.find("  /MonoImageResolution 600\r\n"), std::string::npos);
}

TEST_F(FileLocks, ReadingNeedsNoLockAndStandardInputTakesNone) {
    const std::string file = Copy("Screen Slides");
    HeldLock other(file);
    EXPECT_EQ(Tool({"show", file}).status, 0);
    EXPECT_EQ(Tool({"fmt", file, "-o", Work() + "/copy.joboptions"}).status, 0);
    EXPECT_EQ(Tool({"set", "-", "EndPage=3"}, ReadFile(file)).status, 0);
}

// A pipe or device cannot take back what was read from it: changing one in
// place is refused before anything is read or written, while -o still works.
TEST_F(FileLocks, APipeOrDeviceIsNotChangedInPlace) {
    const std::string fifo = Work() + "/pipe.joboptions";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::vector<std::string>> refused = {
        {"set", "/dev/null", "ColorImageResolution=120"},
        {"set", fifo, "ColorImageResolution=120"},
        {"unset", fifo, "ColorImageResolution"},
        {"fmt", "-i", "/dev/null"},
        {"fmt", "-i", fifo},
    };
    for (const auto& arguments : refused) {
        const Outcome outcome = Tool(arguments);
        EXPECT_EQ(outcome.status, 2) << arguments[0] << " " << arguments[1];
        EXPECT_NE(outcome.err.find(": not a regular file, so it cannot be changed in place"),
                  std::string::npos)
            << outcome.err;
    }
    const std::string out = Work() + "/out.joboptions";
    const Outcome written = Tool({"set", "/dev/null", "ColorImageResolution=120", "-o", out});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_NE(ReadFile(out).find("  /ColorImageResolution 120\r\n"), std::string::npos);
}

}  // namespace
