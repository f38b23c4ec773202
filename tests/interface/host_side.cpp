#include "host_side.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "host/kovhost.h"

namespace host_side {

namespace {

template <typename T>
T HostProc(const char* interfaceName, const char* methodName, const char* procTypeName) {
    T proc = kovhost::Proc<T>(interfaceName, methodName, procTypeName);
    if (proc == nullptr) throw std::logic_error(std::string("host lacks ") + methodName);
    return proc;
}

int32_t AddRefContainer(KOVContainer c) {
    return HostProc<KOVAddRefContainerV2Proc>(KOV_CONTAINER_INTERFACE, "AddRef",
                                              KOV_ADD_REF_CONTAINER_PROC)(c);
}

std::string AtomText(KOVStringAtom atom) {
    if (atom == nullptr) return "";
    const char* text = HostProc<KOVGetCStringProc>(KOV_STRING_INTERFACE, "GetCString",
                                                   KOV_GET_C_STRING_PROC)(atom);
    return text != nullptr ? text : "";
}

// An atom held for the length of a call.
class Atom {
public:
    explicit Atom(const char* text)
        : atom_(HostProc<KOVNewStringAtomProc>(KOV_STRING_INTERFACE, "NewStringAtom",
                                               KOV_NEW_STRING_ATOM_PROC)(text)) {}
    ~Atom() {
        HostProc<KOVDeleteStringAtomProc>(KOV_STRING_INTERFACE, "DeleteStringAtom",
                                          KOV_DELETE_STRING_ATOM_PROC)(atom_);
    }
    Atom(const Atom&) = delete;
    Atom& operator=(const Atom&) = delete;
    KOVStringAtom Get() const { return atom_; }

private:
    KOVStringAtom atom_;
};

template <typename T>
T StreamMethod(KOVContainer stream, const char* methodName, const char* procTypeName) {
    Atom method(methodName);
    Atom type(procTypeName);
    KOVProc proc = nullptr;
    KOVError error =
        HostProc<KOVGetMethodV3Proc>(KOV_CONTAINER_INTERFACE, "GetMethod", KOV_GET_METHOD_PROC)(
            &proc, stream, method.Get(), type.Get(), 0);
    Error held(error);
    if (!held.IsNone() || proc == nullptr) throw std::logic_error("no stream method");
    return reinterpret_cast<T>(proc);
}

void Check(KOVError error, const char* what) {
    Error held(error);
    if (!held.IsNone()) throw std::runtime_error(std::string(what) + ": " + held.Message());
}

}  // namespace

Procedures Procedures::Find() {
    Procedures p;
    p.getDefaultDirectory = kovhost::Proc<PDFSettingsGetDefaultPDFSettingsDirectoryProc>(
        PDFSETTINGS_STATICS_INTERFACE, PDFSETTINGS_GET_DEFAULT_DIRECTORY,
        PDFSETTINGS_GET_DEFAULT_DIRECTORY_PROC);
    p.getList = kovhost::Proc<PDFSettingsGetListofPDFSettingsProc>(
        PDFSETTINGS_STATICS_INTERFACE, PDFSETTINGS_GET_LIST, PDFSETTINGS_GET_LIST_PROC);
    p.newFromStream = kovhost::Proc<PDFSettingsNewFromStreamProc>(
        PDFSETTINGS_INTERFACE, PDFSETTINGS_NEW_FROM_STREAM, PDFSETTINGS_NEW_FROM_STREAM_PROC);
    p.newFromFile = kovhost::Proc<PDFSettingsNewFromFileProc>(
        PDFSETTINGS_INTERFACE, PDFSETTINGS_NEW_FROM_FILE, PDFSETTINGS_NEW_FROM_FILE_PROC);
    p.newFromDict = kovhost::Proc<PDFSettingsNewFromDictProc>(
        PDFSETTINGS_INTERFACE, PDFSETTINGS_NEW_FROM_DICT, PDFSETTINGS_NEW_FROM_DICT_PROC);
    p.getJobOptionsData = kovhost::Proc<PDFSettingsGetJobOptionsDataProc>(
        PDFSETTINGS_INTERFACE, PDFSETTINGS_GET_JOB_OPTIONS_DATA,
        PDFSETTINGS_GET_JOB_OPTIONS_DATA_PROC);
    p.getSettings = kovhost::Proc<PDFSettingsGetSettingsProc>(
        PDFSETTINGS_INTERFACE, PDFSETTINGS_GET_SETTINGS, PDFSETTINGS_GET_SETTINGS_PROC);
    p.setSettings = kovhost::Proc<PDFSettingsSetSettingsProc>(
        PDFSETTINGS_INTERFACE, PDFSETTINGS_SET_SETTINGS, PDFSETTINGS_SET_SETTINGS_PROC);
    p.isValid = kovhost::Proc<PDFSettingsIsPDFSettingsValidProc>(
        PDFSETTINGS_INTERFACE, PDFSETTINGS_IS_VALID, PDFSETTINGS_IS_VALID_PROC);
    p.isDirty = kovhost::Proc<PDFSettingsIsDirtyProc>(PDFSETTINGS_INTERFACE, PDFSETTINGS_IS_DIRTY,
                                                      PDFSETTINGS_IS_DIRTY_PROC);
    p.write = kovhost::Proc<PDFSettingsWriteProc>(PDFSETTINGS_INTERFACE, PDFSETTINGS_WRITE,
                                                  PDFSETTINGS_WRITE_PROC);
    return p;
}

int Procedures::FoundCount() const {
    const void* all[] = {reinterpret_cast<const void*>(getDefaultDirectory),
                         reinterpret_cast<const void*>(getList),
                         reinterpret_cast<const void*>(newFromStream),
                         reinterpret_cast<const void*>(newFromFile),
                         reinterpret_cast<const void*>(newFromDict),
                         reinterpret_cast<const void*>(getJobOptionsData),
                         reinterpret_cast<const void*>(getSettings),
                         reinterpret_cast<const void*>(setSettings),
                         reinterpret_cast<const void*>(isValid),
                         reinterpret_cast<const void*>(isDirty),
                         reinterpret_cast<const void*>(write)};
    int found = 0;
    for (const void* proc : all) found += proc != nullptr ? 1 : 0;
    return found;
}

void ReleaseContainer(KOVContainer container) {
    HostProc<KOVReleaseContainerProc>(KOV_CONTAINER_INTERFACE, "Release",
                                      KOV_RELEASE_CONTAINER_PROC)(container);
}

void ReleaseBuffer(KOVSharedBuff buffer) {
    HostProc<KOVSharedBuffReleaseProc>(KOV_SHARED_BUFF_INTERFACE, "Release",
                                       KOV_SHARED_BUFF_RELEASE_PROC)(buffer);
}

void ReleaseError(KOVError error) {
    HostProc<KOVErrorReleaseProc>(KOV_ERROR_INTERFACE, "Release", KOV_ERROR_RELEASE_PROC)(error);
}

namespace {
// The handle with the reference the host adds to hold it.
KOVContainer AddedRef(KOVContainer answered) {
    if (answered != nullptr && AddRefContainer(answered) == 0) {
        throw std::logic_error("the broker refused an answered container");
    }
    return answered;
}
}  // namespace

Ref::Ref(KOVContainer answered) : Owned(AddedRef(answered)) {}

std::string Buffer::Bytes() const {
    if (Get() == nullptr) return "";
    const uint8_t* bytes = HostProc<KOVSharedBuffGetBufferProc>(
        KOV_SHARED_BUFF_INTERFACE, "GetBuffer", KOV_SHARED_BUFF_GET_BUFFER_PROC)(Get());
    const uint32_t size = HostProc<KOVSharedBuffGetSizeProc>(KOV_SHARED_BUFF_INTERFACE, "GetSize",
                                                             KOV_SHARED_BUFF_GET_SIZE_PROC)(Get());
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

std::string Error::Message() const {
    if (IsNone()) return "";
    return AtomText(HostProc<KOVErrorGetMessageProc>(KOV_ERROR_INTERFACE, "GetErrorMessage",
                                                     KOV_ERROR_GET_MESSAGE_PROC)(Get()));
}

std::string Error::Component() const {
    if (IsNone()) return "";
    return AtomText(HostProc<KOVErrorGetComponentProc>(KOV_ERROR_INTERFACE, "GetComponent",
                                                       KOV_ERROR_GET_COMPONENT_PROC)(Get()));
}

int32_t Error::Number() const {
    if (IsNone()) return -1;
    return HostProc<KOVErrorGetIDProc>(KOV_ERROR_INTERFACE, "GetID", KOV_ERROR_GET_ID_PROC)(Get());
}

bool AnsweredNone(KOVContainer answer) {
    const Ref held(answer);
    return !held;
}

bool AnsweredNone(KOVSharedBuff answer) {
    const Buffer held(answer);
    return !held;
}

std::string Utf16BigEndian(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        uint32_t code = lead;
        size_t length = 1;
        if (lead >= 0xF0) {
            code = lead & 0x07U;
            length = 4;
        } else if (lead >= 0xE0) {
            code = lead & 0x0FU;
            length = 3;
        } else if (lead >= 0xC0) {
            code = lead & 0x1FU;
            length = 2;
        }
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3FU);
        }
        i += length;
        auto unit = [&out](uint32_t u) {
            out.push_back(static_cast<char>(u >> 8));
            out.push_back(static_cast<char>(u & 0xFFU));
        };
        if (code >= 0x10000) {
            code -= 0x10000;
            unit(0xD800 + (code >> 10));
            unit(0xDC00 + (code & 0x3FFU));
        } else {
            unit(code);
        }
    }
    return out;
}

Buffer PathBuffer(const std::string& utf8) {
    const std::string bytes = std::string("\xFE\xFF", 2) + Utf16BigEndian(utf8);
    KOVSharedBuff buffer = HostProc<KOVSharedBuffNewBufferV3Proc>(
        KOV_SHARED_BUFF_INTERFACE, "NewBuffer", KOV_SHARED_BUFF_NEW_BUFFER_PROC)(
        static_cast<uint32_t>(bytes.size()), nullptr, nullptr, 0, 0);
    if (buffer == nullptr) throw std::runtime_error("no buffer");
    Buffer held(buffer);
    uint8_t* into = HostProc<KOVSharedBuffGetBufferProc>(KOV_SHARED_BUFF_INTERFACE, "GetBuffer",
                                                         KOV_SHARED_BUFF_GET_BUFFER_PROC)(buffer);
    for (size_t i = 0; i < bytes.size(); ++i) into[i] = static_cast<uint8_t>(bytes[i]);
    return held;
}

Ref StreamOf(const std::string& bytes) {
    KOVContainer stream = nullptr;
    Check(HostProc<KOVNewPositionableMemoryStreamProc>(
              KOV_STREAM_FACTORY_INTERFACE, "NewPositionableMemoryStream",
              KOV_NEW_POSITIONABLE_MEMORY_STREAM_PROC)(&stream),
          "NewPositionableMemoryStream");
    Ref held(stream);
    Check(StreamMethod<KOVSimpleStreamWriteProc>(stream, KOV_STREAM_WRITE, KOV_STREAM_WRITE_PROC)(
              stream, bytes.data(), static_cast<uint32_t>(bytes.size())),
          "Write");
    Check(StreamMethod<KOVPositionableStreamSeekProc>(
              stream, KOV_STREAM_SEEK, KOV_STREAM_SEEK_PROC)(stream, 0, KOV_SEEK_START),
          "Seek");
    return held;
}

std::string ReadAll(KOVContainer stream) {
    auto read =
        StreamMethod<KOVSimpleStreamReadProc>(stream, KOV_STREAM_READ, KOV_STREAM_READ_PROC);
    std::string bytes;
    char block[4096];
    for (;;) {
        uint32_t got = 0;
        Check(read(stream, &got, block, sizeof block), "Read");
        bytes.append(block, got);
        if (got < sizeof block) return bytes;
    }
}

int32_t RefCount(KOVContainer container) {
    const int32_t* count = HostProc<KOVGetRefCountAddrProc>(
        KOV_CONTAINER_INTERFACE, "DebugGetRefCountAddr", KOV_GET_REF_COUNT_ADDR_PROC)(container);
    return count != nullptr ? *count : -1;
}

Ref ForeignContainer() {
    Atom signature("SomeOtherComponentInterface");
    KOVContainer c = nullptr;
    Check(HostProc<KOVNewContainerV2Proc>(KOV_CONTAINER_INTERFACE, "NewContainer",
                                          KOV_NEW_CONTAINER_PROC)(&c, signature.Get()),
          "NewContainer");
    return Ref(c);
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace host_side
