/*
 * Builds values of each kind, looks up dictionary entries and compares values in depth. Each
 * factory starts from a default Value, sets the kind and moves its arguments into the fields that
 * kind uses. The other fields keep their defaults, so kind must be consulted before a field means
 * anything.
 */
#include "values/value.h"

#include <algorithm>

namespace pdfsettings_tool {

Value Value::Number(double number) {
    Value v;
    v.kind = Kind::Number;
    v.number = number;
    return v;
}

Value Value::String(std::string text) {
    Value v;
    v.kind = Kind::String;
    v.text = std::move(text);
    return v;
}

Value Value::Unicode(std::u16string units) {
    Value v;
    v.kind = Kind::UnicodeString;
    v.units = std::move(units);
    return v;
}

Value Value::BinData(std::string typeName, std::string bytes) {
    Value v;
    v.kind = Kind::BinData;
    v.typeName = std::move(typeName);
    v.text = std::move(bytes);
    return v;
}

Value Value::Array(std::vector<Value> members) {
    Value v;
    v.kind = Kind::Array;
    v.members = std::move(members);
    return v;
}

Value Value::Dict(std::vector<std::pair<std::string, Value>> entries) {
    Value v;
    v.kind = Kind::Dict;
    v.entries = std::move(entries);
    return v;
}

// Scans linearly and returns the first match. The pointer refers into entries, so adding or
// removing entries can invalidate it.
const Value* Value::Find(const std::string& key) const {
    if (kind != Kind::Dict) return nullptr;
    for (const auto& entry : entries) {
        if (entry.first == key) return &entry.second;
    }
    return nullptr;
}

Value* Value::Find(const std::string& key) {
    // Casting const away is valid because this object is itself not const.
    return const_cast<Value*>(static_cast<const Value*>(this)->Find(key));
}

bool operator==(const Value& a, const Value& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case Value::Kind::Number:
            // A NaN differs from itself, so a value containing one is unequal even to its own
            // copy.
            return a.number == b.number;
        case Value::Kind::String:
            return a.text == b.text;
        case Value::Kind::UnicodeString:
            return a.units == b.units;
        case Value::Kind::BinData:
            return a.typeName == b.typeName && a.text == b.text;
        case Value::Kind::Array:
            return a.members == b.members;
        case Value::Kind::Dict:
            // With unique keys, equal sizes and a match for each entry of a leave nothing over in
            // b.
            return a.entries.size() == b.entries.size() &&
                   std::all_of(a.entries.begin(), a.entries.end(), [&b](const auto& entry) {
                       const Value* other = b.Find(entry.first);
                       return other != nullptr && *other == entry.second;
                   });
    }
    return false;
}

}  // namespace pdfsettings_tool
