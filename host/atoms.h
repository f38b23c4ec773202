// Interned, counted string atoms: equal texts share one atom and one text
// pointer for as long as any reference to the atom lives.
#ifndef KOVHOST_ATOMS_H
#define KOVHOST_ATOMS_H

#include <cstdint>
#include <string_view>

#include "kov/kov_types.h"

namespace kovhost {

namespace detail {
// An atom and its text in one slot; the text's address is what every holder
// sees, and the atom is found again from it.
struct Atom {
    int32_t refs;
    uint32_t length;
    uint64_t hash;
    char* Text() { return reinterpret_cast<char*>(this + 1); }
};
}  // namespace detail

// One reference for the caller; none when an injected fault says so or
// memory runs out.
KOVStringAtom NewAtom(const char* text);
// As NewAtom, of a text that need not end in a zero byte.
KOVStringAtom NewAtomOfView(std::string_view text);
// As NewAtomOfView, for a text whose AtomHash is known already.
KOVStringAtom NewAtomOfHashedView(std::string_view text, uint64_t hash);
uint64_t AtomHash(std::string_view text);
// As NewAtom, but without injected faults: for the host's own bookkeeping.
// Throws std::bad_alloc when memory runs out.
KOVStringAtom InternAtom(const char* text);
KOVStringAtom AddRefAtom(KOVStringAtom atom);
// Drops one reference; accepts none.
void DeleteAtom(KOVStringAtom atom);
const char* AtomText(KOVStringAtom atom);
// The text with its length; empty for none or a dead atom.
std::string_view AtomView(KOVStringAtom atom);
// The live atom of that text, none when no atom has it; no reference.
KOVStringAtom FindAtom(std::string_view text);
// The atom whose text this is: text must be an atom's text as AtomText
// answered it, of an atom that is alive. No reference, nothing checked.
KOVStringAtom AtomOfInternedText(const char* text);
// The text of an atom the caller holds a reference to; nothing checked.
inline std::string_view HeldAtomView(KOVStringAtom atom) {
    auto* held = reinterpret_cast<detail::Atom*>(atom);
    return std::string_view(held->Text(), held->length);
}
// Whether the handle is a live atom (a stale or foreign pointer answers false).
bool IsLiveAtom(KOVStringAtom atom);
// An atom the host keeps for the whole process (the core errors' texts): one
// reference that the host keeps for good and that the books leave out.
KOVStringAtom PinnedAtom(const char* text);

}  // namespace kovhost

#endif
