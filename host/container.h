// The broker's containers as the reference host keeps them.
//
// The handle a component sees is the address of the Container object; the
// primary instance header lives inside it at a fixed offset. Host-made
// objects (values, streams, iterators, validators) derive from Container and
// are destroyed by their virtual destructor; containers made for a component
// through NewFullContainer run the component's destroy procedure instead.
#ifndef KOVHOST_CONTAINER_H
#define KOVHOST_CONTAINER_H

#include <cstdint>

#include "kov/kov_types.h"

namespace kovhost {

class Container {
public:
    // Made with no reference: whoever keeps it calls AddRef. signature names
    // the interface whose methods GetMethod finds for this container;
    // instanceName and instanceData form the primary instance.
    Container(const char* signature, const char* instanceName, void* instanceData);
    virtual ~Container();

    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    KOVContainer Handle() { return reinterpret_cast<KOVContainer>(this); }
    // The live container behind a handle; nullptr for none, for a container
    // already destroyed and for anything the broker never made.
    static Container* FromHandle(KOVContainer handle);

    // The new count. A container whose count drops to zero through Release is
    // destroyed; Release of a container that holds no reference destroys it too.
    int32_t AddRef();
    void Release();
    // Lowers the count but never destroys.
    void DecrementWithoutDelete();
    int32_t RefCount() const { return refCount_; }
    int32_t* RefCountAddress() { return &refCount_; }

    const KOVInstanceHeader& Header() const { return header_; }
    KOVStringAtom SignatureAtom() const { return signature_; }

    // Byte offset of the primary instance header inside every container.
    static int32_t OffsetToPrimaryInstance();

    // Whether this is an object-model value; every procedure that takes a
    // value asks, and a flag costs less than a dynamic_cast.
    bool IsValue() const { return isValue_; }

protected:
    void MarkAsValue() { isValue_ = true; }
    // Runs the component's destroy procedure (for NewFullContainer); host
    // objects leave it unset.
    void SetDestroyProc(KOVDestroyProc destroy) { destroy_ = destroy; }

private:
    friend struct ContainerAccess;
    KOVInstanceHeader header_;
    KOVStringAtom signature_;
    KOVStringAtom instanceName_;
    int32_t refCount_ = 0;
    KOVDestroyProc destroy_ = nullptr;
    void* extra_ = nullptr;  // broker-private: further instances and interfaces
    bool isValue_ = false;
};

}  // namespace kovhost

#endif
