#include "pos/validator_schema.h"

#include <algorithm>

#include "atoms.h"

namespace kovhost::pos::validation {

const TypeCheck* FindCheck(const CheckList& checks, std::string_view type) {
    auto at = std::lower_bound(checks.begin(), checks.end(), type,
                               [](const CheckList::value_type& entry, std::string_view name) {
                                   return entry.first < name;
                               });
    return at != checks.end() && at->first == type ? &at->second : nullptr;
}

Keywords::Keywords() {
    static const char* const kTexts[] = {"category",   "oneof",    "min",      "minexcl", "max",
                                         "membertype", "required", "optional", "set"};
    for (size_t i = 0; i < kCount; ++i) atoms_[i] = AddRefAtom(FindAtom(kTexts[i]));
}
Keywords::~Keywords() {
    for (KOVStringAtom atom : atoms_) DeleteAtom(atom);
}

void TypeNames::Grow() {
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

}  // namespace kovhost::pos::validation
