// A host value copied into plain C++ data, so that printing, comparing and
// the schema lookups need no host calls and can be tested on their own.
#ifndef PDFSETTINGS_TOOL_VALUE_H
#define PDFSETTINGS_TOOL_VALUE_H

#include <string>
#include <utility>
#include <vector>

namespace pdfsettings_tool {

struct Value {
    enum class Kind { Number, String, UnicodeString, BinData, Array, Dict };

    Kind kind = Kind::Dict;
    double number = 0;
    // String: its text. BinData: its bytes.
    std::string text;
    // BinData: its type name.
    std::string typeName;
    // UnicodeString: its code units, without byte-order mark and terminating zero.
    std::u16string units;
    std::vector<Value> members;
    // Dict: the entries in the dictionary's iteration order.
    std::vector<std::pair<std::string, Value>> entries;

    static Value Number(double number);
    static Value String(std::string text);
    static Value Unicode(std::u16string units);
    static Value BinData(std::string typeName, std::string bytes);
    static Value Array(std::vector<Value> members = {});
    static Value Dict(std::vector<std::pair<std::string, Value>> entries = {});

    bool IsDict() const { return kind == Kind::Dict; }
    bool IsArray() const { return kind == Kind::Array; }
    bool IsString() const { return kind == Kind::String; }
    bool IsNumber() const { return kind == Kind::Number; }
    bool IsBoolean() const { return IsString() && (text == "true" || text == "false"); }

    // The entry of a dictionary, or nullptr.
    const Value* Find(const std::string& key) const;
    Value* Find(const std::string& key);
};

// Equal kind and content: numbers by value, binary data by type name and
// bytes, arrays member by member, dictionaries key by key in any order.
bool operator==(const Value& a, const Value& b);
inline bool operator!=(const Value& a, const Value& b) {
    return !(a == b);
}

// The type names that the joboptions reader gives the two string kinds.
inline constexpr const char* kLiteralStringType = "JoboptionsString";
inline constexpr const char* kHexStringType = "JoboptionsUnicodeString";

}  // namespace pdfsettings_tool

#endif
