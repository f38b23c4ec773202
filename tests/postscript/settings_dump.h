// One canonical form for a settings dictionary as this component holds it
// and as a PostScript interpreter read it, so that the two compare as
// strings: dictionaries as {KEY=VALUE;...} with their keys in byte order,
// arrays as [VALUE,...], names as N:HEX, strings as S:HEX of the bytes the
// string means (escapes and line ends decoded as PostScript does),
// booleans as B:true or B:false, numbers as R:M:E for the single-precision
// value M * 2^-E.
#ifndef PDFSETTINGS_TESTS_POSTSCRIPT_SETTINGS_DUMP_H
#define PDFSETTINGS_TESTS_POSTSCRIPT_SETTINGS_DUMP_H

#include <string>

#include "pos/pos_wrappers.h"

namespace postscript_test {

// The settings without their top-level "TarvekData" entry.
std::string CanonicalOfSettings(const CPOSDict& settings);
// The dump that the interpreter's prelude wrote; "unreadable: ..." when it
// cannot be read.
std::string CanonicalOfInterpreterDump(const std::string& dump);

// The trailer the settings hold ("" for none), and the trailer in the rest
// of the file behind the operator as the interpreter found it (hexadecimal
// bytes), with the blanks and comments in front that reading drops.
std::string TrailerOf(const CPOSDict& settings);
std::string TrailerOfInterpreterRest(const std::string& hexRest);

// The bytes a literal string's text means to PostScript.
std::string DecodedLiteral(const std::string& raw);

}  // namespace postscript_test

#endif
