// The registered procedures as a host calls them: their main paths, what
// they share with the host (references, the settings dictionary, the
// release procedure), and how registration and unregistration go.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "frame/kov_broker.h"
#include "frame/lifecycle.h"
#include "interface/settings_container.h"
#include "interface_fixture.h"
#include "pos/pos_wrappers.h"

namespace interface_test {
namespace {

using host_side::Buffer;
using host_side::Ref;

std::string Ascii(const CPOSUnicodeString& text) {
    std::string out;
    const uint16_t* units = text.Get();
    for (size_t i = units[0] == 0xFEFF ? 1 : 0; units[i] != 0; ++i) {
        out.push_back(static_cast<char>(units[i]));
    }
    return out;
}

std::string EntryName(const CPOSArray& list, uint32_t index) {
    const CPOSDict entry(list.GetAt(index), false);
    return Ascii(CPOSUnicodeString(entry.Get("SettingsName", false), false));
}

class EntryPoints : public InterfaceTest {};

TEST_F(EntryPoints, AreUnregisteredByTheLastTerminationAndRegisteredAgainByAStart) {
    ASSERT_EQ(PDFSettingsInitialize(&KOVHostBootstrap), 1);
    PDFSettingsTerminate();
    EXPECT_EQ(host_side::Procedures::Find().FoundCount(), 11) << "still started once";
    PDFSettingsTerminate();
    EXPECT_EQ(host_side::Procedures::Find().FoundCount(), 0);
    ASSERT_EQ(PDFSettingsInitialize(&KOVHostBootstrap), 1);
    EXPECT_EQ(host_side::Procedures::Find().FoundCount(), 11);
}

TEST_F(EntryPoints, ARefusedRegistrationFailsTheStartAndLeavesTheInterfaceUnregistered) {
    PDFSettingsTerminate();
    // The first registration is GetDefaultPDFSettingsDirectory, the second
    // GetListofPDFSettings.
    kovhost::FailNth(kovhost::Fault::RegisterProc, 2);
    EXPECT_EQ(PDFSettingsInitialize(&KOVHostBootstrap), 0);
    const host_side::Procedures found = host_side::Procedures::Find();
    EXPECT_NE(found.getDefaultDirectory, nullptr);
    EXPECT_EQ(found.getList, nullptr);
    EXPECT_EQ(found.FoundCount(), 1) << "nothing of PDFSettingsInterface";
    EXPECT_EQ(TakeReports(), std::vector<std::string>());
    PDFSettingsTerminate();
    EXPECT_EQ(host_side::Procedures::Find().FoundCount(), 0);
    kovhost::ClearFaults();
    ASSERT_EQ(PDFSettingsInitialize(&KOVHostBootstrap), 1);
}

TEST_F(EntryPoints, AFileObjectValidatesWritesItsTextAndFollowsItsFile) {
    const std::string path = PlaceFile("Standard.joboptions", SampleText("Standard"));
    Ref settings(procs_.newFromFile(host_side::PathBuffer(path).Get(), StandardSchema()));
    ASSERT_TRUE(settings) << ::testing::PrintToString(TakeReports());
    EXPECT_EQ(procs_.isDirty(settings.Get()), 0);
    {
        const CPOSArray findings(procs_.isValid(settings.Get()));
        EXPECT_EQ(findings.Count(), 0u);
    }

    Ref text(procs_.getJobOptionsData(settings.Get()));
    ASSERT_TRUE(text);
    const std::string written = host_side::ReadAll(text.Get());
    EXPECT_NE(written.find("settarvekparams"), std::string::npos) << written;

    const std::string copy = test_support::TempConfigEnv::Below(env_.Root(), "Copy.joboptions");
    const host_side::Error answer(procs_.write(settings.Get(), host_side::PathBuffer(copy).Get()));
    EXPECT_TRUE(answer.IsNone()) << answer.Message();
    EXPECT_EQ(host_side::FileBytes(copy), written);
    EXPECT_EQ(procs_.isDirty(settings.Get()), 0) << "follows the file it wrote";

    // The copy changes on disk: dirty. The copy goes: dirty as well, since
    // its state cannot be learnt, and that failure is reported.
    std::filesystem::last_write_time(
        copy, std::filesystem::last_write_time(copy) + std::chrono::seconds(10));
    EXPECT_EQ(procs_.isDirty(settings.Get()), 1);
    EXPECT_EQ(TakeReports(), std::vector<std::string>());
    std::filesystem::remove(copy);
    EXPECT_EQ(procs_.isDirty(settings.Get()), 1);
    EXPECT_EQ(TakeReports().size(), 1u);
}

TEST_F(EntryPoints, ObjectsWithoutAFileAreDirtyUntilTheyWriteOne) {
    Ref fromStream = SettingsFromSample();
    ASSERT_TRUE(fromStream);
    Ref fromDict;
    {
        const CPOSDict dict(procs_.getSettings(fromStream.Get()));
        fromDict = Ref(procs_.newFromDict(dict.Handle(), StandardSchema()));
    }
    ASSERT_TRUE(fromDict);
    for (const Ref* settings : {&fromStream, &fromDict}) {
        EXPECT_EQ(procs_.isDirty(settings->Get()), 1);
        const std::string path =
            test_support::TempConfigEnv::Below(env_.Root(), "Written.joboptions");
        const host_side::Error answer(
            procs_.write(settings->Get(), host_side::PathBuffer(path).Get()));
        EXPECT_TRUE(answer.IsNone()) << answer.Message();
        EXPECT_EQ(procs_.isDirty(settings->Get()), 0);
    }
    EXPECT_EQ(TakeReports(), std::vector<std::string>());
}

TEST_F(EntryPoints, GetSettingsAnswersTheSameDictionaryWithUnchangedCounts) {
    Ref settings = SettingsFromSample();
    ASSERT_TRUE(settings);
    const KOVContainer first = procs_.getSettings(settings.Get());
    ASSERT_NE(first, nullptr);
    const int32_t count = host_side::RefCount(first);
    EXPECT_EQ(count, 1) << "the settings object's own reference";
    const KOVContainer second = procs_.getSettings(settings.Get());
    EXPECT_EQ(second, first);
    EXPECT_EQ(host_side::RefCount(second), count);

    // Shared, not copied: what the host puts in, the object writes out.
    {
        CPOSDict shared(first);
        shared.Put("ColorImageResolution", CPOSNumber::New(222));
    }
    Ref text(procs_.getJobOptionsData(settings.Get()));
    EXPECT_NE(host_side::ReadAll(text.Get()).find("/ColorImageResolution 222"), std::string::npos);
}

TEST_F(EntryPoints, SetSettingsKeepsOnlyChangesThatValidate) {
    Ref settings = SettingsFromSample();
    ASSERT_TRUE(settings);
    auto resolution = [&] {
        const CPOSDict dict(procs_.getSettings(settings.Get()));
        return CPOSNumber(dict.Get("ColorImageResolution", false), false).Get();
    };
    {
        CPOSDict change = CPOSDict::New();
        change.Put("ColorImageResolution", CPOSNumber::New(300));
        const CPOSArray findings(procs_.setSettings(settings.Get(), change.Handle()));
        EXPECT_EQ(findings.Count(), 0u);
    }
    EXPECT_EQ(resolution(), 300);
    {
        CPOSDict change = CPOSDict::New();
        change.Put("ColorImageResolution", CPOSNumber::New(72));
        change.Put("ColorImageDepth", CPOSNumber::New(3));
        const CPOSArray findings(procs_.setSettings(settings.Get(), change.Handle()));
        ASSERT_EQ(findings.Count(), 1u);
        const CPOSDict finding(findings.GetAt(0), false);
        EXPECT_STREQ(CPOSString(finding.Get("Key", false), false).Get(), "ColorImageDepth");
        EXPECT_STREQ(CPOSString(finding.Get("ErrorMsg", false), false).Get(), "Invalid ImageDepth");
    }
    EXPECT_EQ(resolution(), 300) << "a change with a finding is not kept";
    EXPECT_EQ(TakeReports(), std::vector<std::string>());
}

TEST_F(EntryPoints, TheDefaultFolderIsTheUsersSettingsFolderMadeOnDisk) {
    const Buffer folder(procs_.getDefaultDirectory());
    ASSERT_TRUE(folder) << ::testing::PrintToString(TakeReports());
    EXPECT_EQ(folder.Bytes(), std::string("\xFE\xFF", 2) +
                                  host_side::Utf16BigEndian(env_.UserSettingsFolder()) +
                                  std::string(2, '\0'));
    EXPECT_TRUE(std::filesystem::is_directory(env_.UserSettingsFolder()));
}

TEST_F(EntryPoints, TheListHoldsTheSharedFilesThenTheUsers) {
    std::filesystem::create_directories(env_.SharedSettingsFolder());
    std::filesystem::create_directories(env_.UserSettingsFolder());
    host_side::WriteFileBytes(env_.Below(env_.SharedSettingsFolder(), "Press.joboptions"), "x");
    host_side::WriteFileBytes(env_.Below(env_.UserSettingsFolder(), "Mine.joboptions"), "x");
    host_side::WriteFileBytes(env_.Below(env_.UserSettingsFolder(), "notes.txt"), "x");
    const CPOSArray list(procs_.getList(nullptr));
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(EntryName(list, 0), "Press");
    EXPECT_EQ(EntryName(list, 1), "Mine");
    EXPECT_EQ(TakeReports(), std::vector<std::string>());
}

TEST_F(EntryPoints, TheReleaseProcedureRunsOnceWhenTheLastReferenceGoes) {
    CPOSDict dict = CPOSDict::New();
    const kovhost::Books before = kovhost::GetBooks();
    Ref settings(procs_.newFromDict(dict.Handle(), StandardSchema()));
    ASSERT_TRUE(settings);
    EXPECT_EQ(host_side::RefCount(dict.Handle()), 2) << "ours and the object's";

    Ref second(settings.Get());  // a second holder of the same container
    settings.Reset();
    EXPECT_EQ(host_side::RefCount(dict.Handle()), 2) << "the container is still held";
    second.Reset();
    // Each run of the release procedure drops one reference to the
    // dictionary: exactly one run leaves ours alone.
    EXPECT_EQ(host_side::RefCount(dict.Handle()), 1);
    const kovhost::Books after = kovhost::GetBooks();
    EXPECT_EQ(after.memoryBlocks, before.memoryBlocks) << "the object's memory went back";
    EXPECT_EQ(after.containers, before.containers);
}

// A settings object is found only behind a container whose instance is the
// component's, also once every settings container is gone and another name
// has taken the place where their instance name's text was.
TEST_F(EntryPoints, FindsSettingsObjectsOnlyBehindTheComponentsOwnInstance) {
    const auto newFull = kovhost::Proc<KOVNewFullContainerV5Proc>(
        KOV_CONTAINER_INTERFACE, "NewFullContainer", KOV_NEW_FULL_CONTAINER_PROC);
    const auto newAtom = kovhost::Proc<KOVNewStringAtomProc>(KOV_STRING_INTERFACE, "NewStringAtom",
                                                             KOV_NEW_STRING_ATOM_PROC);
    const auto deleteAtom = kovhost::Proc<KOVDeleteStringAtomProc>(
        KOV_STRING_INTERFACE, "DeleteStringAtom", KOV_DELETE_STRING_ATOM_PROC);
    ASSERT_TRUE(newFull != nullptr && newAtom != nullptr && deleteAtom != nullptr);
    const auto nameOf = [](KOVContainer c) {
        return KOV_T_NMT::KOVContainerProcs::Header(c)->instanceName;
    };

    const char* ownName = nullptr;
    {
        CPOSDict dict = CPOSDict::New();
        Ref first(procs_.newFromDict(dict.Handle(), StandardSchema()));
        Ref second(procs_.newFromDict(dict.Handle(), StandardSchema()));
        ASSERT_TRUE(first && second);
        ownName = nameOf(first.Get());
        EXPECT_EQ(procs_.getSettings(first.Get()), dict.Handle());
        first.Reset();
        EXPECT_EQ(procs_.getSettings(second.Get()), dict.Handle());
    }

    // Atoms of other names, each dropped again, until one is given the place
    // of the freed text (the host hands freed places out again only after a
    // long queue of others). The container named by it is not the component's.
    const auto textOf =
        kovhost::Proc<KOVGetCStringProc>(KOV_STRING_INTERFACE, "GetCString", KOV_GET_C_STRING_PROC);
    ASSERT_NE(textOf, nullptr);
    KOVStringAtom instanceName = nullptr;
    for (int i = 0; i < 100000 && instanceName == nullptr; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "Foreign%08d", i);
        KOVStringAtom atom = newAtom(text);
        ASSERT_NE(atom, nullptr);
        if (textOf(atom) == ownName)
            instanceName = atom;
        else
            deleteAtom(atom);
    }
    ASSERT_NE(instanceName, nullptr) << "no atom took the place of the freed name";
    int foreignData = 0;
    KOVStringAtom interfaceName = newAtom("ForeignInterface");
    KOVContainer made = nullptr;
    const KOVError error =
        newFull(&made, &foreignData, instanceName, nullptr, interfaceName, 0, 0, 0);
    deleteAtom(instanceName);
    deleteAtom(interfaceName);
    ASSERT_EQ(error, nullptr);
    const Ref foreign(made);
    ASSERT_EQ(nameOf(foreign.Get()), ownName) << "the old name's place is taken again";
    EXPECT_EQ(procs_.getSettings(foreign.Get()), nullptr);
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"no instance named PDFSettingsImpl"});

    // A new settings container is found again.
    CPOSDict dict = CPOSDict::New();
    Ref again(procs_.newFromDict(dict.Handle(), StandardSchema()));
    ASSERT_TRUE(again);
    EXPECT_EQ(procs_.getSettings(again.Get()), dict.Handle());
    EXPECT_EQ(procs_.getSettings(foreign.Get()), nullptr);
    EXPECT_EQ(TakeReports(), std::vector<std::string>{"no instance named PDFSettingsImpl"});
}

// After process detach the host may already be gone: the release procedure
// must not even look at the object it is handed.
void DetachThenRelease() {
    if (PDFSettingsInitialize(&KOVHostBootstrap) != 1) std::exit(1);
    KOV_T_NMT::ProcessNotification(KOV_T_NMT::kProcessDetach);
    alignas(std::max_align_t) unsigned char garbage[256];
    std::fill(std::begin(garbage), std::end(garbage), 0xA5);
    PDFSettingsImpl::ReleaseSettingsObject(garbage);
    std::exit(0);
}

TEST(SettingsContainerRelease, DoesNothingAfterProcessDetach) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DetachThenRelease(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace interface_test
