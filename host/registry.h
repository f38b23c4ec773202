// The broker's table of procedures by (interface, method, procedure-type name).
// The bootstrap procedure answers from it; GetMethod answers from it by a
// container's signature; components add to it with KOVRegisterProcAddress.
#ifndef KOVHOST_REGISTRY_H
#define KOVHOST_REGISTRY_H

#include <cstdint>

#include "kov/kov_types.h"

namespace kovhost {

// Registers (or replaces) a procedure. false when an injected fault refuses it.
bool RegisterProc(const char* interfaceName, const char* methodName, const char* procTypeName,
                  KOVProc proc);
// The procedure, or none when the interface or method is unknown or the
// procedure-type name differs from the registered one.
KOVProc FindProc(const char* interfaceName, const char* methodName, const char* procTypeName);
// Forgets the interface's procedures and moves the unregister counter.
void UnregisterInterface(const char* interfaceName);
const int32_t* UnregisterCounterAddress();

// Installed once, before the first lookup: the broker's own tables and the
// object model's tables (host/pos).
void InstallBrokerTables();
void InstallObjectModelTables();

// Registers T under (interface, method, type) where T is a procedure pointer.
template <typename T>
bool RegisterTyped(const char* interfaceName, const char* methodName, const char* procTypeName,
                   T proc) {
    return RegisterProc(interfaceName, methodName, procTypeName, reinterpret_cast<KOVProc>(proc));
}

}  // namespace kovhost

#endif
