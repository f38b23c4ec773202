// The broker and object-model procedures the tool calls, each bound once
// through the reference host's bootstrap procedure by interface, method and
// procedure-type name, as any host's client would.
#ifndef PDFSETTINGS_TOOL_HOST_API_H
#define PDFSETTINGS_TOOL_HOST_API_H

#include "kov/kov.h"

namespace pdfsettings_tool {

struct HostApi {
    KOVAddRefContainerV2Proc addRef;
    KOVReleaseContainerProc release;
    KOVGetMethodV3Proc getMethod;
    KOVNewStringAtomProc newAtom;
    KOVDeleteStringAtomProc deleteAtom;
    KOVGetCStringProc atomText;
    KOVErrorReleaseProc releaseError;
    KOVErrorGetMessageProc errorMessage;
    KOVSharedBuffNewBufferV3Proc newBuffer;
    KOVSharedBuffReleaseProc releaseBuffer;
    KOVSharedBuffGetBufferProc bufferBytes;
    KOVSharedBuffGetSizeProc bufferSize;
    KOVNewPositionableMemoryStreamProc newMemoryStream;
    POSObjectCreateFromTextProc createFromText;

    POSNumberNewPOSNumberProc newNumber;
    POSNumberIsPOSNumberProc isNumber;
    POSNumberGetProc number;
    POSStringNewPOSStringProc newString;
    POSStringIsPOSStringProc isString;
    POSStringGetProc string;
    POSUnicodeStringNewPOSUnicodeStringProc newUnicode;
    POSUnicodeStringIsPOSUnicodeStringProc isUnicode;
    POSUnicodeStringGetProc unicode;
    POSBinDataNewPOSBinDataProc newBinData;
    POSBinDataIsPOSBinDataProc isBinData;
    POSBinDataGetTypeNameProc binTypeName;
    POSBinDataGetBinDataProc binBytes;
    POSBinDataGetSizeProc binSize;
    POSArrayNewPOSArrayProc newArray;
    POSArrayIsPOSArrayProc isArray;
    POSArrayGetAtProc getAt;
    POSArrayCountProc count;
    POSArrayAppendProc append;
    POSDictNewPOSDictProc newDict;
    POSDictIsPOSDictProc isDict;
    POSDictGetProc get;
    POSDictPutProc put;
    POSDictIteratorNewPOSDictIteratorProc newIterator;
    POSDictIteratorBeginProc begin;
    POSDictIteratorNextProc next;
    POSDictIteratorIsDoneProc isDone;
    POSDictIteratorCurKeyProc curKey;
};

// Bound on first use; a procedure the host lacks raises ToolError.
const HostApi& Host();

// A method of a container, found through its signature; ToolError when absent.
KOVProc ContainerMethod(KOVContainer container, const char* method, const char* procType);

}  // namespace pdfsettings_tool

#endif
