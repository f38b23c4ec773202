/*
 * Copies host values into Value trees and builds host values from such trees, both by recursion
 * over arrays and dictionaries. The copies hold no host references, so a tree stays usable after
 * the container it came from is released. The other half moves bytes between strings and host
 * streams, finding the stream procedures through the container's own methods. Failures leave as
 * ToolError, and the references held on the way are given back during unwinding.
 */
#include "host/host_values.h"

#include "base/tool_error.h"
#include "host/host_api.h"

namespace pdfsettings_tool {
namespace {

// Far beyond any real settings file; keeps a hostile one from exhausting the stack.
constexpr int kMaxDepth = 512;
constexpr const char* kNoValue = "the host could not make a value (out of memory)";

Value ReadAt(KOVContainer value, int depth);

// Walks the keys with a host iterator and looks each one up in the dictionary itself. Entries are
// appended in the order the iterator gives them.
Value ReadDict(KOVContainer dict, int depth) {
    const HostApi& h = Host();
    Value out = Value::Dict();
    const HostRef iterator = HostRef::Hold(h.newIterator(dict), kNoValue);
    for (h.begin(iterator.get()); h.isDone(iterator.get()) == 0; h.next(iterator.get())) {
        const char* key = h.curKey(iterator.get());
        if (key == nullptr) throw ToolError("the host dictionary has a key without text");
        // Lookup goes by atom, not by text. The atom lives for one pass of the loop, which covers
        // the reading of the nested value.
        const Atom atom(key);
        out.entries.emplace_back(key, ReadAt(h.get(dict, atom.get()), depth + 1));
    }
    return out;
}

// Tests the kinds one after another and copies the first that matches. The root has depth 0 and
// each array or dictionary adds one, so a value at depth 512 is still read and one at 513 raises
// ToolError. The null test comes first because the kind tests need a container.
Value ReadAt(KOVContainer value, int depth) {
    const HostApi& h = Host();
    if (value == nullptr) throw ToolError("the host answered no value");
    if (depth > kMaxDepth) throw ToolError("the settings are nested too deeply to follow");
    if (h.isNumber(value) != 0) return Value::Number(h.number(value));
    if (h.isString(value) != 0) {
        const char* text = h.string(value);
        return Value::String(text != nullptr ? text : "");
    }
    if (h.isUnicode(value) != 0) {
        std::u16string units;
        const uint16_t* unit = h.unicode(value);
        // The host gives no length here, so a zero unit ends the text; a null pointer reads as
        // empty text.
        for (; unit != nullptr && *unit != 0; ++unit) units += static_cast<char16_t>(*unit);
        // A leading byte order mark is not part of the text: the units FEFF 0041 become just 0041.
        if (!units.empty() && units[0] == 0xFEFF) units.erase(0, 1);
        return Value::Unicode(std::move(units));
    }
    if (h.isBinData(value) != 0) {
        const char* type = h.binTypeName(value);
        const uint8_t* bytes = h.binBytes(value);
        const uint32_t size = h.binSize(value);
        // Binary data may contain zero bytes, so the string is built from pointer and size rather
        // than up to a terminator.
        return Value::BinData(type != nullptr ? type : "",
                              bytes != nullptr && size > 0
                                  ? std::string(reinterpret_cast<const char*>(bytes), size)
                                  : std::string());
    }
    if (h.isArray(value) != 0) {
        Value out = Value::Array();
        const uint32_t count = h.count(value);
        out.members.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            out.members.push_back(ReadAt(h.getAt(value, i), depth + 1));
        return out;
    }
    if (h.isDict(value) != 0) return ReadDict(value, depth);
    throw ToolError("the host answered a value of an unknown kind");
}

}  // namespace

Value ReadValue(KOVContainer value) {
    return ReadAt(value, 0);
}

// Builds the value from the outside in: an empty array or dictionary is made and held first, then
// each member is built by recursion and added. If a member fails, the partly filled container is
// released as the exception passes.
HostRef MakeHostValue(const Value& value) {
    const HostApi& h = Host();
    switch (value.kind) {
        case Value::Kind::Number:
            return HostRef::Hold(h.newNumber(value.number), kNoValue);
        case Value::Kind::String:
            return HostRef::Hold(h.newString(value.text.c_str()), kNoValue);
        case Value::Kind::UnicodeString: {
            // Big-endian units after the mark FE FF, then a zero unit.
            std::string bytes = "\xFE\xFF";
            // The high byte goes first, so U+20AC adds 20 AC. The text "A" ends up as FE FF 00 41
            // 00 00.
            for (char16_t unit : value.units) {
                bytes += static_cast<char>(unit >> 8);
                bytes += static_cast<char>(unit & 0xFF);
            }
            // newUnicode takes no length, so the end must be marked in the data. The string's own
            // terminator is one byte, half a unit, and would not do.
            bytes.append(2, '\0');
            return HostRef::Hold(h.newUnicode(bytes.data()), kNoValue);
        }
        case Value::Kind::BinData:
            return HostRef::Hold(h.newBinData(value.typeName.c_str(), value.text.data(),
                                              static_cast<uint32_t>(value.text.size())),
                                 kNoValue);
        case Value::Kind::Array: {
            HostRef array = HostRef::Hold(h.newArray(), kNoValue);
            // The temporary HostRef gives its reference back at the end of the statement; from
            // then on the member lives by the reference the array holds. The same goes for put
            // below.
            for (const Value& member : value.members)
                h.append(array.get(), MakeHostValue(member).get());
            return array;
        }
        case Value::Kind::Dict: {
            HostRef dict = HostRef::Hold(h.newDict(), kNoValue);
            for (const auto& entry : value.entries) {
                const Atom key(entry.first);
                h.put(dict.get(), key.get(), MakeHostValue(entry.second).get());
            }
            return dict;
        }
    }
    // Reached when kind matches none of the cases above.
    throw ToolError("a value of an unknown kind");
}

// The procedure is looked up on the value itself, and ContainerMethod raises ToolError if the
// value has no such method, so clone is not called through a null pointer.
HostRef CloneHostValue(KOVContainer value) {
    auto clone = reinterpret_cast<POSObjectCloneProc>(
        ContainerMethod(value, POS_OBJECT_CLONE, POS_OBJECT_CLONE_PROC));
    return HostRef::Hold(clone(value), kNoValue);
}

Value ReadNotation(const std::string& text) {
    const char* error = nullptr;
    KOVContainer parsed = Host().createFromText(text.c_str(), &error);
    // The parser's message is consulted just when no value came back; a fixed text stands in if it
    // left none.
    if (parsed == nullptr) throw ToolError(error != nullptr ? error : "the text does not read");
    // Held while the tree is copied and released on return, which the copy does not notice.
    const HostRef held = HostRef::Hold(parsed, kNoValue);
    return ReadValue(held.get());
}

// Learns the length by seeking to the end and asking for the position, then goes back to the start
// to read. The length merely reserves memory; what ends the loop is a read that fills less than a
// whole piece.
std::string ReadStream(KOVContainer stream) {
    auto seek = reinterpret_cast<KOVPositionableStreamSeekProc>(
        ContainerMethod(stream, KOV_STREAM_SEEK, KOV_STREAM_SEEK_PROC));
    auto mark = reinterpret_cast<KOVPositionableStreamMarkProc>(
        ContainerMethod(stream, KOV_STREAM_MARK, KOV_STREAM_MARK_PROC));
    auto read = reinterpret_cast<KOVSimpleStreamReadProc>(
        ContainerMethod(stream, KOV_STREAM_READ, KOV_STREAM_READ_PROC));
    int64_t length = 0;
    ThrowIfError(seek(stream, 0, KOV_SEEK_END), "the stream cannot seek");
    ThrowIfError(mark(stream, &length), "the stream cannot tell its length");
    ThrowIfError(seek(stream, 0, KOV_SEEK_START), "the stream cannot seek");
    std::string bytes;
    bytes.reserve(static_cast<size_t>(length));
    char piece[16384];
    for (;;) {
        uint32_t count = 0;
        ThrowIfError(read(stream, &count, piece, sizeof piece), "the stream cannot be read");
        bytes.append(piece, count);
        // A stream of 40000 bytes arrives as 16384, 16384 and 7232, and the last ends the loop.
        // One of exactly 16384 bytes takes a second read that answers 0.
        if (count < sizeof piece) break;
    }
    return bytes;
}

HostRef MakeTextStream(const std::string& bytes) {
    // The write procedure takes a 32-bit count, so a larger size would be cut in the cast below.
    if (bytes.size() > UINT32_MAX) throw ToolError("the text is too large for a host stream");
    KOVContainer raw = nullptr;
    ThrowIfError(Host().newMemoryStream(&raw), "the host could not make a stream");
    HostRef stream = HostRef::Hold(raw, "the host could not make a stream");
    auto write = reinterpret_cast<KOVSimpleStreamWriteProc>(
        ContainerMethod(stream.get(), KOV_STREAM_WRITE, KOV_STREAM_WRITE_PROC));
    auto seek = reinterpret_cast<KOVPositionableStreamSeekProc>(
        ContainerMethod(stream.get(), KOV_STREAM_SEEK, KOV_STREAM_SEEK_PROC));
    // Empty text skips the write and yields an empty stream.
    if (!bytes.empty()) {
        ThrowIfError(write(stream.get(), bytes.data(), static_cast<uint32_t>(bytes.size())),
                     "the stream cannot be written");
    }
    // Writing leaves the position behind the last byte; without this seek a reader would begin at
    // the end and find nothing.
    ThrowIfError(seek(stream.get(), 0, KOV_SEEK_START), "the stream cannot seek");
    return stream;
}

}  // namespace pdfsettings_tool
