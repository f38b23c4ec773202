// Interned, counted string atoms: equal texts share one atom and one text
// pointer for as long as any reference to the atom lives.
#ifndef KOVHOST_ATOMS_H
#define KOVHOST_ATOMS_H

#include "kov/kov_types.h"

namespace kovhost {

// One reference for the caller; none when an injected fault says so.
KOVStringAtom NewAtom(const char* text);
// As NewAtom, but never fails: for the host's own bookkeeping.
KOVStringAtom InternAtom(const char* text);
KOVStringAtom AddRefAtom(KOVStringAtom atom);
// Drops one reference; accepts none.
void DeleteAtom(KOVStringAtom atom);
const char* AtomText(KOVStringAtom atom);
// Whether the handle is a live atom (a stale or foreign pointer answers false).
bool IsLiveAtom(KOVStringAtom atom);
// An atom the host keeps for the whole process (the core errors' texts): one
// reference that the host keeps for good and that the books leave out.
KOVStringAtom PinnedAtom(const char* text);

}  // namespace kovhost

#endif
