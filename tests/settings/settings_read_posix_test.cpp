// Settings files that are no files on a disk: a pipe, a FIFO, a device
// tells no size, and the whole text is read all the same.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "kovhost.h"
#include "settings/pdfsettings_object.h"
#include "settings/standard_texts.h"
#include "settings_files.h"

namespace settings_test {
namespace {

using PDFSettingsImpl::kStandardSchemaText;
using PDFSettingsImpl::PDFSettingsFile;

class SettingsRead : public FileTest {
protected:
    // A reader that stops early makes the feeding write fail, not end the
    // test program.
    void SetUp() override {
        FileTest::SetUp();
        pipeAnswer_ = signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override {
        signal(SIGPIPE, pipeAnswer_);
        FileTest::TearDown();
    }

    // The settings as read from a disk file of the same bytes.
    std::string FromDisk(const std::string& bytes) {
        const std::string path = PathIn("OnDisk.joboptions");
        Put(path, bytes);
        PDFSettingsFile object(Text(path), kStandardSchemaText);
        return Notation(object.GetSettings());
    }
    static std::string Settings(const std::string& path) {
        PDFSettingsFile object(Text(path), kStandardSchemaText);
        return Notation(object.GetSettings());
    }
    // Writes bytes into fd from another thread and closes it.
    static std::thread Feed(int fd, std::string bytes) {
        return std::thread([fd, bytes = std::move(bytes)] {
            size_t done = 0;
            while (done < bytes.size()) {
                const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            close(fd);
        });
    }

    // Much more than a pipe holds at once, so that it comes in many reads.
    const std::string text_ =
        std::string(300000, ' ') + FileBytes(TestData("PrepressProof.joboptions"));
    void (*pipeAnswer_)(int) = SIG_DFL;
};

TEST_F(SettingsRead, APipeIsReadToItsEnd) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread feeder = Feed(fds[1], text_);
    // What the shell hands over for <(...) and /dev/stdin.
    std::string settings;
    const Raised raised =
        RaisedBy([&] { settings = Settings("/dev/fd/" + std::to_string(fds[0])); });
    close(fds[0]);  // a feeder that is not done yet stops
    feeder.join();
    EXPECT_FALSE(raised.any) << raised.text;
    EXPECT_EQ(settings, FromDisk(text_));
}

TEST_F(SettingsRead, AFifoIsReadToItsEnd) {
    const std::string path = PathIn("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // The writer waits for the reader without blocking, and not for ever:
    // a reader that never comes fails the test instead of hanging it.
    std::thread feeder([&] {
        for (int tries = 0; tries < 10000; ++tries) {
            const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                Feed(fd, text_).join();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::string settings;
    const Raised raised = RaisedBy([&] { settings = Settings(path); });
    feeder.join();
    EXPECT_FALSE(raised.any) << raised.text;
    EXPECT_EQ(settings, FromDisk(text_));
}

TEST_F(SettingsRead, AFileOfMoreThan4GiBIsRefusedWithoutReadingIt) {
    const std::string path = PathIn("Huge.joboptions");
    Put(path, "");
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(UINT32_MAX) + 1), 0);  // sparse
    const Raised raised = RaisedBy([&] { Settings(path); });
    EXPECT_EQ(raised.number, 2);
    EXPECT_EQ(raised.text, "Error: the settings file is larger than 4 GiB");
}

TEST_F(SettingsRead, ADeviceWithoutEndStopsAtTheFirstBlockTheHostRefuses) {
    // A host whose system would end it rather than refuse memory sets a bound.
    struct Unbound {
        ~Unbound() { kovhost::SetMemoryLimit(0); }
    } unbound;
    kovhost::SetMemoryLimit(uint64_t{1} << 20);
    const Raised raised = RaisedBy([&] { Settings("/dev/zero"); });
    EXPECT_EQ(raised.text, "bad allocation");
}

}  // namespace
}  // namespace settings_test
