// schema: what the standard schema allows for a key, and its default.
#include <iostream>
#include <memory>

#include "base/unicode.h"
#include "commands/commands.h"
#include "io/output.h"
#include "settings/schema_info.h"
#include "values/value_json.h"
#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

// An empty key selects the list of every settings key in RunSchema; a given key selects the full
// description of that one.
struct SchemaOptions {
    bool json = false;
    std::string key;
};

// A schema value in JSON: numbers as numbers, words as plain strings.
Json NotationJson(const Value& value) {
    // The recursion ends here and at the last return: numbers and BinData have a JSON form of
    // their own in ToJson, while arrays and dictionaries are walked so that the words inside them
    // come out plain too.
    if (value.IsNumber() || value.kind == Value::Kind::BinData) return ToJson(value);
    if (value.IsArray()) {
        Json array = Json::array();
        for (const Value& member : value.members) array.push_back(NotationJson(member));
        return array;
    }
    if (value.IsDict()) {
        Json object = Json::object();
        for (const auto& entry : value.entries)
            object[BytesAsUtf8(entry.first)] = NotationJson(entry.second);
        return object;
    }
    // Whatever is neither a number, BinData, an array nor a dictionary gives its text alone, so
    // the JSON does not tell which kind of word it was.
    return BytesAsUtf8(value.text);
}

// Constraints become members of the same object as key, type and category, not of a nested one, so
// a constraint that shared one of those names would replace it.
Json KeyJson(const KeyInfo& info) {
    Json object = {{"key", BytesAsUtf8(info.key)},
                   {"type", BytesAsUtf8(info.type)},
                   {"category", BytesAsUtf8(info.category)}};
    for (const auto& constraint : info.constraints) {
        object[BytesAsUtf8(constraint.first)] = NotationJson(constraint.second);
    }
    // A key without a default has no "default" member at all, rather than a null one. The default
    // is an actual value and goes through ToJson, not through the schema notation.
    if (info.defaultValue != nullptr) object["default"] = ToJson(*info.defaultValue);
    return object;
}

// The lines of one key: a label, then its value; dictionaries of keys get
// one line per key.
std::vector<std::vector<std::string>> KeyRows(const KeyInfo& info) {
    std::vector<std::vector<std::string>> rows = {
        {"key", info.key}, {"type", info.type}, {"category", info.category}};
    for (const auto& constraint : info.constraints) {
        // An empty dictionary takes the other branch: this loop would give it no row, and the
        // constraint would vanish from the output.
        if (constraint.second.IsDict() && !constraint.second.entries.empty()) {
            std::string label = constraint.first;
            for (const auto& entry : constraint.second.entries) {
                rows.push_back({label, entry.first, NotationText(entry.second)});
                // The label stands only on the first row of its group. A constraint "required"
                // with entries A and B gives the rows {required, A, ...} and {"", B, ...}.
                label.clear();
            }
        } else {
            rows.push_back({constraint.first, NotationText(constraint.second)});
        }
    }
    if (info.defaultValue != nullptr)
        rows.push_back({"default", JoboptionsText(*info.defaultValue)});
    return rows;
}

int RunSchema(Session& session, const SchemaOptions& options) {
    const SchemaInfo schema = session.Schema();
    if (!options.key.empty()) {
        // A ToolError from Describe is not caught here, so a key it refuses ends the command
        // before anything is printed.
        const KeyInfo info = schema.Describe(options.key);
        if (options.json) {
            std::cout << JsonText(KeyJson(info));
        } else {
            std::cout << AlignedRows(KeyRows(info));
        }
        return 0;
    }
    Json array = Json::array();
    // The first row is the heading; the JSON form uses only the array and leaves these rows
    // unprinted.
    std::vector<std::vector<std::string>> rows = {{"KEY", "TYPE", "DEFAULT"}};
    for (const auto& entry : schema.SettingsKeys()) {
        const KeyInfo info = schema.Describe(entry.first);
        if (options.json) {
            Json object = {{"key", BytesAsUtf8(info.key)}, {"type", BytesAsUtf8(info.type)}};
            if (info.defaultValue != nullptr) object["default"] = ToJson(*info.defaultValue);
            array.push_back(object);
        } else {
            rows.push_back(
                {info.key, info.type,
                 info.defaultValue != nullptr ? JoboptionsText(*info.defaultValue) : ""});
        }
    }
    std::cout << (options.json ? JsonText(array) : AlignedRows(rows));
    return 0;
}

}  // namespace

// Also the editor's description of each key (editor/schema_json.h).
Json SchemaKeyJson(const KeyInfo& info) {
    return KeyJson(info);
}

Command AddSchemaCommand(CLI::App& app) {
    // The parser keeps references to these fields and fills them after this function has returned,
    // so the returned lambda shares ownership to keep them alive until the command runs.
    auto options = std::make_shared<SchemaOptions>();
    auto* command = app.add_subcommand(
        "schema", "Print what the standard schema allows for KEY (every key without one)");
    command->add_flag("--json", options->json, "Write the description as JSON");
    command->add_option("KEY", options->key,
                        "A settings key, or a path such as ColorImageDict.QFactor");
    return {command, [options](Session& session) { return RunSchema(session, *options); }};
}

}  // namespace pdfsettings_tool
