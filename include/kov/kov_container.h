/* "KOVContainerInterface": containers, their instances and their methods. */
#ifndef KOV_CONTAINER_H
#define KOV_CONTAINER_H

#include "kov_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KOV_CONTAINER_INTERFACE "KOVContainerInterface"

#define KOV_NEW_FULL_CONTAINER_PROC "KOVNewFullContainerV5Proc"
#define KOV_NEW_CONTAINER_PROC "KOVNewContainerV2Proc"
#define KOV_CLONE_CONTAINER_PROC "KOVCloneContainerProc"
#define KOV_ADD_REF_CONTAINER_PROC "KOVAddRefContainerV2Proc"
#define KOV_RELEASE_CONTAINER_PROC "KOVReleaseContainerProc"
#define KOV_DECREMENT_WITHOUT_DELETE_PROC "KOVDecrementWithoutDeleteProc"
#define KOV_DELETE_UNOWNED_CONTAINER_PROC "KOVDeleteUnownedContainerProc"
#define KOV_REGISTER_INTERFACE_PROC "KOVRegisterInterfaceV2Proc"
#define KOV_REGISTER_INSTANCE_PROC "KOVRegisterInstanceV2Proc"
#define KOV_GET_METHOD_PROC "KOVGetMethodV3Proc"
#define KOV_GET_PARENT_METHOD_PROC "KOVGetParentMethodV2Proc"
#define KOV_GET_INSTANCE_PROC "KOVGetInstanceProc"
#define KOV_N_GET_INSTANCE_PROC "KOVNGetInstanceProc"
#define KOV_GET_SIGNATURE_PROC "KOVGetSignatureProc"
#define KOV_GET_REF_COUNT_ADDR_PROC "KOVGetRefCountAddrProc"
#define KOV_GET_OFFSET_TO_PRIMARY_INST_PROC "KOVGetOffsetToPrimaryInstProc"

/* A container is made with no reference: whoever keeps it calls AddRef. The
 * signature (interface atom) names the interface whose methods GetMethod finds.
 * The three trailing arguments are reserved and passed as 0. */
typedef KOVError (*KOVNewFullContainerV5Proc)(KOVContainer* out, void* instanceData,
                                              KOVStringAtom instanceName, KOVDestroyProc destroy,
                                              KOVStringAtom interfaceName, int32_t reserved0,
                                              int32_t reserved1, int32_t reserved2);
/* A container with a signature and no instance. */
typedef KOVError (*KOVNewContainerV2Proc)(KOVContainer* out, KOVStringAtom interfaceName);
/* A new container with the source's signature and instances; no destroy procedure. */
typedef KOVError (*KOVCloneContainerProc)(KOVContainer* out, KOVContainer source);
/* The new reference count; 0 for none or for anything that is not a live container. */
typedef int32_t (*KOVAddRefContainerV2Proc)(KOVContainer c);
/* Drops one reference; at zero the destroy procedure runs. Accepts none. */
typedef void (*KOVReleaseContainerProc)(KOVContainer c);
/* Drops one reference and keeps the container even at zero. */
typedef void (*KOVDecrementWithoutDeleteProc)(KOVContainer c);
/* Destroys a container that holds no reference. */
typedef void (*KOVDeleteUnownedContainerProc)(KOVContainer c);
/* Adds an interface that GetParentMethod searches after the signature's. */
typedef KOVError (*KOVRegisterInterfaceV2Proc)(KOVContainer c, KOVStringAtom interfaceName);
/* Adds (or replaces) a named instance beside the primary one. */
typedef KOVError (*KOVRegisterInstanceV2Proc)(KOVContainer c, KOVStringAtom instanceName,
                                              void* instanceData);
/* The method registered under (signature, method, type). Not found: an error,
 * or, when optional is non-zero, none with *out set to none. */
typedef KOVError (*KOVGetMethodV3Proc)(KOVProc* out, KOVContainer c, KOVStringAtom methodName,
                                       KOVStringAtom procTypeName, int32_t optional);
/* As GetMethod, searching the interfaces added with RegisterInterface. */
typedef KOVError (*KOVGetParentMethodV2Proc)(KOVProc* out, KOVContainer c, KOVStringAtom methodName,
                                             KOVStringAtom procTypeName, int32_t optional);
/* The instance data of that name, none when the container has no such instance. */
typedef void* (*KOVGetInstanceProc)(KOVContainer c, KOVStringAtom instanceName);
/* As GetInstance, answering an error when there is no such instance. */
typedef KOVError (*KOVNGetInstanceProc)(void** out, KOVContainer c, KOVStringAtom instanceName);
/* The signature atom, lent. */
typedef KOVStringAtom (*KOVGetSignatureProc)(KOVContainer c);
/* Where the reference count lives, for debugging. */
typedef int32_t* (*KOVGetRefCountAddrProc)(KOVContainer c);
/* Byte offset of the KOVInstanceHeader inside every container. */
typedef int32_t (*KOVGetOffsetToPrimaryInstProc)(void);

#ifdef __cplusplus
}
#endif

#endif
