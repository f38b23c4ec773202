// The joboptions writer: from a settings dictionary to joboptions text in a
// new host memory stream.
//
// The layout is canonical: one token per line, every line ending in CR LF,
// nesting shown by pairs of spaces, entries in the dictionary's iteration
// order. The "TarvekData" entry is written back unchanged behind the
// parameter dictionary; without it an empty "setpagedevice" dictionary is
// written. No escaping is applied: keys, names and string bytes go out as
// held.
//
// Numbers: a value within single-precision rounding of a 32-bit integer is
// written as that integer, any other with five decimals; "CompatibilityLevel"
// takes one decimal and "SyntheticBoldness" two, at every dictionary level.
// Numbers are formatted in place, in full whatever their size. Infinities
// and NaNs have no text that reads back as a number, so no writer takes
// them.
//
// The text is collected in a block of the host's memory and handed to the
// stream in large writes; a value's kind is asked once, with its GetType
// method, and each distinct key gets one atom for the whole writing.
//
// Whatever fails while the parameter dictionary is written (a value no
// writer takes, a failing Write, exhausted memory, nesting deeper than
// kMaxNesting) leaves the result an empty stream; an empty result always
// means that writing failed, since a written text is never empty.
#ifndef PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_WRITER_H
#define PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_WRITER_H

#include <cstdint>

#include "frame/stream_client.h"
#include "pos/pos_dict.h"

namespace PDFSettingsImpl {

// A new positionable memory stream holding the text, at its start; empty
// when writing the parameter dictionary failed. "TarvekData" is taken out of
// the dictionary while the rest is written and put back afterwards, also
// when writing failed. A "TarvekData" that is no binary data raises the
// downcast error and leaves the dictionary as it was.
KOV_T_NMT::CKOVStreamClient CPOSDict_To_Joboptions(CPOSDict& settings);

// Writes a dictionary at that nesting level; false when the value is no
// dictionary or writing failed, in which case stream has been replaced by a
// new, empty memory stream.
bool WriteDict(const CPOSObject& value, KOV_T_NMT::CKOVStreamClient& stream, int32_t level);

// Writes an array at that nesting level; false when the value is no array.
// A failure while writing raises.
bool WriteArray(const CPOSObject& value, KOV_T_NMT::CKOVStreamClient& stream, int32_t level);

// Writes one value of any kind, arrays and dictionaries at that level.
// Raises "GetValue for POSObject is unknow type" (7) for a value no writer
// takes: Unicode strings, binary data of other type names, empty values,
// infinities and NaNs.
void GetValue(const CPOSObject& value, KOV_T_NMT::CKOVStreamClient& stream, int32_t level);

}  // namespace PDFSettingsImpl

#endif
