#include "container.h"

#include <cstddef>
#include <new>

#include "atoms.h"
#include "books.h"
#include "container_access.h"
#include "pointer_set.h"

namespace kovhost {
namespace {

// Every container alive, so that a stale or foreign handle is recognised
// without being dereferenced. Never destroyed: components may release
// containers while the process exits.
PointerSet& LiveContainers() {
    static auto* live = new PointerSet;
    return *live;
}

}  // namespace

Container::Container(const char* signature, const char* instanceName, void* instanceData)
    : header_{nullptr, nullptr, instanceData},
      signature_(InternAtom(signature)),
      instanceName_(InternAtom(instanceName)) {
    header_.signature = AtomText(signature_);
    header_.instanceName = AtomText(instanceName_);
    try {
        LiveContainers().Insert(this);
    } catch (const std::bad_alloc&) {
        // The destructor does not run for a constructor that throws.
        DeleteAtom(instanceName_);
        DeleteAtom(signature_);
        throw;
    }
    CountLive(&Books::containers, 1);
}

Container::~Container() {
    LiveContainers().Erase(this);
    if (auto* extras = static_cast<ContainerExtras*>(extra_)) {
        for (auto& instance : extras->instances) DeleteAtom(instance.first);
        for (KOVStringAtom name : extras->interfaces) DeleteAtom(name);
        delete extras;
    }
    DeleteAtom(instanceName_);
    DeleteAtom(signature_);
    CountLive(&Books::containers, -1);
}

Container* Container::FromHandle(KOVContainer handle) {
    auto* c = reinterpret_cast<Container*>(handle);
    if (c == nullptr || !LiveContainers().Contains(c)) return nullptr;
    return c;
}

int32_t Container::AddRef() {
    return ++refCount_;
}

void Container::Release() {
    if (refCount_ > 1) {
        --refCount_;
        return;
    }
    refCount_ = 0;
    ContainerAccess::Destroy(*this);
}

void Container::DecrementWithoutDelete() {
    if (refCount_ > 0) --refCount_;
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
    if (c.extra_ == nullptr) c.extra_ = new ContainerExtras;
    return *static_cast<ContainerExtras*>(c.extra_);
}

const ContainerExtras* ContainerAccess::FindExtras(const Container& c) {
    return static_cast<const ContainerExtras*>(c.extra_);
}

void ContainerAccess::Destroy(Container& c) {
    // Leaving the live set first makes the destroy procedure run once even
    // when it releases the container again.
    if (!LiveContainers().Erase(&c)) return;
    if (c.destroy_ != nullptr) c.destroy_(c.header_.instanceData);
    delete &c;
}

}  // namespace kovhost
