// A positionable stream over a file, opened with an fopen mode.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "errors.h"
#include "stream.h"

namespace kovhost {
namespace {

// "r", "w" or "a", then at most one "b" and one "+".
bool ValidMode(const char* mode) {
    if (mode == nullptr || std::strchr("rwa", mode[0]) == nullptr || mode[0] == '\0') return false;
    bool binary = false, update = false;
    for (const char* c = mode + 1; *c != '\0'; ++c) {
        bool& seen = *c == 'b' ? binary : update;
        if ((*c != 'b' && *c != '+') || seen) return false;
        seen = true;
    }
    return true;
}

KOVError IoFailure(const char* what, const std::string& path) {
    std::string message = std::string(what) + " " + path + ": " + std::strerror(errno);
    return HostError(kIoFailureNumber, message.c_str());
}

class FileStream final : public Stream {
public:
    FileStream(std::FILE* file, std::string path, bool writable)
        : Stream(kFileStreamSignature), file_(file), path_(std::move(path)), writable_(writable) {}
    ~FileStream() override { std::fclose(file_); }

    KOVError Read(uint32_t* outCount, void* dest, uint32_t size) override {
        *outCount = 0;
        if (KOVError error = Switch(Operation::Read)) return error;
        const size_t count = std::fread(dest, 1, size, file_);
        if (count < size && std::ferror(file_)) {
            std::clearerr(file_);
            return IoFailure("cannot read", path_);
        }
        *outCount = static_cast<uint32_t>(count);
        return nullptr;
    }

    KOVError Write(const void* bytes, uint32_t count) override {
        if (KOVError error = Switch(Operation::Write)) return error;
        if (std::fwrite(bytes, 1, count, file_) != count) {
            std::clearerr(file_);
            return IoFailure("cannot write", path_);
        }
        return nullptr;
    }

    KOVError Seek(int64_t offset, int32_t origin) override {
        int64_t position = 0, size = 0;
        if (KOVError error = PositionAndSize(&position, &size)) return error;
        int64_t target = 0;
        if (KOVError error = SeekTarget(position, size, offset, origin, &target)) return error;
        if (fseeko(file_, static_cast<off_t>(target), SEEK_SET) != 0)
            return IoFailure("cannot seek in", path_);
        last_ = Operation::None;
        return nullptr;
    }

    KOVError Mark(int64_t* outPosition) override {
        const off_t position = ftello(file_);
        if (position < 0) return IoFailure("cannot tell the position in", path_);
        *outPosition = position;
        return nullptr;
    }

    KOVError CreateIndependent(KOVContainer* out) override {
        // The other stream must see what this one wrote.
        if (std::fflush(file_) != 0) return IoFailure("cannot flush", path_);
        const off_t position = ftello(file_);
        std::FILE* other = std::fopen(path_.c_str(), writable_ ? "r+b" : "rb");
        if (other == nullptr) return IoFailure("cannot open", path_);
        if (position > 0 && fseeko(other, position, SEEK_SET) != 0) {
            std::fclose(other);
            return IoFailure("cannot seek in", path_);
        }
        *out = (new FileStream(other, path_, writable_))->Handle();
        return nullptr;
    }

private:
    enum class Operation { None, Read, Write };

    // C streams need a positioning call between reading and writing.
    KOVError Switch(Operation next) {
        if (last_ != Operation::None && last_ != next && fseeko(file_, 0, SEEK_CUR) != 0)
            return IoFailure("cannot seek in", path_);
        last_ = next;
        return nullptr;
    }

    KOVError PositionAndSize(int64_t* position, int64_t* size) {
        const off_t here = ftello(file_);
        if (here < 0 || fseeko(file_, 0, SEEK_END) != 0) return IoFailure("cannot seek in", path_);
        const off_t end = ftello(file_);
        if (end < 0 || fseeko(file_, here, SEEK_SET) != 0)
            return IoFailure("cannot seek in", path_);
        *position = here;
        *size = end;
        return nullptr;
    }

    std::FILE* file_;
    std::string path_;
    bool writable_;
    Operation last_ = Operation::None;
};

}  // namespace

KOVError NewFileStream(KOVContainer* out, const char* path, const char* mode) {
    if (path == nullptr) return HostError(kInvalidArgumentNumber, "a file stream needs a path");
    if (!ValidMode(mode)) return HostError(kInvalidArgumentNumber, "unknown file stream mode");
    std::FILE* file = std::fopen(path, mode);
    if (file == nullptr) return IoFailure("cannot open", path);
    const bool writable = mode[0] != 'r' || std::strchr(mode, '+') != nullptr;
    *out = (new FileStream(file, path, writable))->Handle();
    return nullptr;
}

}  // namespace kovhost
