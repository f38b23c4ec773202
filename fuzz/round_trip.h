// What a settings dictionary must look like after the writer has written it
// and the reader has read the text again, for the fuzzers that check the
// round trip. Values are looked at through the reference host's own objects.
//
// The expected dictionary is the written one with three changes that the
// joboptions format makes on purpose:
// - a number comes back as the writer's text of it reads: a value within
//   single-precision rounding of a 32-bit integer as that integer, any other
//   with five decimals, "CompatibilityLevel" with one and "SyntheticBoldness"
//   with two at every dictionary level (array members take the general rule);
// - the trailer entry "TarvekData" comes back last, with the same bytes;
//   when there was none, or an empty one, the empty page-device dictionary
//   that the writer puts in its place comes back.
// Everything else comes back exactly: the same kinds, keys in the same order,
// texts and bytes and type names unchanged. (A trailer entry of another type
// name, or one beginning with blanks or a comment, which reading would drop,
// the writer refuses.)
#ifndef PDFSETTINGS_FUZZ_ROUND_TRIP_H
#define PDFSETTINGS_FUZZ_ROUND_TRIP_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "joboptions/joboptions_syntax.h"
#include "pos/dict.h"
#include "pos/value.h"

namespace round_trip {

using kovhost::pos::Array;
using kovhost::pos::BinData;
using kovhost::pos::Dict;
using kovhost::pos::Number;
using kovhost::pos::String;
using kovhost::pos::UnicodeString;
using kovhost::pos::Value;

// The text the writer gives a finite number under that key ("" for an array
// member), made here with the C library's own formatting.
inline std::string NumberText(double value, std::string_view key) {
    char text[400];
    if (key == "CompatibilityLevel") {
        std::snprintf(text, sizeof text, "%.1f", value);
    } else if (key == "SyntheticBoldness") {
        std::snprintf(text, sizeof text, "%.2f", value);
    } else {
        const float single = std::fabs(value) > std::numeric_limits<float>::max()
                                 ? (value < 0 ? -HUGE_VALF : HUGE_VALF)
                                 : static_cast<float>(value);
        const bool inRange = single >= -2147483648.0f && single < 2147483648.0f;
        const int32_t whole = inRange ? static_cast<int32_t>(single) : INT32_MIN;
        if (static_cast<float>(whole) == single) {
            std::snprintf(text, sizeof text, "%d", whole);
        } else {
            std::snprintf(text, sizeof text, "%.5f", value);
        }
    }
    return text;
}

// The number the reader makes of that text.
inline double NumberRead(const std::string& text) {
    if (text.find('.') != std::string::npos) return std::strtod(text.c_str(), nullptr);
    return static_cast<double>(std::strtol(text.c_str(), nullptr, 10));
}

// The value as its kind, or nullptr.
template <typename T>
const T* Kind(const Value* value) {
    return value != nullptr && value->Type() == T::kType ? static_cast<const T*>(value) : nullptr;
}

inline const Value* Entry(const Dict& dict, std::string_view key) {
    return dict.Get(key);
}

// What no joboptions text can carry, so that the writer refuses the whole
// dictionary: a trailer entry that is no binary data, and a number without
// a text (an infinity: the reader makes one of 1e999).
inline bool HoldsUnwritable(const Value& value) {
    switch (value.Type()) {
        case POS_TYPE_NUMBER:
            return !std::isfinite(static_cast<const Number&>(value).Get());
        case POS_TYPE_ARRAY: {
            const auto& array = static_cast<const Array&>(value);
            for (uint32_t i = 0; i < array.Count(); ++i)
                if (HoldsUnwritable(*array.At(i))) return true;
            return false;
        }
        case POS_TYPE_DICT: {
            bool found = false;
            static_cast<const Dict&>(value).ForEach(
                [&found](std::string_view, const Value& member) {
                    found = found || HoldsUnwritable(member);
                });
            return found;
        }
        default:
            return false;
    }
}

inline bool Unwritable(const Dict& settings) {
    const Value* trailer = Entry(settings, PDFSettingsImpl::kTrailerKey);
    if (trailer != nullptr && trailer->Type() != POS_TYPE_BIN_DATA) return true;
    return HoldsUnwritable(settings);
}

inline std::string_view BytesOf(const BinData& data) {
    return std::string_view(reinterpret_cast<const char*>(data.Bytes()), data.Size());
}

// Whether a text can carry a key or a name: the reader takes the first
// byte behind the slash whatever it is, then bytes up to a delimiter.
inline bool CarriableName(std::string_view name) {
    if (name.empty() || name.size() > PDFSettingsImpl::kMaxNameLength) return false;
    for (size_t i = 1; i < name.size(); ++i)
        if (PDFSettingsImpl::IsNameDelimiter(static_cast<unsigned char>(name[i]))) return false;
    return name[0] != '\0';
}

// Whether "(" bytes ")" reads back as exactly these bytes: the first ')'
// that is not escaped (a backslash before it, no backslash before that) is
// the closing one.
inline bool CarriableLiteral(std::string_view bytes) {
    const std::string text = "(" + std::string(bytes) + ")";
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '\0') return false;
        if (text[i] != ')') continue;
        const bool escaped = text[i - 1] == '\\' && (i < 2 || text[i - 2] != '\\');
        if (!escaped) return i + 1 == text.size();
    }
    return false;
}

// Whether a joboptions text can carry every key and value of a dictionary
// that a host made, so that the writer's text could read back as the
// dictionary expected of it. What it cannot carry (a key with a blank, a
// literal string with a closing parenthesis of its own, a Unicode string,
// binary data of another type name) the writer must refuse. The writer's own
// rules are stricter still (they also keep the text safe for a PostScript
// interpreter), so a dictionary that passes here may be refused as well.
inline bool Carriable(const Value& value, bool top) {
    switch (value.Type()) {
        case POS_TYPE_NUMBER:
            return std::isfinite(static_cast<const Number&>(value).Get());
        case POS_TYPE_STRING: {
            const std::string_view text = static_cast<const String&>(value).Text();
            return text == "true" || text == "false" || CarriableName(text);
        }
        case POS_TYPE_BIN_DATA: {
            const auto& data = static_cast<const BinData&>(value);
            const std::string_view bytes = BytesOf(data);
            if (data.TypeName() == PDFSettingsImpl::kLiteralStringTypeName)
                return CarriableLiteral(bytes);
            // "<<" would open a dictionary.
            if (data.TypeName() == PDFSettingsImpl::kHexStringTypeName)
                return bytes.find_first_of(std::string_view(">\0", 2)) == std::string_view::npos &&
                       (bytes.empty() || bytes[0] != '<');
            return false;
        }
        case POS_TYPE_ARRAY: {
            const auto& array = static_cast<const Array&>(value);
            for (uint32_t i = 0; i < array.Count(); ++i)
                if (!Carriable(*array.At(i), false)) return false;
            return true;
        }
        case POS_TYPE_DICT: {
            bool carriable = true;
            static_cast<const Dict&>(value).ForEach(
                [&carriable, top](std::string_view key, const Value& member) {
                    // The trailer entry is written as bytes, whatever they are.
                    if (top && key == PDFSettingsImpl::kTrailerKey &&
                        member.Type() == POS_TYPE_BIN_DATA)
                        return;
                    carriable = carriable && CarriableName(key) && Carriable(member, false);
                });
            return carriable;
        }
        default:
            return false;
    }
}

// The first difference between a written value and the value read back, as
// "path: what"; empty when the value came back as expected.
inline std::string Difference(const Value& written, const Value& read, std::string_view key,
                              const std::string& path) {
    if (written.Type() != read.Type()) return path + ": the kind of value changed";
    switch (written.Type()) {
        case POS_TYPE_NUMBER: {
            const double before = static_cast<const Number&>(written).Get();
            const double after = static_cast<const Number&>(read).Get();
            const std::string text = NumberText(before, key);
            if (after != NumberRead(text)) {
                char got[64];
                std::snprintf(got, sizeof got, "%.17g", after);
                return path + ": a number written " + text + " came back as " + got;
            }
            return "";
        }
        case POS_TYPE_STRING:
            return static_cast<const String&>(written).Text() ==
                           static_cast<const String&>(read).Text()
                       ? ""
                       : path + ": a name changed";
        case POS_TYPE_UNICODE_STRING:
            return static_cast<const UnicodeString&>(written).Units() ==
                           static_cast<const UnicodeString&>(read).Units()
                       ? ""
                       : path + ": a Unicode string changed";
        case POS_TYPE_BIN_DATA: {
            const auto& before = static_cast<const BinData&>(written);
            const auto& after = static_cast<const BinData&>(read);
            if (before.TypeName() != after.TypeName()) return path + ": a type name changed";
            return BytesOf(before) == BytesOf(after) ? "" : path + ": the bytes changed";
        }
        case POS_TYPE_ARRAY: {
            const auto& before = static_cast<const Array&>(written);
            const auto& after = static_cast<const Array&>(read);
            if (before.Count() != after.Count()) return path + ": the member count changed";
            for (uint32_t i = 0; i < before.Count(); ++i) {
                std::string found = Difference(*before.At(i), *after.At(i), "",
                                               path + "[" + std::to_string(i) + "]");
                if (!found.empty()) return found;
            }
            return "";
        }
        case POS_TYPE_DICT:
            break;
        default:
            return path + ": a value of no known kind";
    }
    // Dictionaries: the same keys in the same order, each value as expected.
    const auto& before = static_cast<const Dict&>(written);
    const auto& after = static_cast<const Dict&>(read);
    if (before.KeyCount() != after.KeyCount()) return path + ": the key count changed";
    std::vector<std::pair<std::string_view, const Value*>> order;
    after.ForEach([&order](std::string_view member, const Value& value) {
        order.emplace_back(member, &value);
    });
    std::string found;
    size_t at = 0;
    before.ForEach([&](std::string_view member, const Value& value) {
        if (!found.empty()) return;
        const std::string below =
            path.empty() ? std::string(member) : path + "." + std::string(member);
        if (order[at].first != member) {
            found = below + ": the key moved or changed";
        } else {
            found = Difference(value, *order[at].second, member, below);
        }
        ++at;
    });
    return found;
}

// The first difference between a written settings dictionary and the one
// read back from its text, with the trailer rules above.
inline std::string SettingsDifference(const Dict& written, const Dict& read) {
    const Value* trailer = Entry(written, PDFSettingsImpl::kTrailerKey);
    const Value* readTrailer = Entry(read, PDFSettingsImpl::kTrailerKey);
    std::string_view expected = PDFSettingsImpl::kEmptyPageDeviceTrailer;
    if (trailer != nullptr && trailer->Type() == POS_TYPE_BIN_DATA &&
        static_cast<const BinData&>(*trailer).Size() > 0)
        expected = BytesOf(static_cast<const BinData&>(*trailer));
    if (readTrailer == nullptr || readTrailer->Type() != POS_TYPE_BIN_DATA)
        return "TarvekData: the trailer did not come back";
    const auto& data = static_cast<const BinData&>(*readTrailer);
    if (data.TypeName() != PDFSettingsImpl::kTrailerTypeName)
        return "TarvekData: the trailer came back with another type name";
    if (BytesOf(data) != expected) return "TarvekData: the trailer's bytes changed";
    // The rest: the dictionaries without their trailers, compared entry by entry.
    std::vector<std::pair<std::string_view, const Value*>> before;
    std::vector<std::pair<std::string_view, const Value*>> after;
    written.ForEach([&before](std::string_view key, const Value& value) {
        if (key != PDFSettingsImpl::kTrailerKey) before.emplace_back(key, &value);
    });
    read.ForEach([&after](std::string_view key, const Value& value) {
        if (key != PDFSettingsImpl::kTrailerKey) after.emplace_back(key, &value);
    });
    std::string_view last;
    read.ForEach([&last](std::string_view key, const Value&) { last = key; });
    if (last != PDFSettingsImpl::kTrailerKey) return "TarvekData: the trailer is not last";
    if (before.size() != after.size()) return "the key count changed";
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i].first != after[i].first)
            return std::string(before[i].first) + ": the key moved or changed";
        std::string found = Difference(*before[i].second, *after[i].second, before[i].first,
                                       std::string(before[i].first));
        if (!found.empty()) return found;
    }
    return "";
}

}  // namespace round_trip

#endif
