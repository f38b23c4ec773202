#include "pos/validator_walk.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "pos/notation.h"
#include "shared_buffers.h"

namespace kovhost::pos::validation {
namespace {

// The size of the message buffer a registered check writes into.
constexpr uint32_t kMessageBufferSize = 256;

const String* AsString(const Value* value) {
    return value != nullptr && value->Type() == POS_TYPE_STRING ? static_cast<const String*>(value)
                                                                : nullptr;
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

}  // namespace

void Walker::Check(const Value* value, std::string_view type, int depth, Findings& out) {
    if (retrying_ == 0) {
        ++plainSteps_;
    } else if (!Retry()) {
        return;
    }
    if (depth > 2 * kMaxDepth) {
        Add(out, "expected a value nested less deeply, found one too deep to check");
        return;
    }
    if (value == nullptr) {
        Add(out, "expected a value of type " + std::string(type) + ", found none");
        return;
    }
    const TypeNames::Meaning meaning = types_.Of(type);
    if (meaning.check != nullptr) {
        RunCheck(value, type, *meaning.check, out);
        return;
    }
    const Value* definition = meaning.definition;
    if (definition == nullptr) {
        CheckBare(*value, type, out);
        return;
    }
    if (definition->Type() != POS_TYPE_DICT) {
        Add(out, "expected a value of type " + std::string(type) +
                     ", but the schema defines that type by " + Describe(definition));
        return;
    }
    const auto& def = static_cast<const Dict&>(*definition);
    const String* category = AsString(keywords_.In(def, Keywords::kCategory));
    if (category == nullptr) {
        Add(out, "expected a value of type " + std::string(type) +
                     ", but the schema gives that type no category");
        return;
    }
    const std::string_view kind = category->Text();
    if (kind == "int" || kind == "real")
        CheckNumber(*value, type, def, kind == "int", out);
    else if (kind == "string")
        CheckString(*value, type, def, out);
    else if (kind == "bindata")
        CheckBinData(*value, type, def, out);
    else if (kind == "array")
        CheckArray(*value, type, def, depth, out);
    else if (kind == "dict")
        CheckDict(*value, type, def, depth, out);
    else if (kind == "union")
        CheckUnion(*value, type, def, depth, out);
    else
        Add(out, "expected a value of type " + std::string(type) +
                     ", but the schema gives that type the unknown category '" + std::string(kind) +
                     "'");
}

const std::string& Walker::Path() {
    for (; written_ < steps_.size(); ++written_) {
        PathStep& step = steps_[written_];
        step.mark = path_.size();
        if (!step.isIndex) {
            if (!path_.empty()) path_ += '.';
            AppendPathKey(path_, step.key);
            continue;
        }
        if (path_.empty()) path_ = rootPath_;
        char digits[16];
        auto end = std::to_chars(digits, digits + sizeof digits, step.index).ptr;
        path_ += '[';
        path_.append(digits, end);
        path_ += ']';
    }
    return path_;
}

bool Walker::Retry() {
    if (exhausted_ != Exhaustion::kNone) return false;
    if (++decisionSteps_ > kMaxRetrySteps) {
        exhausted_ = Exhaustion::kDecision;
    } else if (++retrySteps_ > kMaxRetrySteps + kRetriesPerPlainStep * plainSteps_) {
        exhausted_ = Exhaustion::kWalk;
    }
    return exhausted_ == Exhaustion::kNone;
}

void Walker::RunCheck(const Value* value, std::string_view type, const TypeCheck& check,
                      Findings& out) {
    MessageBuffer message;
    Value* target = const_cast<Value*>(value);
    if (check.proc(target->Handle(), check.clientData, message.Handle()) != 0) return;
    std::string text = message.Text();
    if (text.empty()) text = "expected a valid " + std::string(type) + ", found " + Describe(value);
    Add(out, std::move(text));
}

void Walker::CheckBare(const Value& value, std::string_view type, Findings& out) {
    if (type == "int" || type == "real") {
        CheckNumberKind(value, type == "int", out);
    } else if (type == "string") {
        if (value.Type() != POS_TYPE_STRING)
            Add(out, "expected a string, found " + Describe(&value));
    } else if (type == "bindata") {
        if (value.Type() != POS_TYPE_BIN_DATA)
            Add(out, "expected binary data, found " + Describe(&value));
    } else {
        Add(out, "expected a value of type " + std::string(type) +
                     ", but the schema does not define that type");
    }
}

bool Walker::CheckNumberKind(const Value& value, bool integer, Findings& out) {
    if (value.Type() == POS_TYPE_NUMBER) {
        double x = static_cast<const Number&>(value).Get();
        if (!std::isnan(x) && (!integer || (std::isfinite(x) && std::trunc(x) == x))) return true;
    }
    Add(out, std::string(integer ? "expected an integer" : "expected a number") + ", found " +
                 Describe(&value));
    return false;
}

void Walker::SchemaFault(std::string_view type, const char* keyword, const char* what,
                         Findings& out) {
    Add(out, "expected a value of type " + std::string(type) + ", but the schema's " + keyword +
                 " of that type " + what);
}

void Walker::CheckNumber(const Value& value, std::string_view type, const Dict& def, bool integer,
                         Findings& out) {
    if (!CheckNumberKind(value, integer, out)) return;
    double x = static_cast<const Number&>(value).Get();
    if (const Value* list = keywords_.In(def, Keywords::kOneOf)) {
        if (list->Type() != POS_TYPE_ARRAY) return SchemaFault(type, "oneof", "is no array", out);
        const auto& choices = static_cast<const Array&>(*list);
        bool found = false;
        for (uint32_t i = 0; i < choices.Count() && !found; ++i) {
            const Value* choice = choices.At(i);
            found =
                choice->Type() == POS_TYPE_NUMBER && static_cast<const Number*>(choice)->Get() == x;
        }
        if (!found) {
            Add(out, "expected one of " + WriteNotation(choices) + ", found " + Describe(&value));
            return;
        }
    }
    struct Bound {
        Keywords::Word word;
        const char* keyword;
        const char* expected;
        bool (*holds)(double x, double bound);
    };
    static const Bound kBounds[] = {
        {Keywords::kMin, "min", "at least", [](double v, double b) { return v >= b; }},
        {Keywords::kMinExcl, "minexcl", "more than", [](double v, double b) { return v > b; }},
        {Keywords::kMax, "max", "at most", [](double v, double b) { return v <= b; }},
    };
    for (const Bound& bound : kBounds) {
        const Value* limit = keywords_.In(def, bound.word);
        if (limit == nullptr) continue;
        if (limit->Type() != POS_TYPE_NUMBER)
            return SchemaFault(type, bound.keyword, "is no number", out);
        double b = static_cast<const Number*>(limit)->Get();
        if (!bound.holds(x, b)) {
            Add(out, std::string("expected ") + bound.expected + " " + FormatNumber(b) +
                         ", found " + Describe(&value));
            return;
        }
    }
}

bool Walker::InOneOf(std::string_view text, std::string_view type, const Dict& def, Findings& out) {
    const Value* list = keywords_.In(def, Keywords::kOneOf);
    if (list == nullptr) return true;
    if (list->Type() != POS_TYPE_ARRAY) {
        SchemaFault(type, "oneof", "is no array", out);
        return false;
    }
    const auto& choices = static_cast<const Array&>(*list);
    for (uint32_t i = 0; i < choices.Count(); ++i) {
        const String* choice = AsString(choices.At(i));
        if (choice != nullptr && choice->Text() == text) return true;
    }
    return false;
}

void Walker::CheckString(const Value& value, std::string_view type, const Dict& def,
                         Findings& out) {
    if (value.Type() != POS_TYPE_STRING) {
        Add(out, "expected a string, found " + Describe(&value));
        return;
    }
    size_t before = out.size();
    if (!InOneOf(static_cast<const String&>(value).Text(), type, def, out) && out.size() == before)
        Add(out, "expected one of " + WriteNotation(*keywords_.In(def, Keywords::kOneOf)) +
                     ", found " + Describe(&value));
}

void Walker::CheckBinData(const Value& value, std::string_view type, const Dict& def,
                          Findings& out) {
    if (value.Type() != POS_TYPE_BIN_DATA) {
        Add(out, "expected binary data, found " + Describe(&value));
        return;
    }
    size_t before = out.size();
    if (!InOneOf(static_cast<const BinData&>(value).TypeName(), type, def, out) &&
        out.size() == before)
        Add(out, "expected binary data of a type in " +
                     WriteNotation(*keywords_.In(def, Keywords::kOneOf)) + ", found " +
                     Describe(&value));
}

void Walker::CheckArray(const Value& value, std::string_view type, const Dict& def, int depth,
                        Findings& out) {
    if (value.Type() != POS_TYPE_ARRAY) {
        Add(out, "expected an array, found " + Describe(&value));
        return;
    }
    const auto& array = static_cast<const Array&>(value);
    const Value* members = keywords_.In(def, Keywords::kMemberType);
    if (members == nullptr) return;
    if (const String* one = AsString(members)) {
        for (uint32_t i = 0; i < array.Count(); ++i) {
            const Step member(*this, i);
            Check(array.At(i), one->Text(), depth + 1, out);
        }
        return;
    }
    if (members->Type() != POS_TYPE_ARRAY)
        return SchemaFault(type, "membertype", "is neither a type name nor a list", out);
    const auto& types = static_cast<const Array&>(*members);
    if (array.Count() != types.Count()) {
        Add(out, "expected an array of " + std::to_string(types.Count()) +
                     (types.Count() == 1 ? " member" : " members") + ", found " + Describe(&value));
        return;
    }
    for (uint32_t i = 0; i < array.Count(); ++i) {
        const Step member(*this, i);
        const String* memberType = AsString(types.At(i));
        if (memberType == nullptr)
            SchemaFault(type, "membertype", "holds something other than a type name", out);
        else
            Check(array.At(i), memberType->Text(), depth + 1, out);
    }
}

const Dict* Walker::Declared(const Dict& def, Keywords::Word word, const char* keyword,
                             std::string_view type, Findings& out) {
    const Value* declared = keywords_.In(def, word);
    if (declared == nullptr) return nullptr;
    if (declared->Type() != POS_TYPE_DICT) {
        SchemaFault(type, keyword, "is no dictionary", out);
        return nullptr;
    }
    return static_cast<const Dict*>(declared);
}

void Walker::CheckDict(const Value& value, std::string_view type, const Dict& def, int depth,
                       Findings& out) {
    if (value.Type() != POS_TYPE_DICT) {
        Add(out, "expected a dictionary, found " + Describe(&value));
        return;
    }
    const auto& dict = static_cast<const Dict&>(value);
    const Dict* required = Declared(def, Keywords::kRequired, "required", type, out);
    const Dict* optional = Declared(def, Keywords::kOptional, "optional", type, out);
    // Keys are interned atoms in every dictionary, so a key is looked up
    // in the declarations by its atom.
    dict.ForEachEntry([&](KOVStringAtom key, const Value& member) {
        const Step child(*this, HeldAtomView(key));
        const Value* declared = required != nullptr ? required->Get(key) : nullptr;
        if (declared == nullptr && optional != nullptr) declared = optional->Get(key);
        if (declared == nullptr) {
            out.emplace_back(Path(), &member, type);
        } else if (const String* memberType = AsString(declared)) {
            Check(&member, memberType->Text(), depth + 1, out);
        } else {
            SchemaFault(type, "key declaration", "names no type for this key", out);
        }
    });
    if (required == nullptr) return;
    required->ForEachEntry([&](KOVStringAtom key, const Value& declared) {
        if (dict.Get(key) != nullptr) return;
        const Step child(*this, HeldAtomView(key));
        const String* memberType = AsString(&declared);
        Add(out, "expected a value of type " +
                     (memberType != nullptr ? std::string(memberType->Text()) : "?") +
                     " (required), found none");
    });
}

void Walker::CheckUnion(const Value& value, std::string_view type, const Dict& def, int depth,
                        Findings& out) {
    const Value* set = keywords_.In(def, Keywords::kSet);
    if (set == nullptr || set->Type() != POS_TYPE_ARRAY ||
        static_cast<const Array*>(set)->Count() == 0)
        return SchemaFault(type, "set", "lists no member types", out);
    for (const auto& active : unions_)
        if (active.first == &value && active.second == type)
            return SchemaFault(type, "set", "leads back to the union itself", out);
    const auto& members = static_cast<const Array&>(*set);
    // A decision starts here unless it is part of one further up.
    if (unions_.empty()) decisionSteps_ = 0;
    unions_.emplace_back(&value, type);
    Findings fewest;
    bool any = false;
    for (uint32_t i = 0; i < members.Count(); ++i) {
        Findings these;
        if (const String* member = AsString(members.At(i))) {
            retrying_ += i > 0;
            Check(&value, member->Text(), depth + 1, these);
            retrying_ -= i > 0;
        } else
            SchemaFault(type, "set", "holds something other than a type name", these);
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

}  // namespace kovhost::pos::validation
