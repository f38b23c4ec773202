// The JSON of every command checked against docs/json-output.md: the page
// holds a JSON Schema per command, and the outputs of varied files must
// satisfy it. A keyword the checker does not know fails the test, so the
// page cannot describe more than is checked.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "tool_fixture.h"

namespace {

using nlohmann::json;
using tool_test::Outcome;
using tool_test::WriteFile;

// The schemas of the page by name, from the blocks marked <!-- schema: NAME -->.
std::map<std::string, json> PageSchemas() {
    // The page is kept in a local string because the regex iterator below holds positions in it
    // rather than copies, so it has to outlive the loop.
    const std::string page = tool_test::ReadFile(std::string(PDFSETTINGS_DOCS) + "/json-output.md");
    std::map<std::string, json> schemas;
    // The marker line must stand directly above the fence. [\s\S] is used because a dot does not
    // match a line break here, and the lazy *? ends each block at the first closing fence instead
    // of running on to the last one of the page. Names are lower-case letters and hyphens; a
    // marker with a digit or a capital does not match.
    const std::regex block("<!-- schema: ([a-z-]+) -->\\n```json\\n([\\s\\S]*?)\\n```");
    for (std::sregex_iterator it(page.begin(), page.end(), block), end; it != end; ++it) {
        // A second block of the same name replaces the first. A block that is not well-formed JSON
        // makes the parse throw, which fails the test that is being set up.
        schemas[(*it)[1]] = json::parse((*it)[2].str());
    }
    return schemas;
}

// A small JSON Schema validator that walks value and schema together by recursion. The first
// violation found ends the walk and comes back as text with its path, such as "$[0].file"; an
// empty text is the only sign of success, so each caller tests for that.
class Checker {
public:
    // Takes the object that maps names to schemas, not the block around it. The parentheses
    // matter: braces around a json value can be taken as a list and wrap it in an array.
    explicit Checker(json definitions) : definitions_(std::move(definitions)) {}

    // Why the value does not satisfy the schema, or empty.
    std::string Why(const json& value, const json& schema, const std::string& at) const {
        // Keywords are checked before the value is looked at, so an unknown one is reported even
        // where it would not concern the value, as minItems does for an object.
        for (const auto& keyword : schema.items()) {
            static const std::set<std::string> known = {
                "type", "properties", "required", "additionalProperties", "items", "anyOf",
                "enum", "pattern",    "$ref"};
            if (!known.count(keyword.key())) return at + ": the checker knows no " + keyword.key();
        }
        // Only the part after the last slash counts, so "#/definitions/entry" looks up "entry".
        // The definition takes the place of the whole schema: keywords beside $ref are not
        // applied.
        if (schema.contains("$ref")) {
            const std::string ref = schema["$ref"];
            const std::string name = ref.substr(ref.rfind('/') + 1);
            // The lookup has to come first, since [] on a constant json object may not be used
            // with a key it lacks.
            if (!definitions_.contains(name)) return at + ": no definition " + ref;
            return Why(value, definitions_[name], at);
        }
        // The options judge the same value, so the path stays as it is. The first that fits ends
        // the search; if none does, the reasons of all are joined, as it is not known which one
        // was meant. Both ways out return, so other keywords belong inside the options, not beside
        // anyOf.
        if (schema.contains("anyOf")) {
            std::string reasons;
            for (const json& option : schema["anyOf"]) {
                const std::string why = Why(value, option, at);
                if (why.empty()) return "";
                reasons += " [" + why + "]";
            }
            return at + ": none of anyOf fits:" + reasons;
        }
        // The type has to be a single name: a list of types would throw when it is read as a
        // string.
        if (schema.contains("type") && !OfType(value, schema["type"])) {
            return at + ": not of type " + schema["type"].get<std::string>() + ": " + value.dump();
        }
        if (schema.contains("enum")) {
            bool found = false;
            for (const json& allowed : schema["enum"]) found = found || allowed == value;
            if (!found) return at + ": not one of " + schema["enum"].dump() + ": " + value.dump();
        }
        // The search finds a match anywhere in the text, so a pattern that is to cover the whole
        // string needs ^ and $. Values that are not strings pass.
        if (schema.contains("pattern") && value.is_string() &&
            !std::regex_search(value.get<std::string>(),
                               std::regex(schema["pattern"].get<std::string>()))) {
            return at + ": does not match " + schema["pattern"].get<std::string>();
        }
        if (value.is_object()) {
            for (const json& name : schema.value("required", json::array())) {
                if (!value.contains(name.get<std::string>())) {
                    return at + ": lacks " + name.get<std::string>();
                }
            }
            for (const auto& member : value.items()) {
                const std::string path = at + "." + member.key();
                const json properties = schema.value("properties", json::object());
                std::string why;
                if (properties.contains(member.key())) {
                    why = Why(member.value(), properties[member.key()], path);
                } else if (schema.contains("additionalProperties")) {
                    // A member the properties do not list is refused by false and checked against
                    // a schema if one is given. With true, or without the keyword, it is accepted
                    // as it is.
                    const json& extra = schema["additionalProperties"];
                    if (extra.is_boolean()) {
                        if (!extra.get<bool>()) why = path + ": not described";
                    } else {
                        why = Why(member.value(), extra, path);
                    }
                }
                if (!why.empty()) return why;
            }
        }
        // One schema serves all elements, so an empty array satisfies any items.
        if (value.is_array() && schema.contains("items")) {
            for (size_t i = 0; i < value.size(); ++i) {
                std::string why =
                    Why(value[i], schema["items"], at + "[" + std::to_string(i) + "]");
                if (!why.empty()) return why;
            }
        }
        return "";
    }

private:
    // A whole number is both "number" and "integer", but 5.0 is only a "number", because the
    // parser keeps it as floating point. A type name that is not listed here, "null" included,
    // fits no value.
    static bool OfType(const json& value, const std::string& type) {
        if (type == "object") return value.is_object();
        if (type == "array") return value.is_array();
        if (type == "string") return value.is_string();
        if (type == "number") return value.is_number();
        if (type == "integer") return value.is_number_integer();
        if (type == "boolean") return value.is_boolean();
        return false;
    }
    json definitions_;
};

class JsonOutput : public ToolEndToEnd {
protected:
    void SetUp() override {
        schemas_ = PageSchemas();
        // A fatal failure here keeps the test body from running, so no test meets an empty
        // checker_.
        ASSERT_TRUE(schemas_.count("definitions"));
        // The block named definitions is itself an object with one member of that name, hence the
        // two lookups.
        checker_ = std::make_unique<Checker>(schemas_["definitions"]["definitions"]);
    }
    // Runs the command and checks its JSON against the page's schema.
    void Satisfies(const std::vector<std::string>& args, const std::string& schema) {
        // Without this check the [] below would add an empty schema under a mistyped name. The
        // assertion leaves only this helper; the calling test goes on with its next command.
        ASSERT_TRUE(schemas_.count(schema)) << "the page has no schema " << schema;
        const Outcome outcome = Tool(args);
        ASSERT_LE(outcome.status, 2) << outcome.err;  // check of a missing file answers 2 with JSON
        const json output = json::parse(outcome.out);
        EXPECT_EQ(checker_->Why(output, schemas_[schema], "$"), "") << args[0];
    }
    std::map<std::string, json> schemas_;
    std::unique_ptr<Checker> checker_;
};

TEST_F(JsonOutput, EveryCommandWritesWhatThePageDescribes) {
    const std::string odd = Work() + "/odd.joboptions";
    // Holds what is hard to carry into JSON: an escaped parenthesis, a byte that is not UTF-8, a
    // hex string, a dictionary inside an array inside a dictionary, and a trailer. The parser
    // refuses invalid UTF-8, so the output must have converted the \xFF for the run to pass.
    WriteFile(odd,
              "<< /ColorImageResolution 5 /Name /x /Text (a\\) \xFF) /Hex <FEFF00FC>"
              " /Deep << /A [1 2.5 << /B true >>] >> >> settarvekparams\n<< >> setpagedevice\n");
    std::vector<std::string> files = {odd};
    for (const std::string& name : SampleNames()) files.push_back(Sample(name));
    for (const std::string& file : files) Satisfies({"show", "--json", file}, "show");
    // The missing file goes first, so the one array must hold an entry for a failure and go on to
    // the files that can be read.
    std::vector<std::string> check = {"check", "--json", Work() + "/missing.joboptions"};
    check.insert(check.end(), files.begin(), files.end());
    Satisfies(check, "check");
    Satisfies({"diff", "--json", odd, Sample("Standard")}, "diff");
    Satisfies({"diff", "--json", Sample("Prepress Proof"), Sample("Screen Slides")}, "diff");
    Satisfies({"schema", "--json"}, "schema-all");
    for (const char* key : {"ColorImageDict", "Binding", "ColorImageResolution", "CheckCompliance",
                            "OtherNamespaces", "OtherNamespaces[0]", "PDFXRegistryName",
                            "ColorImageDict.QFactor", "PDFXBleedBoxToTrimBoxOffset"}) {
        Satisfies({"schema", "--json", key}, "schema-key");
    }
    // The listing needs something in it, or its array would be empty and satisfy the schema
    // unseen; one file goes to each of the two folders.
    tool_test::MakeFolders(folders.SharedSettings());
    tool_test::MakeFolders(folders.UserSettings());
    tool_test::CopyFile(Sample("Oversized Pages"),
                        folders.SharedSettings() + "/Oversized Pages.joboptions");
    tool_test::CopyFile(Sample("Screen Slides"),
                        folders.UserSettings() + "/Screen Slides.joboptions");
    Satisfies({"list", "--json"}, "list");
}

TEST_F(JsonOutput, TheCheckerRefusesWhatThePageDoesNotAllow) {
    // The checker itself: outputs that break the page's rules are caught.
    EXPECT_NE(checker_->Why(json::parse(R"({"A": "plain text"})"), schemas_["show"], "$"), "");
    EXPECT_NE(checker_->Why(json::parse(R"([{"file": "f"}])"), schemas_["check"], "$"), "");
    EXPECT_NE(checker_->Why(json::parse(R"([{"Key": "A", "change": "added", "old": 1}])"),
                            schemas_["diff"], "$"),
              "");
    EXPECT_NE(checker_->Why(json::parse(R"([{"SettingsName": "a", "FullFilePath": "b",
                                             "ReadOnly": 2, "ModDate": "2026-12-22T13:51:59.1234567Z"}])"),
                            schemas_["list"], "$"),
              "");
    // The value is an object, which minItems says nothing about, so only the check of the keywords
    // can refuse it.
    EXPECT_NE(checker_->Why(json::parse("{}"), json::parse(R"({"minItems": 1})"), "$"), "");
}

}  // namespace
