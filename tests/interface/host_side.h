// What a host does around the component's registered procedures: find them
// through the broker, hold the containers and buffers they answer, pass paths
// and streams in, and read answers back. Everything here goes through the
// reference host's own procedures, as any host would call them.
#ifndef PDFSETTINGS_TESTS_INTERFACE_HOST_SIDE_H
#define PDFSETTINGS_TESTS_INTERFACE_HOST_SIDE_H

#include <cstdint>
#include <string>

#include "kov/kov.h"
#include "kov/pdfsettings.h"

namespace host_side {

// The eleven registered procedures, looked up through the broker.
struct Procedures {
    PDFSettingsGetDefaultPDFSettingsDirectoryProc getDefaultDirectory = nullptr;
    PDFSettingsGetListofPDFSettingsProc getList = nullptr;
    PDFSettingsNewFromStreamProc newFromStream = nullptr;
    PDFSettingsNewFromFileProc newFromFile = nullptr;
    PDFSettingsNewFromDictProc newFromDict = nullptr;
    PDFSettingsGetJobOptionsDataProc getJobOptionsData = nullptr;
    PDFSettingsGetSettingsProc getSettings = nullptr;
    PDFSettingsSetSettingsProc setSettings = nullptr;
    PDFSettingsIsPDFSettingsValidProc isValid = nullptr;
    PDFSettingsIsDirtyProc isDirty = nullptr;
    PDFSettingsWriteProc write = nullptr;

    // Whichever the broker finds; absent ones stay none.
    static Procedures Find();
    int FoundCount() const;
};

// A container held by the host with one reference of its own; the handle a
// procedure answered carries none.
class Ref {
public:
    Ref() = default;
    explicit Ref(KOVContainer answered);
    Ref(Ref&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Ref& operator=(Ref&& other) noexcept;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Reset(); }

    KOVContainer Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset();

private:
    KOVContainer handle_ = nullptr;
};

// A shared buffer whose one reference the host owns.
class Buffer {
public:
    Buffer() = default;
    explicit Buffer(KOVSharedBuff owned) : handle_(owned) {}
    Buffer(Buffer&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Buffer& operator=(Buffer&& other) noexcept;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { Reset(); }

    KOVSharedBuff Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    std::string Bytes() const;
    void Reset();

private:
    KOVSharedBuff handle_ = nullptr;
};

// The same for an error answered with one reference for the caller.
class Error {
public:
    explicit Error(KOVError owned) : handle_(owned) {}
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    ~Error();

    KOVError Get() const { return handle_; }
    bool IsNone() const { return handle_ == nullptr; }
    std::string Message() const;
    std::string Component() const;
    int32_t Number() const;

private:
    KOVError handle_;
};

// A path as hosts pass it: FE FF, then the UTF-8 text as UTF-16 big-endian.
Buffer PathBuffer(const std::string& utf8);
// The UTF-16 big-endian bytes of an ASCII or UTF-8 text.
std::string Utf16BigEndian(const std::string& utf8);
// A host stream that reads the bytes from their start.
Ref StreamOf(const std::string& bytes);
// Every byte of a host stream from its current position.
std::string ReadAll(KOVContainer stream);

// The broker's count of references to a container.
int32_t RefCount(KOVContainer container);
// A container of another kind than a settings container: a plain one.
Ref ForeignContainer();

// Every byte of a file; "" when it cannot be read.
std::string FileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace host_side

#endif
