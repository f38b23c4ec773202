// A host that knows the component only as a library loaded at run time: it
// starts it, finds the eleven procedures through the broker and does the
// main job with them, then stops it and unloads it with nothing left alive.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/temp_config_env.h"
#include "common/test_platform.h"
#include "interface/host_side.h"
#include "kov/pos.h"
#include "kovhost.h"

namespace {

using host_side::Ref;

class LoadedComponent : public ::testing::Test {
protected:
    void SetUp() override {
        kovhost::ClearReportedErrors();
        handle_ = test_support::OpenLibrary(PDFSETTINGS_LIBRARY_PATH);
        ASSERT_NE(handle_, nullptr) << test_support::LastLibraryError();
        initialize_ = reinterpret_cast<PDFSettingsInitializeFn>(
            test_support::LibrarySymbol(handle_, PDFSETTINGS_INITIALIZE_EXPORT));
        terminate_ = reinterpret_cast<PDFSettingsTerminateFn>(
            test_support::LibrarySymbol(handle_, PDFSETTINGS_TERMINATE_EXPORT));
        auto texts = reinterpret_cast<PDFSettingsGetStandardTextsFn>(
            test_support::LibrarySymbol(handle_, PDFSETTINGS_GET_STANDARD_TEXTS_EXPORT));
        ASSERT_TRUE(initialize_ && terminate_ && texts);
        schema_ = texts()[0];
        ASSERT_EQ(initialize_(&KOVHostBootstrap), 1);
        procs_ = host_side::Procedures::Find();
    }
    // The library stays loaded: unloading is the component_dl suite's
    // concern, and the books show what a stopped component still holds.
    void TearDown() override {
        if (terminate_ != nullptr) terminate_();
        EXPECT_TRUE(kovhost::GetBooks().AllZero());
    }

    static uint32_t CountOf(KOVContainer array) {
        auto count =
            kovhost::Proc<POSArrayCountProc>(POS_ARRAY_INTERFACE, "Count", POS_ARRAY_COUNT_PROC);
        return count(array);
    }

    test_support::TempConfigEnv env_;
    test_support::LibraryHandle handle_ = nullptr;
    PDFSettingsInitializeFn initialize_ = nullptr;
    PDFSettingsTerminateFn terminate_ = nullptr;
    const char* schema_ = nullptr;
    host_side::Procedures procs_;
};

TEST_F(LoadedComponent, ReadsChecksWritesAndListsSettings) {
    ASSERT_EQ(procs_.FoundCount(), 11);
    const std::string sample = host_side::FileBytes(std::string(PDFSETTINGS_TEST_DATA) +
                                                    "/../../samples/PressQuality.joboptions");
    std::filesystem::create_directories(std::filesystem::u8path(env_.UserSettingsFolder()));
    const std::string path = env_.Below(env_.UserSettingsFolder(), "PressQuality.joboptions");
    host_side::WriteFileBytes(path, sample);

    Ref settings(procs_.newFromFile(host_side::PathBuffer(path).Get(), schema_));
    ASSERT_TRUE(settings) << ::testing::PrintToString(kovhost::ReportedErrors());
    {
        const Ref findings(procs_.isValid(settings.Get()));
        ASSERT_TRUE(findings);
        EXPECT_EQ(CountOf(findings.Get()), 0u);
    }
    const std::string copy = env_.Below(env_.UserSettingsFolder(), "Copy.joboptions");
    const host_side::Error written(procs_.write(settings.Get(), host_side::PathBuffer(copy).Get()));
    EXPECT_TRUE(written.IsNone()) << written.Message();
    {
        const Ref text(procs_.getJobOptionsData(settings.Get()));
        ASSERT_TRUE(text);
        EXPECT_EQ(host_side::ReadAll(text.Get()), host_side::FileBytes(copy));
    }
    {
        const Ref list(procs_.getList(nullptr));
        ASSERT_TRUE(list);
        EXPECT_EQ(CountOf(list.Get()), 2u);
    }
    EXPECT_EQ(kovhost::ReportedErrors(), std::vector<std::string>());
}

TEST_F(LoadedComponent, ReportsAFailureOnceAndAnswersItsFailureValue) {
    const Ref foreign = host_side::ForeignContainer();
    EXPECT_EQ(procs_.isDirty(foreign.Get()), 1);
    EXPECT_EQ(kovhost::ReportedErrors(),
              std::vector<std::string>{"no instance named PDFSettingsImpl"});
    kovhost::ClearReportedErrors();
}

}  // namespace
