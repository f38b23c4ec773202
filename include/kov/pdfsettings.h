/* The settings component: its exported functions and the procedures it
 * registers with the broker under "PDFSettingsStatics" and "PDFSettingsInterface". */
#ifndef KOV_PDFSETTINGS_H
#define KOV_PDFSETTINGS_H

#include "kov_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PDFSETTINGS_VERSION 66304

/* Exported functions, undecorated. */
#define PDFSETTINGS_GET_VERSION_EXPORT "PDFSettingsGetVersion"
#define PDFSETTINGS_INITIALIZE_EXPORT "PDFSettingsInitialize"
#define PDFSETTINGS_TERMINATE_EXPORT "PDFSettingsTerminate"
#define PDFSETTINGS_GET_STANDARD_TEXTS_EXPORT "PDFSettingsGetStandardTexts"

typedef int32_t (*PDFSettingsGetVersionFn)(void);
/* 1 when started (or already started), 0 on failure. After a failed start
   further calls answer 0 too, until as many PDFSettingsTerminate calls have
   come as initialisations; each call, whatever it answers, is matched by one. */
typedef int32_t (*PDFSettingsInitializeFn)(KOVBootstrapProc bootstrap);
typedef void (*PDFSettingsTerminateFn)(void);
/* The standard schema text and the default settings text, then a null pointer. */
typedef const char* const* (*PDFSettingsGetStandardTextsFn)(void);

/* The exported functions themselves. A host that loads the library at run
   time casts what the loader finds for each name to the type above; these
   prototypes serve a host that links it, and keep both forms in step. */
int32_t PDFSettingsGetVersion(void);
int32_t PDFSettingsInitialize(KOVBootstrapProc bootstrap);
void PDFSettingsTerminate(void);
const char* const* PDFSettingsGetStandardTexts(void);

#define PDFSETTINGS_STATICS_INTERFACE "PDFSettingsStatics"
#define PDFSETTINGS_INTERFACE "PDFSettingsInterface"
#define PDFSETTINGS_VIRTUAL_INTERFACE "PDFSettingsVirtualInterface"
#define PDFSETTINGS_INSTANCE_NAME "PDFSettingsImpl"

#define PDFSETTINGS_GET_DEFAULT_DIRECTORY "GetDefaultPDFSettingsDirectory"
#define PDFSETTINGS_GET_DEFAULT_DIRECTORY_PROC "PDFSettingsGetDefaultPDFSettingsDirectoryProc"
#define PDFSETTINGS_GET_LIST "GetListofPDFSettings"
#define PDFSETTINGS_GET_LIST_PROC "PDFSettingsGetListofPDFSettingsProc"
#define PDFSETTINGS_NEW_FROM_STREAM "NewFromStream"
#define PDFSETTINGS_NEW_FROM_STREAM_PROC "PDFSettingsNewFromStreamProc"
#define PDFSETTINGS_NEW_FROM_FILE "NewFromFile"
#define PDFSETTINGS_NEW_FROM_FILE_PROC "PDFSettingsNewFromFileProc"
#define PDFSETTINGS_NEW_FROM_DICT "NewFromDict"
#define PDFSETTINGS_NEW_FROM_DICT_PROC "PDFSettingsNewFromDictProc"
#define PDFSETTINGS_GET_JOB_OPTIONS_DATA "GetJobOptionsData"
#define PDFSETTINGS_GET_JOB_OPTIONS_DATA_PROC "PDFSettingsGetJobOptionsDataProc"
#define PDFSETTINGS_GET_SETTINGS "GetSettings"
#define PDFSETTINGS_GET_SETTINGS_PROC "PDFSettingsGetSettingsProc"
#define PDFSETTINGS_SET_SETTINGS "SetSettings"
#define PDFSETTINGS_SET_SETTINGS_PROC "PDFSettingsSetSettingsProc"
#define PDFSETTINGS_IS_VALID "IsPDFSettingsValid"
#define PDFSETTINGS_IS_VALID_PROC "PDFSettingsIsPDFSettingsValidProc"
#define PDFSETTINGS_IS_DIRTY "IsDirty"
#define PDFSETTINGS_IS_DIRTY_PROC "PDFSettingsIsDirtyProc"
#define PDFSETTINGS_WRITE "Write"
#define PDFSETTINGS_WRITE_PROC "PDFSettingsWriteProc"

/* Answers a shared buffer (one reference for the caller): byte-order mark FE FF,
 * the user's settings folder as UTF-16 big-endian, a zero unit. None on failure. */
typedef KOVSharedBuff (*PDFSettingsGetDefaultPDFSettingsDirectoryProc)(void);
/* Answers the array of settings-list entries (no reference for the caller). subkey may be none. */
typedef KOVContainer (*PDFSettingsGetListofPDFSettingsProc)(const char* overridesSubkey);
/* Each answers a new settings container (no reference for the caller), none on failure. */
typedef KOVContainer (*PDFSettingsNewFromStreamProc)(KOVContainer stream, const char* schema);
typedef KOVContainer (*PDFSettingsNewFromFileProc)(KOVSharedBuff path, const char* schema);
typedef KOVContainer (*PDFSettingsNewFromDictProc)(KOVContainer dict, const char* schema);
/* A positionable stream holding the settings as joboptions text. */
typedef KOVContainer (*PDFSettingsGetJobOptionsDataProc)(KOVContainer settings);
/* The settings dictionary itself, shared with the settings object. */
typedef KOVContainer (*PDFSettingsGetSettingsProc)(KOVContainer settings);
/* The findings array; the merged settings are kept only when it is empty. */
typedef KOVContainer (*PDFSettingsSetSettingsProc)(KOVContainer settings, KOVContainer dict);
typedef KOVContainer (*PDFSettingsIsPDFSettingsValidProc)(KOVContainer settings);
/* Non-zero when the file changed on disk since it was read or written (or on failure). */
typedef uint8_t (*PDFSettingsIsDirtyProc)(KOVContainer settings);
/* None on success, else an error with one reference for the caller. */
typedef KOVError (*PDFSettingsWriteProc)(KOVContainer settings, KOVSharedBuff path);

#ifdef __cplusplus
}
#endif

#endif
