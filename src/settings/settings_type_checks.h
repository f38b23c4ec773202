// The component's own checks of two value types, registered with the host's
// structure validator in place of its own tests for those type names.
//
//   validator.RegisterCallbackProc("CompatibilityLevelParams", &CompatibilityLevelCheck);
//   validator.RegisterCallbackProc("ImageDepthParams", &ImageDepthCheck);
//
// Each answers 1 for a valid value and 0 otherwise. On 0 it copies its
// message, with the terminating zero, into the message buffer, but only
// when the buffer holds more than the message and its zero. The client data
// is not read. They never raise: anything that fails inside them (a value
// that is no number, an invalid container, exhausted memory) makes the
// value invalid.
#ifndef PDFSETTINGS_SETTINGS_SETTINGS_TYPE_CHECKS_H
#define PDFSETTINGS_SETTINGS_SETTINGS_TYPE_CHECKS_H

#include <cstdint>

#include "kov/pos.h"

namespace PDFSettingsImpl {

// A PDF version 1.2 to 1.7: the number rounded to single precision equals a
// single-precision level, or the number equals a double-precision level.
// Message "Invalid CompatibilityLevel".
int32_t CompatibilityLevelCheck(KOVContainer value, void* clientData, KOVSharedBuff message);

// -1 (keep the depth), 1, 2, 4, 8 or 16, exactly. Message "Invalid ImageDepth".
int32_t ImageDepthCheck(KOVContainer value, void* clientData, KOVSharedBuff message);

}  // namespace PDFSettingsImpl

#endif
