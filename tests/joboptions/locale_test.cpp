// Numbers use '.' whatever the process locale says.
#include <cstdio>

#include "common/comma_locale.h"
#include "joboptions_support.h"

namespace joboptions_test {
namespace {

// Checks that joboptions numbers are read and written with a point while the process locale uses a
// comma, and skips where no such locale can be had. The locale scope is a member, so it exists
// before SetUp runs and until after TearDown.
class CommaLocale : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (!locale_.Active()) {
            GTEST_SKIP() << "no locale with ',' as decimal separator could be set or built";
        }
    }
    test_support::CommaLocaleScope locale_;
};

TEST_F(CommaLocale, PointStillSeparatesDecimalsBothWays) {
    // Without this probe a locale that never took hold would let the test pass while proving
    // nothing.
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
