// Numbers use '.' whatever the process locale says.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "joboptions_support.h"

namespace joboptions_test {
namespace {

bool CommaLocaleActive() {
    const std::lconv* conventions = std::localeconv();
    return conventions != nullptr && std::strcmp(conventions->decimal_point, ",") == 0;
}

// Sets a locale whose decimal separator is ','; when the machine has none,
// builds a German one in a scratch folder. Answers false when neither works.
bool SetCommaLocale(std::string* scratchFolder) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr && CommaLocaleActive()) return true;
    }
    char folder[] = "/tmp/joboptions-locale-XXXXXX";
    if (mkdtemp(folder) == nullptr) return false;
    *scratchFolder = folder;
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + *scratchFolder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    setenv("LOCPATH", folder, 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr && CommaLocaleActive();
}

class CommaLocale : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (!SetCommaLocale(&scratch_)) {
            GTEST_SKIP() << "no locale with ',' as decimal separator could be set or built";
        }
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
        if (!scratch_.empty()) std::system(("rm -rf '" + scratch_ + "'").c_str());
        HostTest::TearDown();
    }
    std::string scratch_;
};

TEST_F(CommaLocale, PointStillSeparatesDecimalsBothWays) {
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale is not in force";

    const CPOSDict read = ReadText("<< /A 1.5 /B -0.76e1 /C [2.25] >> settarvekparams");
    EXPECT_EQ(Describe(read), "{A:1.5,B:-7.6,C:[2.25]}");

    CPOSDict settings = CPOSDict::New();
    settings.Put("Q", CPOSNumber::New(0.76));
    settings.Put("CompatibilityLevel", CPOSNumber::New(1.4));
    settings.Put("SyntheticBoldness", CPOSNumber::New(0.5));
    EXPECT_EQ(WriteText(settings),
              "<<\r\n  /Q 0.76000\r\n  /CompatibilityLevel 1.4\r\n  /SyntheticBoldness 0.50\r\n"
              ">> settarvekparams\r\n<<\r\n>> setpagedevice\r\n");
}

}  // namespace
}  // namespace joboptions_test
