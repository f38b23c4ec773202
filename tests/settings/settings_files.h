// Settings files for the tests: a private temporary folder, paths in it as
// the component's texts, and file contents and times looked at and changed
// without the component.
#ifndef PDFSETTINGS_TESTS_SETTINGS_SETTINGS_FILES_H
#define PDFSETTINGS_TESTS_SETTINGS_SETTINGS_FILES_H

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/shared_text.h"
#include "common/temp_config_env.h"
#include "settings_support.h"

namespace settings_test {

class FileTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        std::filesystem::create_directories(Folder());
    }
    // The folder the files of a test go into; nothing else is in it.
    std::string Folder() const { return test_support::TempConfigEnv::Below(env_.Root(), "files"); }
    std::string PathIn(const std::string& names) const {
        return test_support::TempConfigEnv::Below(Folder(), names);
    }
    static PDFSettingsImpl::SharedText Text(const std::string& path) {
        return PDFSettingsImpl::SharedText::FromUtf8(path.c_str());
    }
    static void Put(const std::string& path, const std::string& bytes) {
        test_support::TempConfigEnv::WriteFile(path, bytes);
    }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const;
    // Moves the file's modification time ten seconds on.
    static void Touch(const std::string& path) {
        const auto when = std::filesystem::last_write_time(path);
        std::filesystem::last_write_time(path, when + std::chrono::seconds(10));
    }

    test_support::TempConfigEnv env_;
};

}  // namespace settings_test

#endif
