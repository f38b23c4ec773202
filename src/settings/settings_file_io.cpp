#include "settings/settings_file_io.h"

#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "frame/kov_client_base.h"
#include "frame/kov_exceptions.h"
#include "platform/win_api.h"

namespace PDFSettingsImpl {

namespace {

// The most bytes a settings text may have: its length travels as 32 bits.
constexpr uint64_t kMostBytes = UINT32_MAX;
// What a pipe or a device is read in, to begin with.
constexpr uint64_t kFirstPipeRead = uint64_t{64} * 1024;
// The most UTF-8 bytes of the target's name that a temporary name carries:
// with the suffix it stays far below every file system's name limit.
constexpr uint32_t kMostStemBytes = 100;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

[[noreturn]] void RaiseFileError() {
    RaiseComponentError("Error", 2);
}

[[noreturn]] void RaiseTooLarge() {
    RaiseComponentError("Error: the settings file is larger than 4 GiB", 2);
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

HANDLE OpenExisting(const KOV_T_NMT::CKOVSharedBuffer& native, DWORD access) {
    return CreateFileW(SharedText::AsNative(native), access, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

void WriteAllTo(HANDLE file, const uint8_t* bytes, uint32_t size) {
    uint32_t done = 0;
    while (done < size) {
        DWORD written = 0;
        if (WriteFile(file, bytes + done, size - done, &written, nullptr) == FALSE ||
            written == 0) {
            RaiseFileError();
        }
        done += written;
    }
}

// Bytes read up to the end of a file, in a block from the broker's Alloc
// that grows as they come.
class ReadBytes {
public:
    explicit ReadBytes(uint64_t capacity) { Reserve(capacity); }
    ~ReadBytes() { KOV_T_NMT::KOVFree(block_); }
    ReadBytes(const ReadBytes&) = delete;
    ReadBytes& operator=(const ReadBytes&) = delete;

    // Reads until the file says it has no more. A pipe whose writer has gone
    // tells so by failing with ERROR_BROKEN_PIPE on Windows.
    void ReadToEnd(HANDLE file) {
        for (;;) {
            if (size_ == capacity_) Grow();
            const uint64_t room = capacity_ - size_;
            const DWORD ask = room > UINT32_MAX ? UINT32_MAX : static_cast<DWORD>(room);
            DWORD got = 0;
            if (ReadFile(file, block_ + size_, ask, &got, nullptr) == FALSE) {
                if (GetLastError() == static_cast<DWORD>(ERROR_BROKEN_PIPE)) return;
                RaiseFileError();
            }
            if (got == 0) return;
            size_ += got;
        }
    }

    uint64_t Size() const { return size_; }

    // The bytes in a shared buffer of exactly their size.
    KOV_T_NMT::CKOVSharedBuffer Take() {
        if (size_ > kMostBytes) RaiseTooLarge();
        const auto size = static_cast<uint32_t>(size_);
        if (size == 0) return KOV_T_NMT::CKOVSharedBuffer::Make(0);
        uint8_t* block = std::exchange(block_, nullptr);
        capacity_ = size_ = 0;
        return KOV_T_NMT::CKOVSharedBuffer::MakeAround(block, size);
    }

private:
    // One byte more than a text may hold, so that a longer file shows itself.
    void Grow() {
        if (capacity_ > kMostBytes) RaiseTooLarge();
        uint64_t wanted = capacity_ * 2;
        if (wanted < kFirstPipeRead) wanted = kFirstPipeRead;
        if (wanted > kMostBytes + 1) wanted = kMostBytes + 1;
        Reserve(wanted);
    }
    void Reserve(uint64_t capacity) {
        if (capacity > static_cast<uint64_t>(SIZE_MAX)) RaiseTooLarge();
        auto* grown =
            static_cast<uint8_t*>(KOV_T_NMT::KOVAllocOrThrow(static_cast<size_t>(capacity)));
        if (size_ != 0) std::memcpy(grown, block_, static_cast<size_t>(size_));
        KOV_T_NMT::KOVFree(std::exchange(block_, grown));
        capacity_ = capacity;
    }

    uint8_t* block_ = nullptr;
    uint64_t capacity_ = 0;
    uint64_t size_ = 0;
};

// The UTF-8 bytes of one unit that is not half of a surrogate pair.
uint32_t Utf8Bytes(uint16_t unit) {
    if (unit < 0x80) return 1;
    if (unit < 0x800) return 2;
    return 3;
}

bool IsSeparator(uint16_t unit) {
    // '/' separates on Windows too.
    return unit == static_cast<uint16_t>(kPathSeparator) || unit == u'/';
}

// The target's folder and as much of its name as a temporary name may carry,
// cut between characters.
SharedText TemporaryStem(const SharedText& target) {
    const uint32_t count = target.UnitCount();
    uint32_t nameStart = count;
    while (nameStart > 0 && !IsSeparator(target.UnitAt(nameStart - 1))) --nameStart;
    uint32_t end = nameStart;
    uint32_t bytes = 0;
    while (end < count) {
        const uint16_t unit = target.UnitAt(end);
        const bool pair = unit >= 0xD800 && unit < 0xDC00 && end + 1 < count;
        const uint32_t units = pair ? 2 : 1;
        const uint32_t more = pair ? 4 : Utf8Bytes(unit);  // a lone surrogate: U+FFFD
        if (bytes + more > kMostStemBytes) break;
        bytes += more;
        end += units;
    }
    return target.Slice(0, end);
}

// The path of the open file with every link resolved, so that a link is
// kept and the file it leads to is the one replaced. Where the system cannot
// tell (Windows cannot on some network shares), the path as given.
SharedText FinalPathOf(HANDLE file, const SharedText& given) {
    std::vector<WCHAR, KOV_T_NMT::KOVAllocator<WCHAR>> path(MAX_PATH);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length =
            GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) break;
        if (length < path.size()) return SharedText::FromNativeUnits(path.data(), length);
        path.resize(length);  // the size it needs, terminating zero included
    }
    return given;
}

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

    // Makes a file that did not exist, named after the target, with the
    // model's attributes when there is one (its owner, group and mode, on
    // POSIX) from the start. Another file of the same name (another writer at
    // work) only means trying the next; any other failure ends the write.
    void Create(const SharedText& target, HANDLE model) {
        constexpr int kAttempts = 64;
        const SharedText stem = TemporaryStem(target);
        uint64_t seed = NameSeed();
        for (int attempt = 0; attempt < kAttempts; ++attempt, ++seed) {
            SharedText text = stem.Append(Suffix(seed));
            KOV_T_NMT::CKOVSharedBuffer name = text.NativePath();
            HANDLE handle = CreateFileW(SharedText::AsNative(name), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, model);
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
        WriteAllTo(file_.Get(), bytes, size);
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

// The time of the file now at path; none when it cannot be read, which
// leaves the object dirty instead of failing a write that is done.
TimeStamp StampOrNone(const SharedText& path) noexcept {
    try {
        return FileMgmtUtil::GetTimeStamp(path);
    } catch (...) {
        return TimeStamp();
    }
}

// Writes the new file beside the target, with the target's attributes, and
// puts it in the target's place. Its time is taken before the move, so that
// nothing can fail once the target has changed.
TimeStamp ReplaceRegularFile(const SharedText& path, const SharedText& target, const uint8_t* bytes,
                             uint32_t size) {
    const KOV_T_NMT::CKOVSharedBuffer native = target.NativePath();
    TemporaryFile written;
    {
        FileHandle model(OpenExisting(native, GENERIC_READ));
        if (!model.IsOpen()) RaiseFileError();
        written.Create(target, model.Get());
    }
    written.WriteAll(bytes, size);
    TimeStamp stamp = FileMgmtUtil::GetTimeStamp(written.Text());
    // The written-through flag makes the new name last as well as the bytes
    // where the system honours it (Windows documents it as not supported).
    if (ReplaceFileW(SharedText::AsNative(native), written.Name(), nullptr,
                     REPLACEFILE_WRITE_THROUGH, nullptr, nullptr) == FALSE) {
        RaiseFileError();
    }
    written.Keep();
    // The placed file's own time where it can be read: should a system set a
    // new one on moving, the object still follows the file as it now is.
    TimeStamp placed = StampOrNone(path);
    return placed.IsEmpty() ? std::move(stamp) : std::move(placed);
}

// A file that did not exist: made beside, then moved to its name, unless a
// file or a link took that name meanwhile.
TimeStamp PutNewFile(const SharedText& path, const uint8_t* bytes, uint32_t size) {
    const KOV_T_NMT::CKOVSharedBuffer native = path.NativePath();
    TemporaryFile written;
    written.Create(path, nullptr);
    written.WriteAll(bytes, size);
    TimeStamp stamp = FileMgmtUtil::GetTimeStamp(written.Text());
    if (MoveFileExW(written.Name(), SharedText::AsNative(native), MOVEFILE_WRITE_THROUGH) ==
        FALSE) {
        RaiseFileError();
    }
    written.Keep();
    TimeStamp placed = StampOrNone(path);
    return placed.IsEmpty() ? std::move(stamp) : std::move(placed);
}

// A device or a pipe cannot be replaced: the bytes go to it as they are.
TimeStamp WriteInPlace(const SharedText& path, const KOV_T_NMT::CKOVSharedBuffer& native,
                       const uint8_t* bytes, uint32_t size) {
    FileHandle out(OpenExisting(native, GENERIC_WRITE));
    if (!out.IsOpen()) RaiseFileError();
    WriteAllTo(out.Get(), bytes, size);
    if (!out.Close()) RaiseFileError();
    return StampOrNone(path);
}

bool IsMissing(DWORD error) {
    return error == static_cast<DWORD>(ERROR_FILE_NOT_FOUND) ||
           error == static_cast<DWORD>(ERROR_PATH_NOT_FOUND);
}

}  // namespace

KOV_T_NMT::CKOVSharedBuffer ReadSettingsFile(const SharedText& path) {
    const KOV_T_NMT::CKOVSharedBuffer native = path.NativePath();
    FileHandle file(CreateFileW(SharedText::AsNative(native), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) RaiseFileError();
    // A file on a disk tells its size, and the bytes are read into a block of
    // that size; a pipe or a device tells none and is read to its end.
    uint64_t expected = 0;
    if (GetFileType(file.Get()) == FILE_TYPE_DISK) {
        LARGE_INTEGER size{};
        if (GetFileSizeEx(file.Get(), &size) == FALSE || size.QuadPart < 0) RaiseFileError();
        expected = static_cast<uint64_t>(size.QuadPart);
        if (expected > kMostBytes) RaiseTooLarge();
    }
    ReadBytes bytes(expected != 0 ? expected + 1 : kFirstPipeRead);
    bytes.ReadToEnd(file.Get());
    // Fewer bytes than the size: the file was cut while it was read.
    if (bytes.Size() < expected) RaiseFileError();
    return bytes.Take();
}

TimeStamp ReplaceSettingsFile(const SharedText& path, const uint8_t* bytes, uint32_t size) {
    const KOV_T_NMT::CKOVSharedBuffer native = path.NativePath();
    const DWORD attributes = GetFileAttributesW(SharedText::AsNative(native));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (!IsMissing(GetLastError())) RaiseFileError();
        return PutNewFile(path, bytes, size);
    }
    if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        RaiseFileError();
    }
    // A handle that only tells about the file: it waits for no pipe's reader.
    FileHandle target(OpenExisting(native, 0));
    if (!target.IsOpen()) RaiseFileError();
    const DWORD type = GetFileType(target.Get());
    if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
        target.Close();
        return WriteInPlace(path, native, bytes, size);
    }
    if (type != FILE_TYPE_DISK) RaiseFileError();
    const SharedText final = FinalPathOf(target.Get(), path);
    target.Close();
    return ReplaceRegularFile(path, final, bytes, size);
}

}  // namespace PDFSettingsImpl
