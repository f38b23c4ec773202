// Differences between two settings dictionaries.
#include <gtest/gtest.h>

#include "settings/settings_diff.h"
#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

std::vector<std::string> Lines(const std::vector<Difference>& differences) {
    std::vector<std::string> lines;
    for (const Difference& d : differences) {
        std::string line = d.key + " " + ChangeName(d.change);
        if (d.change != Difference::Change::Added) line += " " + JoboptionsText(d.oldValue);
        if (d.change != Difference::Change::Removed) line += " " + JoboptionsText(d.newValue);
        lines.push_back(line);
    }
    return lines;
}

Value Literal(const char* text) {
    return Value::BinData("JoboptionsString", text);
}

TEST(Diff, OrderOfTheFirstThenKeysOnlyTheSecondHasAtEveryLevel) {
    const Value first = Value::Dict(
        {{"A", Value::Number(1)},
         {"Dict", Value::Dict({{"Same", Value::Number(1)}, {"Gone", Value::Number(2)}})},
         {"B", Value::String("Left")},
         {"Removed", Value::Number(3)}});
    const Value second = Value::Dict(
        {{"New", Value::Number(9)},
         {"B", Value::String("Right")},
         {"Dict", Value::Dict({{"Added", Value::Number(4)}, {"Same", Value::Number(1)}})},
         {"A", Value::Number(1.0)}});
    const std::vector<std::string> expected = {"Dict.Gone removed 2", "Dict.Added added 4",
                                               "B changed /Left /Right", "Removed removed 3",
                                               "New added 9"};
    EXPECT_EQ(Lines(DiffSettings(first, second)), expected);
}

TEST(Diff, KindTypeNameAndBytesDecide) {
    const Value first = Value::Dict(
        {{"NameOrText", Value::String("x")},
         {"LiteralOrHex", Literal("41")},
         {"Same", Literal("41")},
         {"ArrayMember", Value::Array({Value::Number(1), Value::Number(2)})},
         {"ArrayLength", Value::Array({Value::Number(1)})},
         {"DictOrder",
          Value::Array({Value::Dict({{"a", Value::Number(1)}, {"b", Value::Number(2)}})})},
         {"DictForNumber", Value::Dict()}});
    const Value second = Value::Dict(
        {{"NameOrText", Literal("x")},
         {"LiteralOrHex", Value::BinData("JoboptionsUnicodeString", "41")},
         {"Same", Literal("41")},
         {"ArrayMember", Value::Array({Value::Number(1), Value::Number(3)})},
         {"ArrayLength", Value::Array({Value::Number(1), Value::Number(1)})},
         {"DictOrder",
          Value::Array({Value::Dict({{"b", Value::Number(2)}, {"a", Value::Number(1)}})})},
         {"DictForNumber", Value::Number(0)}});
    const std::vector<std::string> expected = {
        "NameOrText changed /x (x)", "LiteralOrHex changed (41) <41>",
        "ArrayMember changed [1 2] [1 3]", "ArrayLength changed [1] [1 1]",
        "DictForNumber changed << >> 0"};
    EXPECT_EQ(Lines(DiffSettings(first, second)), expected);
}

TEST(Diff, EqualSettingsHaveNoDifference) {
    const Value settings =
        Value::Dict({{"A", Value::Dict({{"B", Value::Array({Value::Number(1)})}})}});
    EXPECT_TRUE(DiffSettings(settings, settings).empty());
    EXPECT_TRUE(DiffSettings(Value::Dict(), Value::Dict()).empty());
}

}  // namespace
}  // namespace pdfsettings_tool
