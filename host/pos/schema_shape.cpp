// The shape of a schema: each definition a dictionary with a known category,
// only the keywords of that category, keyword values of the right kind, and
// every type it names defined (or one of the bare kinds).
#include <cstring>
#include <string>
#include <vector>

#include "pos/struct_validator.h"

namespace kovhost::pos {
namespace {

struct Category {
    const char* name;
    std::vector<const char*> keywords;
};

const Category kCategories[] = {
    {"int", {"min", "max", "minexcl", "oneof"}},
    {"real", {"min", "max", "minexcl", "oneof"}},
    {"string", {"oneof"}},
    {"bindata", {"oneof"}},
    {"array", {"membertype"}},
    {"dict", {"required", "optional"}},
    {"union", {"set"}},
};

bool IsBareType(std::string_view name) {
    return name == "int" || name == "real" || name == "string" || name == "bindata";
}

class ShapeChecker {
public:
    explicit ShapeChecker(const Dict& schema) : schema_(schema) {}

    std::vector<std::string> Run() {
        schema_.ForEach([&](std::string_view type, const Value& definition) {
            std::string path = PathKey(type);
            if (definition.Type() != POS_TYPE_DICT) {
                Add(path, "expected a type definition dictionary, found " + Describe(&definition));
                return;
            }
            CheckDefinition(path, static_cast<const Dict&>(definition));
        });
        return std::move(findings_);
    }

private:
    void Add(const std::string& path, const std::string& message) {
        findings_.push_back(path + " " + message);
    }

    void CheckDefinition(const std::string& path, const Dict& def) {
        const Value* name = def.Get("category");
        const Category* category = nullptr;
        if (name != nullptr && name->Type() == POS_TYPE_STRING)
            for (const Category& known : kCategories)
                if (static_cast<const String*>(name)->Text() == known.name) category = &known;
        if (category == nullptr) {
            Add(path + ".category",
                "expected one of [ int real string bindata array dict union ], found " +
                    Describe(name));
            return;
        }
        def.ForEach([&](std::string_view keyword, const Value& value) {
            std::string at = path + "." + PathKey(keyword);
            if (keyword == "category") return;
            bool allowed = false;
            for (const char* known : category->keywords) allowed |= keyword == known;
            if (!allowed) {
                Add(at, std::string("expected no such keyword in a type of category ") +
                            category->name + ", found " + Describe(&value));
                return;
            }
            CheckKeyword(at, category->name, keyword, value);
        });
        const Value* min = def.Get("min");
        const Value* max = def.Get("max");
        if (min != nullptr && max != nullptr && min->Type() == POS_TYPE_NUMBER &&
            max->Type() == POS_TYPE_NUMBER &&
            static_cast<const Number*>(min)->Get() > static_cast<const Number*>(max)->Get())
            Add(path + ".max", "expected a bound no lower than min, found " + Describe(max));
    }

    void CheckKeyword(const std::string& at, const char* category, std::string_view keyword,
                      const Value& value) {
        bool numeric = std::strcmp(category, "int") == 0 || std::strcmp(category, "real") == 0;
        if (keyword == "min" || keyword == "max" || keyword == "minexcl") {
            if (value.Type() != POS_TYPE_NUMBER)
                Add(at, "expected a number, found " + Describe(&value));
        } else if (keyword == "oneof") {
            ForEachMember(at, value, false, [&](const std::string& member, const Value& choice) {
                POSType want = numeric ? POS_TYPE_NUMBER : POS_TYPE_STRING;
                if (choice.Type() != want)
                    Add(member, std::string(numeric ? "expected a number" : "expected a word") +
                                    ", found " + Describe(&choice));
            });
        } else if (keyword == "membertype") {
            if (value.Type() == POS_TYPE_STRING)
                TypeName(at, value);
            else
                ForEachMember(at, value, false, [&](const std::string& member, const Value& name) {
                    TypeName(member, name);
                });
        } else if (keyword == "set") {
            ForEachMember(at, value, true, [&](const std::string& member, const Value& name) {
                TypeName(member, name);
            });
        } else if (value.Type() != POS_TYPE_DICT) {  // required, optional
            Add(at, "expected a dictionary of keys and type names, found " + Describe(&value));
        } else {
            static_cast<const Dict&>(value).ForEach([&](std::string_view key, const Value& name) {
                TypeName(at + "." + PathKey(key), name);
            });
        }
    }

    template <typename F>
    void ForEachMember(const std::string& at, const Value& value, bool nonEmpty, F&& visit) {
        if (value.Type() != POS_TYPE_ARRAY) {
            Add(at, "expected a list, found " + Describe(&value));
            return;
        }
        const auto& list = static_cast<const Array&>(value);
        if (nonEmpty && list.Count() == 0) Add(at, "expected a list of types, found an empty list");
        for (uint32_t i = 0; i < list.Count(); ++i)
            visit(at + "[" + std::to_string(i) + "]", *list.At(i));
    }

    void TypeName(const std::string& at, const Value& name) {
        if (name.Type() != POS_TYPE_STRING) {
            Add(at, "expected a type name, found " + Describe(&name));
            return;
        }
        const std::string text(static_cast<const String&>(name).Text());
        if (schema_.Get(text) == nullptr && !IsBareType(text))
            Add(at, "expected a type that the schema defines, found " + Describe(&name));
    }

    const Dict& schema_;
    std::vector<std::string> findings_;
};

}  // namespace

std::vector<std::string> StructValidator::CheckSchema() const {
    Held<Dict> schema(schema_);
    return ShapeChecker(*schema.Get()).Run();
}

}  // namespace kovhost::pos
