// The joboptions reader: from the text of a host stream to a settings
// dictionary of host values.
//
// Only the parameter dictionary in front of "settarvekparams" is parsed;
// every byte behind that operator (after the blanks and comments that follow
// it) is kept, zero bytes included, as binary data of type "TarvekData" under
// the key "TarvekData". The reader knows no schema: every key is read.
//
// Values are told apart by their first bytes: a name (CPOSString without the
// slash), a literal string (CPOSBinData "JoboptionsString", bytes between the
// parentheses unprocessed), true and false (CPOSString), a number (CPOSNumber,
// always a double), an array, a dictionary, a hexadecimal string (CPOSBinData
// "JoboptionsUnicodeString", digits undecoded).
//
// What an entry of a dictionary cannot hold is dropped and reading goes on
// with the next entry:
// - a literal string without its ')' or a hexadecimal string without its
//   '>': the entry is dropped, reading goes on behind the '(' or '<';
// - a name value of more than 255 bytes: the entry is dropped, reading goes
//   on behind the value's slash;
// - a key of more than 255 bytes: the key and the value after it are dropped;
// - bytes where a key is expected: passed over up to the next '/'; when no
//   '/' follows anywhere, passed over one at a time, so that the dictionary
//   can still close.
// Reading always ends: every step takes at least one byte or fails.
//
// Failures: "Joboptions_To_CPOSDict joboptions file is invalid" (6) for text
// in front of the first "<<", a dictionary the text ends in, a missing
// "settarvekparams", and nesting deeper than kMaxNesting; "GetValue for
// joboptions is unknow type" (7) where no value can be read, also for an
// array member that is a number taking no byte (a lone minus sign); host
// errors and the out-of-memory exception as they come.
#ifndef PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_READER_H
#define PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_READER_H

#include "frame/stream_client.h"
#include "joboptions/joboptions_cursor.h"
#include "pos/pos_dict.h"

namespace PDFSettingsImpl {

// Reads the whole stream from its start; a complete dictionary or an exception.
CPOSDict Joboptions_To_CPOSDict(KOV_T_NMT::CKOVStreamClient& stream);

// Reads the value at the cursor and moves the cursor behind it.
CPOSObject GetValue(JoboptionsCursor& cursor);

}  // namespace PDFSettingsImpl

#endif
