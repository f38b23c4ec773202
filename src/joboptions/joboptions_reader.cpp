#include "joboptions/joboptions_reader.h"

#include <algorithm>
#include <cstring>

#include "frame/kov_exceptions.h"
#include "joboptions/joboptions_numbers.h"
#include "joboptions/joboptions_scratch.h"
#include "joboptions/joboptions_syntax.h"
#include "joboptions/joboptions_values.h"
#include "joboptions/pdfsettings_parser.h"
#include "pos/pos_array.h"
#include "pos/pos_values.h"

namespace PDFSettingsImpl {
namespace {

constexpr uint32_t kReadPiece = 1024;

[[noreturn]] void RaiseInvalidFile() {
    RaiseComponentError("Joboptions_To_CPOSDict joboptions file is invalid", 6);
}

[[noreturn]] void RaiseUnknownValue() {
    RaiseComponentError("GetValue for joboptions is unknow type", 7);
}

// Counts one level of nesting for as long as a dictionary or array is read.
class NestingLevel {
public:
    explicit NestingLevel(JoboptionsCursor& cursor) : cursor_(cursor) {
        if (++cursor_.depth > kMaxNesting) {
            --cursor_.depth;
            RaiseInvalidFile();
        }
    }
    ~NestingLevel() { --cursor_.depth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    JoboptionsCursor& cursor_;
};

// One reading: the cursor, the procedures every value needs and the atoms
// of the keys met so far.
struct Reading {
    JoboptionsCursor& cursor;
    ValueProcs procs;
    KeyAtoms keys;
};

HeldContainer ReadValue(Reading& reading);

// A key name or name value: the first byte behind the slash always belongs to
// it, further bytes up to the next name delimiter. Answers the name's length;
// the cursor is left behind the slash.
size_t NameLengthAt(const JoboptionsCursor& cursor) {
    if (cursor.AtEnd()) return 0;
    // The zero byte at the text's end is a delimiter, so the scan stops there.
    const char* name = cursor.Here();
    size_t length = 1;
    while (!IsNameDelimiter(static_cast<unsigned char>(name[length]))) ++length;
    return length;
}

// Copies the name at the cursor into name (kMaxNameLength + 1 bytes, zero
// terminated) and moves the cursor behind it; answers its length, or
// kMaxNameLength + 1, with the cursor left in place, when the name is too
// long.
size_t TakeName(JoboptionsCursor& cursor, char* name) {
    const size_t length = NameLengthAt(cursor);
    if (length > kMaxNameLength) return length;
    std::memcpy(name, cursor.Bytes() + cursor.Position(), length);
    name[length] = 0;
    cursor.Advance(length);
    return length;
}

void ReadEntry(Reading& reading, KOVContainer dict) {
    JoboptionsCursor& cursor = reading.cursor;
    const size_t slash = cursor.FindSlash();
    if (slash >= cursor.TextLength()) {
        // No key anywhere ahead: pass this byte over, the dictionary may
        // still close behind it.
        cursor.Advance(1);
        throw PDFSettingsParserException();
    }
    cursor.MoveTo(slash + 1);
    char key[kMaxNameLength + 1];
    const size_t length = TakeName(cursor, key);
    if (length > kMaxNameLength) {
        // The whole entry goes: a value read as junk could pose as keys.
        cursor.Advance(length);
        ReadValue(reading);
        throw PDFSettingsParserException();
    }
    const HeldContainer value = ReadValue(reading);
    reading.procs.dictPut(dict, reading.keys.Of(key, length), value.Get());
}

// Reads entries up to and over the closing ">>".
void ReadEntries(Reading& reading, KOVContainer dict) {
    JoboptionsCursor& cursor = reading.cursor;
    for (;;) {
        cursor.Skip();
        if (cursor.AtEnd()) RaiseInvalidFile();
        if (cursor.LooksAt(">>")) {
            cursor.Advance(2);
            return;
        }
        try {
            ReadEntry(reading, dict);
        } catch (const PDFSettingsParserException&) {
            // The entry is dropped; reading goes on from where it stopped.
        }
    }
}

HeldContainer ReadName(Reading& reading) {
    reading.cursor.Advance(1);
    char name[kMaxNameLength + 1];
    if (TakeName(reading.cursor, name) > kMaxNameLength) throw PDFSettingsParserException();
    return HeldContainer(reading.procs.newString(name));
}

// The bytes between the opening byte at the cursor and close, the position
// of the closing byte (TextLength() when there is none: the cursor then
// stays behind the opening byte).
HeldContainer ReadStringTo(Reading& reading, size_t close, const char* typeName) {
    JoboptionsCursor& cursor = reading.cursor;
    const size_t start = cursor.Position();
    if (close >= cursor.TextLength()) throw PDFSettingsParserException();
    HeldContainer string(reading.procs.newBinData(typeName, cursor.Bytes() + start,
                                                  static_cast<uint32_t>(close - start)));
    cursor.MoveTo(close + 1);
    return string;
}

HeldContainer ReadLiteralString(Reading& reading) {
    reading.cursor.Advance(1);
    return ReadStringTo(reading, reading.cursor.FindStringEnd(reading.cursor.Position()),
                        kLiteralStringTypeName);
}

HeldContainer ReadHexString(Reading& reading) {
    reading.cursor.Advance(1);
    return ReadStringTo(reading, reading.cursor.FindCloseAngle(), kHexStringTypeName);
}

HeldContainer ReadNumber(Reading& reading) {
    JoboptionsCursor& cursor = reading.cursor;
    const size_t tokenEnd = cursor.FindNumberEnd();
    const bool real = cursor.FindDot() < tokenEnd;
    const char* from = cursor.Bytes() + cursor.Position();
    const char* end = cursor.Bytes() + cursor.TextLength();
    const ConvertedNumber number = real ? ConvertReal(from, end) : ConvertInteger(from, end);
    HeldContainer result(reading.procs.newNumber(number.value));
    cursor.Advance(number.length);
    return result;
}

HeldContainer ReadArray(Reading& reading) {
    JoboptionsCursor& cursor = reading.cursor;
    NestingLevel level(cursor);
    HeldContainer array(reading.procs.newArray());
    cursor.Advance(1);
    cursor.Skip();
    while (cursor.Peek() != ']') {
        const size_t before = cursor.Position();
        const HeldContainer member = ReadValue(reading);
        // Only a number can take no byte (a lone minus sign); meeting it
        // again would never end.
        if (cursor.Position() == before) RaiseUnknownValue();
        reading.procs.arrayAppend(array.Get(), member.Get());
        cursor.Skip();
    }
    cursor.Advance(1);
    return array;
}

HeldContainer ReadDict(Reading& reading) {
    NestingLevel level(reading.cursor);
    HeldContainer dict(reading.procs.newDict());
    reading.cursor.Advance(2);
    ReadEntries(reading, dict.Get());
    return dict;
}

bool StartsNumber(unsigned char byte) {
    return byte == '-' || (byte >= '0' && byte <= '9');
}

HeldContainer ReadValue(Reading& reading) {
    JoboptionsCursor& cursor = reading.cursor;
    cursor.Skip();
    const unsigned char first = cursor.Peek();
    if (first == '/') return ReadName(reading);
    if (first == '(') return ReadLiteralString(reading);
    if (cursor.LooksAt("true")) {
        cursor.Advance(4);
        return HeldContainer(reading.procs.newString("true"));
    }
    if (cursor.LooksAt("false")) {
        cursor.Advance(5);
        return HeldContainer(reading.procs.newString("false"));
    }
    if (StartsNumber(first)) return ReadNumber(reading);
    if (first == '[') return ReadArray(reading);
    if (cursor.LooksAt("<<")) return ReadDict(reading);
    if (first == '<') return ReadHexString(reading);
    RaiseUnknownValue();
}

// Where the parameter dictionary's "<<" stands; only whitespace and comments
// may come before it. Answers TextLength() for a text with none.
size_t FindParameterDictionary(JoboptionsCursor& cursor) {
    const char* text = cursor.Bytes();
    const char* end = text + cursor.TextLength();
    const char open[] = "<<";
    const char* found = std::search(text, end, open, open + 2);
    cursor.Skip();
    if (found == end) {
        if (cursor.Position() < cursor.StreamLength()) RaiseInvalidFile();
        return cursor.TextLength();
    }
    const size_t at = static_cast<size_t>(found - text);
    if (cursor.Position() != at) RaiseInvalidFile();
    return at;
}

}  // namespace

CPOSObject GetValue(JoboptionsCursor& cursor) {
    Reading reading{cursor, ValueProcs(), KeyAtoms()};
    const HeldContainer value = ReadValue(reading);
    return CPOSObject(value.Get());
}

CPOSDict Joboptions_To_CPOSDict(KOV_T_NMT::CKOVStreamClient& stream) {
    CPOSDict settings = CPOSDict::New();

    stream.Seek(0, KOV_SEEK_END);
    const int64_t length = stream.Mark();
    stream.Seek(0, KOV_SEEK_START);

    // Four zero bytes behind the text end every scan, whatever the stream holds.
    const uint32_t bufferSize = CheckedByteCount(length, 1, 4);
    JoboptionsScratch buffer(bufferSize);
    std::memset(buffer.Bytes(), 0, bufferSize);
    const uint32_t streamLength = bufferSize - 4;
    uint32_t loaded = 0;
    while (loaded < streamLength) {
        const uint32_t asked = std::min(kReadPiece, streamLength - loaded);
        const uint32_t got = stream.Read(buffer.Bytes() + loaded, asked);
        loaded += std::min(got, asked);
        if (got < asked) break;
    }

    // A text that begins with a zero byte is no empty settings set: a zero
    // byte before the parameter dictionary makes the text invalid wherever
    // it stands (a UTF-16 text has one among its first two bytes).
    JoboptionsCursor cursor(buffer.Bytes(), streamLength);
    const size_t open = FindParameterDictionary(cursor);
    if (open >= cursor.TextLength()) return settings;

    cursor.MoveTo(open + 2);
    {
        Reading reading{cursor, ValueProcs(), KeyAtoms()};
        ReadEntries(reading, settings.Handle());
    }

    cursor.Skip();
    if (!cursor.LooksAt(kOperatorSetParams)) RaiseInvalidFile();
    cursor.Advance(sizeof(kOperatorSetParams) - 1);
    // A byte that continues the operator's name makes it another word to a
    // PostScript interpreter, which then never runs the operator: what
    // follows would become code of its own once written after a line end.
    if (!IsNameDelimiter(cursor.Peek())) RaiseInvalidFile();
    cursor.Skip();
    if (cursor.Position() < streamLength) {
        const size_t start = cursor.Position();
        settings.Put(kTrailerKey, CPOSBinData::New(kTrailerTypeName, buffer.Bytes() + start,
                                                   static_cast<uint32_t>(streamLength - start)));
    }
    return settings;
}

}  // namespace PDFSettingsImpl
