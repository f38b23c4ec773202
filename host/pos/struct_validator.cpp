#include "pos/struct_validator.h"

#include <algorithm>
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
// Type tests one union decision may make while it, or the unions inside it,
// retry later member types. Unions of unions multiply that work, so a schema
// can ask for far more than any real one needs; past this the walk gives up
// with a finding rather than appear to hang. Each decision has the whole
// budget: a large value decides a union for every member of a long array,
// and many small decisions are no sign of a bad schema. Values without
// unions never count against it.
constexpr int64_t kMaxRetrySteps = 200'000;
// So that a value of many members, each deciding a union just within the
// budget, still ends in time linear in the value: retried tests over the
// whole walk may number one budget and this many for every test that was
// no retry.
constexpr int64_t kRetriesPerPlainStep = 64;

struct Finding {
    Finding(std::string atPath, std::string text)
        : path(std::move(atPath)), message(std::move(text)) {}
    Finding(std::string atPath, const Value* value, std::string_view type)
        : path(std::move(atPath)), undeclared(value), undeclaredIn(type) {}

    std::string path;
    std::string message;
    // A key that the dictionary type does not declare, whose message is
    // written only when the finding is reported: inside unions most findings
    // are dropped again. The value and the type name's text outlive the walk.
    const Value* undeclared = nullptr;
    std::string_view undeclaredIn;

    std::string Message() const {
        if (undeclared == nullptr) return message;
        return "expected no key of this name in a " + std::string(undeclaredIn) + ", found " +
               Describe(undeclared);
    }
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

// The registered checks of one validation, by type name, sorted so that a
// type is looked up without making a string of it.
using CheckList = std::vector<std::pair<std::string, TypeCheck>>;

const TypeCheck* FindCheck(const CheckList& checks, std::string_view type) {
    auto at = std::lower_bound(checks.begin(), checks.end(), type,
                               [](const CheckList::value_type& entry, std::string_view name) {
                                   return entry.first < name;
                               });
    return at != checks.end() && at->first == type ? &at->second : nullptr;
}

// The schema keywords the walk looks up in every definition, as the atoms
// the schema's dictionaries are keyed by, held for the walk. A keyword that
// no atom has when the walk starts is in no definition (the schema is held,
// and checks must not change it), so its lookups answer nothing.
class Keywords {
public:
    enum Word { kCategory, kOneOf, kMin, kMinExcl, kMax, kMemberType, kRequired, kOptional, kSet };

    Keywords() {
        static const char* const kTexts[] = {"category",   "oneof",    "min",      "minexcl", "max",
                                             "membertype", "required", "optional", "set"};
        for (size_t i = 0; i < kCount; ++i) atoms_[i] = AddRefAtom(FindAtom(kTexts[i]));
    }
    ~Keywords() {
        for (KOVStringAtom atom : atoms_) DeleteAtom(atom);
    }
    Keywords(const Keywords&) = delete;
    Keywords& operator=(const Keywords&) = delete;

    const Value* In(const Dict& def, Word word) const {
        return atoms_[word] != nullptr ? def.Get(atoms_[word]) : nullptr;
    }

private:
    static constexpr size_t kCount = 9;
    KOVStringAtom atoms_[kCount] = {};
};

// What a type name stands for in one walk: its registered check and its
// definition, looked up once per name. Type names are texts of the held
// schema (or the validated type's name, which outlives the walk), so a name
// is known by the address and length of its text.
class TypeNames {
public:
    struct Meaning {
        const TypeCheck* check;
        const Value* definition;
    };

    TypeNames(const Dict& schema, const CheckList& checks) : schema_(schema), checks_(checks) {}

    Meaning Of(std::string_view type) {
        if (type.data() == nullptr) return Meaning{FindCheck(checks_, type), schema_.Get(type)};
        if (entries_.empty()) entries_.resize(kFirstCapacity);
        const size_t mask = entries_.size() - 1;
        for (size_t at = Home(type.data()) & mask;; at = (at + 1) & mask) {
            Entry& entry = entries_[at];
            if (entry.text == type.data() && entry.length == type.size()) return entry.meaning;
            if (entry.text != nullptr) continue;
            const Meaning meaning{FindCheck(checks_, type), schema_.Get(type)};
            entry = Entry{type.data(), type.size(), meaning};
            if (++used_ * 2 > entries_.size()) Grow();
            return meaning;
        }
    }

private:
    struct Entry {
        const char* text = nullptr;
        size_t length = 0;
        Meaning meaning{};
    };
    static constexpr size_t kFirstCapacity = 128;

    static size_t Home(const char* text) {
        const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(text));
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 40);
    }

    void Grow() {
        std::vector<Entry> old(entries_.size() * 2);
        old.swap(entries_);
        const size_t mask = entries_.size() - 1;
        for (const Entry& entry : old) {
            if (entry.text == nullptr) continue;
            size_t at = Home(entry.text) & mask;
            while (entries_[at].text != nullptr) at = (at + 1) & mask;
            entries_[at] = entry;
        }
    }

    const Dict& schema_;
    const CheckList& checks_;
    std::vector<Entry> entries_;  // open addressing; a power of two in size
    size_t used_ = 0;
};

class Walker {
public:
    Walker(const Dict& schema, const CheckList& checks, std::string rootPath)
        : types_(schema, checks), rootPath_(std::move(rootPath)) {}

    // Which budget ran out, if one did: findings may then be missing, and
    // unions may have taken a branch they could not finish checking.
    enum class Exhaustion { kNone, kDecision, kWalk };
    Exhaustion Exhausted() const { return exhausted_; }

    // Checks value as a type at the current path (empty: the validated
    // value itself).
    void Check(const Value* value, std::string_view type, int depth, Findings& out) {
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
                         ", but the schema gives that type the unknown category '" +
                         std::string(kind) + "'");
    }

private:
    struct PathStep {
        std::string_view key;
        uint32_t index;
        bool isIndex;
        size_t mark;  // the written path's length before this step, once written
    };

    // One step down from the current path for as long as it lives: a
    // dictionary key, or an array member. The path is only written out when
    // a finding needs it (most values have none), and then kept for the
    // findings further down.
    class Step {
    public:
        Step(Walker& walker, std::string_view key) : walker_(walker) {
            walker_.steps_.push_back({key, 0, false, 0});
        }
        Step(Walker& walker, uint32_t index) : walker_(walker) {
            walker_.steps_.push_back({{}, index, true, 0});
        }
        ~Step() {
            if (walker_.written_ == walker_.steps_.size()) {
                walker_.path_.resize(walker_.steps_.back().mark);
                --walker_.written_;
            }
            walker_.steps_.pop_back();
        }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        Walker& walker_;
    };

    // The key path of the value being checked. Members of the validated
    // array itself hang off the type's name, not off nothing.
    const std::string& Path() {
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

    void Add(Findings& out, std::string message) { out.push_back({Path(), std::move(message)}); }

    // Counts one retried test; false once a budget has run out, for this
    // test and every retried one after it.
    bool Retry() {
        if (exhausted_ != Exhaustion::kNone) return false;
        if (++decisionSteps_ > kMaxRetrySteps) {
            exhausted_ = Exhaustion::kDecision;
        } else if (++retrySteps_ > kMaxRetrySteps + kRetriesPerPlainStep * plainSteps_) {
            exhausted_ = Exhaustion::kWalk;
        }
        return exhausted_ == Exhaustion::kNone;
    }

    void RunCheck(const Value* value, std::string_view type, const TypeCheck& check,
                  Findings& out) {
        MessageBuffer message;
        Value* target = const_cast<Value*>(value);
        if (check.proc(target->Handle(), check.clientData, message.Handle()) != 0) return;
        std::string text = message.Text();
        if (text.empty())
            text = "expected a valid " + std::string(type) + ", found " + Describe(value);
        Add(out, std::move(text));
    }

    void CheckBare(const Value& value, std::string_view type, Findings& out) {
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

    // The value is a number of the right kind; false (and a finding) if not.
    bool CheckNumberKind(const Value& value, bool integer, Findings& out) {
        if (value.Type() == POS_TYPE_NUMBER) {
            double x = static_cast<const Number&>(value).Get();
            if (!std::isnan(x) && (!integer || (std::isfinite(x) && std::trunc(x) == x)))
                return true;
        }
        Add(out, std::string(integer ? "expected an integer" : "expected a number") + ", found " +
                     Describe(&value));
        return false;
    }

    void SchemaFault(std::string_view type, const char* keyword, const char* what, Findings& out) {
        Add(out, "expected a value of type " + std::string(type) + ", but the schema's " + keyword +
                     " of that type " + what);
    }

    void CheckNumber(const Value& value, std::string_view type, const Dict& def, bool integer,
                     Findings& out) {
        if (!CheckNumberKind(value, integer, out)) return;
        double x = static_cast<const Number&>(value).Get();
        if (const Value* list = keywords_.In(def, Keywords::kOneOf)) {
            if (list->Type() != POS_TYPE_ARRAY)
                return SchemaFault(type, "oneof", "is no array", out);
            const auto& choices = static_cast<const Array&>(*list);
            bool found = false;
            for (uint32_t i = 0; i < choices.Count() && !found; ++i) {
                const Value* choice = choices.At(i);
                found = choice->Type() == POS_TYPE_NUMBER &&
                        static_cast<const Number*>(choice)->Get() == x;
            }
            if (!found) {
                Add(out,
                    "expected one of " + WriteNotation(choices) + ", found " + Describe(&value));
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

    // Whether text is one of the strings of the type's oneof list (true when
    // there is no list); false with a finding when the list is malformed.
    bool InOneOf(std::string_view text, std::string_view type, const Dict& def, Findings& out) {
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

    void CheckString(const Value& value, std::string_view type, const Dict& def, Findings& out) {
        if (value.Type() != POS_TYPE_STRING) {
            Add(out, "expected a string, found " + Describe(&value));
            return;
        }
        size_t before = out.size();
        if (!InOneOf(static_cast<const String&>(value).Text(), type, def, out) &&
            out.size() == before)
            Add(out, "expected one of " + WriteNotation(*keywords_.In(def, Keywords::kOneOf)) +
                         ", found " + Describe(&value));
    }

    void CheckBinData(const Value& value, std::string_view type, const Dict& def, Findings& out) {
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

    void CheckArray(const Value& value, std::string_view type, const Dict& def, int depth,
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
                         (types.Count() == 1 ? " member" : " members") + ", found " +
                         Describe(&value));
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

    // The declaration dictionary under keyword, or nullptr; a finding when it
    // is there but no dictionary.
    const Dict* Declared(const Dict& def, Keywords::Word word, const char* keyword,
                         std::string_view type, Findings& out) {
        const Value* declared = keywords_.In(def, word);
        if (declared == nullptr) return nullptr;
        if (declared->Type() != POS_TYPE_DICT) {
            SchemaFault(type, keyword, "is no dictionary", out);
            return nullptr;
        }
        return static_cast<const Dict*>(declared);
    }

    void CheckDict(const Value& value, std::string_view type, const Dict& def, int depth,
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

    void CheckUnion(const Value& value, std::string_view type, const Dict& def, int depth,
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

    TypeNames types_;
    const Keywords keywords_;
    std::string rootPath_;
    // The steps from the validated value to the one being checked, grown
    // and shrunk by Steps; keys are texts of held atoms. The first written_
    // of them are written out in path_.
    std::vector<PathStep> steps_;
    std::string path_;
    size_t written_ = 0;
    int retrying_ = 0;           // unions up the walk that are trying a later member type
    int64_t plainSteps_ = 0;     // tests made while no union was retrying
    int64_t retrySteps_ = 0;     // retried tests of the whole walk
    int64_t decisionSteps_ = 0;  // retried tests of the outermost union being decided
    Exhaustion exhausted_ = Exhaustion::kNone;
    // Unions being decided, with the value they are decided for: a union that
    // reaches itself without descending into the value would never end. The
    // type names are texts of the held schema.
    std::vector<std::pair<const Value*, std::string_view>> unions_;
};

std::vector<std::string> Texts(Findings& findings, const std::string& rootPath) {
    std::vector<std::string> texts;
    texts.reserve(findings.size());
    for (Finding& finding : findings)
        texts.push_back((finding.path.empty() ? rootPath : finding.path) + " " + finding.Message());
    return texts;
}

}  // namespace

void AppendPathKey(std::string& out, std::string_view key) {
    if (key.empty()) {
        out += "%00";
        return;
    }
    // Nearly every key is written as it stands.
    const auto plain = [](char c) {
        return c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '%';
    };
    if (std::all_of(key.begin(), key.end(), plain)) {
        out.append(key);
        return;
    }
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
}

std::string PathKey(std::string_view key) {
    std::string out;
    AppendPathKey(out, key);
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
    CheckList checks(checks_.begin(), checks_.end());
    std::sort(checks.begin(), checks.end(),
              [](const CheckList::value_type& a, const CheckList::value_type& b) {
                  return a.first < b.first;
              });
    Held<Dict> schema(schema_);
    Findings findings;
    std::string rootPath = PathKey(typeName);
    Walker walker(*schema.Get(), checks, rootPath);
    walker.Check(value, typeName, 0, findings);
    if (walker.Exhausted() == Walker::Exhaustion::kDecision)
        findings.push_back({"", "expected a schema whose unions can be decided in " +
                                    std::to_string(kMaxRetrySteps) +
                                    " retried type tests, found one that needs more"});
    else if (walker.Exhausted() == Walker::Exhaustion::kWalk)
        findings.push_back({"", "expected a schema whose unions can be decided in " +
                                    std::to_string(kRetriesPerPlainStep) +
                                    " retried type tests per value, found one that needs more"});
    return Texts(findings, rootPath);
}

}  // namespace kovhost::pos
