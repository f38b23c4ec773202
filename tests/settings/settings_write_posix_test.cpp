// Writing over a file keeps its POSIX permission bits, which stand for the
// access rules that Windows keeps in the replaced file's security descriptor.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "settings/pdfsettings_object.h"
#include "settings/standard_texts.h"
#include "settings_files.h"

namespace settings_test {
namespace {

class SettingsWrite : public FileTest {};

TEST_F(SettingsWrite, WriteReplacesAFileKeepingItsPermissionBits) {
    const std::string path = PathIn("Proof.joboptions");
    Put(path, "old bytes");
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    PDFSettingsImpl::PDFSettingsObject object(
        ReadText(FileBytes(TestData("PrepressProof.joboptions"))),
        PDFSettingsImpl::kStandardSchemaText);
    ASSERT_TRUE(object.Write(Text(path)).IsEmpty());
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_mode & 07777u, 0640u);
}

}  // namespace
}  // namespace settings_test
