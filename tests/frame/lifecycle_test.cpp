#include <gtest/gtest.h>
#include <ostream>

#include <string>
#include <vector>

#include "frame/kov_broker.h"
#include "frame/lazy_terminate.h"
#include "frame/lifecycle.h"
#include "frame/stream_client.h"
#include "interface/registration.h"
#include "kov/pdfsettings.h"
#include "scripted_broker.h"

using namespace KOV_T_NMT;

namespace {

// Two elements of the lazy-termination list, in this order: the first
// always starts, the second as the test says.
struct CountingElement : LazyTerminate {
    bool answer = true;
    int initialized = 0;
    int terminated = 0;
    void Reset() {
        answer = true;
        initialized = 0;
        terminated = 0;
    }
    bool Initialize() override {
        ++initialized;
        return answer;
    }
    void Terminate() override { ++terminated; }
    void Abandon() override {}
};
CountingElement gFirstElement;
CountingElement gSecondElement;

void DummyProc() {}

KOVProc NeverCalledBootstrap(const char*, const char*, const char*) {
    ADD_FAILURE() << "bootstrap procedure called";
    return nullptr;
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(StartupCount(), 0);
        gFirstElement.Reset();
        gSecondElement.Reset();
    }
    void TearDown() override {
        SetRegistrationPlanForTesting(nullptr);
        gSecondElement.answer = true;
        while (StartupCount() > 0) PDFSettingsTerminate();
        EXPECT_FALSE(IsStarted());
        EXPECT_TRUE(broker.AllReleased());
    }
    scripted::Broker broker;
};

const KOVRegisteredProc kTwoStatics[] = {
    {"First", "FirstProc", &DummyProc},
    {"Second", "SecondProc", &DummyProc},
    {"", "", nullptr},
};
const KOVRegisteredProc kOneMethod[] = {
    {"Method", "MethodProc", &DummyProc},
    {"", "", nullptr},
};
const KOVRegistrationPlan kTestPlan = {
    {PDFSETTINGS_STATICS_INTERFACE, kTwoStatics, 2},
    {PDFSETTINGS_INTERFACE, kOneMethod, 1},
};

}  // namespace

TEST_F(Lifecycle, VersionIsConstantAroundStartUp) {
    EXPECT_EQ(PDFSettingsGetVersion(), 66304);
    ASSERT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 1);
    EXPECT_EQ(PDFSettingsGetVersion(), 66304);
    PDFSettingsTerminate();
    EXPECT_EQ(PDFSettingsGetVersion(), 66304);
}

TEST_F(Lifecycle, LaterInitializeOnlyCountsAndLastTerminateShutsDown) {
    ASSERT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 1);
    broker.ClearLookups();
    const int64_t callsBefore = broker.TotalCalls();

    EXPECT_EQ(PDFSettingsInitialize(nullptr), 1);
    EXPECT_EQ(PDFSettingsInitialize(&NeverCalledBootstrap), 1);
    EXPECT_EQ(StartupCount(), 3);
    EXPECT_EQ(broker.TotalCalls(), callsBefore);

    PDFSettingsTerminate();
    PDFSettingsTerminate();
    EXPECT_TRUE(IsStarted());
    EXPECT_TRUE(broker.Unregistered().empty());

    PDFSettingsTerminate();
    EXPECT_FALSE(IsStarted());
    EXPECT_EQ(broker.Unregistered(),
              (std::vector<std::string>{"PDFSettingsStatics", "PDFSettingsInterface",
                                        "PDFSettingsVirtualInterface"}));
}

// A further initialisation after a failed start counts, starts nothing and
// answers 0: the component is not running, whatever the first call left.
TEST_F(Lifecycle, FailedStartKeepsCounterAndAnswersZeroUntilTerminate) {
    EXPECT_EQ(PDFSettingsInitialize(nullptr), 0);
    EXPECT_EQ(StartupCount(), 1);
    EXPECT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 0);
    EXPECT_EQ(StartupCount(), 2);
    EXPECT_FALSE(IsStarted());
    EXPECT_TRUE(broker.Lookups().empty());
    PDFSettingsTerminate();
    EXPECT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 0);
    PDFSettingsTerminate();
    PDFSettingsTerminate();
    EXPECT_EQ(StartupCount(), 0);
    // Back at 0, the next initialisation starts for real.
    EXPECT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 1);
    EXPECT_TRUE(IsStarted());
    EXPECT_EQ(PDFSettingsInitialize(nullptr), 1);
    PDFSettingsTerminate();
}

// Terminations without a start leave the counter at 0, so the next
// initialisation is a real start-up, not a further one that only counts.
TEST_F(Lifecycle, SurplusTerminateDoesNothing) {
    SetRegistrationPlanForTesting(&kTestPlan);
    for (int surplus = 1; surplus <= 2; ++surplus) {
        SCOPED_TRACE(surplus);
        broker.ClearLookups();
        const int64_t calls = broker.TotalCalls();
        const size_t registered = broker.Registered().size();
        for (int i = 0; i < surplus; ++i) PDFSettingsTerminate();
        EXPECT_EQ(StartupCount(), 0);
        EXPECT_EQ(broker.TotalCalls(), calls);
        ASSERT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 1);
        EXPECT_EQ(StartupCount(), 1);
        EXPECT_TRUE(IsStarted());
        EXPECT_FALSE(broker.Lookups().empty());
        EXPECT_GT(broker.Registered().size(), registered);
        PDFSettingsTerminate();
        EXPECT_FALSE(IsStarted());
    }
}

TEST_F(Lifecycle, RestartRegistersAgainAndFetchesOnlyWhatIsNotCurrent) {
    SetRegistrationPlanForTesting(&kTestPlan);
    ASSERT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 1);
    EXPECT_EQ(broker.Registered(),
              (std::vector<std::string>{"PDFSettingsStatics.First", "PDFSettingsStatics.Second",
                                        "PDFSettingsInterface.Method"}));
    EXPECT_EQ(broker.LookupsOf(KOV_CONTAINER_INTERFACE), 16);
    EXPECT_EQ(broker.LookupsOf(KOV_ERROR_INTERFACE), 8);
    EXPECT_EQ(broker.LookupsOf(KOV_STRING_INTERFACE), 4);
    EXPECT_EQ(broker.LookupsOf(KOV_MEMORY_INTERFACE), 4);

    // Unregistering moves the counter; put it back so the tables stay current.
    const int32_t counter = broker.Counter();
    PDFSettingsTerminate();
    broker.SetCounter(counter);
    broker.ClearLookups();
    const int offsetCalls = broker.Calls("Container.GetOffsetToPrimaryInstance");
    const int coreErrorCalls = broker.Calls("Error.GetCoreError");

    ASSERT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 1);
    EXPECT_EQ(broker.Registered().size(), 6u);
    EXPECT_EQ(broker.Lookups().size(), 5u) << "only the five core procedures";
    EXPECT_EQ(broker.Calls("Container.GetOffsetToPrimaryInstance"), offsetCalls + 1);
    EXPECT_EQ(broker.Calls("Error.GetCoreError"), coreErrorCalls + 2);

    // A moved counter makes the next start-up fetch every core table again.
    PDFSettingsTerminate();
    broker.ClearLookups();
    ASSERT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 1);
    EXPECT_EQ(broker.LookupsOf(KOV_CONTAINER_INTERFACE), 16);
    EXPECT_EQ(broker.LookupsOf(KOV_MEMORY_INTERFACE), 4);
}

TEST_F(Lifecycle, RefusedRegistrationFailsAndSkipsTheInterface) {
    SetRegistrationPlanForTesting(&kTestPlan);
    broker.RefuseRegistration("Second");
    EXPECT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 0);
    EXPECT_EQ(broker.Registered(), (std::vector<std::string>{"PDFSettingsStatics.First"}));
    EXPECT_EQ(StartupCount(), 1);
    EXPECT_TRUE(broker.Reports().empty());
}

TEST_F(Lifecycle, FailingElementTerminatesOnlyThoseBeforeIt) {
    gSecondElement.answer = false;
    EXPECT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 0);
    EXPECT_EQ(gFirstElement.initialized, 1);
    EXPECT_EQ(gFirstElement.terminated, 1);
    EXPECT_EQ(gSecondElement.initialized, 1);
    EXPECT_EQ(gSecondElement.terminated, 0);
}

// What PDFSettingsInitialize answers when the host leaves something out.
struct MissingPiece {
    const char* name;
    const char* interfaceName;  // none: no core error 0
    const char* methodName;
};

void PrintTo(const MissingPiece& c, std::ostream* os) {
    *os << c.name;
}

class StartUpFailure : public Lifecycle, public ::testing::WithParamInterface<MissingPiece> {};

TEST_P(StartUpFailure, AnswersZeroReportsNothingAndLeaksNothing) {
    const MissingPiece& piece = GetParam();
    if (piece.interfaceName != nullptr) {
        broker.Omit(piece.interfaceName, piece.methodName);
    } else {
        broker.NoCoreError0();
    }
    EXPECT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 0);
    EXPECT_EQ(StartupCount(), 1);
    EXPECT_TRUE(broker.Reports().empty());
    EXPECT_TRUE(broker.Registered().empty());
    PDFSettingsTerminate();
    EXPECT_EQ(StartupCount(), 0);
    EXPECT_FALSE(IsStarted());

    // The same broker, complete again, starts.
    broker.Restore();
    broker.MoveCounter();
    EXPECT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StartUpFailure,
    ::testing::Values(MissingPiece{"RegisterProcAddress", "KOV", KOV_REGISTER_PROC_ADDRESS},
                      MissingPiece{"ReportError", "KOV", KOV_REPORT_ERROR},
                      MissingPiece{"UnregisterInterface", "KOV", KOV_UNREGISTER_INTERFACE},
                      MissingPiece{"GetUnregisterCountAddr", "KOV", KOV_GET_UNREGISTER_COUNT_ADDR},
                      MissingPiece{"IsMultiThreaded", "KOV", KOV_IS_MULTI_THREADED},
                      MissingPiece{"ContainerFirst", KOV_CONTAINER_INTERFACE, "NewFullContainer"},
                      MissingPiece{"ContainerLast", KOV_CONTAINER_INTERFACE,
                                   "GetOffsetToPrimaryInstance"},
                      MissingPiece{"ErrorTable", KOV_ERROR_INTERFACE, "GetErrorInfo"},
                      MissingPiece{"StringTable", KOV_STRING_INTERFACE, "AddRef"},
                      MissingPiece{"MemoryTable", KOV_MEMORY_INTERFACE, "Free"},
                      MissingPiece{"CoreError0", nullptr, nullptr}),
    [](const auto& param) { return std::string(param.param.name); });
