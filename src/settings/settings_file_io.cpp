#include "settings/settings_file_io.h"

#include <chrono>
#include <utility>

#include "frame/kov_exceptions.h"
#include "platform/win_api.h"

namespace PDFSettingsImpl {

namespace {

[[noreturn]] void RaiseFileError() {
    RaiseComponentError("Error", 2);
}

// The system's marker of no file is an integer made a handle; the cast lives here only.
HANDLE NoFile() noexcept {
    return INVALID_HANDLE_VALUE;  // NOLINT(performance-no-int-to-ptr)
}

// Closes a file handle however the caller leaves.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) noexcept : handle_(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    HANDLE Get() const { return handle_; }
    bool IsOpen() const { return handle_ != NoFile(); }
    void Adopt(HANDLE handle) noexcept {
        Close();
        handle_ = handle;
    }
    // Whether closing succeeded; the handle is gone either way.
    bool Close() noexcept {
        if (!IsOpen()) return true;
        const BOOL closed = CloseHandle(handle_);
        handle_ = NoFile();
        return closed != FALSE;
    }

private:
    HANDLE handle_;
};

// The new file beside the target: deleted again unless it took the
// target's place.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile() {
        file_.Close();
        if (!name_.IsEmpty() && !kept_) DeleteFileW(SharedText::AsNative(name_));
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Makes a file that did not exist, named after the target. Another file
    // of the same name (another writer at work) only means trying the next.
    void Create(const SharedText& target) {
        constexpr int kAttempts = 64;
        uint64_t seed = NameSeed();
        for (int attempt = 0; attempt < kAttempts; ++attempt, ++seed) {
            SharedText text = target.Append(Suffix(seed));
            KOV_T_NMT::CKOVSharedBuffer name = text.NativePath();
            HANDLE handle = CreateFileW(SharedText::AsNative(name), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != NoFile()) {
                text_ = std::move(text);
                name_ = std::move(name);
                file_.Adopt(handle);
                return;
            }
            const DWORD error = GetLastError();
            if (error != static_cast<DWORD>(ERROR_FILE_EXISTS) &&
                error != static_cast<DWORD>(ERROR_ALREADY_EXISTS)) {
                RaiseFileError();
            }
        }
        RaiseFileError();
    }

    void WriteAll(const uint8_t* bytes, uint32_t size) {
        uint32_t done = 0;
        while (done < size) {
            DWORD written = 0;
            if (WriteFile(file_.Get(), bytes + done, size - done, &written, nullptr) == FALSE ||
                written == 0) {
                RaiseFileError();
            }
            done += written;
        }
        if (FlushFileBuffers(file_.Get()) == FALSE) RaiseFileError();
        if (!file_.Close()) RaiseFileError();
    }

    const WCHAR* Name() const { return SharedText::AsNative(name_); }
    const SharedText& Text() const { return text_; }
    void Keep() noexcept { kept_ = true; }

private:
    // Different in every process and on every call, so that a name is rarely
    // taken; CREATE_NEW decides in the end.
    static uint64_t NameSeed() {
        static uint64_t calls = 0;
        const auto now = std::chrono::system_clock::now().time_since_epoch().count();
        return static_cast<uint64_t>(now) * 2654435761u + ++calls;
    }

    // ".~" and 16 hexadecimal digits, then ".tmp".
    static SharedText Suffix(uint64_t seed) {
        char text[24] = ".~";
        for (int i = 0; i < 16; ++i) {
            text[2 + i] = "0123456789abcdef"[(seed >> (60 - 4 * i)) & 15];
        }
        text[18] = '\0';
        return SharedText::FromUtf8(text).Append(SharedText::FromUtf8(".tmp"));
    }

    SharedText text_;
    KOV_T_NMT::CKOVSharedBuffer name_;
    FileHandle file_{NoFile()};
    bool kept_ = false;
};

}  // namespace

KOV_T_NMT::CKOVSharedBuffer ReadSettingsFile(const SharedText& path) {
    const KOV_T_NMT::CKOVSharedBuffer native = path.NativePath();
    FileHandle file(CreateFileW(SharedText::AsNative(native), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) RaiseFileError();
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.Get(), &size) == FALSE || size.QuadPart < 0 ||
        size.QuadPart > static_cast<LONGLONG>(UINT32_MAX)) {
        RaiseFileError();
    }
    const auto length = static_cast<uint32_t>(size.QuadPart);
    KOV_T_NMT::CKOVSharedBuffer bytes = KOV_T_NMT::CKOVSharedBuffer::Make(length);
    uint32_t done = 0;
    while (done < length) {
        DWORD got = 0;
        if (ReadFile(file.Get(), bytes.Bytes() + done, length - done, &got, nullptr) == FALSE ||
            got == 0) {
            RaiseFileError();
        }
        done += got;
    }
    return bytes;
}

TimeStamp ReplaceSettingsFile(const SharedText& path, const uint8_t* bytes, uint32_t size) {
    const KOV_T_NMT::CKOVSharedBuffer target = path.NativePath();
    const DWORD attributes = GetFileAttributesW(SharedText::AsNative(target));
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        RaiseFileError();
    }
    TemporaryFile written;
    written.Create(path);
    written.WriteAll(bytes, size);
    // Moving a file keeps its last-write time.
    TimeStamp stamp = FileMgmtUtil::GetTimeStamp(written.Text());
    // The written-through flags make the new name last as well as the bytes
    // where the system honours them (Windows documents the one of ReplaceFileW as
    // not supported).
    const BOOL placed = exists ? ReplaceFileW(SharedText::AsNative(target), written.Name(), nullptr,
                                              REPLACEFILE_WRITE_THROUGH, nullptr, nullptr)
                               : MoveFileExW(written.Name(), SharedText::AsNative(target),
                                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (placed == FALSE) RaiseFileError();
    written.Keep();
    // The placed file's own time where it can be read: should a system set a
    // new one on moving, the object still follows the file as it now is.
    try {
        stamp = FileMgmtUtil::GetTimeStamp(path);
    } catch (...) {
        // The time read before the move stands.
    }
    return stamp;
}

}  // namespace PDFSettingsImpl
