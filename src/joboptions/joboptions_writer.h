// The joboptions writer: from a settings dictionary to joboptions text in a
// new host memory stream.
//
// The layout is canonical: one token per line, every line ending in CR LF,
// nesting shown by pairs of spaces, entries in the dictionary's iteration
// order. The "TarvekData" entry is written back unchanged behind the
// parameter dictionary; without it, or when it is empty, an empty
// "setpagedevice" dictionary is written. No escaping is applied: keys, names
// and string bytes go out as held, so what would not read back as held, here
// or in a PostScript interpreter, is refused (joboptions_writability.h).
//
// Numbers: a value within single-precision rounding of a 32-bit integer is
// written as that integer, any other with five decimals; "CompatibilityLevel"
// takes one decimal and "SyntheticBoldness" two, at every dictionary level.
// Five decimals that round to an integer are written as that integer,
// which the next writing would write. Infinities, NaNs and numbers beyond
// single precision have no text that reads back as the number.
//
// The text is collected in a block of the host's memory and handed to the
// stream in large writes; a value's kind is asked once, with its GetType
// method, and each distinct key gets one atom for the whole writing.
//
// A key or value that cannot be written so that it reads back makes the
// writing raise CPDFSettingsError "PATH cannot be written: REASON", number
// 8, naming its key path. Whatever else fails while the parameter
// dictionary is written (a failing Write, exhausted memory) leaves the
// result an empty stream; an empty result always means that writing failed,
// since a written text is never empty.
#ifndef PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_WRITER_H
#define PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_WRITER_H

#include <cstdint>

#include "frame/stream_client.h"
#include "pos/pos_dict.h"

namespace PDFSettingsImpl {

// A new positionable memory stream holding the text, at its start; empty
// when writing the parameter dictionary failed. "TarvekData" is taken out of
// the dictionary while the rest is written and put back afterwards, also
// when writing failed. A "TarvekData" that is not the trailer reading makes
// (binary data of that type name, beginning with its first token) raises the
// error naming it and leaves the dictionary as it was.
KOV_T_NMT::CKOVStreamClient CPOSDict_To_Joboptions(CPOSDict& settings);

// Writes a dictionary at that nesting level; false when the value is no
// dictionary or writing failed (also for what cannot be written), in which
// case stream has been replaced by a new, empty memory stream.
bool WriteDict(const CPOSObject& value, KOV_T_NMT::CKOVStreamClient& stream, int32_t level);

// Writes an array at that nesting level; false when the value is no array.
// A failure while writing raises, what cannot be written as the error that
// names it.
bool WriteArray(const CPOSObject& value, KOV_T_NMT::CKOVStreamClient& stream, int32_t level);

// Writes one value of any kind, arrays and dictionaries at that level.
// Raises "GetValue for POSObject is unknow type" (7) for an empty value, and
// the error naming what cannot be written for anything else no writer takes
// (Unicode strings, binary data of other type names, numbers beyond single
// precision, names and strings that would not read back).
void GetValue(const CPOSObject& value, KOV_T_NMT::CKOVStreamClient& stream, int32_t level);

}  // namespace PDFSettingsImpl

#endif
