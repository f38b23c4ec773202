// Puts a locale whose decimal separator is ',' in force for one test, so that
// tests can show numbers are read and written with '.' whatever the process
// locale says. When the machine has no such locale, a German one is built
// with localedef in a scratch folder.
#ifndef PDFSETTINGS_TESTS_COMMON_COMMA_LOCALE_H
#define PDFSETTINGS_TESTS_COMMON_COMMA_LOCALE_H

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/test_platform.h"

namespace test_support {

class CommaLocaleScope {
public:
    CommaLocaleScope() { active_ = Enter(); }
    ~CommaLocaleScope() {
        std::setlocale(LC_ALL, "C");
        SetEnvironment("LOCPATH", nullptr);
        std::error_code ignored;
        if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ignored);
    }
    CommaLocaleScope(const CommaLocaleScope&) = delete;
    CommaLocaleScope& operator=(const CommaLocaleScope&) = delete;

    // false when no such locale could be set or built.
    bool Active() const { return active_; }

private:
    static bool CommaInForce() {
        const std::lconv* conventions = std::localeconv();
        return conventions != nullptr && std::strcmp(conventions->decimal_point, ",") == 0;
    }

    bool Enter() {
        // POSIX names first, then the C runtime's names on Windows.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8",
                                 "German_Germany.1252", "de-DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr && CommaInForce()) return true;
        }
        std::error_code failed;
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path(failed) /
            ("pdfsettings-locale-" + std::to_string(CurrentProcessId()));
        if (failed || !std::filesystem::create_directory(folder, failed)) return false;
        scratch_ = folder.string();
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + scratch_ + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return false;
        SetEnvironment("LOCPATH", scratch_.c_str());
        return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr && CommaInForce();
    }

    std::string scratch_;
    bool active_ = false;
};

}  // namespace test_support

#endif
