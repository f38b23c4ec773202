// The folder a registry key names, the data store made from both keys and
// the shell folders, and the default settings folder the host is answered.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/registry_helper.h"
#include "catalogue/settings_data_store.h"
#include "catalogue_fixture.h"
#include "host/shared_buffers.h"

using catalogue_test::Utf8;
using PDFSettingsImpl::SettingsDataStore;
using PDFSettingsImpl::SettingsDataStoreImpl;
using PDFSettingsImpl::SharedText;
using PDFSettingsImpl::WinRegistryHelper;

namespace {

class DataStore : public catalogue_test::CatalogueTest {
protected:
    // A registration file giving the user key this default-value line.
    void UserKey(const std::string& valueLine) const {
        env.WriteUserRegistration("settings.reg",
                                  "Windows Registry Editor Version 5.00\n"
                                  "[HKEY_CURRENT_USER\\Software\\Orlix\\PDF Settings]\n" +
                                      valueLine + "\n");
    }
    void AdminKey(const std::string& valueLine) const {
        env.WriteCommonRegistration("admin.reg",
                                    "Windows Registry Editor Version 5.00\n"
                                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orlix\\PDF Admin Settings]\n" +
                                        valueLine + "\n");
    }
};

// A path as the data of a registration-file string, backslashes escaped.
std::string Quoted(const std::string& path) {
    std::string out = "\"";
    for (char c : path) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// "hex(N):" data of the UTF-16LE units of text, without a terminator.
std::string HexUnits(int type, const std::string& text) {
    std::string out = "hex(" + std::to_string(type) + "):";
    char digits[8];
    for (size_t i = 0; i < text.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%s%02x,00", i == 0 ? "" : ",",
                      static_cast<unsigned char>(text[i]));
        out += digits;
    }
    return out;
}

// The bytes of a buffer the caller owns, which this releases.
std::vector<uint8_t> TakeBytes(KOVSharedBuff buffer) {
    const uint8_t* bytes = kovhost::SharedBufferBytes(buffer);
    std::vector<uint8_t> taken(bytes, bytes + kovhost::SharedBufferSize(buffer));
    kovhost::ReleaseSharedBuffer(buffer);
    return taken;
}

std::vector<uint8_t> MarkedBigEndian(const std::string& utf8) {
    std::vector<uint8_t> bytes = {0xFE, 0xFF};
    for (WCHAR unit : test_support::WideFromUtf8(utf8)) {
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

struct FolderValueCase {
    const char* name;
    std::string valueLine;  // the user key's default value; empty for none
    bool named;             // whether GetDirectory answers a folder
    std::string folder;     // the folder it answers
};

class UserKeyValue : public DataStore, public ::testing::WithParamInterface<FolderValueCase> {};

TEST_P(UserKeyValue, NamesAFolderOnlyWhenItIsANonEmptyString) {
    const FolderValueCase& c = GetParam();
    UserKey(c.valueLine);
    const std::unique_ptr<WinRegistryHelper> helper(
        new WinRegistryHelper(HKEY_CURRENT_USER, PDFSettingsImpl::kUserSettingsKey));
    EXPECT_TRUE(helper->IsOpen()) << c.name;
    SharedText folder;
    EXPECT_EQ(helper->GetDirectory(folder), c.named) << c.name;
    EXPECT_EQ(Utf8(folder), c.folder) << c.name;
}

const std::string kLongest(2047, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, UserKeyValue,
    ::testing::Values(
        FolderValueCase{"string, trailing separator kept", "@=\"/srv/pdf/\"", true, "/srv/pdf/"},
        FolderValueCase{"used unchanged", "@=\"C:\\\\Settings\"", true, "C:\\Settings"},
        FolderValueCase{"expandable string", "@=" + HexUnits(2, "/srv/pdf") + ",00,00", false, ""},
        FolderValueCase{"empty string", "@=\"\"", false, ""},
        FolderValueCase{"a number", "@=dword:00000001", false, ""},
        FolderValueCase{"no default value", "\"Other\"=\"/srv/pdf\"", false, ""},
        FolderValueCase{"string data without a terminator", "@=" + HexUnits(1, "/srv/a"), true,
                        "/srv/a"},
        FolderValueCase{"text ends at its first zero unit",
                        "@=" + HexUnits(1, "/a") + ",00,00," + HexUnits(1, "b").substr(7), true,
                        "/a"},
        FolderValueCase{"the longest native text", "@=\"" + kLongest + "\"", true, kLongest},
        FolderValueCase{"one unit more names no folder", "@=\"" + kLongest + "y\"", false, ""}));

TEST_F(DataStore, WithoutKeysTheUsersDefaultFolderIsAnsweredAndMade) {
    ASSERT_FALSE(std::filesystem::exists(env.UserSettingsFolder()));
    EXPECT_EQ(TakeBytes(PDFSettingsImpl::GetDefaultPDFSettingsDirectory()),
              MarkedBigEndian(env.UserSettingsFolder()));
    EXPECT_TRUE(std::filesystem::is_directory(env.UserSettingsFolder()));
    EXPECT_FALSE(std::filesystem::exists(env.SharedSettingsFolder())) << "never made";
}

TEST_F(DataStore, TheFolderTheUserKeyNamesIsAnsweredAndMade) {
    const std::string named = test_support::TempConfigEnv::Below(env.Root(), "my settings/PDF/");
    UserKey("@=" + Quoted(named));
    EXPECT_EQ(TakeBytes(PDFSettingsImpl::GetDefaultPDFSettingsDirectory()), MarkedBigEndian(named));
    EXPECT_TRUE(std::filesystem::is_directory(named));
    EXPECT_FALSE(std::filesystem::exists(env.UserSettingsFolder()));
}

TEST_F(DataStore, IgnoredUserValuesFallBackToTheDefaultFolder) {
    for (const std::string& line : {"@=" + HexUnits(2, env.Root() + "/x") + ",00,00",
                                    std::string("@=\"\""), "@=\"" + kLongest + "y\""}) {
        UserKey(line);
        EXPECT_EQ(TakeBytes(PDFSettingsImpl::GetDefaultPDFSettingsDirectory()),
                  MarkedBigEndian(env.UserSettingsFolder()))
            << line.substr(0, 40);
    }
}

TEST_F(DataStore, AUserFolderThatCannotBeMadeIsStillUsed) {
    using test_support::TempConfigEnv;
    TempConfigEnv::WriteFile(TempConfigEnv::Below(env.Root(), "plain-file"), "x");
    const std::string impossible = TempConfigEnv::Below(env.Root(), "plain-file/settings");
    UserKey("@=" + Quoted(impossible));
    const std::unique_ptr<SettingsDataStore> store(SettingsDataStore::Create());
    EXPECT_EQ(Utf8(store->GetUserDirectory()), impossible);
    EXPECT_FALSE(std::filesystem::exists(impossible));
}

TEST_F(DataStore, SharedFolderComesFromTheAdministratorKey) {
    const std::string shared = test_support::TempConfigEnv::Below(env.Root(), "company/settings");
    AdminKey("@=" + Quoted(shared));
    const std::unique_ptr<SettingsDataStore> store(SettingsDataStore::Create());
    EXPECT_EQ(Utf8(store->GetSharedDirectory()), shared);
    EXPECT_FALSE(std::filesystem::exists(shared)) << "the shared folder is never made";
    const auto* impl = static_cast<const SettingsDataStoreImpl*>(store.get());
    ASSERT_NE(impl->Registry(), nullptr);
    EXPECT_TRUE(impl->Registry()->IsOpen());
}

TEST_F(DataStore, AnAdministratorKeyWithoutDefaultValueIsStillTheStoresRegistry) {
    AdminKey("\"Unrelated\"=\"value\"");
    const std::unique_ptr<SettingsDataStore> store(SettingsDataStore::Create());
    EXPECT_EQ(Utf8(store->GetSharedDirectory()), env.SharedSettingsFolder());
    const auto* impl = static_cast<const SettingsDataStoreImpl*>(store.get());
    ASSERT_NE(impl->Registry(), nullptr);
    EXPECT_TRUE(impl->Registry()->IsOpen()) << "the listing reads this key later";
}

TEST_F(DataStore, WithoutAnAdministratorKeyTheStoreHoldsAClosedHelper) {
    const std::unique_ptr<SettingsDataStore> store(SettingsDataStore::Create());
    EXPECT_EQ(Utf8(store->GetSharedDirectory()), env.SharedSettingsFolder());
    const auto* impl = static_cast<const SettingsDataStoreImpl*>(store.get());
    ASSERT_NE(impl->Registry(), nullptr);
    EXPECT_FALSE(impl->Registry()->IsOpen());
}

TEST_F(DataStore, EveryFailingAllocationOrBufferLeavesNothingBehind) {
    AdminKey("@=" + Quoted(env.Root() + "/company"));
    const kovhost::Books before = kovhost::GetBooks();
    for (kovhost::Fault kind : {kovhost::Fault::Alloc, kovhost::Fault::NewBuffer}) {
        for (int n = 1;; ++n) {
            kovhost::FailNth(kind, n);
            KOVSharedBuff answer = nullptr;
            const test_support::Raised raised = test_support::RaisedBy(
                [&] { answer = PDFSettingsImpl::GetDefaultPDFSettingsDirectory(); });
            const bool armed = kovhost::FaultArmed(kind);
            kovhost::ClearFaults();
            if (!raised.any) {
                EXPECT_TRUE(armed) << "succeeded only once no call failed";
                EXPECT_EQ(TakeBytes(answer), MarkedBigEndian(env.UserSettingsFolder()));
                break;
            }
            EXPECT_EQ(raised.text, "bad allocation") << "call " << n;
            const kovhost::Books books = kovhost::GetBooks();
            EXPECT_EQ(books.sharedBuffers, before.sharedBuffers) << "call " << n;
            EXPECT_EQ(books.memoryBlocks, before.memoryBlocks) << "call " << n;
            ASSERT_LT(n, 100);
        }
    }
}

}  // namespace
