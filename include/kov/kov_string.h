/* "KOVStringInterface": interned, counted string atoms. */
#ifndef KOV_STRING_H
#define KOV_STRING_H

#include "kov_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KOV_STRING_INTERFACE "KOVStringInterface"

#define KOV_NEW_STRING_ATOM_PROC "KOVNewStringAtomProc"
#define KOV_DELETE_STRING_ATOM_PROC "KOVDeleteStringAtomProc"
#define KOV_GET_C_STRING_PROC "KOVGetCStringProc"
#define KOV_ADD_REF_STRING_ATOM_PROC "KOVAddRefStringAtomProc"

/* An atom with one reference for the caller, or none. Equal texts give the
 * same atom and the same text pointer while any reference to it lives. */
typedef KOVStringAtom (*KOVNewStringAtomProc)(const char* text);
/* Drops one reference; accepts none. */
typedef void (*KOVDeleteStringAtomProc)(KOVStringAtom atom);
typedef const char* (*KOVGetCStringProc)(KOVStringAtom atom);
typedef KOVStringAtom (*KOVAddRefStringAtomProc)(KOVStringAtom atom);

#ifdef __cplusplus
}
#endif

#endif
