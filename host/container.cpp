#include "container.h"

#include <cstddef>
#include <new>
#include <unordered_map>

#include "atoms.h"
#include "books.h"
#include "container_access.h"
#include "slab_pool.h"

namespace kovhost {
namespace {

// Every container's slot, made with the first container. Never destroyed:
// components may release containers while the process exits.
SlabPool* gPool = nullptr;

SlabPool& Pool() {
    if (gPool == nullptr) gPool = new SlabPool;
    return *gPool;
}

// Further instances and interfaces are rare, so they are kept aside rather
// than costing every value a field.
std::unordered_map<const Container*, ContainerExtras>& AllExtras() {
    static auto* extras = new std::unordered_map<const Container*, ContainerExtras>;
    return *extras;
}

const char* CountedText(const char* text) {
    return AtomText(InternAtom(text));
}

}  // namespace

Container::KindNames Container::PinnedNames(const char* signature, const char* instanceName) {
    return KindNames{AtomText(PinnedAtom(signature)), AtomText(PinnedAtom(instanceName))};
}

Container::Container(const char* signature, const char* instanceName, void* instanceData)
    : header_{nullptr, nullptr, instanceData}, kind_(Kind::Component), countedNames_(true) {
    header_.signature = CountedText(signature);
    try {
        header_.instanceName = CountedText(instanceName);
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        DeleteAtom(AtomOfInternedText(header_.signature));
        throw;
    }
    CountLive(&Books::containers, 1);
}

Container::Container(Kind kind, const KindNames& names, void* instanceData)
    : header_{names.instanceName, names.signature, instanceData},
      kind_(kind),
      countedNames_(false) {
    CountLive(&Books::containers, 1);
}

Container::~Container() {
    if (hasExtras_) {
        auto found = AllExtras().find(this);
        for (auto& instance : found->second.instances) DeleteAtom(instance.first);
        for (KOVStringAtom name : found->second.interfaces) DeleteAtom(name);
        AllExtras().erase(found);
    }
    if (countedNames_) {
        DeleteAtom(AtomOfInternedText(header_.instanceName));
        DeleteAtom(AtomOfInternedText(header_.signature));
    }
    CountLive(&Books::containers, -1);
}

void* Container::operator new(size_t size) {
    return Pool().Allocate(size);
}

void* Container::operator new(size_t size, TrailingBytes trailing) {
    if (trailing.count > SlabPool::kMaxObjectSize) throw std::bad_alloc();
    return Pool().Allocate(size + trailing.count);
}

void Container::operator delete(void* object) {
    Pool().Free(object);
}

void Container::operator delete(void* object, TrailingBytes) {
    Pool().Free(object);
}

Container* Container::FromHandle(KOVContainer handle) {
    auto* c = reinterpret_cast<Container*>(handle);
    // Before the first container there is no pool, and no handle is live.
    return gPool != nullptr && gPool->IsLive(c) ? c : nullptr;
}

KOVStringAtom Container::SignatureAtom() const {
    return AtomOfInternedText(header_.signature);
}

void Container::Release() {
    if (refCount_ > 1) {
        --refCount_;
        return;
    }
    refCount_ = 0;
    ContainerAccess::Destroy(*this);
}

int32_t Container::OffsetToPrimaryInstance() {
    // Container is polymorphic, so offsetof is only conditionally supported;
    // with single inheritance and no virtual base every compiler we build
    // with lays the member out at a fixed offset.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
    return static_cast<int32_t>(offsetof(Container, header_));
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

ContainerExtras& ContainerAccess::Extras(Container& c) {
    ContainerExtras& extras = AllExtras()[&c];
    c.hasExtras_ = true;
    return extras;
}

const ContainerExtras* ContainerAccess::FindExtras(const Container& c) {
    if (!c.hasExtras_) return nullptr;
    return &AllExtras().find(&c)->second;
}

void ContainerAccess::Destroy(Container& c) {
    // Refused from here on, so the destroy procedure runs once even when it
    // releases the container again.
    if (gPool == nullptr || !gPool->IsLive(&c)) return;
    SlabPool::Retire(&c);
    c.BeforeDestroy();
    delete &c;
}

}  // namespace kovhost
