// The object model's static procedures.
//
//   const char* message = nullptr;
//   KOVContainer parsed = POSObjectStatics::CreateFromText(text, &message);
//   if (parsed == nullptr) RaiseComponentError(message ? message : "", 4);
//   CPOSDict schema(CPOSObject(parsed), /*lenient=*/false);
#ifndef PDFSETTINGS_POS_POS_STATICS_H
#define PDFSETTINGS_POS_POS_STATICS_H

#include "kov/pos.h"

struct POSObjectStatics {
    // Reads the text notation; none on failure with *errorText set by the host.
    // Raises the broker error when the host lacks the table.
    static KOVContainer CreateFromText(const char* text, const char** errorText);
};

#endif
