// "KOVContainerInterface": the component's view of containers.
#include <cstring>
#include <string>
#include <vector>

#include "atoms.h"
#include "books.h"
#include "broker_install.h"
#include "container.h"
#include "container_access.h"
#include "errors.h"
#include "kov/kov_container.h"
#include "registry.h"

namespace kovhost {
namespace {

// A container made for a component: its destroy procedure runs when the last
// reference goes.
class ComponentContainer final : public Container {
public:
    ComponentContainer(const char* signature, const char* instanceName, void* data,
                       KOVDestroyProc destroy)
        : Container(signature, instanceName, data), destroy_(destroy) {}

private:
    void BeforeDestroy() override {
        if (destroy_ != nullptr) destroy_(Header().instanceData);
    }

    KOVDestroyProc destroy_;
};

KOVError InvalidContainer() {
    return HostError(kInvalidArgumentNumber, "invalid container");
}

bool SameText(const char* a, const char* b) {
    return a == b || (a != nullptr && b != nullptr && std::strcmp(a, b) == 0);
}

KOVError NewFullContainer(KOVContainer* out, void* instanceData, KOVStringAtom instanceName,
                          KOVDestroyProc destroy, KOVStringAtom interfaceName, int32_t, int32_t,
                          int32_t) {
    if (out == nullptr) return HostError(kInvalidArgumentNumber, "no place for the container");
    *out = nullptr;
    if (ShouldFail(Fault::NewContainer)) return OutOfMemoryError();
    auto* c = new ComponentContainer(AtomText(interfaceName), AtomText(instanceName), instanceData,
                                     destroy);
    *out = c->Handle();
    return nullptr;
}

KOVError NewContainer(KOVContainer* out, KOVStringAtom interfaceName) {
    return NewFullContainer(out, nullptr, nullptr, nullptr, interfaceName, 0, 0, 0);
}

KOVError CloneContainer(KOVContainer* out, KOVContainer source) {
    if (out == nullptr) return HostError(kInvalidArgumentNumber, "no place for the container");
    *out = nullptr;
    Container* from = Container::FromHandle(source);
    if (from == nullptr) return InvalidContainer();
    if (ShouldFail(Fault::NewContainer)) return OutOfMemoryError();
    const KOVInstanceHeader& header = from->Header();
    auto* copy =
        new ComponentContainer(header.signature, header.instanceName, header.instanceData, nullptr);
    try {
        if (const ContainerExtras* extras = ContainerAccess::FindExtras(*from)) {
            ContainerExtras& into = ContainerAccess::Extras(*copy);
            into.instances.reserve(extras->instances.size());
            into.interfaces.reserve(extras->interfaces.size());
            for (const auto& instance : extras->instances)
                into.instances.emplace_back(AddRefAtom(instance.first), instance.second);
            for (KOVStringAtom name : extras->interfaces)
                into.interfaces.push_back(AddRefAtom(name));
        }
    } catch (...) {
        ContainerAccess::Destroy(*copy);  // a half-made copy must not stay alive
        throw;
    }
    *out = copy->Handle();
    return nullptr;
}

int32_t AddRef(KOVContainer handle) {
    Container* c = Container::FromHandle(handle);
    return c != nullptr ? c->AddRef() : 0;
}

void Release(KOVContainer handle) {
    if (Container* c = Container::FromHandle(handle)) c->Release();
}

void DecrementWithoutDelete(KOVContainer handle) {
    if (Container* c = Container::FromHandle(handle)) c->DecrementWithoutDelete();
}

void DeleteUnownedContainer(KOVContainer handle) {
    // A container someone still holds stays: destroying it would leave them
    // a dangling handle.
    Container* c = Container::FromHandle(handle);
    if (c != nullptr && c->RefCount() <= 0) ContainerAccess::Destroy(*c);
}

KOVError RegisterInterface(KOVContainer handle, KOVStringAtom interfaceName) {
    Container* c = Container::FromHandle(handle);
    if (c == nullptr) return InvalidContainer();
    if (!IsLiveAtom(interfaceName)) return HostError(kInvalidArgumentNumber, "no interface name");
    ContainerAccess::Extras(*c).interfaces.push_back(AddRefAtom(interfaceName));
    return nullptr;
}

KOVError RegisterInstance(KOVContainer handle, KOVStringAtom instanceName, void* instanceData) {
    Container* c = Container::FromHandle(handle);
    if (c == nullptr) return InvalidContainer();
    const char* name = AtomText(instanceName);
    if (name == nullptr) return HostError(kInvalidArgumentNumber, "no instance name");
    if (SameText(c->Header().instanceName, name)) {
        ContainerAccess::SetPrimaryData(*c, instanceData);
        return nullptr;
    }
    ContainerExtras& extras = ContainerAccess::Extras(*c);
    for (auto& instance : extras.instances) {
        if (SameText(AtomText(instance.first), name)) {
            instance.second = instanceData;
            return nullptr;
        }
    }
    extras.instances.emplace_back(AddRefAtom(instanceName), instanceData);
    return nullptr;
}

// The instance of that name: the primary one or one registered beside it.
bool FindInstance(const Container& c, const char* name, void** data) {
    if (name == nullptr) return false;
    if (SameText(c.Header().instanceName, name)) {
        *data = c.Header().instanceData;
        return true;
    }
    if (const ContainerExtras* extras = ContainerAccess::FindExtras(c)) {
        for (const auto& instance : extras->instances) {
            if (SameText(AtomText(instance.first), name)) {
                *data = instance.second;
                return true;
            }
        }
    }
    return false;
}

void* GetInstance(KOVContainer handle, KOVStringAtom instanceName) {
    Container* c = Container::FromHandle(handle);
    void* data = nullptr;
    if (c != nullptr) FindInstance(*c, AtomText(instanceName), &data);
    return data;
}

KOVError NGetInstance(void** out, KOVContainer handle, KOVStringAtom instanceName) {
    if (out == nullptr) return HostError(kInvalidArgumentNumber, "no place for the instance");
    *out = nullptr;
    Container* c = Container::FromHandle(handle);
    if (c == nullptr) return InvalidContainer();
    const char* name = AtomText(instanceName);
    if (FindInstance(*c, name, out)) return nullptr;
    std::string message = "no instance named ";
    message += name != nullptr ? name : "(none)";
    return HostError(kNotFoundNumber, message.c_str());
}

// Looks the method up under each interface in turn; the answer follows the
// optional flag when none has it.
template <typename Interfaces>
KOVError LookUp(KOVProc* out, const Interfaces& interfaces, KOVStringAtom methodName,
                KOVStringAtom procTypeName, int32_t optional) {
    const char* method = AtomText(methodName);
    const char* type = AtomText(procTypeName);
    for (const char* interfaceName : interfaces) {
        if (KOVProc proc = FindProc(interfaceName, method, type)) {
            *out = proc;
            return nullptr;
        }
    }
    if (optional != 0) return nullptr;
    std::string message = "no method ";
    message += method != nullptr ? method : "(none)";
    message += " of type ";
    message += type != nullptr ? type : "(none)";
    return HostError(kNotFoundNumber, message.c_str());
}

KOVError GetMethod(KOVProc* out, KOVContainer handle, KOVStringAtom methodName,
                   KOVStringAtom procTypeName, int32_t optional) {
    if (out == nullptr) return HostError(kInvalidArgumentNumber, "no place for the method");
    *out = nullptr;
    Container* c = Container::FromHandle(handle);
    if (c == nullptr) return InvalidContainer();
    const char* signature[] = {c->Header().signature};
    return LookUp(out, signature, methodName, procTypeName, optional);
}

KOVError GetParentMethod(KOVProc* out, KOVContainer handle, KOVStringAtom methodName,
                         KOVStringAtom procTypeName, int32_t optional) {
    if (out == nullptr) return HostError(kInvalidArgumentNumber, "no place for the method");
    *out = nullptr;
    Container* c = Container::FromHandle(handle);
    if (c == nullptr) return InvalidContainer();
    std::vector<const char*> interfaces{c->Header().signature};
    if (const ContainerExtras* extras = ContainerAccess::FindExtras(*c))
        for (KOVStringAtom name : extras->interfaces) interfaces.push_back(AtomText(name));
    return LookUp(out, interfaces, methodName, procTypeName, optional);
}

KOVStringAtom GetSignature(KOVContainer handle) {
    Container* c = Container::FromHandle(handle);
    return c != nullptr ? c->SignatureAtom() : nullptr;
}

int32_t* GetRefCountAddr(KOVContainer handle) {
    Container* c = Container::FromHandle(handle);
    return c != nullptr ? c->RefCountAddress() : nullptr;
}

int32_t GetOffsetToPrimaryInstance() {
    return Container::OffsetToPrimaryInstance();
}

KOVError GuardedNewFullContainer(KOVContainer* out, void* instanceData, KOVStringAtom instanceName,
                                 KOVDestroyProc destroy, KOVStringAtom interfaceName, int32_t r0,
                                 int32_t r1, int32_t r2) {
    return Guarded([&] {
        return NewFullContainer(out, instanceData, instanceName, destroy, interfaceName, r0, r1,
                                r2);
    });
}

KOVError GuardedCloneContainer(KOVContainer* out, KOVContainer source) {
    return Guarded([&] { return CloneContainer(out, source); });
}

KOVError GuardedRegisterInterface(KOVContainer handle, KOVStringAtom interfaceName) {
    return Guarded([&] { return RegisterInterface(handle, interfaceName); });
}

KOVError GuardedRegisterInstance(KOVContainer handle, KOVStringAtom instanceName,
                                 void* instanceData) {
    return Guarded([&] { return RegisterInstance(handle, instanceName, instanceData); });
}

KOVError GuardedNGetInstance(void** out, KOVContainer handle, KOVStringAtom instanceName) {
    return Guarded([&] { return NGetInstance(out, handle, instanceName); });
}

KOVError GuardedGetMethod(KOVProc* out, KOVContainer handle, KOVStringAtom methodName,
                          KOVStringAtom procTypeName, int32_t optional) {
    return Guarded([&] { return GetMethod(out, handle, methodName, procTypeName, optional); });
}

KOVError GuardedGetParentMethod(KOVProc* out, KOVContainer handle, KOVStringAtom methodName,
                                KOVStringAtom procTypeName, int32_t optional) {
    return Guarded(
        [&] { return GetParentMethod(out, handle, methodName, procTypeName, optional); });
}

}  // namespace

void InstallContainerProcs() {
    const char* i = KOV_CONTAINER_INTERFACE;
    RegisterTyped(i, "NewFullContainer", KOV_NEW_FULL_CONTAINER_PROC, &GuardedNewFullContainer);
    RegisterTyped(i, "NewContainer", KOV_NEW_CONTAINER_PROC, &NewContainer);
    RegisterTyped(i, "CloneContainer", KOV_CLONE_CONTAINER_PROC, &GuardedCloneContainer);
    RegisterTyped(i, "AddRef", KOV_ADD_REF_CONTAINER_PROC, &AddRef);
    RegisterTyped(i, "Release", KOV_RELEASE_CONTAINER_PROC, &Release);
    RegisterTyped(i, "DecrementWithoutDelete", KOV_DECREMENT_WITHOUT_DELETE_PROC,
                  &DecrementWithoutDelete);
    RegisterTyped(i, "DeleteUnownedContainer", KOV_DELETE_UNOWNED_CONTAINER_PROC,
                  &DeleteUnownedContainer);
    RegisterTyped(i, "RegisterInterface", KOV_REGISTER_INTERFACE_PROC, &GuardedRegisterInterface);
    RegisterTyped(i, "RegisterInstance", KOV_REGISTER_INSTANCE_PROC, &GuardedRegisterInstance);
    RegisterTyped(i, "GetMethod", KOV_GET_METHOD_PROC, &GuardedGetMethod);
    RegisterTyped(i, "GetParentMethod", KOV_GET_PARENT_METHOD_PROC, &GuardedGetParentMethod);
    RegisterTyped(i, "GetInstance", KOV_GET_INSTANCE_PROC, &GetInstance);
    RegisterTyped(i, "NGetInstance", KOV_N_GET_INSTANCE_PROC, &GuardedNGetInstance);
    RegisterTyped(i, "GetSignature", KOV_GET_SIGNATURE_PROC, &GetSignature);
    RegisterTyped(i, "DebugGetRefCountAddr", KOV_GET_REF_COUNT_ADDR_PROC, &GetRefCountAddr);
    RegisterTyped(i, "GetOffsetToPrimaryInstance", KOV_GET_OFFSET_TO_PRIMARY_INST_PROC,
                  &GetOffsetToPrimaryInstance);
}

}  // namespace kovhost
