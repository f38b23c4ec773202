#include "interface_fixture.h"

#include "frame/lifecycle.h"
#include "settings/standard_texts.h"

namespace interface_test {

void InterfaceTest::SetUp() {
    kovhost::ClearFaults();
    kovhost::ClearReportedErrors();
    ASSERT_EQ(PDFSettingsInitialize(&KOVHostBootstrap), 1);
    procs_ = host_side::Procedures::Find();
    ASSERT_EQ(procs_.FoundCount(), 11);
}

void InterfaceTest::TearDown() {
    kovhost::ClearFaults();
    PDFSettingsTerminate();
    EXPECT_EQ(KOV_T_NMT::StartupCount(), 0);
    const kovhost::Books books = kovhost::GetBooks();
    EXPECT_TRUE(books.AllZero()) << "left alive: containers " << books.containers << ", atoms "
                                 << books.atoms << ", errors " << books.errors
                                 << ", shared buffers " << books.sharedBuffers << ", memory blocks "
                                 << books.memoryBlocks;
    EXPECT_EQ(TakeReports(), std::vector<std::string>()) << "reports nobody looked at";
}

void InterfaceTest::Restart(const std::string& context) {
    PDFSettingsTerminate();
    const kovhost::Books books = kovhost::GetBooks();
    EXPECT_TRUE(books.AllZero()) << context << ": containers " << books.containers << ", atoms "
                                 << books.atoms << ", errors " << books.errors
                                 << ", shared buffers " << books.sharedBuffers << ", memory blocks "
                                 << books.memoryBlocks;
    ASSERT_EQ(PDFSettingsInitialize(&KOVHostBootstrap), 1) << context;
    procs_ = host_side::Procedures::Find();
}

std::vector<std::string> InterfaceTest::TakeReports() {
    std::vector<std::string> reports = kovhost::ReportedErrors();
    kovhost::ClearReportedErrors();
    return reports;
}

const char* InterfaceTest::StandardSchema() {
    return PDFSettingsGetStandardTexts()[0];
}

std::string InterfaceTest::SampleText(const std::string& name) {
    return host_side::FileBytes(std::string(PDFSETTINGS_TEST_DATA) + "/../../samples/" + name +
                                ".joboptions");
}

std::string InterfaceTest::PlaceFile(const std::string& name, const std::string& bytes) const {
    std::string path = test_support::TempConfigEnv::Below(env_.Root(), name);
    host_side::WriteFileBytes(path, bytes);
    return path;
}

host_side::Ref InterfaceTest::SettingsFromSample(const std::string& name) const {
    host_side::Ref stream = host_side::StreamOf(SampleText(name));
    return host_side::Ref(procs_.newFromStream(stream.Get(), StandardSchema()));
}

}  // namespace interface_test
