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

// One reference that the host owns to a handle of the broker, released by
// Release(handle) when the holder goes.
template <typename Handle, void (*Release)(Handle)>
class Owned {
public:
    Owned() = default;
    explicit Owned(Handle owned) : handle_(owned) {}
    Owned(Owned&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = other.handle_;
            other.handle_ = nullptr;
        }
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { Reset(); }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset() {
        if (handle_ != nullptr) Release(handle_);
        handle_ = nullptr;
    }

private:
    Handle handle_ = nullptr;
};

void ReleaseContainer(KOVContainer container);
void ReleaseBuffer(KOVSharedBuff buffer);
void ReleaseError(KOVError error);

// A container held by the host with one reference of its own, added to the
// handle a procedure answered, which carries none.
class Ref : public Owned<KOVContainer, &ReleaseContainer> {
public:
    Ref() = default;
    explicit Ref(KOVContainer answered);
};

// A shared buffer whose one reference the host owns.
class Buffer : public Owned<KOVSharedBuff, &ReleaseBuffer> {
public:
    using Owned::Owned;
    std::string Bytes() const;
};

// An error answered with one reference for the caller.
class Error : public Owned<KOVError, &ReleaseError> {
public:
    using Owned::Owned;
    bool IsNone() const { return Get() == nullptr; }
    std::string Message() const;
    std::string Component() const;
    int32_t Number() const;
};

// Whether a procedure answered none; a real answer is held and let go.
bool AnsweredNone(KOVContainer answer);
bool AnsweredNone(KOVSharedBuff answer);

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
