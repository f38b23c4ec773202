#include "registry.h"

#include <cstdint>
#include <map>
#include <string>

#include "books.h"

namespace kovhost {
namespace {

struct Entry {
    std::string procTypeName;
    KOVProc proc = nullptr;
};

struct Registry {
    // interface -> method -> entry; std::less<> lets C texts look up without copies.
    std::map<std::string, std::map<std::string, Entry, std::less<>>, std::less<>> interfaces;
    // Starts non-zero: a client that remembers 0 as "never bound" must see a change.
    int32_t unregisterCounter = 1;
    bool installed = false;
    bool installing = false;
};

// Never destroyed: components unregister while the process exits.
Registry& Table() {
    static auto* registry = new Registry;
    return *registry;
}

// The broker's and the object model's tables go in on first use, so nothing
// depends on the order in which static objects are initialised.
Registry& Installed() {
    Registry& registry = Table();
    if (!registry.installed) {
        registry.installed = true;
        registry.installing = true;
        InstallBrokerTables();
        InstallObjectModelTables();
        registry.installing = false;
    }
    return registry;
}

}  // namespace

bool RegisterProc(const char* interfaceName, const char* methodName, const char* procTypeName,
                  KOVProc proc) {
    Registry& registry = Installed();
    if (interfaceName == nullptr || methodName == nullptr || procTypeName == nullptr ||
        proc == nullptr)
        return false;
    if (!registry.installing && ShouldFail(Fault::RegisterProc)) return false;
    Entry& entry = registry.interfaces[interfaceName][methodName];
    entry.procTypeName = procTypeName;
    entry.proc = proc;
    return true;
}

KOVProc FindProc(const char* interfaceName, const char* methodName, const char* procTypeName) {
    if (interfaceName == nullptr || methodName == nullptr || procTypeName == nullptr)
        return nullptr;
    Registry& registry = Installed();
    auto methods = registry.interfaces.find(std::string_view(interfaceName));
    if (methods == registry.interfaces.end()) return nullptr;
    auto entry = methods->second.find(std::string_view(methodName));
    if (entry == methods->second.end() || entry->second.procTypeName != procTypeName)
        return nullptr;
    return entry->second.proc;
}

void UnregisterInterface(const char* interfaceName) {
    Registry& registry = Installed();
    if (interfaceName != nullptr) {
        auto found = registry.interfaces.find(std::string_view(interfaceName));
        if (found != registry.interfaces.end()) registry.interfaces.erase(found);
    }
    // Moves even for an unknown name: a client rebinding once too often costs
    // a look-up, one keeping a stale table would call a forgotten procedure.
    int32_t& counter = registry.unregisterCounter;
    counter = counter == INT32_MAX ? 1 : counter + 1;
}

const int32_t* UnregisterCounterAddress() {
    return &Table().unregisterCounter;
}

}  // namespace kovhost
