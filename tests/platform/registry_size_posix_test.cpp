// Large keys in the POSIX layer's registry: reading a registration file
// costs the same for each line however many values or subkeys its key
// already has (counted as the names each lookup compares with), removals
// leave no trace in the order, and keys of 200 000 values or subkeys are
// read and enumerated whole, in the order written.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/registration_file_posix.h"
#include "registry_fixture.h"

using platform_posix::ApplyRegistrationFile;
using platform_posix::FoldName;
using platform_posix::RegistryKey;
using platform_test::kSuccess;
using platform_test::Registry;

namespace {

constexpr const char* kHeader = "Windows Registry Editor Version 5.00\n";

// The file text of one shape with count entries, and the lines it has.
struct Shape {
    const char* name;
    std::string (*text)(int count);
    int linesPerEntry;
    bool valuesLeft;   // whether each entry leaves a value in K
    bool subkeysLeft;  // whether each entry leaves a subkey of K
};

void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name;
}

std::string ValueLine(int i, int data) {
    return "\"Value " + std::to_string(i) + "\"=dword:" + std::to_string(data) + "\n";
}

std::string Values(int count) {
    std::string text = std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\K]\n";
    for (int i = 0; i < count; ++i) text += ValueLine(i, 1);
    return text;
}

// Every value written twice: the second time finds it.
std::string ValuesSetAgain(int count) {
    std::string text = Values(count);
    for (int i = 0; i < count; ++i) text += ValueLine(i, 2);
    return text;
}

std::string ValuesRemoved(int count) {
    std::string text = Values(count);
    for (int i = 0; i < count; ++i) text += "\"Value " + std::to_string(i) + "\"=-\n";
    return text;
}

// One value set and removed again and again, each time under another
// spelling: the markers removals leave must not fill the index.
std::string ValueChurn(int count) {
    std::string text = std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\K]\n";
    for (int i = 0; i < count; ++i) {
        text += (i % 2 == 0 ? "\"churn\"=dword:1\n" : "\"CHURN\"=dword:1\n");
        text += "\"Churn\"=-\n";
    }
    return text;
}

// Every subkey named twice, each time walking down from the root.
std::string Subkeys(int count) {
    std::string text = kHeader;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; ++i) {
            text += "[HKEY_LOCAL_MACHINE\\K\\Key " + std::to_string(i) + "]\n";
        }
    }
    return text;
}

std::string SubkeysRemoved(int count) {
    std::string text = Subkeys(count);
    for (int i = 0; i < count; ++i)
        text += "[-HKEY_LOCAL_MACHINE\\K\\Key " + std::to_string(i) + "]\n";
    return text;
}

const RegistryKey& KeyK(const RegistryKey& root) {
    static const RegistryKey none;
    const RegistryKey* k = root.FindSubkey(FoldName("K"));
    return k != nullptr ? *k : none;
}

class LookupCost : public ::testing::TestWithParam<Shape> {};

// Ten times the entries: the same slots read per line, and at most two names
// compared per line, where a scan of the key's names would compare about
// count / 2.
TEST_P(LookupCost, ReadsAndComparesAsMuchPerLineWhateverTheKeysSize) {
    const Shape& shape = GetParam();
    double slotsPerLine[2] = {};
    const int counts[2] = {2000, 20000};
    for (int size = 0; size < 2; ++size) {
        const int count = counts[size];
        RegistryKey root("HKEY_LOCAL_MACHINE");
        const std::string text = shape.text(count);
        platform_posix::ResetNameComparisons();
        const auto result =
            ApplyRegistrationFile(text.data(), text.size(), "HKEY_LOCAL_MACHINE", root);
        const uint64_t comparisons = platform_posix::NameComparisons();
        const uint64_t lines = uint64_t(count) * uint64_t(shape.linesPerEntry);
        slotsPerLine[size] = double(platform_posix::SlotsRead()) / double(lines);
        EXPECT_EQ(result.skippedLines, 0) << shape.name;
        EXPECT_LE(comparisons, 2 * lines) << shape.name << ", " << count << " entries";
        EXPECT_EQ(KeyK(root).Values().size(), shape.valuesLeft ? size_t(count) : 0u) << shape.name;
        EXPECT_EQ(KeyK(root).Subkeys().size(), shape.subkeysLeft ? size_t(count) : 0u)
            << shape.name;
    }
    EXPECT_LE(slotsPerLine[1], 2 * slotsPerLine[0]) << shape.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LookupCost,
    ::testing::Values(Shape{"new values", Values, 1, true, false},
                      Shape{"values set again", ValuesSetAgain, 2, true, false},
                      Shape{"values removed", ValuesRemoved, 2, false, false},
                      Shape{"one value set and removed", ValueChurn, 2, false, false},
                      Shape{"subkeys named twice", Subkeys, 2, false, true},
                      Shape{"subkeys removed", SubkeysRemoved, 3, false, false}));

TEST(RegistryRemovals, LeaveTheRestInOrderAndWhatReturnsGoesLast) {
    RegistryKey root("HKEY_LOCAL_MACHINE");
    const std::string text =
        std::string(kHeader) +
        "[HKEY_LOCAL_MACHINE\\K\\A]\n[HKEY_LOCAL_MACHINE\\K\\B]\n"
        "[HKEY_LOCAL_MACHINE\\K\\C]\n[-HKEY_LOCAL_MACHINE\\K\\a]\n"
        "[HKEY_LOCAL_MACHINE\\K\\D]\n[HKEY_LOCAL_MACHINE\\K\\A]\n"
        "[-HKEY_LOCAL_MACHINE\\K\\C]\n"
        "[HKEY_LOCAL_MACHINE\\K]\n\"a\"=dword:1\n\"b\"=dword:2\n\"c\"=dword:3\n"
        "\"A\"=-\n\"d\"=dword:4\n\"a\"=dword:5\n\"C\"=-\n\"b\"=dword:6\n";
    ApplyRegistrationFile(text.data(), text.size(), "HKEY_LOCAL_MACHINE", root);
    const RegistryKey& k = KeyK(root);
    std::string subkeys;
    for (const auto& subkey : k.Subkeys()) subkeys += subkey->Name();
    EXPECT_EQ(subkeys, "BDA");
    std::string values;
    for (const auto& value : k.Values()) values += value.name + std::to_string(value.data.at(0));
    EXPECT_EQ(values, "b6d4a5") << "a set again after its removal comes after d";
    ASSERT_NE(k.FindValue(FoldName("A")), nullptr);
    EXPECT_EQ(k.FindValue(FoldName("A"))->data.at(0), 5);
    EXPECT_EQ(k.FindValue(FoldName("c")), nullptr);
    EXPECT_EQ(k.FindSubkey(FoldName("c")), nullptr);
    ASSERT_NE(k.FindSubkey(FoldName("d")), nullptr);
    EXPECT_EQ(k.FindSubkey(FoldName("d"))->Name(), "D");
}

// Names numbered out of order, so that an order by name would show.
std::string Scrambled(int i, int count) {
    return std::to_string((static_cast<int64_t>(i) * 7919) % count);
}

TEST_F(Registry, TwoHundredThousandValuesAndSubkeysEnumerateWholeInTheOrderWritten) {
    constexpr int kCount = 200000;
    std::string text = std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orlix\\Many]\n";
    for (int i = 0; i < kCount; ++i)
        text += "\"V" + Scrambled(i, kCount) + "\"=\"d" + std::to_string(i) + "\"\n";
    for (int i = 0; i < kCount; ++i) {
        text += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orlix\\Many\\K" + Scrambled(i, kCount) + "]\n";
    }
    env.WriteCommonRegistration("many.reg", text);

    HKEY many = Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orlix\\Many");
    DWORD subkeys = 0;
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(many, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                               nullptr, nullptr, nullptr, nullptr),
              kSuccess);
    EXPECT_EQ(values, static_cast<DWORD>(kCount));
    EXPECT_EQ(subkeys, static_cast<DWORD>(kCount));

    int misplaced = 0;
    for (int i = 0; i < kCount; ++i) {
        char name[16];
        char data[16];
        DWORD nameLength = sizeof name;
        DWORD dataSize = sizeof data;
        const LSTATUS status =
            RegEnumValueA(many, static_cast<DWORD>(i), name, &nameLength, nullptr, nullptr,
                          reinterpret_cast<LPBYTE>(data), &dataSize);
        if (status != kSuccess || name != "V" + Scrambled(i, kCount) ||
            data != "d" + std::to_string(i)) {
            ++misplaced;
        }
        nameLength = sizeof name;
        if (RegEnumKeyExA(many, static_cast<DWORD>(i), name, &nameLength, nullptr, nullptr, nullptr,
                          nullptr) != kSuccess ||
            name != "K" + Scrambled(i, kCount)) {
            ++misplaced;
        }
    }
    EXPECT_EQ(misplaced, 0);
    char name[16];
    DWORD nameLength = sizeof name;
    EXPECT_EQ(RegEnumValueA(many, kCount, name, &nameLength, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    nameLength = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(many, kCount, name, &nameLength, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    char data[16] = {};
    DWORD dataSize = sizeof data;
    EXPECT_EQ(
        RegQueryValueExA(many, "v0", nullptr, nullptr, reinterpret_cast<LPBYTE>(data), &dataSize),
        kSuccess);
    EXPECT_STREQ(data, "d0");
    EXPECT_EQ(OpenStatus(many, "k199999"), kSuccess);
}

}  // namespace
