// The schema as one walk looks it up: the keywords of its definitions as
// the atoms its dictionaries are keyed by, and what each type name stands
// for (a registered check, a definition), each found once per walk.
#ifndef KOVHOST_POS_VALIDATOR_SCHEMA_H
#define KOVHOST_POS_VALIDATOR_SCHEMA_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pos/struct_validator.h"

namespace kovhost::pos::validation {

// The registered checks of one validation, by type name, sorted so that a
// type is looked up without making a string of it.
using CheckList = std::vector<std::pair<std::string, TypeCheck>>;

const TypeCheck* FindCheck(const CheckList& checks, std::string_view type);

// The schema keywords the walk looks up in every definition, as the atoms
// the schema's dictionaries are keyed by, held for the walk. A keyword that
// no atom has when the walk starts is in no definition (the schema is held,
// and checks must not change it), so its lookups answer nothing.
class Keywords {
public:
    enum Word { kCategory, kOneOf, kMin, kMinExcl, kMax, kMemberType, kRequired, kOptional, kSet };

    Keywords();
    ~Keywords();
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

    void Grow();

    const Dict& schema_;
    const CheckList& checks_;
    std::vector<Entry> entries_;  // open addressing; a power of two in size
    size_t used_ = 0;
};

}  // namespace kovhost::pos::validation

#endif
