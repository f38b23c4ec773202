// The component's text value: UTF-16 code units, stored big-endian without a
// byte-order mark or a terminating zero, in a broker shared buffer.
//
//   SharedText path = SharedText::FromHostBytes(hostPathBuffer);   // byte-order rule applied
//   SharedText name = SharedText::FromNative(found.cFileName);     // at most 2047 units
//   SharedText full = path.Append(kSeparatorText).Append(name);
//   CKOVSharedBuffer os = full.GetBytes(ByteOrder::kLittleEndian, /*terminate=*/true,
//   /*mark=*/false); HANDLE h = CreateFileW(SharedText::AsNative(os), ...);
//
// Byte-order rule: leading FE FF is dropped; leading FF FE is dropped and every
// following unit's bytes are swapped; anything else is big-endian as it stands.
// Copies share the buffer and add a reference, as for every shared-buffer holder.
#ifndef PDFSETTINGS_CATALOGUE_SHARED_TEXT_H
#define PDFSETTINGS_CATALOGUE_SHARED_TEXT_H

#include <cstdint>
#include <utility>

#include "frame/shared_buffer_holder.h"
#include "platform/win_api.h"

class CPOSUnicodeString;

namespace PDFSettingsImpl {

enum class ByteOrder { kBigEndian, kLittleEndian };

// The most units a text made from a native zero-terminated string may have.
constexpr uint32_t kMaxNativeUnits = 2047;

class SharedText : public KOV_T_NMT::CKOVSharedBuffer {
public:
    SharedText() noexcept = default;

    // The units before the first zero unit of a native (machine-order) string.
    // More than kMaxNativeUnits raises CPDFSettingsError "SharedText: text too
    // long", number 7, before anything is allocated.
    static SharedText FromNative(const WCHAR* zeroTerminated);
    // count units in machine order (no zero needed); a negative count or one
    // whose bytes do not fit 32 bits raises "Math overflow exception".
    static SharedText FromNativeUnits(const WCHAR* units, int64_t count);
    // A host buffer of bytes (a path the host passed in): the byte-order rule
    // applied to the bytes as they stand. The text ends before a zero unit
    // (a terminator the host added); an odd last byte is dropped. None gives
    // the empty text.
    static SharedText FromHostBytes(KOVSharedBuff bytes);
    // The same for a block of bytes that the caller keeps.
    static SharedText FromBytes(const uint8_t* bytes, uint32_t size);
    // The units of a host Unicode string up to its first zero unit.
    static SharedText FromUnicodeString(const CPOSUnicodeString& text);
    // ASCII or UTF-8 text, one unit per code point (surrogate pairs above the
    // basic plane); for the component's own constant names.
    static SharedText FromUtf8(const char* text);

    // The one-unit text of kPathSeparator, for joining file-system paths.
    static SharedText PathSeparator();

    uint32_t UnitCount() const { return Size() / 2; }
    // Unit i as a number (the stored big-endian pair read back); 0 past the end.
    uint16_t UnitAt(uint32_t index) const;
    bool EndsWithUnit(uint16_t unit) const;
    // Units compared as stored: the exact same sequence.
    bool Equals(const SharedText& other) const;

    // A new text: this one followed by other.
    SharedText Append(const SharedText& other) const;
    // A new text of units [first, first + count), cut at the end of this one.
    SharedText Slice(uint32_t first, uint32_t count) const;

    // A new shared buffer in the given order, with a terminating zero unit
    // and/or a leading byte-order mark.
    KOV_T_NMT::CKOVSharedBuffer GetBytes(ByteOrder order, bool terminate, bool mark) const;
    // The little-endian terminated form, for the system's wide file functions.
    KOV_T_NMT::CKOVSharedBuffer NativePath() const {
        return GetBytes(ByteOrder::kLittleEndian, true, false);
    }
    // The bytes of such a buffer as the wide string the system takes.
    static const WCHAR* AsNative(const KOV_T_NMT::CKOVSharedBuffer& native);

private:
    // Applies the byte-order rule to count source units and stores the rest.
    template <typename ReadUnit>
    static SharedText Build(uint32_t count, ReadUnit readUnit, bool stopAtZero);

    explicit SharedText(KOV_T_NMT::CKOVSharedBuffer&& held) noexcept
        : KOV_T_NMT::CKOVSharedBuffer(std::move(held)) {}
};

}  // namespace PDFSettingsImpl

#endif
