// The broker's containers as the reference host keeps them.
//
// The handle a component sees is the address of the Container object; the
// primary instance header lives inside it at a fixed offset. Every container
// lives in a slot of the host's container pool, which is what lets the
// broker tell a live handle from a stale or foreign one without reading
// through it. Host-made objects (values, streams, iterators, validators)
// derive from Container and are destroyed by their virtual destructor;
// containers made for a component through NewFullContainer run the
// component's destroy procedure first.
#ifndef KOVHOST_CONTAINER_H
#define KOVHOST_CONTAINER_H

#include <cstddef>
#include <cstdint>
#include <new>

#include "kov/kov_types.h"

namespace kovhost {

class SlabPool;

// Bytes an object keeps right behind itself in its slot (a value's text or
// data), so that it takes one block.
struct TrailingBytes {
    size_t count;
};

class Container {
public:
    enum class Kind : uint8_t { Component, Value, Stream, Iterator, Validator };

    // The header texts of one kind of host object: atoms the host interns
    // once and keeps for its whole life, outside the books, so that making
    // an object of the kind interns nothing.
    struct KindNames {
        const char* signature;
        const char* instanceName;
    };
    static KindNames PinnedNames(const char* signature, const char* instanceName);

    // A component's container: one counted atom reference for each text.
    // Made with no reference: whoever keeps it calls AddRef. signature names
    // the interface whose methods GetMethod finds for this container;
    // instanceName and instanceData form the primary instance.
    Container(const char* signature, const char* instanceName, void* instanceData);
    // A host object of one kind.
    Container(Kind kind, const KindNames& names, void* instanceData);
    virtual ~Container();

    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // Every container is made in the pool.
    static void* operator new(size_t size);
    static void* operator new(size_t size, TrailingBytes trailing);
    static void operator delete(void* object);
    static void operator delete(void* object, TrailingBytes trailing);
    // Slots place objects on 8-byte boundaries only.
    static void* operator new(size_t, std::align_val_t) = delete;
    static void* operator new[](size_t) = delete;

    KOVContainer Handle() { return reinterpret_cast<KOVContainer>(this); }
    // The live container behind a handle; nullptr for none, for a container
    // already destroyed (or being destroyed) and for anything the broker
    // never made.
    static Container* FromHandle(KOVContainer handle);

    // The new count. A container whose count drops to zero through Release is
    // destroyed; Release of a container that holds no reference destroys it too.
    int32_t AddRef() { return ++refCount_; }
    void Release();
    // Lowers the count but never destroys.
    void DecrementWithoutDelete() {
        if (refCount_ > 0) --refCount_;
    }
    int32_t RefCount() const { return refCount_; }
    int32_t* RefCountAddress() { return &refCount_; }

    const KOVInstanceHeader& Header() const { return header_; }
    KOVStringAtom SignatureAtom() const;

    // Byte offset of the primary instance header inside every container.
    static int32_t OffsetToPrimaryInstance();

    Kind GetKind() const { return kind_; }
    // Whether this is an object-model value; every procedure that takes a
    // value asks, and a tag costs less than a dynamic_cast.
    bool IsValue() const { return kind_ == Kind::Value; }

protected:
    // Runs just before the container is destroyed, with its handle already
    // refused (the component's destroy procedure).
    virtual void BeforeDestroy() {}

    // Room for subclasses' small fields beside the container's own.
    uint8_t spare_ = 0;

private:
    friend struct ContainerAccess;
    KOVInstanceHeader header_;
    int32_t refCount_ = 0;
    Kind kind_;
    bool countedNames_;       // the header texts hold atom references
    bool hasExtras_ = false;  // further instances or interfaces, kept aside
};

}  // namespace kovhost

#endif
