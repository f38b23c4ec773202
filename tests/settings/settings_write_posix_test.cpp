// Writing over a file on POSIX: the new file has the old one's owner, group
// and permission bits (which stand for the access rules that Windows keeps
// in a file's security descriptor) from its first byte on; a link is
// followed and kept; long names, devices and FIFOs are written too.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform_faults_posix.h"
#include "settings/pdfsettings_object.h"
#include "settings/standard_texts.h"
#include "settings_files.h"

namespace settings_test {
namespace {

namespace fs = std::filesystem;

// What the folder held when the first byte of the new file was written.
struct FirstWrite {
    std::string folder;
    std::string target;
    bool seen = false;
    std::vector<std::string> others;  // files beside the target
    std::vector<struct stat> info;
};
FirstWrite gFirstWrite;

void LookAtFirstWrite(platform_faults::Kind kind) {
    if (kind != platform_faults::Kind::Write || gFirstWrite.seen) return;
    gFirstWrite.seen = true;
    for (const auto& entry : fs::directory_iterator(gFirstWrite.folder)) {
        const std::string path = entry.path().string();
        if (path == gFirstWrite.target) continue;
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) continue;
        gFirstWrite.others.push_back(path);
        gFirstWrite.info.push_back(info);
    }
}

class SettingsWrite : public FileTest {
protected:
    void TearDown() override {
        platform_faults::Clear();
        FileTest::TearDown();
    }
    PDFSettingsImpl::PDFSettingsObject Proof() const {
        return PDFSettingsImpl::PDFSettingsObject(ReadText(proof_),
                                                  PDFSettingsImpl::kStandardSchemaText);
    }
    static std::string TextOf(PDFSettingsImpl::PDFSettingsObject& object) {
        KOV_T_NMT::CKOVStreamClient stream = object.GetJobOptionsData();
        return BytesOf(stream);
    }
    static struct stat StatOf(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
        return info;
    }
    static int32_t NumberOf(const KOV_T_NMT::CKOVError& error) {
        return error.IsEmpty() ? 0 : KOV_T_NMT::KOVErrorProcs::GetID(error.Handle());
    }

    const std::string proof_ = FileBytes(TestData("PrepressProof.joboptions"));
};

// Another user's private file, written by root: no moment in which others
// may read the new bytes, and the file stays that user's. (Run as another
// user, the owner part is not tried: only root may give a file away.)
TEST_F(SettingsWrite, TheNewFileHasTheOwnerAndModeOfTheOldBeforeItsFirstByte) {
    const std::string path = PathIn("Private.joboptions");
    Put(path, "old bytes");
    const bool root = geteuid() == 0;
    const uid_t owner = root ? 65534 : geteuid();
    const gid_t group = root ? 65534 : getegid();
    ASSERT_EQ(chown(path.c_str(), owner, group), 0);
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    const mode_t umaskBefore = umask(022);
    gFirstWrite = FirstWrite();
    gFirstWrite.folder = Folder();
    gFirstWrite.target = path;
    platform_faults::SetCallObserver(LookAtFirstWrite);
    PDFSettingsImpl::PDFSettingsObject object = Proof();
    const KOV_T_NMT::CKOVError error = object.Write(Text(path));
    platform_faults::SetCallObserver(nullptr);
    umask(umaskBefore);
    ASSERT_TRUE(error.IsEmpty()) << error.what();

    ASSERT_TRUE(gFirstWrite.seen);
    ASSERT_EQ(gFirstWrite.others.size(), 1u) << "the new file beside the target";
    const struct stat& made = gFirstWrite.info[0];
    EXPECT_EQ(made.st_mode & 07777, 0600u) << gFirstWrite.others[0];
    EXPECT_EQ(made.st_uid, owner);
    EXPECT_EQ(made.st_gid, group);
    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(FileBytes(path), TextOf(object));
}

TEST_F(SettingsWrite, WriteReplacesAFileKeepingItsPermissionBits) {
    const std::string path = PathIn("Proof.joboptions");
    Put(path, "old bytes");
    fs::permissions(path, fs::perms(0640));
    PDFSettingsImpl::PDFSettingsObject object = Proof();
    ASSERT_TRUE(object.Write(Text(path)).IsEmpty());
    EXPECT_EQ(StatOf(path).st_mode & 07777u, 0640u);
}

// A link into another folder is followed: the file it leads to gets the new
// bytes beside itself, the link stays, and the object follows the file
// through the link.
TEST_F(SettingsWrite, ALinkIsFollowedAndKept) {
    const std::string elsewhere = PathIn("shared");
    fs::create_directories(elsewhere);
    const std::string real = elsewhere + "/Proof.joboptions";
    Put(real, "old bytes");
    const std::string link = PathIn("Proof.joboptions");
    fs::create_symlink(real, link);
    PDFSettingsImpl::PDFSettingsObject object = Proof();
    const KOV_T_NMT::CKOVError error = object.Write(Text(link));
    ASSERT_TRUE(error.IsEmpty()) << error.what();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link).string(), real);
    EXPECT_EQ(FileBytes(real), TextOf(object));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Proof.joboptions", "shared"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1);
    EXPECT_FALSE(object.IsDirty());
    Touch(real);
    EXPECT_TRUE(object.IsDirty());
}

// A link to nothing is not replaced by a plain file: the write fails and
// the link stays as it was, with nothing made.
TEST_F(SettingsWrite, ALinkToNothingFailsTheWriteAndStays) {
    const std::string link = PathIn("Proof.joboptions");
    fs::create_symlink(PathIn("gone.joboptions"), link);
    PDFSettingsImpl::PDFSettingsObject object = Proof();
    EXPECT_EQ(NumberOf(object.Write(Text(link))), 2);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Names(), std::vector<std::string>{"Proof.joboptions"});
    EXPECT_TRUE(object.Path().IsEmpty());
}

// Every name the system takes can be written, whatever its characters'
// width: the temporary name fits too.
TEST_F(SettingsWrite, NamesUpToTheSystemsLimitAreWritten) {
    const std::string suffix = ".joboptions";
    for (const std::string unit : {"a", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80"}) {
        std::string name;
        while (name.size() + unit.size() + suffix.size() <= 255) name += unit;
        name += suffix;
        SCOPED_TRACE(std::to_string(name.size()) + " bytes of " + unit);
        const std::string path = PathIn(name);
        for (const bool exists : {false, true}) {
            if (exists) Put(path, "old bytes");
            PDFSettingsImpl::PDFSettingsObject object = Proof();
            const KOV_T_NMT::CKOVError error = object.Write(Text(path));
            EXPECT_TRUE(error.IsEmpty()) << (exists ? "over a file: " : "new: ") << error.what();
            EXPECT_EQ(Names(), std::vector<std::string>{name});
        }
        fs::remove(fs::u8path(path));
    }
}

// A device or a FIFO cannot be replaced: the text goes into it.
TEST_F(SettingsWrite, ADeviceIsWrittenAsItStands) {
    PDFSettingsImpl::PDFSettingsObject object = Proof();
    const KOV_T_NMT::CKOVError error = object.Write(Text("/dev/null"));
    EXPECT_TRUE(error.IsEmpty()) << error.what();
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(SettingsWrite, AFifoGetsTheWholeText) {
    const std::string path = PathIn("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // The reader is there before the writer comes, waits for it without
    // blocking, and gives up after a while instead of hanging the test.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::string received;
    std::thread reader([&] {
        char bytes[4096];
        for (int idle = 0; idle < 10000;) {
            const ssize_t n = read(fd, bytes, sizeof bytes);
            if (n > 0) {
                received.append(bytes, static_cast<size_t>(n));
            } else if (n == 0 && !received.empty()) {
                return;  // the writer closed
            } else {
                ++idle;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    });
    PDFSettingsImpl::PDFSettingsObject object = Proof();
    const KOV_T_NMT::CKOVError error = object.Write(Text(path));
    reader.join();
    close(fd);
    EXPECT_TRUE(error.IsEmpty()) << error.what();
    EXPECT_EQ(received, TextOf(object));
    EXPECT_TRUE(fs::is_fifo(path));
}

}  // namespace
}  // namespace settings_test
