#include "pos/struct_validator.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

#include "pos/notation.h"
#include "shared_buffers.h"

namespace kovhost::pos {
namespace {

// The size of the message buffer a registered check writes into.
constexpr uint32_t kMessageBufferSize = 256;
// Type tests one validation may make while unions retry their later member
// types. Unions of unions multiply that work, so a schema can ask for far
// more than any real one needs; past this the walk gives up with a finding
// rather than appear to hang. Values without unions never count against it.
constexpr int64_t kMaxRetrySteps = 200'000;

struct Finding {
    std::string path;
    std::string message;
};
using Findings = std::vector<Finding>;

std::string FormatNumber(double value) {
    char digits[64];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

const String* AsString(const Value* value) {
    return value != nullptr && value->Type() == POS_TYPE_STRING ? static_cast<const String*>(value)
                                                                : nullptr;
}

std::string ChildPath(const std::string& path, std::string_view key) {
    return path.empty() ? PathKey(key) : path + "." + PathKey(key);
}

// Frees the message buffer of a registered check whatever the check does.
class MessageBuffer {
public:
    MessageBuffer() : buffer_(NewSharedBuffer(kMessageBufferSize, nullptr, nullptr)) {}
    ~MessageBuffer() { ReleaseSharedBuffer(buffer_); }
    MessageBuffer(const MessageBuffer&) = delete;
    MessageBuffer& operator=(const MessageBuffer&) = delete;
    KOVSharedBuff Handle() const { return buffer_; }
    std::string Text() const {
        if (buffer_ == nullptr) return {};
        const char* bytes = reinterpret_cast<const char*>(SharedBufferBytes(buffer_));
        return std::string(bytes, strnlen(bytes, SharedBufferSize(buffer_)));
    }

private:
    KOVSharedBuff buffer_;
};

class Walker {
public:
    Walker(const Dict& schema, const TypeChecks& checks, std::string rootPath)
        : schema_(schema), checks_(checks), rootPath_(std::move(rootPath)) {}

    // Whether the step budget ran out: findings may then be missing, and
    // unions may have taken a branch they could not finish checking.
    bool Exhausted() const { return retrySteps_ > kMaxRetrySteps; }

    void Check(const Value* value, std::string_view type, const std::string& path, int depth,
               Findings& out) {
        if (retrying_ > 0 && ++retrySteps_ > kMaxRetrySteps) return;
        if (depth > 2 * kMaxDepth) {
            out.push_back(
                {path, "expected a value nested less deeply, found one too deep to check"});
            return;
        }
        if (value == nullptr) {
            out.push_back({path, "expected a value of type " + std::string(type) + ", found none"});
            return;
        }
        auto check = checks_.find(std::string(type));
        if (check != checks_.end()) {
            RunCheck(value, type, check->second, path, out);
            return;
        }
        const Value* definition = schema_.Get(type);
        if (definition == nullptr) {
            CheckBare(*value, type, path, out);
            return;
        }
        if (definition->Type() != POS_TYPE_DICT) {
            out.push_back({path, "expected a value of type " + std::string(type) +
                                     ", but the schema defines that type by " +
                                     Describe(definition)});
            return;
        }
        const auto& def = static_cast<const Dict&>(*definition);
        const String* category = AsString(def.Get("category"));
        const std::string name(type);
        if (category == nullptr) {
            out.push_back({path, "expected a value of type " + name +
                                     ", but the schema gives that type no category"});
            return;
        }
        const std::string kind(category->Text());
        if (kind == "int" || kind == "real")
            CheckNumber(*value, name, def, kind == "int", path, out);
        else if (kind == "string")
            CheckString(*value, name, def, path, out);
        else if (kind == "bindata")
            CheckBinData(*value, name, def, path, out);
        else if (kind == "array")
            CheckArray(*value, name, def, path, depth, out);
        else if (kind == "dict")
            CheckDict(*value, name, def, path, depth, out);
        else if (kind == "union")
            CheckUnion(*value, name, def, path, depth, out);
        else
            out.push_back({path, "expected a value of type " + name +
                                     ", but the schema gives that type the unknown category '" +
                                     kind + "'"});
    }

private:
    // Members of the validated array itself hang off the type's name, not off nothing.
    std::string MemberPath(const std::string& path, uint32_t index) const {
        return (path.empty() ? rootPath_ : path) + "[" + std::to_string(index) + "]";
    }

    void RunCheck(const Value* value, std::string_view type, const TypeCheck& check,
                  const std::string& path, Findings& out) {
        MessageBuffer message;
        Value* target = const_cast<Value*>(value);
        if (check.proc(target->Handle(), check.clientData, message.Handle()) != 0) return;
        std::string text = message.Text();
        if (text.empty())
            text = "expected a valid " + std::string(type) + ", found " + Describe(value);
        out.push_back({path, std::move(text)});
    }

    void CheckBare(const Value& value, std::string_view type, const std::string& path,
                   Findings& out) {
        if (type == "int" || type == "real") {
            CheckNumberKind(value, type == "int", path, out);
        } else if (type == "string") {
            if (value.Type() != POS_TYPE_STRING)
                out.push_back({path, "expected a string, found " + Describe(&value)});
        } else if (type == "bindata") {
            if (value.Type() != POS_TYPE_BIN_DATA)
                out.push_back({path, "expected binary data, found " + Describe(&value)});
        } else {
            out.push_back({path, "expected a value of type " + std::string(type) +
                                     ", but the schema does not define that type"});
        }
    }

    // The value is a number of the right kind; false (and a finding) if not.
    bool CheckNumberKind(const Value& value, bool integer, const std::string& path, Findings& out) {
        if (value.Type() == POS_TYPE_NUMBER) {
            double x = static_cast<const Number&>(value).Get();
            if (!std::isnan(x) && (!integer || (std::isfinite(x) && std::trunc(x) == x)))
                return true;
        }
        out.push_back({path, std::string(integer ? "expected an integer" : "expected a number") +
                                 ", found " + Describe(&value)});
        return false;
    }

    void SchemaFault(const std::string& type, const char* keyword, const char* what,
                     const std::string& path, Findings& out) {
        out.push_back({path, "expected a value of type " + type + ", but the schema's " + keyword +
                                 " of that type " + what});
    }

    void CheckNumber(const Value& value, const std::string& type, const Dict& def, bool integer,
                     const std::string& path, Findings& out) {
        if (!CheckNumberKind(value, integer, path, out)) return;
        double x = static_cast<const Number&>(value).Get();
        if (const Value* list = def.Get("oneof")) {
            if (list->Type() != POS_TYPE_ARRAY)
                return SchemaFault(type, "oneof", "is no array", path, out);
            const auto& choices = static_cast<const Array&>(*list);
            bool found = false;
            for (uint32_t i = 0; i < choices.Count() && !found; ++i) {
                const Value* choice = choices.At(i);
                found = choice->Type() == POS_TYPE_NUMBER &&
                        static_cast<const Number*>(choice)->Get() == x;
            }
            if (!found) {
                out.push_back({path, "expected one of " + WriteNotation(choices) + ", found " +
                                         Describe(&value)});
                return;
            }
        }
        struct Bound {
            const char* keyword;
            const char* expected;
            bool (*holds)(double x, double bound);
        };
        static const Bound kBounds[] = {
            {"min", "at least", [](double v, double b) { return v >= b; }},
            {"minexcl", "more than", [](double v, double b) { return v > b; }},
            {"max", "at most", [](double v, double b) { return v <= b; }},
        };
        for (const Bound& bound : kBounds) {
            const Value* limit = def.Get(bound.keyword);
            if (limit == nullptr) continue;
            if (limit->Type() != POS_TYPE_NUMBER)
                return SchemaFault(type, bound.keyword, "is no number", path, out);
            double b = static_cast<const Number*>(limit)->Get();
            if (!bound.holds(x, b)) {
                out.push_back({path, std::string("expected ") + bound.expected + " " +
                                         FormatNumber(b) + ", found " + Describe(&value)});
                return;
            }
        }
    }

    // Whether text is one of the strings of the type's oneof list (true when
    // there is no list); false with a finding when the list is malformed.
    bool InOneOf(const std::string& text, const std::string& type, const Dict& def,
                 const std::string& path, Findings& out, bool& listed) {
        const Value* list = def.Get("oneof");
        listed = list != nullptr;
        if (list == nullptr) return true;
        if (list->Type() != POS_TYPE_ARRAY) {
            SchemaFault(type, "oneof", "is no array", path, out);
            return false;
        }
        const auto& choices = static_cast<const Array&>(*list);
        for (uint32_t i = 0; i < choices.Count(); ++i) {
            const String* choice = AsString(choices.At(i));
            if (choice != nullptr && choice->Text() == text) return true;
        }
        return false;
    }

    void CheckString(const Value& value, const std::string& type, const Dict& def,
                     const std::string& path, Findings& out) {
        if (value.Type() != POS_TYPE_STRING) {
            out.push_back({path, "expected a string, found " + Describe(&value)});
            return;
        }
        size_t before = out.size();
        bool listed = false;
        if (!InOneOf(std::string(static_cast<const String&>(value).Text()), type, def, path, out,
                     listed) &&
            out.size() == before)
            out.push_back({path, "expected one of " + WriteNotation(*def.Get("oneof")) +
                                     ", found " + Describe(&value)});
    }

    void CheckBinData(const Value& value, const std::string& type, const Dict& def,
                      const std::string& path, Findings& out) {
        if (value.Type() != POS_TYPE_BIN_DATA) {
            out.push_back({path, "expected binary data, found " + Describe(&value)});
            return;
        }
        size_t before = out.size();
        bool listed = false;
        if (!InOneOf(std::string(static_cast<const BinData&>(value).TypeName()), type, def, path,
                     out, listed) &&
            out.size() == before)
            out.push_back({path, "expected binary data of a type in " +
                                     WriteNotation(*def.Get("oneof")) + ", found " +
                                     Describe(&value)});
    }

    void CheckArray(const Value& value, const std::string& type, const Dict& def,
                    const std::string& path, int depth, Findings& out) {
        if (value.Type() != POS_TYPE_ARRAY) {
            out.push_back({path, "expected an array, found " + Describe(&value)});
            return;
        }
        const auto& array = static_cast<const Array&>(value);
        const Value* members = def.Get("membertype");
        if (members == nullptr) return;
        if (const String* one = AsString(members)) {
            for (uint32_t i = 0; i < array.Count(); ++i)
                Check(array.At(i), one->Text(), MemberPath(path, i), depth + 1, out);
            return;
        }
        if (members->Type() != POS_TYPE_ARRAY)
            return SchemaFault(type, "membertype", "is neither a type name nor a list", path, out);
        const auto& types = static_cast<const Array&>(*members);
        if (array.Count() != types.Count()) {
            out.push_back({path, "expected an array of " + std::to_string(types.Count()) +
                                     (types.Count() == 1 ? " member" : " members") + ", found " +
                                     Describe(&value)});
            return;
        }
        for (uint32_t i = 0; i < array.Count(); ++i) {
            const String* member = AsString(types.At(i));
            if (member == nullptr)
                SchemaFault(type, "membertype", "holds something other than a type name",
                            MemberPath(path, i), out);
            else
                Check(array.At(i), member->Text(), MemberPath(path, i), depth + 1, out);
        }
    }

    // The declaration dictionary under keyword, or nullptr; a finding when it
    // is there but no dictionary.
    const Dict* Declared(const Dict& def, const char* keyword, const std::string& type,
                         const std::string& path, Findings& out) {
        const Value* declared = def.Get(keyword);
        if (declared == nullptr) return nullptr;
        if (declared->Type() != POS_TYPE_DICT) {
            SchemaFault(type, keyword, "is no dictionary", path, out);
            return nullptr;
        }
        return static_cast<const Dict*>(declared);
    }

    void CheckDict(const Value& value, const std::string& type, const Dict& def,
                   const std::string& path, int depth, Findings& out) {
        if (value.Type() != POS_TYPE_DICT) {
            out.push_back({path, "expected a dictionary, found " + Describe(&value)});
            return;
        }
        const auto& dict = static_cast<const Dict&>(value);
        const Dict* required = Declared(def, "required", type, path, out);
        const Dict* optional = Declared(def, "optional", type, path, out);
        dict.ForEach([&](std::string_view key, const Value& member) {
            std::string child = ChildPath(path, key);
            const Value* declared = required != nullptr ? required->Get(key) : nullptr;
            if (declared == nullptr && optional != nullptr) declared = optional->Get(key);
            if (declared == nullptr) {
                out.push_back({child, "expected no key of this name in a " + type + ", found " +
                                          Describe(&member)});
            } else if (const String* memberType = AsString(declared)) {
                Check(&member, memberType->Text(), child, depth + 1, out);
            } else {
                SchemaFault(type, "key declaration", "names no type for this key", child, out);
            }
        });
        if (required == nullptr) return;
        required->ForEach([&](std::string_view key, const Value& declared) {
            if (dict.Get(key) != nullptr) return;
            const String* memberType = AsString(&declared);
            out.push_back({ChildPath(path, key),
                           "expected a value of type " +
                               (memberType != nullptr ? std::string(memberType->Text()) : "?") +
                               " (required), found none"});
        });
    }

    void CheckUnion(const Value& value, const std::string& type, const Dict& def,
                    const std::string& path, int depth, Findings& out) {
        const Value* set = def.Get("set");
        if (set == nullptr || set->Type() != POS_TYPE_ARRAY ||
            static_cast<const Array*>(set)->Count() == 0)
            return SchemaFault(type, "set", "lists no member types", path, out);
        for (const auto& active : unions_)
            if (active.first == &value && active.second == type)
                return SchemaFault(type, "set", "leads back to the union itself", path, out);
        const auto& members = static_cast<const Array&>(*set);
        unions_.emplace_back(&value, type);
        Findings fewest;
        bool any = false;
        for (uint32_t i = 0; i < members.Count(); ++i) {
            Findings these;
            if (const String* member = AsString(members.At(i))) {
                retrying_ += i > 0;
                Check(&value, member->Text(), path, depth + 1, these);
                retrying_ -= i > 0;
            } else
                SchemaFault(type, "set", "holds something other than a type name", path, these);
            if (these.empty()) {
                unions_.pop_back();
                return;
            }
            if (!any || these.size() < fewest.size()) fewest = std::move(these);
            any = true;
        }
        unions_.pop_back();
        for (Finding& finding : fewest) out.push_back(std::move(finding));
    }

    const Dict& schema_;
    const TypeChecks& checks_;
    std::string rootPath_;
    int retrying_ = 0;  // unions up the walk that are trying a later member type
    int64_t retrySteps_ = 0;
    // Unions being decided, with the value they are decided for: a union that
    // reaches itself without descending into the value would never end.
    std::vector<std::pair<const Value*, std::string>> unions_;
};

std::vector<std::string> Texts(Findings& findings, const std::string& rootPath) {
    std::vector<std::string> texts;
    texts.reserve(findings.size());
    for (Finding& finding : findings)
        texts.push_back((finding.path.empty() ? rootPath : finding.path) + " " + finding.message);
    return texts;
}

}  // namespace

std::string PathKey(std::string_view key) {
    if (key.empty()) return "%00";
    std::string out;
    for (char c : key) {
        switch (c) {
            case ' ':
                out += "%20";
                break;
            case '\t':
                out += "%09";
                break;
            case '\r':
                out += "%0D";
                break;
            case '\n':
                out += "%0A";
                break;
            case '%':
                out += "%25";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Describe(const Value* value) {
    if (value == nullptr) return "none";
    switch (value->Type()) {
        case POS_TYPE_NUMBER:
            return "the number " + FormatNumber(static_cast<const Number*>(value)->Get());
        case POS_TYPE_STRING: {
            const std::string text(static_cast<const String*>(value)->Text());
            constexpr size_t kShown = 64;
            return "the string '" +
                   (text.size() <= kShown ? text : text.substr(0, kShown) + "...") + "'";
        }
        case POS_TYPE_UNICODE_STRING:
            return "a Unicode string";
        case POS_TYPE_BIN_DATA:
            return "binary data of type " +
                   std::string(static_cast<const BinData*>(value)->TypeName());
        case POS_TYPE_ARRAY: {
            uint32_t count = static_cast<const Array*>(value)->Count();
            return "an array of " + std::to_string(count) + (count == 1 ? " member" : " members");
        }
        case POS_TYPE_DICT:
            return "a dictionary";
        case POS_TYPE_NONE:
            break;
    }
    return "a value of no known kind";
}

namespace {

const Container::KindNames& ValidatorNames() {
    static const Container::KindNames names =
        Container::PinnedNames(POS_STRUCT_VALIDATOR_SIGNATURE, POS_STRUCT_VALIDATOR_SIGNATURE);
    return names;
}

}  // namespace

StructValidator::StructValidator(Dict& schema)
    : Container(Kind::Validator, ValidatorNames(), this), schema_(&schema) {
    schema.AddRef();
}

StructValidator::~StructValidator() {
    ReleaseMember(schema_);
}

StructValidator* StructValidator::FromHandle(KOVContainer handle) {
    Container* c = Container::FromHandle(handle);
    return c != nullptr && c->GetKind() == Kind::Validator ? static_cast<StructValidator*>(c)
                                                           : nullptr;
}

void StructValidator::Register(const std::string& typeName, POSValidatorCallbackProc proc,
                               void* clientData) {
    if (proc == nullptr)
        checks_.erase(typeName);
    else
        checks_[typeName] = TypeCheck{proc, clientData};
}

std::vector<std::string> StructValidator::Validate(const Value* value,
                                                   const std::string& typeName) const {
    // The walk works on copies of the registrations and holds the schema, so
    // that a check which registers, or drops the validator, cannot pull
    // anything from under it.
    TypeChecks checks = checks_;
    Held<Dict> schema(schema_);
    Findings findings;
    std::string rootPath = PathKey(typeName);
    Walker walker(*schema.Get(), checks, rootPath);
    walker.Check(value, typeName, "", 0, findings);
    if (walker.Exhausted())
        findings.push_back({"", "expected a schema whose unions can be decided in " +
                                    std::to_string(kMaxRetrySteps) +
                                    " retried type tests, found one that needs more"});
    return Texts(findings, rootPath);
}

}  // namespace kovhost::pos
