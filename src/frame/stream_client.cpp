#include "frame/stream_client.h"

#include <utility>

namespace KOV_T_NMT {

namespace {

const KOVProcDescription kSimpleDesc[] = {
    {KOV_STREAM_READ, KOV_STREAM_READ_PROC},
    {KOV_STREAM_WRITE, KOV_STREAM_WRITE_PROC},
    {"", ""},
};
const KOVProcDescription kRewindableDesc[] = {
    {KOV_STREAM_CREATE_REWINDABLE, KOV_STREAM_CREATE_REWINDABLE_PROC},
    {KOV_STREAM_REWIND, KOV_STREAM_REWIND_PROC},
    {"", ""},
};
const KOVProcDescription kPositionableDesc[] = {
    {KOV_STREAM_CREATE_POSITIONABLE, KOV_STREAM_CREATE_POSITIONABLE_PROC},
    {KOV_STREAM_MARK, KOV_STREAM_MARK_PROC},
    {KOV_STREAM_SEEK, KOV_STREAM_SEEK_PROC},
    {"", ""},
};
enum { kRead = 0, kWrite = 1 };
enum { kMark = 1, kSeek = 2 };

class CKOVSimpleStreamTerminate : public KOVVTabCacheTerminate {
public:
    CKOVSimpleStreamTerminate() : KOVVTabCacheTerminate(2) {}
};
class CKOVRewindableStreamTerminate : public KOVVTabCacheTerminate {
public:
    CKOVRewindableStreamTerminate() : KOVVTabCacheTerminate(2) {}
};
class CKOVPositionableStreamTerminate : public KOVVTabCacheTerminate {
public:
    CKOVPositionableStreamTerminate() : KOVVTabCacheTerminate(3) {}
};

CKOVSimpleStreamTerminate gSimpleStreams;
CKOVRewindableStreamTerminate gRewindableStreams;
CKOVPositionableStreamTerminate gPositionableStreams;

bool FetchSimple(KOVContainer c, int32_t required, KOVProc* out) {
    return FetchMethods(kSimpleDesc, 2, c, required, out);
}
bool FetchRewindable(KOVContainer c, int32_t required, KOVProc* out) {
    return FetchMethods(kRewindableDesc, 2, c, required, out);
}
bool FetchPositionable(KOVContainer c, int32_t required, KOVProc* out) {
    return FetchMethods(kPositionableDesc, 3, c, required, out);
}

KOVProc* RequireVTab(KOVVTabListGeneric& cache, KOVContainer c, KOVMethodFetchProc fetch) {
    KOVProc* methods = GetVTab(cache, c, fetch);
    if (methods == nullptr) RaiseInvalidContainer();
    return methods;
}

const KOVProcDescription kFactoryDesc[] = {
    {"NewPositionableMemoryStream", KOV_NEW_POSITIONABLE_MEMORY_STREAM_PROC},
    {"NewPositionableBufferStream", KOV_NEW_POSITIONABLE_BUFFER_STREAM_PROC},
    {"NewPositionableFileStream", KOV_NEW_POSITIONABLE_FILE_STREAM_PROC},
    {"NewClientSimpleStream", KOV_NEW_CLIENT_SIMPLE_STREAM_PROC},
    {"NewClientRewindableStream", KOV_NEW_CLIENT_REWINDABLE_STREAM_PROC},
    {"NewClientPositionableStream", KOV_NEW_CLIENT_POSITIONABLE_STREAM_PROC},
    {"", ""},
};
KOVProc gFactorySlots[6];
KOVProcTable gFactoryTable = {KOV_STREAM_FACTORY_INTERFACE, kFactoryDesc, 6, gFactorySlots};

}  // namespace

KOVVTabListGeneric& SimpleStreamMethodCache() {
    return gSimpleStreams.Cache();
}
KOVVTabListGeneric& RewindableStreamMethodCache() {
    return gRewindableStreams.Cache();
}
KOVVTabListGeneric& PositionableStreamMethodCache() {
    return gPositionableStreams.Cache();
}

KOVProcTable& StreamFactoryTable() {
    return gFactoryTable;
}

bool BindStreamFactory() {
    if (RefreshProcTable(gFactoryTable)) return true;
    gFactorySlots[0] = nullptr;
    return false;
}

CKOVStreamClient::CKOVStreamClient(KOVContainer stream) : stream_(stream) {
    if (KOVContainerProcs::AddRef(stream) == 0) {
        stream_ = nullptr;
        RaiseInvalidContainer();
    }
    try {
        simple_ = RequireVTab(SimpleStreamMethodCache(), stream, &FetchSimple);
        rewindable_ = RequireVTab(RewindableStreamMethodCache(), stream, &FetchRewindable);
        positionable_ = RequireVTab(PositionableStreamMethodCache(), stream, &FetchPositionable);
    } catch (...) {
        Reset();
        throw;
    }
}

CKOVStreamClient CKOVStreamClient::NewPositionableMemoryStream() {
    KOVContainer stream = nullptr;
    if (BindStreamFactory()) {
        CheckHostError(ProcAt<KOVNewPositionableMemoryStreamProc>(gFactoryTable, 0)(&stream));
    }
    return CKOVStreamClient(stream);
}

CKOVStreamClient CKOVStreamClient::NewPositionableBufferStream(const CKOVSharedBuffer& buffer) {
    KOVContainer stream = nullptr;
    if (BindStreamFactory()) {
        CheckHostError(
            ProcAt<KOVNewPositionableBufferStreamProc>(gFactoryTable, 1)(&stream, buffer.Handle()));
    }
    return CKOVStreamClient(stream);
}

CKOVStreamClient::CKOVStreamClient(const CKOVStreamClient& other)
    : stream_(other.stream_),
      simple_(other.simple_),
      rewindable_(other.rewindable_),
      positionable_(other.positionable_) {
    if (stream_ != nullptr && KOVContainerProcs::AddRef(stream_) == 0) {
        stream_ = nullptr;
        RaiseInvalidContainer();
    }
}

CKOVStreamClient::CKOVStreamClient(CKOVStreamClient&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)),
      simple_(std::exchange(other.simple_, nullptr)),
      rewindable_(std::exchange(other.rewindable_, nullptr)),
      positionable_(std::exchange(other.positionable_, nullptr)) {}

CKOVStreamClient& CKOVStreamClient::operator=(const CKOVStreamClient& other) {
    if (this != &other) {
        CKOVStreamClient copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CKOVStreamClient& CKOVStreamClient::operator=(CKOVStreamClient&& other) noexcept {
    if (this != &other) {
        Reset();
        stream_ = std::exchange(other.stream_, nullptr);
        simple_ = std::exchange(other.simple_, nullptr);
        rewindable_ = std::exchange(other.rewindable_, nullptr);
        positionable_ = std::exchange(other.positionable_, nullptr);
    }
    return *this;
}

CKOVStreamClient::~CKOVStreamClient() {
    KOVContainerProcs::Release(stream_);
}

void CKOVStreamClient::Reset() noexcept {
    KOVContainer stream = std::exchange(stream_, nullptr);
    simple_ = rewindable_ = positionable_ = nullptr;
    KOVContainerProcs::Release(stream);
}

KOVContainer CKOVStreamClient::HandOver() noexcept {
    KOVContainer stream = std::exchange(stream_, nullptr);
    simple_ = rewindable_ = positionable_ = nullptr;
    if (stream != nullptr) {
        try {
            KOVContainerProcs::DecrementWithoutDelete(stream);
        } catch (...) {
        }
    }
    return stream;
}

void CKOVStreamClient::RequireStream() const {
    if (stream_ == nullptr) RaiseInvalidContainer();
}

uint32_t CKOVStreamClient::Read(void* dest, uint32_t size) {
    RequireStream();
    uint32_t count = 0;
    CheckHostError(
        reinterpret_cast<KOVSimpleStreamReadProc>(simple_[kRead])(stream_, &count, dest, size));
    return count;
}

void CKOVStreamClient::Write(const void* bytes, uint32_t count) {
    RequireStream();
    CheckHostError(
        reinterpret_cast<KOVSimpleStreamWriteProc>(simple_[kWrite])(stream_, bytes, count));
}

void CKOVStreamClient::Seek(int64_t offset, int32_t origin) {
    RequireStream();
    CheckHostError(reinterpret_cast<KOVPositionableStreamSeekProc>(positionable_[kSeek])(
        stream_, offset, origin));
}

int64_t CKOVStreamClient::Mark() {
    RequireStream();
    int64_t position = 0;
    CheckHostError(
        reinterpret_cast<KOVPositionableStreamMarkProc>(positionable_[kMark])(stream_, &position));
    return position;
}

}  // namespace KOV_T_NMT
