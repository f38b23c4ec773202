#include "frame/kov_vtab_cache.h"

#include <new>

namespace KOV_T_NMT {

void KOVVTabListGeneric::Clear() noexcept {
    KOVVTabGeneric* entry = head_;
    head_ = nullptr;
    count_ = 0;
    while (entry != nullptr) {
        KOVVTabGeneric* next = entry->next;
        KOVStringProcs::DeleteStringAtom(entry->signatureAtom);
        entry->~KOVVTabGeneric();
        KOVFree(entry);
        entry = next;
    }
}

void KOVVTabListGeneric::LinkAtHead(KOVVTabGeneric* entry) noexcept {
    entry->list = this;
    entry->previous = nullptr;
    entry->next = head_;
    if (head_ != nullptr) head_->previous = entry;
    head_ = entry;
    ++count_;
}

namespace {

const char* SignatureOf(KOVContainer container) {
    const KOVInstanceHeader* header = KOVContainerProcs::Header(container);
    if (header == nullptr || header->signature == nullptr) RaiseCouldntGetSignature();
    return header->signature;
}

// Keys the entry by a fresh atom of the container's signature and fetches
// its methods. An entry whose fetch raised is never matched again: it would
// otherwise answer "not found" for a signature whose methods exist.
void FetchInto(KOVVTabGeneric& entry, KOVContainer container, KOVMethodFetchProc fetch) {
    entry.found = false;
    try {
        const char* signature = SignatureOf(container);
        KOVStringAtom atom = KOVStringProcs::NewStringAtom(signature);
        if (atom == nullptr) RaiseOutOfMemory();
        KOVStringProcs::DeleteStringAtom(entry.signatureAtom);
        entry.signatureAtom = atom;
        entry.key = KOVStringProcs::GetCString(atom);
        entry.found = fetch(container, 1, entry.Methods());
    } catch (...) {
        entry.key = nullptr;
        entry.found = false;
        throw;
    }
}

}  // namespace

KOVProc* GetVTab(KOVVTabListGeneric& cache, KOVContainer container, KOVMethodFetchProc fetch) {
    const char* signature = SignatureOf(container);

    for (KOVVTabGeneric* entry = cache.Head(); entry != nullptr; entry = entry->next) {
        if (entry->key != signature) continue;
        if (entry->fetchedAt != UnregisterCount()) {
            entry->fetchedAt = UnregisterCount();
            FetchInto(*entry, container, fetch);
        }
        return entry->found ? entry->Methods() : nullptr;
    }

    uint32_t size = CheckedByteCount(cache.MethodCount(), sizeof(KOVProc), sizeof(KOVVTabGeneric));
    void* block = KOVAlloc(size);
    if (block == nullptr) RaiseOutOfMemory();
    auto* entry = new (block) KOVVTabGeneric();
    for (int32_t i = 0; i < cache.MethodCount(); ++i) entry->Methods()[i] = nullptr;
    cache.LinkAtHead(entry);
    entry->fetchedAt = UnregisterCount();
    FetchInto(*entry, container, fetch);
    return entry->found ? entry->Methods() : nullptr;
}

bool FetchMethods(const KOVProcDescription* description, int32_t count, KOVContainer container,
                  int32_t required, KOVProc* out) {
    for (int32_t i = 0; i < count; ++i) {
        CKOVStringAtom type(description[i].procTypeName);
        CKOVStringAtom method(description[i].methodName);
        CheckHostError(KOVContainerProcs::GetMethod(&out[i], container, method.Get(), type.Get(),
                                                    required == 0 ? 1 : 0));
        if (required != 0 && out[i] == nullptr) return false;
    }
    return true;
}

}  // namespace KOV_T_NMT
