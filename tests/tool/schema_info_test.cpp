// The schema reader behind `schema` and `new`, over a small schema of the
// same shape as the standard one, read by the host's notation parser.
#include <gtest/gtest.h>

#include "base/tool_error.h"
#include "host/host_values.h"
#include "host_books.h"
#include "settings/schema_info.h"
#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

// Each entry names a type and gives its category with the constraints that go with it; PDFSettings
// is the root whose members are the settings. Elem is the hard case: both of its member types have
// a Title, a Boolean in BDict and a StringType in ADict, so a value must be matched against the
// whole dictionary to find its type.
const char* const kSchema =
    "< Boolean < category string oneof [ true false ] >"
    "  StringType < category bindata oneof [ JoboptionsString ] >"
    "  Coord < category real min -10 max 10 >"
    "  Rect < category array membertype [ Coord Coord ] >"
    "  NamespaceType < category array membertype StringType >"
    "  Level < category dict required < Level Coord > optional < Label StringType > >"
    "  ADict < category dict optional < Namespace NamespaceType Title StringType > >"
    "  BDict < category dict optional < Mode Boolean Title Boolean > >"
    "  Elem < category union set [ BDict ADict ] >"
    "  Elems < category array membertype Elem >"
    "  PDFSettings < category dict optional < Flag Boolean Name StringType Box Rect"
    "                Apps Elems Q real Inner Level > > >";
// Words and texts in parentheses carry no type here. Whether "Top" is binary data and "false" a
// plain string follows only from the schema above.
const char* const kDefaults =
    "< Flag true Name (My name) Box [ 0 0 ]"
    "  Apps [ < Mode false Title false > < Title (x y) Namespace [ Orlix Folion ] > ]"
    "  Q 0.5 Inner < Level 3 Label Top > >";

class Schema : public WithHostBooks {
protected:
    // Parses both texts anew for each test, so the tests share no reader.
    SchemaInfo Read() { return SchemaInfo(ReadNotation(kSchema), ReadNotation(kDefaults)); }
};

// The form a text default must take where its type is bindata, as opposed to Value::String for a
// Boolean.
Value Literal(const char* text) {
    return Value::BinData("JoboptionsString", text);
}

TEST_F(Schema, DefaultsTakeLiteralStringsWhereTheTypeIsBinaryData) {
    const SchemaInfo schema = Read();
    const Value expected = Value::Dict(
        {{"Flag", Value::String("true")},
         {"Name", Literal("My name")},
         {"Box", Value::Array({Value::Number(0), Value::Number(0)})},
         // The first element fits the first member type of the union, where
         // Title is a boolean; the second only the second one.
         {"Apps",
          Value::Array(
              {Value::Dict({{"Mode", Value::String("false")}, {"Title", Value::String("false")}}),
               Value::Dict({{"Title", Literal("x y")},
                            {"Namespace", Value::Array({Literal("Orlix"), Literal("Folion")})}})})},
         {"Q", Value::Number(0.5)},
         {"Inner", Value::Dict({{"Level", Value::Number(3)}, {"Label", Literal("Top")}})}});
    EXPECT_EQ(schema.Defaults(), expected);
}

TEST_F(Schema, KeysTheirTypesConstraintsAndDefaults) {
    const SchemaInfo schema = Read();
    // The size is asserted first because the next line indexes the list. Keys keep the order of
    // the schema: Box is third there, while sorted by name the third would be Flag.
    ASSERT_EQ(schema.SettingsKeys().size(), 6u);
    EXPECT_EQ(schema.SettingsKeys()[2].first, "Box");

    const KeyInfo box = schema.Describe("Box");
    // The type is the name the key refers to, the category comes from that type's definition, and
    // the constraints are what else the definition holds, here only membertype.
    EXPECT_EQ(box.type, "Rect");
    EXPECT_EQ(box.category, "array");
    ASSERT_EQ(box.constraints.size(), 1u);
    EXPECT_EQ(box.constraints[0].first, "membertype");
    EXPECT_EQ(NotationText(box.constraints[0].second), "[Coord Coord]");
    // The default is a pointer that can be null, so it is asserted before it is followed.
    ASSERT_NE(box.defaultValue, nullptr);
    EXPECT_EQ(JoboptionsText(*box.defaultValue), "[0 0]");

    // Q names a category directly instead of a defined type, so type and category are the same and
    // there is nothing to constrain it.
    const KeyInfo q = schema.Describe("Q");
    EXPECT_EQ(q.type, "real");
    EXPECT_EQ(q.category, "real");
    EXPECT_TRUE(q.constraints.empty());

    // A dot steps into a dictionary. Inner is of the type Level, which has a key also called
    // Level, of the type Coord; the answer must come from that key. Its constraints are min and
    // max in this order, and its default 3 is taken from the nested default.
    const KeyInfo level = schema.Describe("Inner.Level");
    EXPECT_EQ(level.type, "Coord");
    ASSERT_EQ(level.constraints.size(), 2u);
    EXPECT_EQ(NotationText(level.constraints[0].second), "-10");
    ASSERT_NE(level.defaultValue, nullptr);
    EXPECT_EQ(level.defaultValue->number, 3);

    const KeyInfo inner = schema.Describe("Inner");
    EXPECT_EQ(inner.category, "dict");
    EXPECT_EQ(inner.constraints[0].first, "required");
    EXPECT_EQ(inner.constraints[1].first, "optional");
}

// The ways a path can fail: an unknown key, a step into an array as if it were a dictionary, an
// unknown key one level down, and an empty path. The last line is about the constructor, which
// refuses a schema that is an array instead of a dictionary.
TEST_F(Schema, KeysTheSchemaDoesNotHaveAreErrors) {
    const SchemaInfo schema = Read();
    EXPECT_THROW(schema.Describe("Nope"), ToolError);
    EXPECT_THROW(schema.Describe("Box.Inner"), ToolError);
    EXPECT_THROW(schema.Describe("Inner.Nope"), ToolError);
    EXPECT_THROW(schema.Describe(""), ToolError);
    EXPECT_THROW(SchemaInfo(ReadNotation("[ a ]"), ReadNotation("< >")), ToolError);
}

}  // namespace
}  // namespace pdfsettings_tool
