// The standard schema as a reader of it sees it: which type each settings
// key has, what that type allows, and the default settings written with the
// string kinds that the schema asks for.
#ifndef PDFSETTINGS_TOOL_SCHEMA_INFO_H
#define PDFSETTINGS_TOOL_SCHEMA_INFO_H

#include <string>
#include <utility>
#include <vector>

#include "values/value.h"

namespace pdfsettings_tool {

struct KeyInfo {
    // The constraint of that keyword, or nullptr.
    const Value* Constraint(const std::string& keyword) const {
        for (const auto& entry : constraints) {
            if (entry.first == keyword) return &entry.second;
        }
        return nullptr;
    }

    std::string key;
    std::string type;
    std::string category;
    // The definition's keywords other than its category, in schema order.
    std::vector<std::pair<std::string, Value>> constraints;
    const Value* defaultValue = nullptr;  // in the settings' string kinds; nullptr if none
};

class SchemaInfo {
public:
    // schema: the parsed schema text; defaults: the parsed default settings text.
    SchemaInfo(Value schema, const Value& defaults);

    // The settings keys (of the type "PDFSettings") with their type names.
    const std::vector<std::pair<std::string, Value>>& SettingsKeys() const;
    // A settings key, or a path through dictionary and array types such as
    // ColorImageDict.QFactor or OtherNamespaces[0].MetricUnit; ToolError for
    // a key the schema does not have, naming the nearest declared ones.
    KeyInfo Describe(const std::string& keyPath) const;
    // Every key of the settings, at any depth, that the standard schema does
    // not declare where it stands: pairs of key path and message.
    std::vector<std::pair<std::string, std::string>> Undeclared(const Value& settings) const;
    // A type by its name, with no key and no default.
    KeyInfo DescribeType(const std::string& type) const;
    // The keys a dictionary type (or a union of them) declares, in schema order.
    std::vector<std::string> KeysOf(const std::string& type) const;
    // The default settings as a settings file holds them: every string whose
    // type is a binary-data type becomes a literal string of the same bytes.
    const Value& Defaults() const { return defaults_; }

    // The value with the string kinds of the given type made right.
    Value WithLiteralStrings(const Value& value, const std::string& type) const;

private:
    const Value* Definition(const std::string& type) const;
    std::string Category(const std::string& type) const;
    const Value* DeclaredType(const Value& definition, const std::string& key) const;
    const Value* MemberType(const std::string& arrayType, size_t index) const;
    const Value* KeyType(const std::string& type, const std::string& key) const;
    void CollectUndeclared(const Value& value, const std::string& type, const std::string& path,
                           int depth, std::vector<std::pair<std::string, std::string>>& out) const;
    bool Fits(const Value& value, const std::string& type, int depth) const;
    Value Convert(const Value& value, const std::string& type, int depth) const;

    Value schema_;
    Value defaults_;
};

// A value of the notation written plainly: numbers, bare words, [a b], < k v >.
std::string NotationText(const Value& value);

}  // namespace pdfsettings_tool

#endif
