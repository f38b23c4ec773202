// Method tables of host objects, cached per signature.
//
// A host object's methods are found by its signature. Each kind of client
// (stream tables, value methods, validator methods) keeps one cache; an
// object's methods are fetched once per signature and fetched again, into
// the same entry, when the broker's unregister counter has moved.
//
//   static const KOVProcDescription kDesc[] = {{"Read", "KOVSimpleStreamReadProc"}, ...};
//   static bool FetchSimple(KOVContainer c, int32_t required, KOVProc* out) {
//       return FetchMethods(kDesc, 2, c, required, out);
//   }
//   KOVProc* methods = GetVTab(cache, stream, FetchSimple);   // none: not found
//   if (methods == nullptr) RaiseInvalidContainer();
#ifndef PDFSETTINGS_FRAME_KOV_VTAB_CACHE_H
#define PDFSETTINGS_FRAME_KOV_VTAB_CACHE_H

#include <cstdint>

#include "frame/kov_broker.h"
#include "frame/kov_client_base.h"
#include "frame/lazy_terminate.h"

namespace KOV_T_NMT {

class KOVVTabListGeneric;

// One cache entry: one block from the broker's Alloc, with the methods right
// after the fixed fields.
class KOVVTabGeneric : public double_linked_list_element<KOVVTabGeneric, CKOVClientBasePMT> {
public:
    KOVVTabListGeneric* list = nullptr;
    KOVStringAtom signatureAtom = nullptr;  // holds one reference
    const char* key = nullptr;              // the atom's text
    int32_t fetchedAt = 0;
    bool found = false;

    KOVProc* Methods() { return reinterpret_cast<KOVProc*>(this + 1); }
};

using KOVMethodFetchProc = bool (*)(KOVContainer container, int32_t required, KOVProc* out);

class KOVVTabListGeneric {
public:
    constexpr explicit KOVVTabListGeneric(int32_t methodCount) : methodCount_(methodCount) {}
    KOVVTabListGeneric(const KOVVTabListGeneric&) = delete;
    KOVVTabListGeneric& operator=(const KOVVTabListGeneric&) = delete;

    int32_t MethodCount() const { return methodCount_; }
    int32_t EntryCount() const { return count_; }
    KOVVTabGeneric* Head() const { return head_; }

    // Frees every entry (signature atom and block).
    void Clear() noexcept;
    // Drops every entry without calling the host.
    void Forget() noexcept {
        head_ = nullptr;
        count_ = 0;
    }
    // Links a fresh entry at the head.
    void LinkAtHead(KOVVTabGeneric* entry) noexcept;

private:
    KOVVTabGeneric* head_ = nullptr;
    int32_t count_ = 0;
    int32_t methodCount_;
};

// A lazy-termination element owning one cache.
class KOVVTabCacheTerminate : public LazyTerminate {
public:
    explicit KOVVTabCacheTerminate(int32_t methodCount) : cache_(methodCount) {}
    void Terminate() override { cache_.Clear(); }
    void Abandon() override { cache_.Forget(); }
    KOVVTabListGeneric& Cache() { return cache_; }

private:
    KOVVTabListGeneric cache_;
};

// The container's methods from the cache, fetched on a miss or when the
// counter moved; none when the host did not find them all. A container
// without signature raises "couldn't get signature".
KOVProc* GetVTab(KOVVTabListGeneric& cache, KOVContainer container, KOVMethodFetchProc fetch);

// Looks up every described method of the container into out. An error answer
// of GetMethod is raised; with required set a missing method answers false.
bool FetchMethods(const KOVProcDescription* description, int32_t count, KOVContainer container,
                  int32_t required, KOVProc* out);

}  // namespace KOV_T_NMT

#endif
