#include "atoms.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "books.h"

namespace kovhost {
namespace {

struct Atom {
    explicit Atom(std::string_view t) : text(t) {}
    std::string text;  // the interned text; its address is what every holder sees
    int32_t refs = 1;
};

// Atoms by text for interning, and by address so that a stale or foreign
// handle is recognised without being dereferenced.
struct AtomTable {
    std::unordered_map<std::string_view, Atom*> byText;
    std::unordered_set<const Atom*> live;
};

// Never destroyed: components may drop atoms while the process exits.
AtomTable& Table() {
    static auto* table = new AtomTable;
    return *table;
}

Atom* Live(KOVStringAtom handle) {
    auto* atom = reinterpret_cast<Atom*>(handle);
    if (atom == nullptr || Table().live.count(atom) == 0) return nullptr;
    return atom;
}

KOVStringAtom Intern(const char* text) {
    if (text == nullptr) return nullptr;
    AtomTable& table = Table();
    auto found = table.byText.find(std::string_view(text));
    CountLive(&Books::atoms, 1);
    if (found != table.byText.end()) {
        ++found->second->refs;
        return reinterpret_cast<KOVStringAtom>(found->second);
    }
    auto atom = std::make_unique<Atom>(text);
    table.live.insert(atom.get());
    table.byText.emplace(std::string_view(atom->text), atom.get());
    return reinterpret_cast<KOVStringAtom>(atom.release());
}

}  // namespace

KOVStringAtom NewAtom(const char* text) {
    if (ShouldFail(Fault::NewStringAtom)) return nullptr;
    return Intern(text);
}

KOVStringAtom InternAtom(const char* text) {
    return Intern(text);
}

KOVStringAtom AddRefAtom(KOVStringAtom handle) {
    Atom* atom = Live(handle);
    if (atom == nullptr) return nullptr;
    ++atom->refs;
    CountLive(&Books::atoms, 1);
    return handle;
}

void DeleteAtom(KOVStringAtom handle) {
    Atom* atom = Live(handle);
    if (atom == nullptr) return;
    CountLive(&Books::atoms, -1);
    if (--atom->refs > 0) return;
    AtomTable& table = Table();
    table.byText.erase(std::string_view(atom->text));
    table.live.erase(atom);
    delete atom;
}

const char* AtomText(KOVStringAtom handle) {
    Atom* atom = Live(handle);
    return atom != nullptr ? atom->text.c_str() : nullptr;
}

bool IsLiveAtom(KOVStringAtom handle) {
    return Live(handle) != nullptr;
}

KOVStringAtom PinnedAtom(const char* text) {
    // The reference answered is the host's own for the rest of the process
    // and is never dropped, so it stays out of the books.
    KOVStringAtom handle = Intern(text);
    if (handle != nullptr) CountLive(&Books::atoms, -1);
    return handle;
}

}  // namespace kovhost
