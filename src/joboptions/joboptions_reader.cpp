#include "joboptions/joboptions_reader.h"

#include <algorithm>
#include <cstring>

#include "frame/kov_exceptions.h"
#include "joboptions/joboptions_numbers.h"
#include "joboptions/joboptions_scratch.h"
#include "joboptions/joboptions_syntax.h"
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

// A key name or name value: the first byte behind the slash always belongs to
// it, further bytes up to the next name delimiter. Answers the name's length;
// the cursor is left behind the slash.
size_t NameLengthAt(const JoboptionsCursor& cursor) {
    if (cursor.AtEnd()) return 0;
    size_t length = 1;
    while (!IsNameDelimiter(cursor.Peek(length))) ++length;
    return length;
}

// Copies the name at the cursor into name (kMaxNameLength + 1 bytes, zero
// terminated) and moves the cursor behind it; false, with the cursor left in
// place, when the name is too long.
bool TakeName(JoboptionsCursor& cursor, char* name) {
    const size_t length = NameLengthAt(cursor);
    if (length > kMaxNameLength) return false;
    std::memset(name, 0, kMaxNameLength + 1);
    std::memcpy(name, cursor.Bytes() + cursor.Position(), length);
    cursor.Advance(length);
    return true;
}

void ReadEntry(JoboptionsCursor& cursor, CPOSDict& dict) {
    const size_t slash = cursor.FindSlash();
    if (slash >= cursor.TextLength()) {
        // No key anywhere ahead: pass this byte over, the dictionary may
        // still close behind it.
        cursor.Advance(1);
        throw PDFSettingsParserException();
    }
    cursor.MoveTo(slash + 1);
    char key[kMaxNameLength + 1];
    if (!TakeName(cursor, key)) {
        // The whole entry goes: a value read as junk could pose as keys.
        cursor.Advance(NameLengthAt(cursor));
        GetValue(cursor);
        throw PDFSettingsParserException();
    }
    const CPOSObject value = GetValue(cursor);
    dict.Put(key, value);
}

// Reads entries up to and over the closing ">>".
void ReadEntries(JoboptionsCursor& cursor, CPOSDict& dict) {
    for (;;) {
        cursor.Skip();
        if (cursor.AtEnd()) RaiseInvalidFile();
        if (cursor.LooksAt(">>")) {
            cursor.Advance(2);
            return;
        }
        try {
            ReadEntry(cursor, dict);
        } catch (const PDFSettingsParserException&) {
            // The entry is dropped; reading goes on from where it stopped.
        }
    }
}

CPOSObject ReadName(JoboptionsCursor& cursor) {
    cursor.Advance(1);
    char name[kMaxNameLength + 1];
    if (!TakeName(cursor, name)) throw PDFSettingsParserException();
    return CPOSString::New(name);
}

// The bytes between the opening byte at the cursor and close, the position
// of the closing byte (TextLength() when there is none: the cursor then
// stays behind the opening byte).
CPOSObject ReadStringTo(JoboptionsCursor& cursor, size_t close, const char* typeName) {
    const size_t start = cursor.Position();
    if (close >= cursor.TextLength()) throw PDFSettingsParserException();
    CPOSBinData string =
        CPOSBinData::New(typeName, cursor.Bytes() + start, static_cast<uint32_t>(close - start));
    cursor.MoveTo(close + 1);
    return string;
}

CPOSObject ReadLiteralString(JoboptionsCursor& cursor) {
    cursor.Advance(1);
    return ReadStringTo(cursor, cursor.FindStringEnd(cursor.Position()), kLiteralStringTypeName);
}

CPOSObject ReadHexString(JoboptionsCursor& cursor) {
    cursor.Advance(1);
    return ReadStringTo(cursor, cursor.FindCloseAngle(), kHexStringTypeName);
}

CPOSObject ReadNumber(JoboptionsCursor& cursor) {
    const size_t tokenEnd = cursor.FindNumberEnd();
    const bool real = cursor.FindDot() < tokenEnd;
    const char* from = cursor.Bytes() + cursor.Position();
    const char* end = cursor.Bytes() + cursor.TextLength();
    const ConvertedNumber number = real ? ConvertReal(from, end) : ConvertInteger(from, end);
    CPOSNumber result = CPOSNumber::New(number.value);
    cursor.Advance(number.length);
    return result;
}

CPOSObject ReadArray(JoboptionsCursor& cursor) {
    NestingLevel level(cursor);
    CPOSArray array = CPOSArray::New();
    cursor.Advance(1);
    cursor.Skip();
    while (cursor.Peek() != ']') {
        const size_t before = cursor.Position();
        const CPOSObject member = GetValue(cursor);
        // Only a number can take no byte (a lone minus sign); meeting it
        // again would never end.
        if (cursor.Position() == before) RaiseUnknownValue();
        array.Append(member);
        cursor.Skip();
    }
    cursor.Advance(1);
    return array;
}

CPOSObject ReadDict(JoboptionsCursor& cursor) {
    NestingLevel level(cursor);
    CPOSDict dict = CPOSDict::New();
    cursor.Advance(2);
    ReadEntries(cursor, dict);
    return dict;
}

bool StartsNumber(unsigned char byte) {
    return byte == '-' || (byte >= '0' && byte <= '9');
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
    cursor.Skip();
    const unsigned char first = cursor.Peek();
    if (first == '/') return ReadName(cursor);
    if (first == '(') return ReadLiteralString(cursor);
    if (cursor.LooksAt("true")) {
        cursor.Advance(4);
        return CPOSString::New("true");
    }
    if (cursor.LooksAt("false")) {
        cursor.Advance(5);
        return CPOSString::New("false");
    }
    if (StartsNumber(first)) return ReadNumber(cursor);
    if (first == '[') return ReadArray(cursor);
    if (cursor.LooksAt("<<")) return ReadDict(cursor);
    if (first == '<') return ReadHexString(cursor);
    RaiseUnknownValue();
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

    JoboptionsCursor cursor(buffer.Bytes(), streamLength);
    if (cursor.TextLength() == 0) return settings;
    const size_t open = FindParameterDictionary(cursor);
    if (open >= cursor.TextLength()) return settings;

    cursor.MoveTo(open + 2);
    ReadEntries(cursor, settings);

    cursor.Skip();
    if (!cursor.LooksAt(kOperatorSetParams)) RaiseInvalidFile();
    cursor.Advance(sizeof(kOperatorSetParams) - 1);
    cursor.Skip();
    if (cursor.Position() < streamLength) {
        const size_t start = cursor.Position();
        settings.Put(kTrailerKey, CPOSBinData::New(kTrailerTypeName, buffer.Bytes() + start,
                                                   static_cast<uint32_t>(streamLength - start)));
    }
    return settings;
}

}  // namespace PDFSettingsImpl
