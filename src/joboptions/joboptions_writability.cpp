/*
 * Judges whether keys, names, strings, numbers and the trailer can go out unescaped and read back
 * unchanged, and tells where and why they cannot. The fault functions each look at one piece of
 * content and answer an empty WriteFault or a reason. The writer throws that answer as an
 * UnwritableValue, whose path grows from the inside out as the exception climbs. FindUnwritable
 * instead walks the whole settings with a stack of steps and hands each fault to a visitor. Both
 * routes rest on the same fault functions, so a rule changed here changes for both.
 */
#include "joboptions/joboptions_writability.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "joboptions/joboptions_syntax.h"
#include "joboptions/joboptions_values.h"

namespace PDFSettingsImpl {
namespace {

// These constants leave the byte at -1. Where a byte is to blame, the fault functions copy just
// the reason and add the byte. The reasons are string literals, so copies of a fault stay valid
// after the call that made them.
constexpr WriteFault kEmptyName{"a name of no bytes does not read as a name"};
constexpr WriteFault kLongName{"a name of more than 255 bytes is not read"};
constexpr WriteFault kNameEndingByte{"a name holds a byte that ends a name"};
constexpr WriteFault kNameTokenByte{
    "a name holds a byte that a PostScript interpreter reads as a token of its own"};
constexpr WriteFault kZeroInString{"a string holds a zero byte, which ends the text when read"};
constexpr WriteFault kStringClosesEarly{
    "the string holds a ')' that ends it early when read (escape it with a single backslash)"};
constexpr WriteFault kStringUnbalanced{
    "the string holds a '(' that is neither escaped nor closed, so it never ends when read"};
constexpr WriteFault kStringOpenEscape{"the string ends in a backslash that escapes its close"};
constexpr WriteFault kHexNoDigit{"a hexadecimal string holds a byte that is no hexadecimal digit"};
constexpr WriteFault kNumberNotFinite{"the number is infinite or no number at all"};
constexpr WriteFault kNumberTooLarge{
    "the number lies beyond the range of single precision (3.4e38), which a PostScript "
    "interpreter cannot read"};
constexpr WriteFault kTrailerKind{
    "only the text that followed the settings in a joboptions file, binary data of type name "
    "TarvekData, stands under this key: anything else would be written there as PostScript code"};
constexpr WriteFault kTrailerBlankFirst{
    "the trailer begins with a blank or a comment, which reading drops"};

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsHexDigit(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') ||
           (byte >= 'A' && byte <= 'F');
}

// Blanks between the digits of a hexadecimal string; the zero byte, a
// blank too in PostScript, would end the text here.
bool IsHexBlank(unsigned char byte) {
    return IsJoboptionsWhitespace(byte) || byte == '\f';
}

// Where this component's reader ends a literal string: the first ')' that
// no single backslash escapes; the written close counts.
bool ReaderEndsStringAt(const char* bytes, size_t at) {
    // Reads no further than two bytes back and never the byte at the position itself, so the
    // position may equal the size, where the written close will stand.
    if (at == 0 || bytes[at - 1] != '\\') return true;
    // In a\) the ')' has one backslash before it and is escaped. In \\) it has two, so it ends the
    // string. Longer runs count as two, whether even or odd.
    return at >= 2 && bytes[at - 2] == '\\';
}

}  // namespace

const WriteFault kNoFormForUnicodeString{"a Unicode string has no joboptions form"};
const WriteFault kNoFormForTypeName{"binary data of this type name has no joboptions form"};
const WriteFault kNoFormForEmptyValue{"an empty value has no joboptions form"};
const WriteFault kNestedTooDeep{"dictionaries and arrays nest deeper than 256 levels"};

WriteFault KeyFault(const char* key, size_t length) {
    return NameFault(key, length);
}

// Answers the first fault found. The length is tested before the bytes, so a name of 300 bytes is
// reported as too long whatever it holds.
WriteFault NameFault(const char* name, size_t length) {
    if (length == 0) return kEmptyName;
    if (length > kMaxNameLength) return kLongName;
    for (size_t at = 0; at < length; ++at) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and the
        // range test below would miss them.
        const auto byte = static_cast<unsigned char>(name[at]);
        if (IsNameDelimiter(byte)) return {kNameEndingByte.reason, byte};
        if (byte == 0x04 || (byte >= 0x80 && byte <= 0x9F)) return {kNameTokenByte.reason, byte};
    }
    return {};
}

// An unescaped ')' is refused even when a '(' balances it: in a(b)c the depth goes to 2 at the
// '(', then the ')' counts as an early close. An empty string passes without its address being
// read.
WriteFault LiteralStringFault(const char* bytes, size_t size) {
    // Both readers must end the string at the written close: this
    // component's at the first ')' that no single backslash escapes, a
    // PostScript interpreter where escapes and balanced parentheses say.
    int64_t depth = 1;
    for (size_t at = 0; at < size; ++at) {
        const char byte = bytes[at];
        if (byte == 0) return {kZeroInString.reason, 0};
        if (byte == ')' && ReaderEndsStringAt(bytes, at)) return kStringClosesEarly;
        if (byte == '\\') {
            // Must come before the next byte is read, since here there is none. The lone backslash
            // would escape the written close.
            if (at + 1 == size) return kStringOpenEscape;
            // The escaped byte is skipped below, so the loop's own zero test would not see it.
            if (bytes[at + 1] == 0) return {kZeroInString.reason, 0};
            // Three backslashes and a ')' show where the readers differ: an interpreter takes an
            // escaped backslash and an escaped ')', while this component's reader sees two
            // backslashes before the ')' and ends there.
            if (bytes[at + 1] == ')' && ReaderEndsStringAt(bytes, at + 1)) {
                return kStringClosesEarly;
            }
            // Skipping the escaped byte keeps \( from raising the depth and the second backslash
            // of a pair from starting an escape.
            ++at;
        } else if (byte == '(') {
            ++depth;
        } else if (byte == ')' && --depth == 0) {
            return kStringClosesEarly;
        }
    }
    // The depth starts at 1 for the string's own opening, so a(b ends at 2 and is refused.
    if (depth != 1) return kStringUnbalanced;
    if (!ReaderEndsStringAt(bytes, size)) return kStringOpenEscape;
    return {};
}

// Upper and lower case both pass, the count of digits is not tested, and an empty string has no
// fault.
WriteFault HexStringFault(const char* bytes, size_t size) {
    for (size_t at = 0; at < size; ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (!IsHexDigit(byte) && !IsHexBlank(byte)) return {kHexNoDigit.reason, byte};
    }
    return {};
}

WriteFault NumberFault(double value) {
    // Has to come first: a NaN compares false with everything and would pass the range test, and
    // an infinity would get the wrong reason.
    if (!std::isfinite(value)) return kNumberNotFinite;
    // The absolute value covers both signs: 1e39 and -1e39 are refused, FLT_MAX itself passes.
    if (std::fabs(value) > static_cast<double>(FLT_MAX)) return kNumberTooLarge;
    return {};
}

WriteFault TrailerFault(bool binData, const char* typeName, const char* bytes, size_t size) {
    // The order of these tests lets callers pass null for the type name and the bytes when the
    // value is no binary data.
    if (!binData || typeName == nullptr || std::strcmp(typeName, kTrailerTypeName) != 0) {
        return kTrailerKind;
    }
    // An empty trailer passes, and it must do so before the first byte is read.
    if (size == 0) return {};
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (IsJoboptionsWhitespace(first) || first == '%') return {kTrailerBlankFirst.reason, first};
    return {};
}

KOVText FaultMessage(const WriteFault& fault) {
    KOVText message("cannot be written: ");
    message += fault.reason;
    // Zero is a byte that can be to blame, so it is printed as 0x00; only a negative value means
    // none.
    if (fault.byte >= 0) {
        message += " (byte 0x";
        message += kHexDigits[(fault.byte >> 4) & 0xF];
        message += kHexDigits[fault.byte & 0xF];
        message += ')';
    }
    return message;
}

void AppendKeyToPath(KOVText& path, const char* key, size_t length) {
    // An empty key is spelt %00, so a path that holds a step is not empty and the next key gets
    // its dot.
    if (!path.empty()) path += '.';
    AppendPathKey(path, key, length);
}

void AppendPathKey(KOVText& path, const char* key, size_t length) {
    // A path holds no blank, so that a finding's text splits at the first
    // one into key and message: blanks and '%' go in as %XX, an empty key
    // as %00, as the host's validator writes its key paths.
    if (length == 0) {
        path += "%00";
        return;
    }
    for (size_t at = 0; at < length; ++at) {
        const char byte = key[at];
        // Escaping '%' too keeps keys apart: "a b" becomes a%20b, while a key that really reads
        // "a%20b" becomes a%2520b.
        if (byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n' || byte == '%') {
            path += '%';
            path += kHexDigits[(static_cast<unsigned char>(byte) >> 4) & 0xF];
            path += kHexDigits[static_cast<unsigned char>(byte) & 0xF];
        } else {
            path += byte;
        }
    }
}

void AppendIndexToPath(KOVText& path, uint32_t index) {
    char digits[16];
    size_t count = 0;
    // Digits come out lowest first and are copied backwards below: 120 is stored as 0, 2, 1.
    // Testing at the end gives index 0 its one digit; the largest index needs ten of the sixteen
    // places.
    do {
        digits[count++] = static_cast<char>('0' + index % 10);
        index /= 10;
    } while (index != 0);
    path += '[';
    while (count > 0) path += digits[--count];
    path += ']';
}

// Called from the innermost container outwards. For a fault at index 3 of array B in dictionary A,
// the path grows from [3] to B[3] to A.B[3].
void UnwritableValue::Within(const char* key, size_t length) {
    KOVText outer;
    AppendPathKey(outer, key, length);
    Prefix(std::move(outer));
}

void UnwritableValue::WithinIndex(uint32_t index) {
    KOVText outer;
    AppendIndexToPath(outer, index);
    Prefix(std::move(outer));
}

void UnwritableValue::Prefix(KOVText outer) {
    // The dot belongs between two keys, so none is added before a '[' or when this is the first
    // step.
    if (!path_.empty() && path_[0] != '[') outer += '.';
    path_.insert(0, outer);
}

void RaiseUnwritable(const UnwritableValue& unwritable) {
    KOVText message = unwritable.Path();
    // Readers of the error split it into path and message at this blank.
    message += ' ';
    message += FaultMessage(unwritable.Fault());
    RaiseComponentError(message.c_str(), 8);
}

namespace {

// One step of a key path: a key (the iterator's text, valid while the walk
// stands on it) or an array index.
struct PathStep {
    // An empty key still has an address, so it is the pointer and not the length that tells a key
    // from an index.
    const char* key;  // none: an index
    size_t length;
    uint32_t index;
};

// The walk of FindUnwritable: the writer's kinds and limits, every fault
// reported instead of the first raised. The path is kept as steps and
// spelt out only for a fault.
class UnwritableWalk {
public:
    explicit UnwritableWalk(UnwritableVisitor& visitor) : visitor_(visitor) {}

    // Calls itself through Value and FaultOf for nested dictionaries. The settings stand at level
    // 0 and their members at level 1.
    void Dict(KOVContainer dict, int32_t level) {
        const HeldContainer iterator(procs_.newIterator(dict));
        KOVContainer it = iterator.Get();
        for (procs_.iteratorBegin(it); procs_.iteratorIsDone(it) == 0; procs_.iteratorNext(it)) {
            const char* key = procs_.iteratorCurKey(it);
            if (key == nullptr) KOV_T_NMT::RaiseInvalidContainer();
            const size_t length = std::strlen(key);
            // Pushed before anything is judged, so faults of the key and of its value both carry
            // it. It borrows the iterator's text and must be popped before the iterator moves on.
            path_.push_back({key, length, 0});
            KOVContainer member = procs_.dictGet(dict, keys_.OfText(key));
            if (member == nullptr) KOV_T_NMT::RaisePOSError("CPOSDict::Get failed");
            // Deeper down, a key of this name is an ordinary entry.
            if (level == 0 && std::strcmp(key, kTrailerKey) == 0) {
                Trailer(member);
            } else if (const WriteFault fault = KeyFault(key, length)) {
                // A bad key gives one finding and its value is not looked into, just as the writer
                // stops at the key before fetching the value.
                Report(fault);
            } else {
                Value(member, level + 1);
            }
            path_.pop_back();
        }
    }

private:
    void Array(KOVContainer array, int32_t level) {
        const uint32_t count = procs_.arrayCount(array);
        for (uint32_t index = 0; index < count; ++index) {
            path_.push_back({nullptr, 0, index});
            KOVContainer member = procs_.arrayGetAt(array, index);
            if (member == nullptr) KOV_T_NMT::RaisePOSError("CPOSArray::GetAt subscript failed");
            Value(member, level + 1);
            path_.pop_back();
        }
    }

    // For an array or dictionary, a fault here concerns the container itself; faults of its
    // members have already been reported on the way.
    void Value(KOVContainer value, int32_t level) {
        const WriteFault fault = FaultOf(value, level);
        if (fault) Report(fault);
    }

    void Report(const WriteFault& fault) {
        KOVText path;
        for (const PathStep& step : path_) {
            if (step.key != nullptr) {
                AppendKeyToPath(path, step.key, step.length);
            } else {
                AppendIndexToPath(path, step.index);
            }
        }
        visitor_.Found(path, fault);
    }

    WriteFault FaultOf(KOVContainer value, int32_t level) {
        switch (KindOf(value)) {
            case POS_TYPE_STRING: {
                const char* text = procs_.stringGet(value);
                if (text == nullptr) KOV_T_NMT::RaiseInvalidContainer();
                // The writer puts out these two words without a '/', so they are not judged as
                // names. The comparison is exact: "True" is a name.
                if (std::strcmp(text, "true") == 0 || std::strcmp(text, "false") == 0) return {};
                return NameFault(text, std::strlen(text));
            }
            case POS_TYPE_BIN_DATA:
                return BinDataFault(value);
            case POS_TYPE_NUMBER:
                return NumberFault(procs_.numberGet(value));
            case POS_TYPE_ARRAY:
                // A container at level kMaxNesting is still walked; one level deeper it is
                // reported and not entered, which also bounds the recursion.
                if (level > kMaxNesting) return kNestedTooDeep;
                Array(value, level);
                return {};
            case POS_TYPE_DICT:
                if (level > kMaxNesting) return kNestedTooDeep;
                Dict(value, level);
                return {};
            case POS_TYPE_UNICODE_STRING:
                return kNoFormForUnicodeString;
            case POS_TYPE_NONE:
                break;
        }
        // Reached by POS_TYPE_NONE and by a kind that has no case above.
        return kNoFormForEmptyValue;
    }

    WriteFault BinDataFault(KOVContainer value) {
        const char* typeName = procs_.binTypeName(value);
        const auto* bytes = reinterpret_cast<const char*>(procs_.binBytes(value));
        // The bytes may have no address when the size is 0; the string checks go by the size and
        // then read nothing.
        const uint32_t size = procs_.binSize(value);
        if (typeName != nullptr && std::strcmp(typeName, kLiteralStringTypeName) == 0) {
            return LiteralStringFault(bytes, size);
        }
        if (typeName != nullptr && std::strcmp(typeName, kHexStringTypeName) == 0) {
            return HexStringFault(bytes, size);
        }
        return kNoFormForTypeName;
    }

    void Trailer(KOVContainer value) {
        WriteFault fault;
        // The type name, bytes and size are asked for only once the value is known to be binary
        // data.
        if (KindOf(value) != POS_TYPE_BIN_DATA) {
            fault = TrailerFault(false, nullptr, nullptr, 0);
        } else {
            fault = TrailerFault(true, procs_.binTypeName(value),
                                 reinterpret_cast<const char*>(procs_.binBytes(value)),
                                 procs_.binSize(value));
        }
        if (fault) Report(fault);
    }

    UnwritableVisitor& visitor_;
    ValueProcs procs_;
    KeyAtoms keys_;
    // The steps from the settings down to the value being judged, outermost first. Each push has
    // its pop, so a finished member leaves the path as it found it.
    std::vector<PathStep, KOV_T_NMT::KOVAllocator<PathStep>> path_;
};

}  // namespace

// Starting at level 0 is what makes the trailer rule apply. Settings without a fault end in no
// call to the visitor, and errors raised by a broken container pass through to the caller.
void FindUnwritable(const CPOSDict& settings, UnwritableVisitor& visitor) {
    UnwritableWalk walk(visitor);
    walk.Dict(settings.Handle(), 0);
}

}  // namespace PDFSettingsImpl
