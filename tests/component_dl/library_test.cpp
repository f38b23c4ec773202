#include <gtest/gtest.h>
#include <ostream>

#include <string>

#include "common/test_platform.h"
#include "host_proxy.h"
#include "kovhost.h"

namespace {

// The component as a host sees it: a library loaded at run time.
class Library {
public:
    Library() {
        handle_ = test_support::OpenLibrary(PDFSETTINGS_LIBRARY_PATH);
        if (handle_ == nullptr) return;
        getVersion = Symbol<PDFSettingsGetVersionFn>(PDFSETTINGS_GET_VERSION_EXPORT);
        initialize = Symbol<PDFSettingsInitializeFn>(PDFSETTINGS_INITIALIZE_EXPORT);
        terminate = Symbol<PDFSettingsTerminateFn>(PDFSETTINGS_TERMINATE_EXPORT);
    }
    ~Library() { Close(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool Loaded() const { return handle_ != nullptr && getVersion && initialize && terminate; }
    void Close() {
        if (handle_ != nullptr) test_support::CloseLibrary(handle_);
        handle_ = nullptr;
    }
    void* Raw(const char* name) const { return test_support::LibrarySymbol(handle_, name); }

    PDFSettingsGetVersionFn getVersion = nullptr;
    PDFSettingsInitializeFn initialize = nullptr;
    PDFSettingsTerminateFn terminate = nullptr;

private:
    template <typename T>
    T Symbol(const char* name) {
        return reinterpret_cast<T>(test_support::LibrarySymbol(handle_, name));
    }
    test_support::LibraryHandle handle_ = nullptr;
};

class ComponentLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        kovhost::ClearReportedErrors();
        kovhost::ClearFaults();
        proxy::Reset();
        ASSERT_TRUE(library.Loaded()) << test_support::LastLibraryError();
    }
    void TearDown() override {
        library.Close();
        EXPECT_TRUE(kovhost::GetBooks().AllZero());
        EXPECT_TRUE(kovhost::ReportedErrors().empty());
    }
    Library library;
};

}  // namespace

TEST_F(ComponentLibrary, ExportsOnlyItsFunctions) {
    EXPECT_NE(library.Raw("PDFSettingsGetVersion"), nullptr);
    EXPECT_EQ(library.Raw("_ZN9KOV_T_NMT7StartUpEPFPFvvEPKcS3_S3_E"), nullptr);
    EXPECT_EQ(library.Raw("_ZN9KOV_T_NMT8ShutDownEv"), nullptr);
    EXPECT_EQ(library.Raw("KOVHostBootstrap"), nullptr)
        << "the component links nothing of the host";
}

TEST_F(ComponentLibrary, StartsStopsAndStartsAgainWithTheBooksAtZero) {
    EXPECT_EQ(library.getVersion(), 66304);
    ASSERT_EQ(library.initialize(&KOVHostBootstrap), 1);
    EXPECT_EQ(library.getVersion(), 66304);
    EXPECT_EQ(library.initialize(&KOVHostBootstrap), 1);
    library.terminate();
    library.terminate();
    EXPECT_EQ(library.getVersion(), 66304);
    EXPECT_TRUE(kovhost::GetBooks().AllZero());

    ASSERT_EQ(library.initialize(&KOVHostBootstrap), 1);
    library.terminate();
    EXPECT_TRUE(kovhost::GetBooks().AllZero());
}

TEST_F(ComponentLibrary, SecondInitializeAsksTheHostNothing) {
    ASSERT_EQ(library.initialize(&proxy::Bootstrap), 1);
    const int lookups = proxy::TotalLookups();
    EXPECT_GT(lookups, 0);
    EXPECT_EQ(library.initialize(nullptr), 1);
    EXPECT_EQ(library.initialize(&proxy::Bootstrap), 1);
    EXPECT_EQ(proxy::TotalLookups(), lookups);
    library.terminate();
    library.terminate();
    library.terminate();
}

TEST_F(ComponentLibrary, EachLoadStartsFromACounterOfZero) {
    EXPECT_EQ(library.initialize(nullptr), 0);
    library.Close();
    Library again;
    ASSERT_TRUE(again.Loaded());
    EXPECT_EQ(again.initialize(nullptr), 0) << "a fresh load answers 0 for none, not 1";
    again.terminate();
}

TEST_F(ComponentLibrary, CounterReadingZeroAtFirstStartStillFetchesTheTables) {
    proxy::Settings settings;
    settings.zeroCounter = true;
    proxy::Reset(settings);
    ASSERT_EQ(library.initialize(&proxy::Bootstrap), 1);
    EXPECT_EQ(proxy::LookupsOf(KOV_CONTAINER_INTERFACE), 16);
    EXPECT_EQ(proxy::LookupsOf(KOV_ERROR_INTERFACE), 8);
    EXPECT_EQ(proxy::LookupsOf(KOV_STRING_INTERFACE), 4);
    EXPECT_EQ(proxy::LookupsOf(KOV_MEMORY_INTERFACE), 4);
    library.terminate();
}

TEST_F(ComponentLibrary, UnloadWithoutTerminateCallsNoHostProcedure) {
    ASSERT_EQ(library.initialize(&proxy::Bootstrap), 1);
    proxy::Arm();
    library.Close();
    EXPECT_EQ(proxy::CallsSinceArmed(), 0);
}

TEST_F(ComponentLibrary, TerminateUnregistersAndReleasesTheCoreErrors) {
    ASSERT_EQ(library.initialize(&proxy::Bootstrap), 1);
    EXPECT_EQ(proxy::Calls("Error.GetCoreError"), 2);
    const int lookups = proxy::TotalLookups();
    proxy::Arm();
    library.terminate();
    EXPECT_EQ(proxy::Calls("KOV.UnregisterInterface"), 3);
    EXPECT_GE(proxy::Calls("Error.Release"), 2);
    EXPECT_EQ(proxy::TotalLookups(), lookups) << "shut-down fetches nothing";
    // After shut-down the library holds nothing: unloading calls the host no more.
    const int calls = proxy::CallsSinceArmed();
    library.Close();
    EXPECT_EQ(proxy::CallsSinceArmed(), calls);
}

// What a fresh library answers when the host lacks something.
struct Missing {
    const char* name;
    const char* piece;  // "Interface.Method"; "none" for no bootstrap; "core0" for no core error 0
};

void PrintTo(const Missing& c, std::ostream* os) {
    *os << c.piece;
}

class StartUpFailure : public ComponentLibrary, public ::testing::WithParamInterface<Missing> {};

TEST_P(StartUpFailure, AnswersZeroAndLeavesTheCounterRaised) {
    const std::string piece = GetParam().piece;
    proxy::Settings settings;
    if (piece == "core0") {
        settings.noCoreError0 = true;
    } else if (piece != "none") {
        settings.omitted.insert(piece);
    }
    proxy::Reset(settings);
    EXPECT_EQ(library.initialize(piece == "none" ? nullptr : &proxy::Bootstrap), 0);
    // Raised counter: a further call starts nothing and still answers 0.
    const int lookups = proxy::TotalLookups();
    EXPECT_EQ(library.initialize(&proxy::Bootstrap), 0);
    EXPECT_EQ(proxy::TotalLookups(), lookups);
    library.terminate();
    library.terminate();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StartUpFailure,
    ::testing::Values(Missing{"NoBootstrap", "none"},
                      Missing{"RegisterProcAddress", "KOV.KOVRegisterProcAddress"},
                      Missing{"ReportError", "KOV.KOVReportError"},
                      Missing{"UnregisterInterface", "KOV.KOVUnregisterInterface"},
                      Missing{"GetUnregisterCountAddr", "KOV.KOVGetUnregisterCountAddr"},
                      Missing{"IsMultiThreaded", "KOV.KOVIsMultiThreaded"},
                      Missing{"ContainerTable", "KOVContainerInterface.GetSignature"},
                      Missing{"ErrorTable", "KOVErrorInterface.NewError"},
                      Missing{"StringTable", "KOVStringInterface.GetCString"},
                      Missing{"MemoryTable", "KOVMemoryInterface.Alloc"},
                      Missing{"CoreError0", "core0"}),
    [](const auto& param) { return std::string(param.param.name); });
