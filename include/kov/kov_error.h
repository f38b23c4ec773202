/* "KOVErrorInterface": counted error objects. */
#ifndef KOV_ERROR_H
#define KOV_ERROR_H

#include "kov_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KOV_ERROR_INTERFACE "KOVErrorInterface"

#define KOV_NEW_ERROR_PROC "KOVNewErrorProc"
#define KOV_GET_CORE_ERROR_PROC "KOVGetCoreErrorProc"
#define KOV_ERROR_ADD_REF_PROC "KOVErrorAddRefProcV2"
#define KOV_ERROR_RELEASE_PROC "KOVErrorReleaseProc"
#define KOV_ERROR_GET_MESSAGE_PROC "KOVErrorGetMessageProc"
#define KOV_ERROR_GET_COMPONENT_PROC "KOVErrorGetComponentProc"
#define KOV_ERROR_GET_ID_PROC "KOVErrorGetIDProc"
#define KOV_GET_ERROR_INFO_PROC "KOVGetErrorInfoProc"

/* The error carries the component and number that identify it; an error of
 * component "ZUL" number 1 means out of memory. A new error holds one
 * reference for the caller. cause and info are optional (none). */
typedef KOVError (*KOVNewErrorProc)(const char* message, const char* component, int32_t number,
                                    KOVError cause, void* info);
/* The broker's core errors 0 and 1, with one reference for the caller. */
typedef KOVError (*KOVGetCoreErrorProc)(int32_t number);
typedef KOVError (*KOVErrorAddRefProcV2)(KOVError e);
/* Accepts none. */
typedef void (*KOVErrorReleaseProc)(KOVError e);
/* Lent atoms: valid while the error lives. */
typedef KOVStringAtom (*KOVErrorGetMessageProc)(KOVError e);
typedef KOVStringAtom (*KOVErrorGetComponentProc)(KOVError e);
typedef int32_t (*KOVErrorGetIDProc)(KOVError e);
/* The info pointer given to NewError. */
typedef void* (*KOVGetErrorInfoProc)(KOVError e);

#ifdef __cplusplus
}
#endif

#endif
