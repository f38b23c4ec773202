// A process killed in the middle of "Write" leaves the settings file it was
// replacing whole: the old bytes or the new ones, never a mixture or a cut.
//
// A child process (fork) writes a large settings file over an existing one
// through the registered procedure and is killed (SIGKILL) at points spread
// over the write: just before each call of the file system that the write
// makes, and at times spread from the creation of the new file to the end of
// the write. What else a killed write leaves (its temporary file) is printed.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "interface/interface_fixture.h"
#include "platform/platform_faults_posix.h"
#include "pos/pos_wrappers.h"

namespace sweep {
namespace {

using host_side::Ref;
using Clock = std::chrono::steady_clock;

// The child's side: every call of the file system that the write makes is
// told to the parent through a pipe, one byte each, and the child kills
// itself just before the call numbered gKillAt.
int gProgress = -1;
int gKillAt = 0;
int gCalls = 0;

void TellAndMaybeDie(platform_faults::Kind kind) {
    ++gCalls;
    if (gCalls == gKillAt) raise(SIGKILL);
    const char byte = static_cast<char>('0' + static_cast<int>(kind));
    if (write(gProgress, &byte, 1) != 1) _exit(3);
}

struct Ending {
    bool killed = false;
    std::string calls;     // one digit per call, the kind's number
    double openToEnd = 0;  // ms from the new file's creation to the child's end
};

class KillWrite : public interface_test::InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        target_ = PlaceFile("Target.joboptions", SampleText("Standard"));
        oldBytes_ = host_side::FileBytes(target_);
        ASSERT_FALSE(oldBytes_.empty());
        // A large file: the standard settings and 16 MB of notes, 4 KB each.
        const Ref standard = SettingsFromSample("Standard");
        ASSERT_TRUE(standard);
        CPOSDict settings(procs_.getSettings(standard.Get()));
        CPOSDict notes = CPOSDict::New();
        const std::string note(4096, 'n');
        for (int i = 0; i < 4096; ++i) {
            notes.Put(("Note" + std::to_string(i)).c_str(),
                      CPOSBinData::New("JoboptionsString", note.data(),
                                       static_cast<uint32_t>(note.size())));
        }
        settings.Put("Notes", notes);
        settings_ = Ref(procs_.newFromDict(settings.Handle(), StandardSchema()));
        ASSERT_TRUE(settings_);
        const Ref text(procs_.getJobOptionsData(settings_.Get()));
        newBytes_ = host_side::ReadAll(text.Get());
        ASSERT_GT(newBytes_.size(), 16u << 20);
        path_ = host_side::PathBuffer(target_);
    }
    void TearDown() override {
        settings_.Reset();
        path_.Reset();
        InterfaceTest::TearDown();
    }

    // Writes the target in a child that dies before its killAt-th file call
    // (0: never) or, afterDelay set, killAfter after the child created the
    // new file.
    Ending WriteInChild(int killAt, const Clock::duration* killAfter) {
        Ending ending;
        int fds[2];
        if (pipe(fds) != 0) {
            ADD_FAILURE() << "no pipe";
            return ending;
        }
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            gProgress = fds[1];
            gKillAt = killAt;
            platform_faults::SetCallObserver(TellAndMaybeDie);
            const host_side::Error error(procs_.write(settings_.Get(), path_.Get()));
            _exit(error.IsNone() ? 0 : 1);
        }
        close(fds[1]);
        if (child < 0) {
            close(fds[0]);
            ADD_FAILURE() << "no child";
            return ending;
        }
        Clock::time_point opened{};
        char byte = 0;
        while (read(fds[0], &byte, 1) == 1) {
            ending.calls.push_back(byte);
            if (byte != '0' + static_cast<int>(platform_faults::Kind::Open) ||
                opened != Clock::time_point{}) {
                continue;
            }
            opened = Clock::now();
            if (killAfter != nullptr) {
                std::this_thread::sleep_until(opened + *killAfter);
                kill(child, SIGKILL);
            }
        }
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (opened != Clock::time_point{}) {
            ending.openToEnd =
                std::chrono::duration<double, std::milli>(Clock::now() - opened).count();
        }
        ending.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!ending.killed) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the write failed in the child (status " << status << ")";
        }
        return ending;
    }

    // What the kill left: the target whole (old or new), and the names of
    // any other file beside it, which are then removed.
    std::string Inspect(const std::string& point) {
        const std::string bytes = host_side::FileBytes(target_);
        const bool isOld = bytes == oldBytes_;
        const bool isNew = bytes == newBytes_;
        EXPECT_TRUE(isOld || isNew) << point << ": the target holds " << bytes.size()
                                    << " bytes, neither the old nor the new file";
        std::string left;
        for (const auto& entry : std::filesystem::directory_iterator(env_.Root())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() || name == "Target.joboptions") continue;
            left += ", left " + name + " (" + std::to_string(entry.file_size()) + " bytes)";
            std::filesystem::remove(entry.path());
        }
        host_side::WriteFileBytes(target_, oldBytes_);
        (isOld ? oldSeen_ : newSeen_) = true;
        return std::string(isNew ? "new file" : isOld ? "old file" : "broken file") + left;
    }

    std::string target_;
    std::string oldBytes_;
    std::string newBytes_;
    Ref settings_;
    host_side::Buffer path_;
    bool oldSeen_ = false;
    bool newSeen_ = false;
};

TEST_F(KillWrite, LeavesTheOldOrTheNewFileWhole) {
    // A write that runs to its end: the calls it makes and how long the
    // stretch from the new file's creation to the end takes.
    const Ending whole = WriteInChild(0, nullptr);
    ASSERT_FALSE(whole.killed);
    ASSERT_EQ(host_side::FileBytes(target_), newBytes_);
    std::printf(
        "kill test: %zu bytes over %zu, %zu file calls (%s), %.1f ms from the new file "
        "to the end\n",
        newBytes_.size(), oldBytes_.size(), whole.calls.size(), whole.calls.c_str(),
        whole.openToEnd);
    Inspect("the whole write");
    oldSeen_ = newSeen_ = false;

    // Just before each of those calls.
    for (size_t k = 1; k <= whole.calls.size(); ++k) {
        const Ending ending = WriteInChild(static_cast<int>(k), nullptr);
        const std::string point = "before file call " + std::to_string(k);
        EXPECT_TRUE(ending.killed) << point;
        std::printf("kill %s: %s\n", point.c_str(), Inspect(point).c_str());
    }
    EXPECT_TRUE(oldSeen_) << "no kill came before the new file took the old one's place";
    EXPECT_TRUE(newSeen_) << "no kill came after the new file took the old one's place";

    // At times spread over the stretch from the new file to the end.
    constexpr int kPoints = 12;
    int killed = 0;
    for (int i = 0; i < kPoints; ++i) {
        const auto after = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(whole.openToEnd * i / kPoints));
        const Ending ending = WriteInChild(0, &after);
        char point[64];
        std::snprintf(point, sizeof point, "%.2f ms after the new file",
                      std::chrono::duration<double, std::milli>(after).count());
        killed += ending.killed ? 1 : 0;
        std::printf("kill %s: %s%s\n", point, ending.killed ? "" : "(the write had ended) ",
                    Inspect(point).c_str());
    }
    std::printf("kill test: %d of %d timed kills came before the write ended\n", killed, kPoints);
}

}  // namespace
}  // namespace sweep
