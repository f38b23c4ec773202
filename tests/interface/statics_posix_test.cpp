// The two static procedures when the user's application-data folder cannot
// be found. Only the POSIX layer takes that folder from the environment, so
// only there can a test make the lookup fail.
#include <string>
#include <vector>

#include "common/test_platform.h"
#include "interface_fixture.h"

namespace interface_test {
namespace {

// The statics fail when the user's application-data folder cannot be found:
// a path longer than the system allows.
class StaticsWithoutAFolder : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        test_support::SetEnvironment("XDG_CONFIG_HOME", ("/" + std::string(300, 'x')).c_str());
    }
};

TEST_F(StaticsWithoutAFolder, AnswerNoneAfterOneReport) {
    EXPECT_TRUE(host_side::AnsweredNone(procs_.getDefaultDirectory()));
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"Internal error: SHGetFolderPathW Failed"});
    EXPECT_TRUE(host_side::AnsweredNone(procs_.getList(nullptr)));
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"Internal error: SHGetFolderPathW Failed"});
}

}  // namespace
}  // namespace interface_test
