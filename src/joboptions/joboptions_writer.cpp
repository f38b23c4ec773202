#include "joboptions/joboptions_writer.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "frame/kov_exceptions.h"
#include "joboptions/joboptions_numbers.h"
#include "joboptions/joboptions_output.h"
#include "joboptions/joboptions_syntax.h"
#include "joboptions/joboptions_values.h"
#include "joboptions/joboptions_writability.h"
#include "pos/pos_values.h"

namespace PDFSettingsImpl {
namespace {

using KOV_T_NMT::CKOVStreamClient;

// Room for the longest number text and its CR LF.
constexpr size_t kNumberRoom = kMaxFixedLength + 2;

[[noreturn]] void RaiseUnknownValue() {
    RaiseComponentError("GetValue for POSObject is unknow type", 7);
}

void WriteBytes(CKOVStreamClient& stream, const void* bytes, size_t count) {
    // Empty strings and trailers may come without an address.
    if (count == 0) return;
    stream.Write(bytes, CheckedByteCount(static_cast<int64_t>(count), 1));
}

// One writing: where the text goes, the procedures every value needs and
// the atoms of the keys met so far.
struct Writing {
    explicit Writing(CKOVStreamClient& stream) : out(stream) {}
    JoboptionsOutput out;
    ValueProcs procs;
    KeyAtoms keys;
};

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

// Writes the number's text and CR LF, formatted in place in the output.
void WriteFormattedNumber(JoboptionsOutput& out, double value, NumberFormat format) {
    // Infinities, NaNs and values beyond single precision have no text that
    // reads back as the number.
    if (const WriteFault fault = NumberFault(value)) throw UnwritableValue(fault);
    char* text = out.Reserve(kNumberRoom);
    const size_t length = FormatNumber(value, format, text, kMaxFixedLength);
    if (length == 0) RaiseUnknownValue();
    // The line end goes behind the digits; no terminating zero is wanted.
    text[length] = '\r';
    text[length + 1] = '\n';
    out.Commit(length + 2);
}

// Whether the general number rule writes the value as an integer: when its
// single-precision value is one. The test is made in single precision, so
// values within float rounding of an integer are written as that integer.
bool WrittenAsInteger(double value, int32_t* integer) {
    const float single = static_cast<float>(value);
    // Truncating a float outside the 32-bit range is undefined; such values
    // (infinities and NaNs among them) take the smallest integer, which then
    // fails the comparison.
    int32_t truncated = INT32_MIN;
    if (single >= -2147483648.0f && single < 2147483648.0f) {
        truncated = static_cast<int32_t>(single);
    }
    *integer = truncated;
    return static_cast<float>(truncated) == single;
}

// The general number rule: an integer when the single-precision value is
// one, else five decimals. Five decimals can round a value to an integer
// (0.000001 to 0.00000, 2.999996 to 3.00000) that the next reading then
// writes as such; it is written as that integer at once, so that the text
// written from this text is this text again.
void WriteNumber(JoboptionsOutput& out, double value) {
    int32_t integer = 0;
    if (WrittenAsInteger(value, &integer)) {
        WriteFormattedNumber(out, static_cast<double>(integer), NumberFormat::Integer);
        return;
    }
    if (std::fabs(value - std::nearbyint(value)) < 0.00001 &&
        NumberFault(value).reason == nullptr) {
        char text[kNumberRoom];
        const size_t length = FormatFixed(value, 5, text, sizeof text);
        const double reread = ConvertReal(text, text + length).value;
        if (length != 0 && WrittenAsInteger(reread, &integer)) {
            WriteFormattedNumber(out, static_cast<double>(integer), NumberFormat::Integer);
            return;
        }
    }
    WriteFormattedNumber(out, value, NumberFormat::Fixed5);
}

// The keys whose numbers have a format of their own; none for other keys.
bool SpecialNumberFormat(const char* key, NumberFormat* format) {
    if (key[0] != 'C' && key[0] != 'S') return false;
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

void WriteValue(Writing& writing, KOVContainer value, POSType kind, int32_t level);

// Writes one entry; what cannot be written leaves with the entry's key in
// its path.
void WriteEntry(Writing& writing, KOVContainer dict, const char* key, int32_t level) {
    JoboptionsOutput& out = writing.out;
    const ValueProcs& procs = writing.procs;
    const size_t length = std::strlen(key);
    try {
        if (const WriteFault fault = KeyFault(key, length)) throw UnwritableValue(fault);
        out.AppendIndent(static_cast<size_t>(level) + 1);
        out.Append("/");
        out.Append(key, length);
        out.Append(" ");
        // The dictionary lends its value for as long as the entry stays.
        KOVContainer member = procs.dictGet(dict, writing.keys.OfText(key));
        if (member == nullptr) KOV_T_NMT::RaisePOSError("CPOSDict::Get failed");
        const POSType kind = KindOf(member);
        NumberFormat format = NumberFormat::Fixed5;
        if (kind == POS_TYPE_NUMBER && SpecialNumberFormat(key, &format)) {
            WriteFormattedNumber(out, procs.numberGet(member), format);
            return;
        }
        WriteValue(writing, member, kind, level + 1);
    } catch (UnwritableValue& unwritable) {
        unwritable.Within(key, length);
        throw;
    }
}

void WriteDictContent(Writing& writing, KOVContainer dict, int32_t level) {
    if (level > kMaxNesting) throw UnwritableValue(kNestedTooDeep);
    JoboptionsOutput& out = writing.out;
    const ValueProcs& procs = writing.procs;
    out.Append("<<\r\n");
    const HeldContainer iterator(procs.newIterator(dict));
    KOVContainer it = iterator.Get();
    for (procs.iteratorBegin(it); procs.iteratorIsDone(it) == 0; procs.iteratorNext(it)) {
        const char* key = procs.iteratorCurKey(it);
        if (key == nullptr) KOV_T_NMT::RaiseInvalidContainer();
        WriteEntry(writing, dict, key, level);
    }
    out.AppendIndent(static_cast<size_t>(level));
    if (level > 0)
        out.Append(">>\r\n");
    else
        out.Append(">> settarvekparams\r\n");
}

void WriteArrayContent(Writing& writing, KOVContainer array, int32_t level) {
    if (level > kMaxNesting) throw UnwritableValue(kNestedTooDeep);
    JoboptionsOutput& out = writing.out;
    out.Append("[\r\n");
    const uint32_t count = writing.procs.arrayCount(array);
    for (uint32_t index = 0; index < count; ++index) {
        try {
            out.AppendIndent(static_cast<size_t>(level) + 1);
            KOVContainer member = writing.procs.arrayGetAt(array, index);
            if (member == nullptr) KOV_T_NMT::RaisePOSError("CPOSArray::GetAt subscript failed");
            WriteValue(writing, member, KindOf(member), level + 1);
        } catch (UnwritableValue& unwritable) {
            unwritable.WithinIndex(index);
            throw;
        }
    }
    out.AppendIndent(static_cast<size_t>(level));
    out.Append("]\r\n");
}

void WriteString(Writing& writing, KOVContainer value) {
    const char* text = writing.procs.stringGet(value);
    if (text == nullptr) KOV_T_NMT::RaiseInvalidContainer();
    const size_t length = std::strlen(text);
    if (std::strcmp(text, "true") != 0 && std::strcmp(text, "false") != 0) {
        if (const WriteFault fault = NameFault(text, length)) throw UnwritableValue(fault);
        writing.out.Append("/");
    }
    writing.out.Append(text, length);
    writing.out.Append("\r\n");
}

// Literal and hexadecimal strings; binary data of any other type name is
// no value of a joboptions text.
void WriteBinData(Writing& writing, KOVContainer value) {
    const char* typeName = writing.procs.binTypeName(value);
    const auto* bytes = reinterpret_cast<const char*>(writing.procs.binBytes(value));
    const uint32_t size = writing.procs.binSize(value);
    const char* open = nullptr;
    const char* close = nullptr;
    WriteFault fault;
    if (typeName != nullptr && std::strcmp(typeName, kLiteralStringTypeName) == 0) {
        open = "(";
        close = ")\r\n";
        fault = LiteralStringFault(bytes, size);
    } else if (typeName != nullptr && std::strcmp(typeName, kHexStringTypeName) == 0) {
        open = "<";
        close = ">\r\n";
        fault = HexStringFault(bytes, size);
    } else {
        throw UnwritableValue(kNoFormForTypeName);
    }
    if (fault) throw UnwritableValue(fault);
    writing.out.Append(open, 1);
    writing.out.Append(bytes, size);
    writing.out.Append(close, 3);
}

void WriteValue(Writing& writing, KOVContainer value, POSType kind, int32_t level) {
    // One kind per value: once it is known, a failure while writing it
    // raises, and no other writer may add its text behind half a value.
    switch (kind) {
        case POS_TYPE_STRING:
            return WriteString(writing, value);
        case POS_TYPE_BIN_DATA:
            return WriteBinData(writing, value);
        case POS_TYPE_NUMBER:
            return WriteNumber(writing.out, writing.procs.numberGet(value));
        case POS_TYPE_ARRAY:
            return WriteArrayContent(writing, value, level);
        case POS_TYPE_DICT:
            return WriteDictContent(writing, value, level);
        case POS_TYPE_UNICODE_STRING:
            throw UnwritableValue(kNoFormForUnicodeString);
        case POS_TYPE_NONE:
            break;
    }
    throw UnwritableValue(kNoFormForEmptyValue);
}

// A dictionary into the stream at that level. Raises the error that names
// what cannot be written; any other failure answers false and leaves an
// empty stream in place of what was written so far.
bool WriteDictNamingFaults(const CPOSObject& value, CKOVStreamClient& stream, int32_t level) {
    if (value.IsEmpty() || KindOf(value.Handle()) != POS_TYPE_DICT) return false;
    try {
        Writing writing(stream);
        WriteDictContent(writing, value.Handle(), level);
        writing.out.Flush();
        return true;
    } catch (const UnwritableValue& unwritable) {
        RaiseUnwritable(unwritable);
    } catch (...) {
        // What was written so far goes with the old stream.
    }
    stream = CKOVStreamClient::NewPositionableMemoryStream();
    return false;
}

// The trailer's fault, or none; "TarvekData" is known to the settings.
WriteFault TrailerEntryFault(const CPOSObject& entry) {
    const CPOSBinData trailer(entry, /*lenient=*/true);
    if (trailer.IsEmpty()) return TrailerFault(false, nullptr, nullptr, 0);
    return TrailerFault(true, trailer.GetTypeName(),
                        reinterpret_cast<const char*>(trailer.GetBinData()), trailer.GetSize());
}

}  // namespace

void GetValue(const CPOSObject& value, CKOVStreamClient& stream, int32_t level) {
    if (value.IsEmpty()) RaiseUnknownValue();
    try {
        Writing writing(stream);
        WriteValue(writing, value.Handle(), KindOf(value.Handle()), level);
        writing.out.Flush();
    } catch (const UnwritableValue& unwritable) {
        RaiseUnwritable(unwritable);
    }
}

bool WriteArray(const CPOSObject& value, CKOVStreamClient& stream, int32_t level) {
    if (value.IsEmpty() || KindOf(value.Handle()) != POS_TYPE_ARRAY) return false;
    try {
        Writing writing(stream);
        WriteArrayContent(writing, value.Handle(), level);
        writing.out.Flush();
    } catch (const UnwritableValue& unwritable) {
        RaiseUnwritable(unwritable);
    }
    return true;
}

bool WriteDict(const CPOSObject& value, CKOVStreamClient& stream, int32_t level) {
    try {
        return WriteDictNamingFaults(value, stream, level);
    } catch (...) {
        // Only the error naming what cannot be written comes here.
    }
    stream = CKOVStreamClient::NewPositionableMemoryStream();
    return false;
}

KOV_T_NMT::CKOVStreamClient CPOSDict_To_Joboptions(CPOSDict& settings) {
    CKOVStreamClient stream = CKOVStreamClient::NewPositionableMemoryStream();
    if (settings.Known(kTrailerKey)) {
        const CPOSObject entry = settings.Get(kTrailerKey, false);
        // Only the reader's own trailer goes out as PostScript behind the
        // settings: text a dictionary carried under this key would become
        // code there.
        if (const WriteFault fault = TrailerEntryFault(entry)) {
            UnwritableValue unwritable(fault);
            unwritable.Within(kTrailerKey, sizeof(kTrailerKey) - 1);
            RaiseUnwritable(unwritable);
        }
        const CPOSBinData trailer(entry, false);
        // Made while the entry is still there: putting it back then needs
        // nothing that could fail and lose the trailer.
        const KOV_T_NMT::CKOVStringAtom trailerKey(kTrailerKey);
        settings.Remove(trailerKey);
        bool written = false;
        try {
            written = WriteDictNamingFaults(settings, stream, 0);
        } catch (...) {
            settings.Put(trailerKey, trailer);
            throw;
        }
        settings.Put(trailerKey, trailer);
        if (!written) return stream;
        // An empty trailer would read back as none, which the next writing
        // replaces with the empty page device: it stands for none now.
        if (trailer.GetSize() == 0) {
            WriteBytes(stream, kEmptyPageDeviceTrailer, sizeof(kEmptyPageDeviceTrailer) - 1);
        } else {
            WriteBytes(stream, trailer.GetBinData(), trailer.GetSize());
        }
    } else {
        if (!WriteDictNamingFaults(settings, stream, 0)) return stream;
        WriteBytes(stream, kEmptyPageDeviceTrailer, sizeof(kEmptyPageDeviceTrailer) - 1);
    }
    stream.Seek(0, KOV_SEEK_START);
    return stream;
}

}  // namespace PDFSettingsImpl
