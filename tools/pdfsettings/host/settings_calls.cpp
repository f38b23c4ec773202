/*
 * Wraps the component's registered procedures as C++ methods. Each method looks its procedure up
 * by name, prepares the arguments, clears old reports, makes the call and turns a failure answer
 * into ToolError. Clearing comes right before the call, so that a report found afterwards belongs
 * to that call. Answers are held in owners from host_refs, and findings, paths and texts are
 * copied out before those owners let go.
 */
#include "host/settings_calls.h"

#include <cstring>

#include "base/tool_error.h"
#include "base/unicode.h"
#include "host/host_api.h"
#include "host/host_values.h"
#include "kovhost.h"

namespace pdfsettings_tool {
namespace {

// A host-made buffer holding the bytes, with one reference.
KOVSharedBuff NewBuffer(const std::string& bytes) {
    // The caller receives the one reference and has to give it back; the callers here wrap the
    // result in a BufferRef at once.
    KOVSharedBuff buffer =
        Host().newBuffer(static_cast<uint32_t>(bytes.size()), nullptr, nullptr, 0, 0);
    if (buffer == nullptr) throw ToolError("the host could not make a buffer (out of memory)");
    // Empty content skips the copy, so the buffer's byte pointer is not needed then.
    if (!bytes.empty()) std::memcpy(Host().bufferBytes(buffer), bytes.data(), bytes.size());
    return buffer;
}

// A container the component answered (no reference for the caller), held;
// none is the component's failure answer and raises its report.
HostRef Answered(KOVContainer container) {
    // LastReport has to be read before another component call can change the reports, so the
    // methods pass the procedure's answer straight in.
    if (container == nullptr) throw ToolError(LastReport());
    return HostRef::Hold(container, "the component answered a container the host does not know");
}

// Decodes UTF-16 by its byte order mark and takes the bytes as big-endian when there is none. FE
// FF 00 43 and FF FE 43 00 both give the single unit 0043.
std::u16string UnitsOfMarkedBuffer(const std::string& bytes) {
    size_t pos = 0;
    bool bigEndian = true;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF) {
        pos = 2;
    } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
               static_cast<unsigned char>(bytes[1]) == 0xFE) {
        pos = 2;
        bigEndian = false;
    }
    std::u16string units;
    // Needs two bytes for each unit, so an odd byte at the end is dropped.
    for (; pos + 1 < bytes.size(); pos += 2) {
        const auto first = static_cast<unsigned char>(bytes[pos]);
        const auto second = static_cast<unsigned char>(bytes[pos + 1]);
        const auto unit =
            static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
        // A zero unit ends the text even if the buffer goes on.
        if (unit == 0) break;
        units += unit;
    }
    return units;
}

}  // namespace

std::string PathBufferBytes(const std::string& utf8Path) {
    // Every byte that is no UTF-8 would become U+FFFD, and so name another file.
    if (!IsUtf8(utf8Path))
        throw ToolError("the name is not UTF-8, and the component takes only Unicode names");
    // The mark tells the reader the byte order. The name "é", in UTF-8 C3 A9, becomes FE FF 00 E9.
    // No zero unit follows, because the shared buffer carries its size.
    std::string bytes = "\xFE\xFF";
    for (char16_t unit : Utf8ToUtf16(utf8Path)) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

std::vector<Finding> ReadFindings(KOVContainer findings) {
    std::vector<Finding> out;
    const Value array = ReadValue(findings);
    for (const Value& entry : array.members) {
        const Value* key = entry.Find("Key");
        const Value* message = entry.Find("ErrorMsg");
        // An entry lacking its key or message is kept with an empty string in that place, so a
        // finding is not lost and the list does not look clean by mistake.
        out.push_back({key != nullptr ? key->text : "", message != nullptr ? message->text : ""});
    }
    return out;
}

std::string SettingsCalls::UserFolder() const {
    auto proc = Proc<PDFSettingsGetDefaultPDFSettingsDirectoryProc>(
        PDFSETTINGS_STATICS_INTERFACE, PDFSETTINGS_GET_DEFAULT_DIRECTORY,
        PDFSETTINGS_GET_DEFAULT_DIRECTORY_PROC);
    ForgetReports();
    // The answered buffer comes with a reference, which folder gives back on return as well as on
    // a throw.
    const BufferRef folder(proc());
    // No buffer is the failure answer here, so the report is raised before the bytes are decoded.
    if (!folder.get()) throw ToolError(LastReport());
    return Utf16ToUtf8(UnitsOfMarkedBuffer(folder.Bytes()));
}

HostRef SettingsCalls::List(const std::string* subkey) const {
    auto proc = Proc<PDFSettingsGetListofPDFSettingsProc>(
        PDFSETTINGS_STATICS_INTERFACE, PDFSETTINGS_GET_LIST, PDFSETTINGS_GET_LIST_PROC);
    ForgetReports();
    // A null subkey is passed through as null, which differs from an empty name; Session lists the
    // installed files that way.
    return Answered(proc(subkey != nullptr ? subkey->c_str() : nullptr));
}

HostRef SettingsCalls::FromFile(const std::string& path, const std::string& schema) const {
    auto proc = Proc<PDFSettingsNewFromFileProc>(PDFSETTINGS_INTERFACE, PDFSETTINGS_NEW_FROM_FILE,
                                                 PDFSETTINGS_NEW_FROM_FILE_PROC);
    // Made before the reports are cleared, so a name that is not UTF-8 raises its own message
    // without reaching the component. The owner keeps the buffer alive until the call has
    // returned.
    const BufferRef pathBuffer(NewBuffer(PathBufferBytes(path)));
    ForgetReports();
    return Answered(proc(pathBuffer.get(), schema.c_str()));
}

HostRef SettingsCalls::FromText(const std::string& bytes, const std::string& schema) const {
    auto proc = Proc<PDFSettingsNewFromStreamProc>(
        PDFSETTINGS_INTERFACE, PDFSETTINGS_NEW_FROM_STREAM, PDFSETTINGS_NEW_FROM_STREAM_PROC);
    // The text is copied into a host stream positioned at its start. The stream stays held through
    // the call and is released when this method returns.
    const HostRef stream = MakeTextStream(bytes);
    ForgetReports();
    return Answered(proc(stream.get(), schema.c_str()));
}

HostRef SettingsCalls::FromDict(KOVContainer dict, const std::string& schema) const {
    auto proc = Proc<PDFSettingsNewFromDictProc>(PDFSETTINGS_INTERFACE, PDFSETTINGS_NEW_FROM_DICT,
                                                 PDFSETTINGS_NEW_FROM_DICT_PROC);
    ForgetReports();
    return Answered(proc(dict, schema.c_str()));
}

HostRef SettingsCalls::Settings(KOVContainer settings) const {
    auto proc = Proc<PDFSettingsGetSettingsProc>(PDFSETTINGS_INTERFACE, PDFSETTINGS_GET_SETTINGS,
                                                 PDFSETTINGS_GET_SETTINGS_PROC);
    ForgetReports();
    // The returned HostRef has a reference of its own, so the dictionary stays valid even if the
    // settings object is released first.
    return Answered(proc(settings));
}

std::string SettingsCalls::JobOptionsText(KOVContainer settings) const {
    auto proc = Proc<PDFSettingsGetJobOptionsDataProc>(PDFSETTINGS_INTERFACE,
                                                       PDFSETTINGS_GET_JOB_OPTIONS_DATA,
                                                       PDFSETTINGS_GET_JOB_OPTIONS_DATA_PROC);
    ForgetReports();
    // The stream must stay held while ReadStream copies it, since the answer itself brought no
    // reference.
    const HostRef stream = Answered(proc(settings));
    std::string text = ReadStream(stream.get());
    // A written text is never empty; an empty one means the writer failed.
    if (text.empty()) throw ToolError("the settings cannot be written as joboptions text");
    return text;
}

std::vector<Finding> SettingsCalls::Validate(KOVContainer settings) const {
    auto proc = Proc<PDFSettingsIsPDFSettingsValidProc>(PDFSETTINGS_INTERFACE, PDFSETTINGS_IS_VALID,
                                                        PDFSETTINGS_IS_VALID_PROC);
    ForgetReports();
    // An empty array and no array differ: the first returns an empty list of findings, the second
    // means the check itself failed and raises ToolError.
    const HostRef findings = Answered(proc(settings));
    return ReadFindings(findings.get());
}

std::vector<Finding> SettingsCalls::Merge(KOVContainer settings, KOVContainer dict) const {
    auto proc = Proc<PDFSettingsSetSettingsProc>(PDFSETTINGS_INTERFACE, PDFSETTINGS_SET_SETTINGS,
                                                 PDFSETTINGS_SET_SETTINGS_PROC);
    ForgetReports();
    // Findings are returned rather than raised, so the caller has to look at the list; ToolError
    // is left for a call that answered nothing.
    const HostRef findings = Answered(proc(settings, dict));
    return ReadFindings(findings.get());
}

void SettingsCalls::Write(KOVContainer settings, const std::string& path) const {
    auto proc = Proc<PDFSettingsWriteProc>(PDFSETTINGS_INTERFACE, PDFSETTINGS_WRITE,
                                           PDFSETTINGS_WRITE_PROC);
    const BufferRef pathBuffer(NewBuffer(PathBufferBytes(path)));
    // The choice of message below depends on whether reports exist. One left from an earlier call
    // would be taken for the reason of this write.
    ForgetReports();
    // This procedure answers an error, with none meaning success, so Answered does not fit. The
    // owner releases the error after its message has been copied.
    const ErrorRef error(proc(settings, pathBuffer.get()));
    if (error) {
        // The entry point's own failure is reported as well; its report says more
        // than the "Write Failed" it answers.
        const std::string message = error.Message();
        throw ToolError(kovhost::ReportedErrors().empty() ? message : LastReport());
    }
}

}  // namespace pdfsettings_tool
