#include "schema_info.h"

#include <algorithm>

#include "tool_error.h"
#include "value_text.h"

namespace pdfsettings_tool {
namespace {

constexpr int kMaxDepth = 64;  // the standard schema nests a few levels; a cycle would not end
const std::vector<std::pair<std::string, Value>> kNoKeys;

std::string TextOf(const Value* value) {
    return value != nullptr && value->IsString() ? value->text : std::string();
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

}  // namespace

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
    defaults_ = WithLiteralStrings(defaults, "PDFSettings");
}

const Value* SchemaInfo::Definition(const std::string& type) const {
    const Value* definition = schema_.Find(type);
    return definition != nullptr && definition->IsDict() ? definition : nullptr;
}

std::string SchemaInfo::Category(const std::string& type) const {
    if (type == "int" || type == "real") return type;
    return TextOf(Definition(type) != nullptr ? Definition(type)->Find("category") : nullptr);
}

const std::vector<std::pair<std::string, Value>>& SchemaInfo::SettingsKeys() const {
    const Value* settings = Definition("PDFSettings");
    const Value* optional = settings != nullptr ? settings->Find("optional") : nullptr;
    return optional != nullptr && optional->IsDict() ? optional->entries : kNoKeys;
}

const Value* SchemaInfo::DeclaredType(const Value& definition, const std::string& key) const {
    for (const char* part : {"required", "optional"}) {
        const Value* keys = definition.Find(part);
        const Value* type = keys != nullptr ? keys->Find(key) : nullptr;
        if (type != nullptr && type->IsString()) return type;
    }
    return nullptr;
}

KeyInfo SchemaInfo::Describe(const std::string& keyPath) const {
    const std::vector<std::string> parts = SplitPath(keyPath);
    std::string type = "PDFSettings";
    const Value* defaultValue = &defaults_;
    for (const std::string& part : parts) {
        const Value* definition = Definition(type);
        const Value* declared = nullptr;
        if (definition != nullptr && Category(type) == "dict") {
            declared = DeclaredType(*definition, part);
        } else if (definition != nullptr && Category(type) == "union") {
            // A key of a union of dictionaries: the first member type that declares it.
            const Value* set = definition->Find("set");
            for (const Value& member : set != nullptr ? set->members : std::vector<Value>()) {
                const Value* memberDefinition = Definition(TextOf(&member));
                if (memberDefinition == nullptr) continue;
                declared = DeclaredType(*memberDefinition, part);
                if (declared != nullptr) break;
            }
        }
        if (declared == nullptr) throw ToolError("the standard schema has no key " + keyPath);
        type = declared->text;
        defaultValue = defaultValue != nullptr ? defaultValue->Find(part) : nullptr;
    }
    KeyInfo info;
    info.key = keyPath;
    info.type = type;
    info.category = Category(type);
    if (const Value* definition = Definition(type)) {
        for (const auto& entry : definition->entries) {
            if (entry.first != "category") info.constraints.push_back(entry);
        }
    }
    info.defaultValue = defaultValue;
    return info;
}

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
        const Value* set = Definition(type)->Find("set");
        if (set == nullptr) return false;
        return std::any_of(set->members.begin(), set->members.end(), [&](const Value& member) {
            return Fits(value, TextOf(&member), depth + 1);
        });
    }
    return false;
}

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
