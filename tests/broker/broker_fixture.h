// The broker as a component sees it: every table bound through the bootstrap
// procedure by interface, method and procedure-type name. Every test starts
// and must end with nothing alive in the host's books.
#ifndef BROKER_FIXTURE_H
#define BROKER_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "books.h"
#include "kov/kov.h"
#include "kovhost.h"

template <typename T>
T Bind(const char* interfaceName, const char* methodName, const char* procTypeName) {
    T proc = kovhost::Proc<T>(interfaceName, methodName, procTypeName);
    EXPECT_NE(proc, nullptr) << interfaceName << "/" << methodName;
    return proc;
}

struct ContainerTable {
    KOVNewFullContainerV5Proc newFull = Bind<KOVNewFullContainerV5Proc>(
        KOV_CONTAINER_INTERFACE, "NewFullContainer", KOV_NEW_FULL_CONTAINER_PROC);
    KOVNewContainerV2Proc newContainer = Bind<KOVNewContainerV2Proc>(
        KOV_CONTAINER_INTERFACE, "NewContainer", KOV_NEW_CONTAINER_PROC);
    KOVCloneContainerProc clone = Bind<KOVCloneContainerProc>(
        KOV_CONTAINER_INTERFACE, "CloneContainer", KOV_CLONE_CONTAINER_PROC);
    KOVAddRefContainerV2Proc addRef = Bind<KOVAddRefContainerV2Proc>(
        KOV_CONTAINER_INTERFACE, "AddRef", KOV_ADD_REF_CONTAINER_PROC);
    KOVReleaseContainerProc release = Bind<KOVReleaseContainerProc>(
        KOV_CONTAINER_INTERFACE, "Release", KOV_RELEASE_CONTAINER_PROC);
    KOVDecrementWithoutDeleteProc decrement = Bind<KOVDecrementWithoutDeleteProc>(
        KOV_CONTAINER_INTERFACE, "DecrementWithoutDelete", KOV_DECREMENT_WITHOUT_DELETE_PROC);
    KOVDeleteUnownedContainerProc deleteUnowned = Bind<KOVDeleteUnownedContainerProc>(
        KOV_CONTAINER_INTERFACE, "DeleteUnownedContainer", KOV_DELETE_UNOWNED_CONTAINER_PROC);
    KOVRegisterInterfaceV2Proc registerInterface = Bind<KOVRegisterInterfaceV2Proc>(
        KOV_CONTAINER_INTERFACE, "RegisterInterface", KOV_REGISTER_INTERFACE_PROC);
    KOVRegisterInstanceV2Proc registerInstance = Bind<KOVRegisterInstanceV2Proc>(
        KOV_CONTAINER_INTERFACE, "RegisterInstance", KOV_REGISTER_INSTANCE_PROC);
    KOVGetMethodV3Proc getMethod =
        Bind<KOVGetMethodV3Proc>(KOV_CONTAINER_INTERFACE, "GetMethod", KOV_GET_METHOD_PROC);
    KOVGetParentMethodV2Proc getParentMethod = Bind<KOVGetParentMethodV2Proc>(
        KOV_CONTAINER_INTERFACE, "GetParentMethod", KOV_GET_PARENT_METHOD_PROC);
    KOVGetInstanceProc getInstance =
        Bind<KOVGetInstanceProc>(KOV_CONTAINER_INTERFACE, "GetInstance", KOV_GET_INSTANCE_PROC);
    KOVNGetInstanceProc nGetInstance =
        Bind<KOVNGetInstanceProc>(KOV_CONTAINER_INTERFACE, "NGetInstance", KOV_N_GET_INSTANCE_PROC);
    KOVGetSignatureProc getSignature =
        Bind<KOVGetSignatureProc>(KOV_CONTAINER_INTERFACE, "GetSignature", KOV_GET_SIGNATURE_PROC);
    KOVGetRefCountAddrProc refCountAddr = Bind<KOVGetRefCountAddrProc>(
        KOV_CONTAINER_INTERFACE, "DebugGetRefCountAddr", KOV_GET_REF_COUNT_ADDR_PROC);
    KOVGetOffsetToPrimaryInstProc offset = Bind<KOVGetOffsetToPrimaryInstProc>(
        KOV_CONTAINER_INTERFACE, "GetOffsetToPrimaryInstance", KOV_GET_OFFSET_TO_PRIMARY_INST_PROC);
};

struct ErrorTable {
    KOVNewErrorProc newError =
        Bind<KOVNewErrorProc>(KOV_ERROR_INTERFACE, "NewError", KOV_NEW_ERROR_PROC);
    KOVGetCoreErrorProc coreError =
        Bind<KOVGetCoreErrorProc>(KOV_ERROR_INTERFACE, "GetCoreError", KOV_GET_CORE_ERROR_PROC);
    KOVErrorAddRefProcV2 addRef =
        Bind<KOVErrorAddRefProcV2>(KOV_ERROR_INTERFACE, "AddRef", KOV_ERROR_ADD_REF_PROC);
    KOVErrorReleaseProc release =
        Bind<KOVErrorReleaseProc>(KOV_ERROR_INTERFACE, "Release", KOV_ERROR_RELEASE_PROC);
    KOVErrorGetMessageProc message = Bind<KOVErrorGetMessageProc>(
        KOV_ERROR_INTERFACE, "GetErrorMessage", KOV_ERROR_GET_MESSAGE_PROC);
    KOVErrorGetComponentProc component = Bind<KOVErrorGetComponentProc>(
        KOV_ERROR_INTERFACE, "GetComponent", KOV_ERROR_GET_COMPONENT_PROC);
    KOVErrorGetIDProc id =
        Bind<KOVErrorGetIDProc>(KOV_ERROR_INTERFACE, "GetID", KOV_ERROR_GET_ID_PROC);
    KOVGetErrorInfoProc info =
        Bind<KOVGetErrorInfoProc>(KOV_ERROR_INTERFACE, "GetErrorInfo", KOV_GET_ERROR_INFO_PROC);
};

struct StringTable {
    KOVNewStringAtomProc newAtom =
        Bind<KOVNewStringAtomProc>(KOV_STRING_INTERFACE, "NewStringAtom", KOV_NEW_STRING_ATOM_PROC);
    KOVDeleteStringAtomProc deleteAtom = Bind<KOVDeleteStringAtomProc>(
        KOV_STRING_INTERFACE, "DeleteStringAtom", KOV_DELETE_STRING_ATOM_PROC);
    KOVGetCStringProc text =
        Bind<KOVGetCStringProc>(KOV_STRING_INTERFACE, "GetCString", KOV_GET_C_STRING_PROC);
    KOVAddRefStringAtomProc addRef =
        Bind<KOVAddRefStringAtomProc>(KOV_STRING_INTERFACE, "AddRef", KOV_ADD_REF_STRING_ATOM_PROC);
};

struct MemoryTable {
    KOVMemAllocProc alloc =
        Bind<KOVMemAllocProc>(KOV_MEMORY_INTERFACE, "Alloc", KOV_MEM_ALLOC_PROC);
    KOVMemReallocProc realloc =
        Bind<KOVMemReallocProc>(KOV_MEMORY_INTERFACE, "Realloc", KOV_MEM_REALLOC_PROC);
    KOVMemFreeProc free = Bind<KOVMemFreeProc>(KOV_MEMORY_INTERFACE, "Free", KOV_MEM_FREE_PROC);
    KOVMemGetBlockSizeProc blockSize = Bind<KOVMemGetBlockSizeProc>(
        KOV_MEMORY_INTERFACE, "GetBlockSize", KOV_MEM_GET_BLOCK_SIZE_PROC);
};

struct SharedBufferTable {
    KOVSharedBuffNewBufferV3Proc newBuffer = Bind<KOVSharedBuffNewBufferV3Proc>(
        KOV_SHARED_BUFF_INTERFACE, "NewBuffer", KOV_SHARED_BUFF_NEW_BUFFER_PROC);
    KOVSharedBuffDelUnownedProc deleteUnowned = Bind<KOVSharedBuffDelUnownedProc>(
        KOV_SHARED_BUFF_INTERFACE, "DeleteUnowned", KOV_SHARED_BUFF_DEL_UNOWNED_PROC);
    KOVSharedBuffAddRefProc addRef = Bind<KOVSharedBuffAddRefProc>(
        KOV_SHARED_BUFF_INTERFACE, "AddRef", KOV_SHARED_BUFF_ADD_REF_PROC);
    KOVSharedBuffReleaseProc release = Bind<KOVSharedBuffReleaseProc>(
        KOV_SHARED_BUFF_INTERFACE, "Release", KOV_SHARED_BUFF_RELEASE_PROC);
    KOVSharedBuffGetBufferProc bytes = Bind<KOVSharedBuffGetBufferProc>(
        KOV_SHARED_BUFF_INTERFACE, "GetBuffer", KOV_SHARED_BUFF_GET_BUFFER_PROC);
    KOVSharedBuffGetSizeProc size = Bind<KOVSharedBuffGetSizeProc>(
        KOV_SHARED_BUFF_INTERFACE, "GetSize", KOV_SHARED_BUFF_GET_SIZE_PROC);
};

// Checks the books before and after every test and disarms what a test armed.
class BrokerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kovhost::GetBooks().AllZero()) << Describe(); }
    void TearDown() override {
        kovhost::ClearFaults();
        kovhost::ClearReportedErrors();
        EXPECT_TRUE(kovhost::GetBooks().AllZero()) << Describe();
    }

    static std::string Describe() {
        kovhost::Books b = kovhost::GetBooks();
        return "containers " + std::to_string(b.containers) + ", atoms " + std::to_string(b.atoms) +
               ", errors " + std::to_string(b.errors) + ", shared buffers " +
               std::to_string(b.sharedBuffers) + ", memory blocks " +
               std::to_string(b.memoryBlocks);
    }

    // The error's message, component and number as one text; releases it.
    std::string Take(KOVError error) {
        if (error == nullptr) return "none";
        std::string text = std::string(strings.text(errors.component(error))) + " " +
                           std::to_string(errors.id(error)) + ": " +
                           strings.text(errors.message(error));
        errors.release(error);
        return text;
    }

    ContainerTable containers;
    ErrorTable errors;
    StringTable strings;
    MemoryTable memory;
    SharedBufferTable buffers;
};

#endif
