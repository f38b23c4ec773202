#include "broker_fixture.h"
#include "registry.h"

namespace {

int32_t Answer7() {
    return 7;
}

struct Core {
    KOVRegisterProcAddress registerProc = Bind<KOVRegisterProcAddress>(
        KOV_CORE_INTERFACE, KOV_REGISTER_PROC_ADDRESS, KOV_REGISTER_PROC_ADDRESS);
    KOVReportError report =
        Bind<KOVReportError>(KOV_CORE_INTERFACE, KOV_REPORT_ERROR, KOV_REPORT_ERROR);
    KOVUnregisterInterface unregister = Bind<KOVUnregisterInterface>(
        KOV_CORE_INTERFACE, KOV_UNREGISTER_INTERFACE, KOV_UNREGISTER_INTERFACE);
    KOVGetUnregisterCountAddr counter = Bind<KOVGetUnregisterCountAddr>(
        KOV_CORE_INTERFACE, KOV_GET_UNREGISTER_COUNT_ADDR, KOV_GET_UNREGISTER_COUNT_ADDR);
    KOVIsMultiThreaded multiThreaded =
        Bind<KOVIsMultiThreaded>(KOV_CORE_INTERFACE, KOV_IS_MULTI_THREADED, KOV_IS_MULTI_THREADED);
};

using CoreTest = BrokerTest;

TEST_F(CoreTest, BootstrapAnswersOnlyTheRegisteredProcedureType) {
    const int64_t calls = kovhost::BootstrapCalls();
    EXPECT_EQ(KOVHostBootstrap(KOV_CORE_INTERFACE, KOV_REPORT_ERROR, "KOVReportErrorV2"), nullptr);
    EXPECT_EQ(KOVHostBootstrap(KOV_CORE_INTERFACE, "NoSuchMethod", "NoSuchMethod"), nullptr);
    EXPECT_EQ(KOVHostBootstrap("NoSuchInterface", KOV_REPORT_ERROR, KOV_REPORT_ERROR), nullptr);
    EXPECT_EQ(KOVHostBootstrap(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(KOVHostBootstrap(KOV_CONTAINER_INTERFACE, "AddRef", KOV_RELEASE_CONTAINER_PROC),
              nullptr);
    EXPECT_EQ(kovhost::BootstrapCalls(), calls + 5) << "every call counted, answered or not";
    Core core;
    EXPECT_EQ(core.multiThreaded(), 0);
}

TEST_F(CoreTest, ComponentProceduresAreReachableUntilUnregistered) {
    Core core;
    const int32_t* counter = core.counter();
    ASSERT_NE(counter, nullptr);
    EXPECT_NE(*counter, 0) << "0 would look like a table never bound";
    const int32_t before = *counter;

    ASSERT_EQ(core.registerProc("TestStatics", "Answer", "TestAnswerProc",
                                reinterpret_cast<KOVProc>(&Answer7)),
              1);
    auto answer = kovhost::Proc<int32_t (*)()>("TestStatics", "Answer", "TestAnswerProc");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 7);
    EXPECT_EQ(*counter, before) << "registering does not move the counter";

    core.unregister("TestStatics");
    EXPECT_EQ(KOVHostBootstrap("TestStatics", "Answer", "TestAnswerProc"), nullptr);
    EXPECT_NE(*counter, before);
    const int32_t after = *counter;
    core.unregister("TestStatics");
    EXPECT_NE(*counter, after) << "every unregistration moves it";
    EXPECT_EQ(core.counter(), counter) << "one counter for the process";
    EXPECT_NE(KOVHostBootstrap(KOV_CORE_INTERFACE, KOV_REPORT_ERROR, KOV_REPORT_ERROR), nullptr)
        << "other interfaces stay";
}

TEST_F(CoreTest, RegisterProcFaultRefusesOnce) {
    Core core;
    auto proc = reinterpret_cast<KOVProc>(&Answer7);
    kovhost::FailNth(kovhost::Fault::RegisterProc, 1);
    EXPECT_EQ(core.registerProc("TestStatics", "Answer", "TestAnswerProc", proc), 0);
    EXPECT_EQ(KOVHostBootstrap("TestStatics", "Answer", "TestAnswerProc"), nullptr);
    EXPECT_EQ(core.registerProc("TestStatics", "Answer", "TestAnswerProc", proc), 1);
    EXPECT_EQ(core.registerProc(nullptr, "Answer", "TestAnswerProc", proc), 0);
    EXPECT_EQ(core.registerProc("TestStatics", "Answer", "TestAnswerProc", nullptr), 0);
    core.unregister("TestStatics");
}

TEST_F(CoreTest, ReportsAreKeptInOrder) {
    Core core;
    core.report("first");
    core.report(nullptr);
    core.report("bad allocation");
    EXPECT_EQ(kovhost::ReportedErrors(), (std::vector<std::string>{"first", "", "bad allocation"}));
    kovhost::ClearReportedErrors();
    EXPECT_TRUE(kovhost::ReportedErrors().empty());
}

}  // namespace
