/* The five core procedures, fetched through the bootstrap procedure with
 * interface "KOV" and the same text as method and procedure-type name. */
#ifndef KOV_CORE_H
#define KOV_CORE_H

#include "kov_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KOV_CORE_INTERFACE "KOV"
#define KOV_REGISTER_PROC_ADDRESS "KOVRegisterProcAddress"
#define KOV_REPORT_ERROR "KOVReportError"
#define KOV_UNREGISTER_INTERFACE "KOVUnregisterInterface"
#define KOV_GET_UNREGISTER_COUNT_ADDR "KOVGetUnregisterCountAddr"
#define KOV_IS_MULTI_THREADED "KOVIsMultiThreaded"

/* Registers a procedure under (interface, method, type); non-zero when accepted. */
typedef int32_t (*KOVRegisterProcAddress)(const char* interfaceName, const char* methodName,
                                          const char* procTypeName, KOVProc proc);
/* Hands a failure text to the host. */
typedef void (*KOVReportError)(const char* text);
/* Forgets every procedure registered under the interface and moves the unregister counter. */
typedef void (*KOVUnregisterInterface)(const char* interfaceName);
/* The broker's unregister counter; it is never 0 and moves on every unregistration. */
typedef const int32_t* (*KOVGetUnregisterCountAddr)(void);
/* Non-zero when the host calls components from several threads. */
typedef int32_t (*KOVIsMultiThreaded)(void);

#ifdef __cplusplus
}
#endif

#endif
