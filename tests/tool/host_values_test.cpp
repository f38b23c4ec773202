// Host values made with the reference host, copied into the tool's trees and
// written as the JSON of `show --json`.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/tool_error.h"
#include "host/host_api.h"
#include "host/host_values.h"
#include "host_books.h"
#include "values/value_json.h"

namespace pdfsettings_tool {
namespace {

using HostValues = WithHostBooks;

// The JSON of a value made by the host's notation parser or by hand.
std::string JsonOfHost(const HostRef& value) {
    return ToJson(ReadValue(value.get())).dump();
}

HostRef Hold(KOVContainer value) {
    return HostRef::Hold(value, "no value");
}

TEST_F(HostValues, EveryKindAsTheJsonOfShow) {
    const HostApi& h = Host();
    const HostRef dict = Hold(h.newDict());
    auto put = [&](const char* key, const HostRef& value) {
        const Atom atom(key);
        h.put(dict.get(), atom.get(), value.get());
    };
    put("Flag", Hold(h.newString("true")));
    put("Off", Hold(h.newString("false")));
    put("Name", Hold(h.newString("LeaveColorUnchanged")));
    put("Whole", Hold(h.newNumber(300)));
    put("Negative", Hold(h.newNumber(-1)));
    put("Fraction", Hold(h.newNumber(0.76)));
    put("Huge", Hold(h.newNumber(9007199254740992.0)));
    put("Literal", Hold(h.newBinData("JoboptionsString", "a (b)", 5)));
    put("Hex", Hold(h.newBinData("JoboptionsUnicodeString", "FEFF0041", 8)));
    put("Trailer", Hold(h.newBinData("TarvekData", "\x01\xff", 2)));
    const unsigned char unicode[] = {0xFE, 0xFF, 0x00, 0xFC, 0x00, 0x62, 0x00, 0x00};
    put("Unicode", Hold(h.newUnicode(unicode)));
    const HostRef array = Hold(h.newArray());
    h.append(array.get(), Hold(h.newNumber(2)).get());
    h.append(array.get(), Hold(h.newDict()).get());
    put("Array", array);

    EXPECT_EQ(JsonOfHost(dict),
              R"j({"Flag":true,"Off":false,"Name":"/LeaveColorUnchanged","Whole":300,)j"
              R"j("Negative":-1,"Fraction":0.76,"Huge":9.007199254740992e+15,"Literal":"(a (b))",)j"
              R"j("Hex":"<FEFF0041>","Trailer":{"type":"TarvekData","hex":"01FF"},)j"
              R"j("Unicode":{"unicode":"üb"},"Array":[2,{}]})j");
}

TEST_F(HostValues, BytesThatAreNotUtf8AreWrittenAsU00XX) {
    const HostRef literal = Hold(Host().newBinData("JoboptionsString", "F\xFCr \xC3\xBC", 6));
    EXPECT_EQ(JsonText(ToJson(ReadValue(literal.get()))), "\"(F\\u00fcr \\u00fc)\"\n");
}

TEST_F(HostValues, ATreeMadeIntoHostValuesReadsBackEqual) {
    const Value tree = Value::Dict(
        {{"Description", Value::Dict({{"ENU", Value::BinData("JoboptionsString", "Proof")},
                                      {"DEU", Value::BinData("JoboptionsUnicodeString", "FEFF")}})},
         {"HSamples", Value::Array({Value::Number(2), Value::Number(1), Value::Number(1)})},
         {"Name", Value::Unicode(u"Fl\u00e4che \U0001F600")},
         {"Binding", Value::String("Left")},
         {"Empty", Value::Array()}});
    const HostRef host = MakeHostValue(tree);
    EXPECT_EQ(ReadValue(host.get()), tree);
}

TEST_F(HostValues, ACloneIsADeepCopy) {
    const HostRef original =
        MakeHostValue(Value::Dict({{"A", Value::Dict({{"B", Value::Number(1)}})}}));
    const HostRef copy = CloneHostValue(original.get());
    const Atom a("A");
    const Atom b("B");
    Host().put(Host().get(copy.get(), a.get()), b.get(), Hold(Host().newNumber(2)).get());
    EXPECT_EQ(ReadValue(original.get()).Find("A")->Find("B")->number, 1);
    EXPECT_EQ(ReadValue(copy.get()).Find("A")->Find("B")->number, 2);
}

TEST_F(HostValues, TheNotationReadsAndItsErrorsAreRaised) {
    const Value value = ReadNotation("< A 1 B [ x (y z) ] >");
    EXPECT_EQ(value,
              Value::Dict({{"A", Value::Number(1)},
                           {"B", Value::Array({Value::String("x"), Value::String("y z")})}}));
    EXPECT_THROW(ReadNotation("< A"), ToolError);
}

TEST_F(HostValues, AStreamHoldsTheBytesAndReadsThemBackWhole) {
    std::string bytes(40000, 'x');
    bytes[0] = '\0';
    bytes[39999] = '\xff';
    const HostRef stream = MakeTextStream(bytes);
    EXPECT_EQ(ReadStream(stream.get()), bytes);
    EXPECT_EQ(ReadStream(MakeTextStream("").get()), "");
}

TEST_F(HostValues, ValuesNestedBeyondTheLimitAreRefused) {
    Value deep = Value::Number(1);
    for (int i = 0; i < 600; ++i) deep = Value::Array({deep});
    const HostRef host = MakeHostValue(deep);
    EXPECT_THROW(ReadValue(host.get()), ToolError);
}

}  // namespace
}  // namespace pdfsettings_tool
