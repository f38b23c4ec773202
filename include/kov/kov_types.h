/* Handle and procedure types shared by the host broker and its components.
 *
 * Every procedure crossing the boundary uses C linkage and the platform's
 * default C calling convention. Handles are opaque pointers; the null pointer
 * is "none" for every handle type. */
#ifndef KOV_TYPES_H
#define KOV_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KOVContainerOpaque* KOVContainer;   /* counted container */
typedef struct KOVErrorOpaque* KOVError;           /* counted error; none = success */
typedef struct KOVStringAtomOpaque* KOVStringAtom; /* counted, interned text */
typedef struct KOVSharedBuffOpaque* KOVSharedBuff; /* counted byte buffer */

/* The generic shape of a procedure as the broker stores and hands it out;
 * callers cast it to the procedure type under which it was registered. */
typedef void (*KOVProc)(void);

/* The broker's single entry point: answers the procedure registered under
 * (interface, method, procedure-type name), or none. A procedure-type name
 * that differs from the registered one answers none. */
typedef KOVProc (*KOVBootstrapProc)(const char* interfaceName, const char* methodName,
                                    const char* procTypeName);

/* Run by the broker once, when the last reference to a container goes. */
typedef void (*KOVDestroyProc)(void* instanceData);

/* The header found at byte offset GetOffsetToPrimaryInstance() inside every
 * container. Both texts are the texts of interned string atoms, so equal
 * names are equal pointers. */
typedef struct KOVInstanceHeader {
    const char* instanceName;
    const char* signature;
    void* instanceData;
} KOVInstanceHeader;

#ifdef __cplusplus
}
#endif

#endif
