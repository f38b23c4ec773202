/*
 * Answers questions about settings types from a parsed schema, in which a type name leads to a
 * definition with a category and further keywords. KeyType and MemberType take one step, from a
 * type to that of a key or array member; Describe and CollectUndeclared repeat it down a path or a
 * value tree. Convert descends in the same way to rewrite strings, using Fits to choose within a
 * union. Types refer to each other by name, so the recursive walks carry a depth limit. Returned
 * pointers lead into schema_ or defaults_ and last no longer than the object.
 */
#include "settings/schema_info.h"

#include <algorithm>

#include "base/tool_error.h"
#include "values/key_path.h"
#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

constexpr int kMaxDepth = 64;  // the standard schema nests a few levels; a cycle would not end
// A named object rather than a temporary, so that SettingsKeys can return a reference to it and
// KeysOf can loop over entries without a copy.
const std::vector<std::pair<std::string, Value>> kNoKeys;

std::string TextOf(const Value* value) {
    return value != nullptr && value->IsString() ? value->text : std::string();
}

}  // namespace

// Containers are written recursively with single spaces: a dictionary with a = x and b = [y z]
// becomes < a x b [y z] >, an empty one < > and an empty array [].
std::string NotationText(const Value& value) {
    if (value.IsNumber()) return FormatNumber(value.number);
    if (value.IsArray()) {
        std::string out = "[";
        for (size_t i = 0; i < value.members.size(); ++i) {
            out += (i > 0 ? " " : "") + NotationText(value.members[i]);
        }
        return out + "]";
    }
    if (value.IsDict()) {
        std::string out = "<";
        for (const auto& entry : value.entries)
            out += " " + entry.first + " " + NotationText(entry.second);
        return out + " >";
    }
    if (value.IsString()) return value.text;
    return JoboptionsText(value);
}

SchemaInfo::SchemaInfo(Value schema, const Value& defaults) : schema_(std::move(schema)) {
    if (!schema_.IsDict()) throw ToolError("the standard schema is not a dictionary");
    // Convert looks types up in schema_, so the schema has to be in place and known to be a
    // dictionary before the defaults are converted.
    defaults_ = WithLiteralStrings(defaults, "PDFSettings");
}

const Value* SchemaInfo::Definition(const std::string& type) const {
    const Value* definition = schema_.Find(type);
    return definition != nullptr && definition->IsDict() ? definition : nullptr;
}

// int and real stand for themselves and need no definition. Another name without a definition, or
// without a string as its category, gives an empty text, which matches none of the categories
// tested in this class, so the lookup finds nothing instead of failing.
std::string SchemaInfo::Category(const std::string& type) const {
    if (type == "int" || type == "real") return type;
    return TextOf(Definition(type) != nullptr ? Definition(type)->Find("category") : nullptr);
}

const std::vector<std::pair<std::string, Value>>& SchemaInfo::SettingsKeys() const {
    // Reads the optional part alone; a schema without it gives the empty list, not an error.
    const Value* settings = Definition("PDFSettings");
    const Value* optional = settings != nullptr ? settings->Find("optional") : nullptr;
    return optional != nullptr && optional->IsDict() ? optional->entries : kNoKeys;
}

// A key found under both parts takes its type from required, which is searched first. A type that
// is not a string is passed over.
const Value* SchemaInfo::DeclaredType(const Value& definition, const std::string& key) const {
    for (const char* part : {"required", "optional"}) {
        const Value* keys = definition.Find(part);
        const Value* type = keys != nullptr ? keys->Find(key) : nullptr;
        if (type != nullptr && type->IsString()) return type;
    }
    return nullptr;
}

std::vector<std::string> SchemaInfo::KeysOf(const std::string& type) const {
    std::vector<std::string> keys;
    const Value* definition = Definition(type);
    if (definition == nullptr) return keys;
    std::vector<const Value*> dicts;
    if (Category(type) == "dict") dicts.push_back(definition);
    // Just the direct members that are dictionary types count; a union inside the union adds no
    // keys.
    if (Category(type) == "union") {
        const Value* set = definition->Find("set");
        for (const Value& member : set != nullptr ? set->members : std::vector<Value>()) {
            const Value* memberDefinition = Definition(TextOf(&member));
            if (memberDefinition != nullptr && Category(member.text) == "dict") {
                dicts.push_back(memberDefinition);
            }
        }
    }
    for (const Value* dict : dicts) {
        for (const char* part : {"required", "optional"}) {
            const Value* declared = dict->Find(part);
            for (const auto& entry : declared != nullptr ? declared->entries : kNoKeys) {
                // Members of a union may declare the same key; it is listed once, at its first
                // place.
                if (std::find(keys.begin(), keys.end(), entry.first) == keys.end()) {
                    keys.push_back(entry.first);
                }
            }
        }
    }
    return keys;
}

// membertype is either one name, which holds for every index, or an array with a name for each
// position. With two positions, index 1 gets the second type and index 2 gets nullptr.
const Value* SchemaInfo::MemberType(const std::string& arrayType, size_t index) const {
    const Value* definition = Definition(arrayType);
    if (definition == nullptr || Category(arrayType) != "array") return nullptr;
    const Value* memberType = definition->Find("membertype");
    if (memberType == nullptr) return nullptr;
    if (!memberType->IsArray()) return memberType->IsString() ? memberType : nullptr;
    if (index >= memberType->members.size()) return nullptr;
    const Value& member = memberType->members[index];
    return member.IsString() ? &member : nullptr;
}

const Value* SchemaInfo::KeyType(const std::string& type, const std::string& key) const {
    const Value* definition = Definition(type);
    if (definition == nullptr) return nullptr;
    if (Category(type) == "dict") return DeclaredType(*definition, key);
    if (Category(type) != "union") return nullptr;
    // A key of a union of dictionaries: the first member type that declares it.
    const Value* set = definition->Find("set");
    // The conditional makes a temporary copy of the set, so the pointer returned has to come from
    // the definition in schema_ and not from member, which is gone after the loop.
    for (const Value& member : set != nullptr ? set->members : std::vector<Value>()) {
        const Value* memberDefinition = Definition(TextOf(&member));
        if (memberDefinition == nullptr) continue;
        if (const Value* declared = DeclaredType(*memberDefinition, key)) return declared;
    }
    return nullptr;
}

// Walks the value and its type side by side. An undeclared key is reported once and its value is
// not entered, since there is no type to check it against; array members without a known type are
// passed over for the same reason.
void SchemaInfo::CollectUndeclared(const Value& value, const std::string& type,
                                   const std::string& path, int depth,
                                   std::vector<std::pair<std::string, std::string>>& out) const {
    if (depth > kMaxDepth) return;
    if (value.IsArray()) {
        for (size_t i = 0; i < value.members.size(); ++i) {
            const Value* memberType = MemberType(type, i);
            if (memberType != nullptr) {
                CollectUndeclared(value.members[i], memberType->text, MemberPath(path, i),
                                  depth + 1, out);
            }
        }
        return;
    }
    if (!value.IsDict() || (Category(type) != "dict" && Category(type) != "union")) return;
    for (const auto& entry : value.entries) {
        // The reader's entry for what follows the settings is no key of theirs.
        if (depth == 0 && entry.first == "TarvekData") continue;
        const std::string childPath = ChildPath(path, entry.first);
        const Value* declared = KeyType(type, entry.first);
        if (declared == nullptr) {
            out.emplace_back(childPath, "not a key of the standard schema" +
                                            DidYouMean(entry.first, KeysOf(type), path));
        } else {
            CollectUndeclared(entry.second, declared->text, childPath, depth + 1, out);
        }
    }
}

std::vector<std::pair<std::string, std::string>> SchemaInfo::Undeclared(
    const Value& settings) const {
    std::vector<std::pair<std::string, std::string>> out;
    CollectUndeclared(settings, "PDFSettings", "", 0, out);
    return out;
}

// Follows the path through the types and, alongside, through the defaults. For
// ColorImageDict.QFactor the first step moves from PDFSettings to the type declared for
// ColorImageDict, and the second looks QFactor up in that type.
KeyInfo SchemaInfo::Describe(const std::string& keyPath) const {
    const std::vector<PathStep> steps = ParseKeyPath(keyPath);
    std::string type = "PDFSettings";
    const Value* defaultValue = &defaults_;
    std::vector<PathStep> done;
    for (const PathStep& step : steps) {
        const Value* declared = nullptr;
        if (step.IsMember()) {
            declared = MemberType(type, step.index);
            if (declared == nullptr) {
                throw ToolError(
                    "the standard schema has no member " + KeyPathText(done) + "[" +
                    std::to_string(step.index) + "]" +
                    (Category(type) == "array" ? "" : ": " + KeyPathText(done) + " is no array"));
            }
        } else {
            declared = KeyType(type, step.key);
        }
        if (declared == nullptr) {
            throw ToolError("the standard schema has no key " + keyPath +
                            DidYouMean(step.key, KeysOf(type), KeyPathText(done)));
        }
        type = declared->text;
        // A missing default doesn't end the walk: once the pointer is null it stays null, and the
        // type is still followed to the end of the path.
        if (defaultValue != nullptr) {
            defaultValue = step.IsMember() ? (defaultValue->IsArray() &&
                                                      step.index < defaultValue->members.size()
                                                  ? &defaultValue->members[step.index]
                                                  : nullptr)
                                           : defaultValue->Find(step.key);
        }
        done.push_back(step);
    }
    KeyInfo info = DescribeType(type);
    info.key = keyPath;
    info.defaultValue = defaultValue;
    return info;
}

// An unknown name is no error here: it gives an empty category and no constraints.
KeyInfo SchemaInfo::DescribeType(const std::string& type) const {
    KeyInfo info;
    info.type = type;
    info.category = Category(type);
    if (const Value* definition = Definition(type)) {
        for (const auto& entry : definition->entries) {
            if (entry.first != "category") info.constraints.push_back(entry);
        }
    }
    return info;
}

// A shallow test for choosing among the members of a union. Array members and the values of
// dictionary keys are not checked, and missing required keys don't matter, so an empty dictionary
// fits every dictionary type.
bool SchemaInfo::Fits(const Value& value, const std::string& type, int depth) const {
    if (depth > kMaxDepth) return false;
    const std::string category = Category(type);
    if (category == "int" || category == "real") return value.IsNumber();
    if (category == "string") return value.IsString();
    if (category == "bindata") return value.IsString() || value.kind == Value::Kind::BinData;
    if (category == "array") return value.IsArray();
    if (category == "dict") {
        const Value* definition = Definition(type);
        return value.IsDict() &&
               std::all_of(value.entries.begin(), value.entries.end(), [&](const auto& entry) {
                   return DeclaredType(*definition, entry.first) != nullptr;
               });
    }
    if (category == "union") {
        // Definition needs no null test here, because the category union can come only from an
        // existing definition.
        const Value* set = Definition(type)->Find("set");
        if (set == nullptr) return false;
        return std::any_of(set->members.begin(), set->members.end(), [&](const Value& member) {
            return Fits(value, TextOf(&member), depth + 1);
        });
    }
    return false;
}

// Works on a copy and passes the bytes of a converted string on as they are, with no escapes
// added. A value whose type has no definition, or that lies beyond the depth limit, comes back
// unchanged.
Value SchemaInfo::Convert(const Value& value, const std::string& type, int depth) const {
    const Value* definition = Definition(type);
    if (definition == nullptr || depth > kMaxDepth) return value;
    const std::string category = Category(type);
    if (category == "bindata" && value.IsString()) {
        return Value::BinData(kLiteralStringType, value.text);
    }
    if (category == "array" && value.IsArray()) {
        const Value* memberType = definition->Find("membertype");
        Value out = value;
        for (size_t i = 0; memberType != nullptr && i < out.members.size(); ++i) {
            const Value* typeOfMember =
                memberType->IsArray()
                    ? (i < memberType->members.size() ? &memberType->members[i] : nullptr)
                    : memberType;
            if (typeOfMember != nullptr && typeOfMember->IsString()) {
                out.members[i] = Convert(out.members[i], typeOfMember->text, depth + 1);
            }
        }
        return out;
    }
    if (category == "dict" && value.IsDict()) {
        Value out = value;
        for (auto& entry : out.entries) {
            if (const Value* declared = DeclaredType(*definition, entry.first)) {
                entry.second = Convert(entry.second, declared->text, depth + 1);
            }
        }
        return out;
    }
    if (category == "union") {
        const Value* set = definition->Find("set");
        for (const Value& member : set != nullptr ? set->members : std::vector<Value>()) {
            // The first member that fits decides, so the order of the set matters: a string stays
            // as it is if a string type stands before a bindata type, and is converted if the
            // bindata type comes first.
            if (member.IsString() && Fits(value, member.text, depth + 1)) {
                return Convert(value, member.text, depth + 1);
            }
        }
    }
    return value;
}

Value SchemaInfo::WithLiteralStrings(const Value& value, const std::string& type) const {
    return Convert(value, type, 0);
}

}  // namespace pdfsettings_tool
