// The registration-file reader on its own: both headers and encodings,
// every data kind, deletions, continuations, and lines it must skip.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/temp_config_env.h"
#include "platform/registration_file_posix.h"

using platform_posix::ApplyRegistrationFile;
using platform_posix::FoldName;
using platform_posix::RegistrationResult;
using platform_posix::RegistryKey;

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    char digits[4];
    for (uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        out += digits;
    }
    return out;
}

// "name:type:hex" for each value, in order, joined by blanks.
std::string Values(const RegistryKey* key) {
    if (key == nullptr) return "<no key>";
    std::string out;
    for (const auto& value : key->Values()) {
        if (!out.empty()) out += ' ';
        out += (value.name.empty() ? "@" : value.name) + ":" + std::to_string(value.type) + ":" +
               Hex(value.data);
    }
    return out;
}

const RegistryKey* Find(const RegistryKey& root, std::initializer_list<const char*> path) {
    const RegistryKey* key = &root;
    for (const char* part : path) {
        if (key == nullptr) return nullptr;
        key = key->FindSubkey(FoldName(part));
    }
    return key;
}

RegistrationResult Apply(const std::string& bytes, RegistryKey& root,
                         const char* hive = "HKEY_LOCAL_MACHINE") {
    return ApplyRegistrationFile(bytes.data(), bytes.size(), hive, root);
}

// The hex of a REG_SZ as the registry stores it: UTF-16LE and a zero unit.
std::string Sz(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    return Hex(bytes);
}

TEST(RegistrationFile, Version5FileWithEveryKindOfData) {
    RegistryKey root("HKEY_LOCAL_MACHINE");
    const RegistrationResult result =
        Apply(test_support::TempConfigEnv::Fixture("kinds_v5.reg"), root);
    EXPECT_TRUE(result.recognised);
    EXPECT_EQ(result.skippedLines, 3) << "a too long dword, a stray line, an open quote";
    const RegistryKey* kinds = Find(root, {"SOFTWARE", "Orlix", "Kinds"});
    EXPECT_EQ(Values(kinds), "@:1:" + Sz(u"default text") +
                                 " Plain:1:" + Sz(u"a \"quoted\" C:\\path\\ and C:\\raw") +
                                 " Number:4:2a000000"
                                 " Binary:3:0102ff"
                                 " Long:3:000102030405060708090a0b0c"
                                 " Expand:2:250048004f004d00450025000000"
                                 " Multi:7:610000006200630000000000"
                                 " Quad:11:0100000000000000"
                                 " Empty:1:0000"
                                 " EmptyBinary:3:"
                                 " AfterMalformed:1:" +
                                 Sz(u"still read"));
    EXPECT_EQ(Values(Find(root, {"SOFTWARE", "Orlix", "Kinds", "Child"})),
              "Below:1:" + Sz(u"child value"));
    const RegistryKey* orlix = Find(root, {"SOFTWARE", "Orlix"});
    ASSERT_NE(orlix, nullptr);
    ASSERT_EQ(orlix->Subkeys().size(), 1u) << "the removed key and everything below it are gone";
    EXPECT_EQ(orlix->Subkeys()[0]->Name(), "Kinds");
    EXPECT_EQ(Find(root, {"Software", "Elsewhere"}), nullptr) << "a key of the other root";
}

TEST(RegistrationFile, Regedit4HexStringsAreEightBitText) {
    RegistryKey root("HKEY_LOCAL_MACHINE");
    EXPECT_TRUE(Apply(test_support::TempConfigEnv::Fixture("kinds_regedit4.reg"), root).recognised);
    EXPECT_EQ(Values(Find(root, {"SOFTWARE", "Orlix", "Old"})),
              "Expand:2:250048004f004d00450025000000"
              " Multi:7:610000006200630000000000"
              " Text:1:" +
                  Sz(u"regedit4 text"));
}

TEST(RegistrationFile, Utf16LittleEndianFileWithByteOrderMark) {
    RegistryKey root("HKEY_LOCAL_MACHINE");
    const RegistrationResult result =
        Apply(test_support::TempConfigEnv::Fixture("utf16le.reg"), root);
    EXPECT_TRUE(result.recognised);
    EXPECT_EQ(result.skippedLines, 0);
    const RegistryKey* wide = Find(root, {"SOFTWARE", "Orlix", "Wide"});
    EXPECT_EQ(Values(wide),
              "Grüße:1:" + Sz(u"中文 text") + " Bytes:3:0a0b0c @:1:" + Sz(u"wide default"));
}

TEST(RegistrationFile, AFileWithoutAHeaderChangesNothing) {
    RegistryKey root("HKEY_LOCAL_MACHINE");
    const RegistrationResult result =
        Apply(test_support::TempConfigEnv::Fixture("not_registration.reg"), root);
    EXPECT_FALSE(result.recognised);
    EXPECT_TRUE(root.Subkeys().empty());
    EXPECT_FALSE(Apply("", root).recognised);
    EXPECT_FALSE(Apply(std::string("\xFF\xFE", 2), root).recognised);
}

struct LineCase {
    const char* name;
    std::string body;      // after the header
    std::string expected;  // Values() of HKEY_LOCAL_MACHINE\K
    int skipped;
};

class RegistrationLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(RegistrationLines, ReadAsTheRegistryEditorReadsThem) {
    const LineCase& c = GetParam();
    RegistryKey root("HKEY_LOCAL_MACHINE");
    const RegistrationResult result =
        Apply("Windows Registry Editor Version 5.00\n" + c.body, root);
    EXPECT_EQ(Values(Find(root, {"K"})), c.expected) << c.name;
    EXPECT_EQ(result.skippedLines, c.skipped) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationLines,
    ::testing::Values(
        LineCase{"upper-case dword and blanks around =",
                 "[HKEY_LOCAL_MACHINE\\K]\n\"V\" = dword:DEADBEEF\n", "V:4:efbeadde", 0},
        LineCase{"short dword", "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=dword:1\n", "V:4:01000000", 0},
        LineCase{"comment after the data", "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"x\" ; why\n",
                 "V:1:78000000", 0},
        LineCase{"text after the data", "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"x\" y\n", "", 1},
        LineCase{"CRLF line ends", "[HKEY_LOCAL_MACHINE\\K]\r\n\"V\"=hex:01\r\n", "V:3:01", 0},
        LineCase{"hex(0) without bytes", "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=hex(0):\n", "V:0:", 0},
        LineCase{"a byte of three digits", "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=hex:123\n", "", 1},
        LineCase{"an empty byte", "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=hex:01,,02\n", "", 1},
        LineCase{"unknown data kind", "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=qword:1\n", "", 1},
        LineCase{"names compare without case, first spelling kept",
                 "[HKEY_LOCAL_MACHINE\\K]\n\"Name\"=dword:1\n\"NAME\"=dword:2\n", "Name:4:02000000",
                 0},
        LineCase{"deleting a value that is not there",
                 "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=-\n\"W\"=dword:1\n", "W:4:01000000", 0},
        LineCase{"the default value where it was set",
                 "[HKEY_LOCAL_MACHINE\\K]\n\"A\"=dword:1\n@=\"d\"\n", "A:4:01000000 @:1:64000000",
                 0},
        LineCase{"trailing backslash in a key path", "[HKEY_LOCAL_MACHINE\\K\\]\n\"V\"=hex:01\n",
                 "V:3:01", 0},
        LineCase{"a key line without its bracket leaves the values without a key",
                 "[HKEY_LOCAL_MACHINE\\K]\n[HKEY_LOCAL_MACHINE\\K\n\"V\"=hex:01\n", "", 1},
        LineCase{"an empty name inside a key path", "[HKEY_LOCAL_MACHINE\\\\K]\n\"V\"=hex:01\n",
                 "<no key>", 1},
        LineCase{"a key name longer than Windows allows",
                 "[HKEY_LOCAL_MACHINE\\K\\" + std::string(256, 'n') + "]\n", "<no key>", 1},
        LineCase{"the root cannot be removed", "[HKEY_LOCAL_MACHINE\\K]\n[-HKEY_LOCAL_MACHINE]\n",
                 "", 1},
        LineCase{"a value before any key has no key", "\"V\"=hex:01\n[HKEY_LOCAL_MACHINE\\K]\n", "",
                 0},
        LineCase{"a comment ending in a backslash continues nothing",
                 "[HKEY_LOCAL_MACHINE\\K]\n; note \\\n\"V\"=hex:01\n", "V:3:01", 0},
        LineCase{"a continuation at the end of the file",
                 "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=hex:01,\\", "V:3:01", 0},
        LineCase{"hex(2) in a version 5 file is kept as UTF-16LE",
                 "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=hex(2):41,00,00,00\n", "V:2:41000000", 0}));

TEST(RegistrationFile, Utf8ByteOrderMarkBeforeTheHeader) {
    RegistryKey root("HKEY_CURRENT_USER");
    const RegistrationResult result =
        Apply("\xEF\xBB\xBFREGEDIT4\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"\xC3\xA4\"\n", root,
              "HKEY_CURRENT_USER");
    EXPECT_TRUE(result.recognised);
    EXPECT_EQ(Values(Find(root, {"k"})), "V:1:e4000000");
}

}  // namespace
