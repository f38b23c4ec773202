#include "catalogue/shared_text.h"

#include <cstring>

#include "frame/kov_exceptions.h"
#include "pos/pos_values.h"

namespace PDFSettingsImpl {

namespace {

constexpr uint16_t kMarkAsStored = 0xFEFF;  // FE FF: big-endian text follows
constexpr uint16_t kMarkReversed = 0xFFFE;  // FF FE: little-endian text follows

uint16_t Swapped(uint16_t unit) {
    return static_cast<uint16_t>(unit << 8 | unit >> 8);
}

void StoreUnit(uint8_t* at, uint16_t unit) {
    at[0] = static_cast<uint8_t>(unit >> 8);
    at[1] = static_cast<uint8_t>(unit & 0xFF);
}

uint16_t BigEndianUnit(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

// The code point of the UTF-8 sequence at in (available bytes left), and in
// extra how many bytes follow its first. A byte that starts no well-formed
// sequence stands for itself, so the component's constant names, which are
// plain ASCII, come through unchanged whatever happens.
uint32_t DecodeUtf8(const uint8_t* in, size_t available, size_t* extra) {
    const uint8_t lead = in[0];
    size_t follow = 0;
    uint32_t point = lead;
    if (lead >= 0xC2 && lead < 0xE0) {
        follow = 1;
        point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        follow = 2;
        point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        follow = 3;
        point = lead & 0x07u;
    }
    if (follow >= available) {
        *extra = 0;
        return lead;
    }
    for (size_t k = 1; k <= follow; ++k) {
        if ((in[k] & 0xC0) != 0x80) {
            *extra = 0;
            return lead;
        }
        point = point << 6 | (in[k] & 0x3Fu);
    }
    if (point > 0x10FFFF) {
        *extra = 0;
        return lead;
    }
    *extra = follow;
    return point;
}

}  // namespace

// Every way of making a text ends here. readUnit(i) answers unit i of the
// source as if its bytes were big-endian; the byte-order rule decides from
// the first unit whether to drop a mark and whether to swap the rest. With
// stopAtZero the text ends before the first zero unit.
template <typename ReadUnit>
SharedText SharedText::Build(uint32_t count, ReadUnit readUnit, bool stopAtZero) {
    uint32_t first = 0;
    bool swap = false;
    if (count > 0) {
        const uint16_t lead = readUnit(0);
        if (lead == kMarkAsStored) {
            first = 1;
        } else if (lead == kMarkReversed) {
            first = 1;
            swap = true;
        }
    }
    uint32_t end = count;
    if (stopAtZero) {
        for (uint32_t i = first; i < count; ++i) {
            if (readUnit(i) == 0) {
                end = i;
                break;
            }
        }
    }
    const uint32_t units = end - first;
    if (units == 0) return SharedText();
    KOV_T_NMT::CKOVSharedBuffer made =
        KOV_T_NMT::CKOVSharedBuffer::Make(CheckedByteCount(units, 2));
    uint8_t* out = made.Bytes();
    for (uint32_t i = 0; i < units; ++i) {
        const uint16_t unit = readUnit(first + i);
        StoreUnit(out + size_t{2} * i, swap ? Swapped(unit) : unit);
    }
    return SharedText(std::move(made));
}

SharedText SharedText::FromNative(const WCHAR* zeroTerminated) {
    if (zeroTerminated == nullptr) return SharedText();
    // Looks no further than one unit past the limit, so an over-long string
    // is refused without being read to its end.
    uint32_t count = 0;
    while (zeroTerminated[count] != 0) {
        if (count == kMaxNativeUnits) RaiseComponentError("SharedText: text too long", 7);
        ++count;
    }
    return FromNativeUnits(zeroTerminated, count);
}

SharedText SharedText::FromNativeUnits(const WCHAR* units, int64_t count) {
    const uint32_t bytes = CheckedByteCount(count, 2);
    if (bytes == 0 || units == nullptr) return SharedText();
    // A unit in machine order, written big-endian, is its value.
    return Build(
        bytes / 2, [units](uint32_t i) { return static_cast<uint16_t>(units[i]); }, false);
}

SharedText SharedText::FromHostBytes(KOVSharedBuff bytes) {
    const KOV_T_NMT::CKOVSharedBuffer held = KOV_T_NMT::CKOVSharedBuffer::Hold(bytes);
    return FromBytes(held.Bytes(), held.Size());
}

SharedText SharedText::FromBytes(const uint8_t* bytes, uint32_t size) {
    if (bytes == nullptr) return SharedText();
    // A terminating zero that the sender added, and whatever follows it, is
    // not part of the text; an odd last byte is no unit.
    return Build(
        size / 2, [bytes](uint32_t i) { return BigEndianUnit(bytes + size_t{2} * i); }, true);
}

SharedText SharedText::FromUnicodeString(const CPOSUnicodeString& text) {
    const uint16_t* units = text.Get();
    if (units == nullptr) return SharedText();
    uint32_t count = 0;
    while (units[count] != 0) {
        if (count == UINT32_MAX / 2) RaiseMathOverflow();
        ++count;
    }
    return Build(
        count, [units](uint32_t i) { return units[i]; }, false);
}

SharedText SharedText::FromUtf8(const char* text) {
    if (text == nullptr || *text == 0) return SharedText();
    const auto* in = reinterpret_cast<const uint8_t*>(text);
    const size_t length = std::strlen(text);
    // UTF-16 never needs more units than UTF-8 has bytes.
    KOV_T_NMT::CKOVSharedBuffer made =
        KOV_T_NMT::CKOVSharedBuffer::Make(CheckedByteCount(static_cast<int64_t>(length), 2));
    uint8_t* out = made.Bytes();
    uint32_t units = 0;
    for (size_t i = 0; i < length;) {
        size_t extra;
        uint32_t point = DecodeUtf8(in + i, length - i, &extra);
        i += extra + 1;
        if (point >= 0x10000) {
            point -= 0x10000;
            StoreUnit(out + size_t{2} * units++, static_cast<uint16_t>(0xD800 | point >> 10));
            StoreUnit(out + size_t{2} * units++, static_cast<uint16_t>(0xDC00 | (point & 0x3FF)));
        } else {
            StoreUnit(out + size_t{2} * units++, static_cast<uint16_t>(point));
        }
    }
    SharedText result(std::move(made));
    result.size_ = units * 2;  // the buffer may be longer than the text
    return result;
}

SharedText SharedText::PathSeparator() {
    return FromNativeUnits(&kPathSeparator, 1);
}

uint16_t SharedText::UnitAt(uint32_t index) const {
    if (index >= UnitCount()) return 0;
    return BigEndianUnit(data_ + size_t{2} * index);
}

bool SharedText::EndsWithUnit(uint16_t unit) const {
    const uint32_t count = UnitCount();
    return count > 0 && UnitAt(count - 1) == unit;
}

bool SharedText::Equals(const SharedText& other) const {
    const uint32_t bytes = UnitCount() * 2;
    if (bytes != other.UnitCount() * 2) return false;
    return bytes == 0 || std::memcmp(data_, other.data_, bytes) == 0;
}

SharedText SharedText::Append(const SharedText& other) const {
    if (other.UnitCount() == 0) return *this;
    if (UnitCount() == 0) return other;
    const uint32_t left = UnitCount() * 2;
    const uint32_t right = other.UnitCount() * 2;
    if (left > UINT32_MAX - right) RaiseMathOverflow();
    KOV_T_NMT::CKOVSharedBuffer made = KOV_T_NMT::CKOVSharedBuffer::Make(left + right);
    std::memcpy(made.Bytes(), data_, left);
    std::memcpy(made.Bytes() + left, other.data_, right);
    return SharedText(std::move(made));
}

SharedText SharedText::Slice(uint32_t first, uint32_t count) const {
    const uint32_t units = UnitCount();
    if (first >= units) return SharedText();
    if (count > units - first) count = units - first;
    if (count == 0) return SharedText();
    if (first == 0 && count == units) return *this;
    KOV_T_NMT::CKOVSharedBuffer made = KOV_T_NMT::CKOVSharedBuffer::Make(count * 2);
    std::memcpy(made.Bytes(), data_ + size_t{2} * first, size_t{2} * count);
    return SharedText(std::move(made));
}

KOV_T_NMT::CKOVSharedBuffer SharedText::GetBytes(ByteOrder order, bool terminate, bool mark) const {
    const uint32_t units = UnitCount();
    const uint32_t extra = (terminate ? 2u : 0u) + (mark ? 2u : 0u);
    const uint32_t size = CheckedByteCount(units, 2, extra);
    if (size == 0) return KOV_T_NMT::CKOVSharedBuffer();
    // Fresh buffers come zeroed, so the terminating unit is already there.
    KOV_T_NMT::CKOVSharedBuffer made = KOV_T_NMT::CKOVSharedBuffer::Make(size);
    uint8_t* out = made.Bytes();
    const bool little = order == ByteOrder::kLittleEndian;
    if (mark) {
        out[0] = little ? 0xFF : 0xFE;
        out[1] = little ? 0xFE : 0xFF;
        out += 2;
    }
    if (!little) {
        if (units != 0) std::memcpy(out, data_, size_t{2} * units);
    } else {
        for (uint32_t i = 0; i < units; ++i) {
            out[size_t{2} * i] = data_[size_t{2} * i + 1];
            out[size_t{2} * i + 1] = data_[size_t{2} * i];
        }
    }
    return made;
}

const WCHAR* SharedText::AsNative(const KOV_T_NMT::CKOVSharedBuffer& native) {
    // Host buffers are allocated with the alignment of any scalar.
    return reinterpret_cast<const WCHAR*>(native.Bytes());
}

}  // namespace PDFSettingsImpl
