#include "joboptions/joboptions_writer.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "frame/kov_exceptions.h"
#include "joboptions/joboptions_numbers.h"
#include "joboptions/joboptions_scratch.h"
#include "joboptions/joboptions_syntax.h"
#include "pos/pos_array.h"
#include "pos/pos_values.h"

namespace PDFSettingsImpl {
namespace {

using KOV_T_NMT::CKOVStreamClient;

// Each number is formatted in a scratch buffer of this size; one that does
// not fit (fixed notation of values from about 1e246 up) gets a buffer large
// enough for any finite double.
constexpr size_t kNumberScratchSize = 256;
constexpr size_t kWideNumberScratchSize = kMaxFixedLength + 3;

constexpr char kLineEnd[] = "\r\n";
constexpr char kSpaces[] = "                                                                ";

[[noreturn]] void RaiseUnknownValue() {
    RaiseComponentError("GetValue for POSObject is unknow type", 7);
}

void WriteBytes(CKOVStreamClient& stream, const void* bytes, size_t count) {
    // Empty strings and trailers may come without an address.
    if (count == 0) return;
    stream.Write(bytes, CheckedByteCount(static_cast<int64_t>(count), 1));
}

void WriteText(CKOVStreamClient& stream, const char* text) {
    WriteBytes(stream, text, std::strlen(text));
}

void WriteIndent(CKOVStreamClient& stream, int32_t pairs) {
    size_t remaining = static_cast<size_t>(pairs) * 2;
    while (remaining > 0) {
        const size_t piece = remaining < sizeof(kSpaces) - 1 ? remaining : sizeof(kSpaces) - 1;
        WriteBytes(stream, kSpaces, piece);
        remaining -= piece;
    }
}

enum class NumberFormat { Integer, Fixed1, Fixed2, Fixed5 };

size_t FormatNumber(double value, NumberFormat format, char* buffer, size_t size) {
    switch (format) {
        case NumberFormat::Integer:
            return FormatInteger(static_cast<int32_t>(value), buffer, size);
        case NumberFormat::Fixed1:
            return FormatFixed(value, 1, buffer, size);
        case NumberFormat::Fixed2:
            return FormatFixed(value, 2, buffer, size);
        case NumberFormat::Fixed5:
            return FormatFixed(value, 5, buffer, size);
    }
    return 0;
}

// Writes the number's text and CR LF. Room for CR LF and a terminating zero
// byte is kept in the buffer, as a C formatter would need it.
void WriteFormattedNumber(CKOVStreamClient& stream, double value, NumberFormat format) {
    // Infinities and NaNs have no text that reads back as a number.
    if (!std::isfinite(value)) RaiseUnknownValue();
    for (const size_t size : {kNumberScratchSize, kWideNumberScratchSize}) {
        JoboptionsScratch scratch(size);
        const size_t length = FormatNumber(value, format, scratch.Bytes(), size - 3);
        if (length == 0) continue;
        std::memcpy(scratch.Bytes() + length, kLineEnd, 3);
        WriteBytes(stream, scratch.Bytes(), length + 2);
        return;
    }
    RaiseUnknownValue();
}

// The general number rule: an integer when the single-precision value is
// one, else five decimals. The test is made in single precision, so values
// within float rounding of an integer are written as that integer.
void WriteNumber(CKOVStreamClient& stream, double value) {
    const float single = static_cast<float>(value);
    // Truncating a float outside the 32-bit range is undefined; such values
    // (infinities and NaNs among them) take the smallest integer, which then
    // fails the comparison.
    int32_t truncated = INT32_MIN;
    if (single >= -2147483648.0f && single < 2147483648.0f) {
        truncated = static_cast<int32_t>(single);
    }
    if (static_cast<float>(truncated) == single) {
        WriteFormattedNumber(stream, static_cast<double>(truncated), NumberFormat::Integer);
    } else {
        WriteFormattedNumber(stream, value, NumberFormat::Fixed5);
    }
}

// The keys whose numbers have a format of their own; none for other keys.
bool SpecialNumberFormat(const char* key, NumberFormat* format) {
    if (std::strcmp(key, "CompatibilityLevel") == 0) {
        *format = NumberFormat::Fixed1;
        return true;
    }
    if (std::strcmp(key, "SyntheticBoldness") == 0) {
        *format = NumberFormat::Fixed2;
        return true;
    }
    return false;
}

void WriteDictContent(const CPOSDict& dict, CKOVStreamClient& stream, int32_t level) {
    if (level > kMaxNesting) RaiseUnknownValue();
    WriteText(stream, "<<\r\n");
    CPOSDictIterator iterator(dict);
    for (iterator.Begin(); !iterator.IsDone(); iterator.Next()) {
        const char* key = iterator.CurKey();
        WriteIndent(stream, level + 1);
        WriteText(stream, "/");
        WriteText(stream, key);
        WriteText(stream, " ");
        const CPOSObject value = dict.Get(key, false);
        NumberFormat format = NumberFormat::Fixed5;
        if (SpecialNumberFormat(key, &format)) {
            const CPOSNumber number(value, true);
            if (!number.IsEmpty()) {
                WriteFormattedNumber(stream, number.Get(), format);
                continue;
            }
        }
        GetValue(value, stream, level + 1);
    }
    WriteIndent(stream, level);
    WriteText(stream, level > 0 ? ">>\r\n" : ">> settarvekparams\r\n");
}

void WriteBinData(CKOVStreamClient& stream, const CPOSBinData& data, const char* open,
                  const char* close) {
    WriteText(stream, open);
    WriteBytes(stream, data.GetBinData(), data.GetSize());
    WriteText(stream, close);
    WriteText(stream, kLineEnd);
}

}  // namespace

void GetValue(const CPOSObject& value, CKOVStreamClient& stream, int32_t level) {
    // The kinds are tested in a fixed order and exclude one another. Once a
    // value's kind is known, a failure while writing it raises: no other
    // writer may add its text behind half a value.
    const CPOSString string(value, true);
    if (!string.IsEmpty()) {
        const char* text = string.Get();
        if (std::strcmp(text, "true") != 0 && std::strcmp(text, "false") != 0) {
            WriteText(stream, "/");
        }
        WriteText(stream, text);
        WriteText(stream, kLineEnd);
        return;
    }
    const CPOSBinData data(value, true);
    if (!data.IsEmpty() && std::strcmp(data.GetTypeName(), kLiteralStringTypeName) == 0) {
        WriteBinData(stream, data, "(", ")");
        return;
    }
    const CPOSNumber number(value, true);
    if (!number.IsEmpty()) {
        WriteNumber(stream, number.Get());
        return;
    }
    if (WriteArray(value, stream, level)) return;
    const CPOSDict dict(value, true);
    if (!dict.IsEmpty()) {
        if (!WriteDict(dict, stream, level)) RaiseUnknownValue();
        return;
    }
    if (!data.IsEmpty() && std::strcmp(data.GetTypeName(), kHexStringTypeName) == 0) {
        WriteBinData(stream, data, "<", ">");
        return;
    }
    RaiseUnknownValue();
}

bool WriteArray(const CPOSObject& value, CKOVStreamClient& stream, int32_t level) {
    const CPOSArray array(value, true);
    if (array.IsEmpty()) return false;
    if (level > kMaxNesting) RaiseUnknownValue();
    WriteText(stream, "[\r\n");
    const uint32_t count = array.Count();
    for (uint32_t index = 0; index < count; ++index) {
        WriteIndent(stream, level + 1);
        GetValue(array.GetAt(index), stream, level + 1);
    }
    WriteIndent(stream, level);
    WriteText(stream, "]\r\n");
    return true;
}

bool WriteDict(const CPOSObject& value, CKOVStreamClient& stream, int32_t level) {
    const CPOSDict dict(value, true);
    if (dict.IsEmpty()) return false;
    try {
        WriteDictContent(dict, stream, level);
        return true;
    } catch (...) {
        // What was written so far goes with the old stream.
    }
    stream = CKOVStreamClient::NewPositionableMemoryStream();
    return false;
}

KOV_T_NMT::CKOVStreamClient CPOSDict_To_Joboptions(CPOSDict& settings) {
    CKOVStreamClient stream = CKOVStreamClient::NewPositionableMemoryStream();
    if (settings.Known(kTrailerKey)) {
        const CPOSBinData trailer(settings.Get(kTrailerKey, false), false);
        // Made while the entry is still there: putting it back then needs
        // nothing that could fail and lose the trailer.
        const KOV_T_NMT::CKOVStringAtom trailerKey(kTrailerKey);
        settings.Remove(trailerKey);
        bool written = false;
        try {
            written = WriteDict(settings, stream, 0);
        } catch (...) {
            settings.Put(trailerKey, trailer);
            throw;
        }
        settings.Put(trailerKey, trailer);
        if (!written) return stream;
        WriteBytes(stream, trailer.GetBinData(), trailer.GetSize());
    } else {
        if (!WriteDict(settings, stream, 0)) return stream;
        WriteText(stream, kEmptyPageDeviceTrailer);
    }
    stream.Seek(0, KOV_SEEK_START);
    return stream;
}

}  // namespace PDFSettingsImpl
