// The stream methods, registered under every stream signature, and
// "KOVStreamFactoryInterface".
#include <string>

#include "books.h"
#include "broker_install.h"
#include "errors.h"
#include "registry.h"
#include "stream.h"

namespace kovhost {
namespace {

KOVError InvalidStream() {
    return HostError(kInvalidArgumentNumber, "invalid stream");
}

KOVError MissingArgument(const char* what) {
    return HostError(kInvalidArgumentNumber, (std::string("no ") + what).c_str());
}

KOVError InjectedFailure(const char* operation) {
    if (GetStreamFaultAnswer() == StreamFaultAnswer::OutOfMemory) return OutOfMemoryError();
    return HostError(kIoFailureNumber, (std::string(operation) + " failed").c_str());
}

KOVError Read(KOVContainer handle, uint32_t* outCount, void* dest, uint32_t size) {
    if (outCount != nullptr) *outCount = 0;
    Stream* stream = Stream::FromHandle(handle);
    if (stream == nullptr) return InvalidStream();
    if (outCount == nullptr) return MissingArgument("place for the count");
    if (dest == nullptr && size != 0) return MissingArgument("destination");
    if (ShouldFail(Fault::StreamRead)) return InjectedFailure("Read");
    return Guarded([&] { return stream->Read(outCount, dest, size); });
}

KOVError Write(KOVContainer handle, const void* bytes, uint32_t count) {
    Stream* stream = Stream::FromHandle(handle);
    if (stream == nullptr) return InvalidStream();
    if (bytes == nullptr && count != 0) return MissingArgument("bytes");
    if (ShouldFail(Fault::StreamWrite)) return InjectedFailure("Write");
    return Guarded([&] { return stream->Write(bytes, count); });
}

KOVError CreateIndependent(KOVContainer handle, KOVContainer* out) {
    if (out != nullptr) *out = nullptr;
    Stream* stream = Stream::FromHandle(handle);
    if (stream == nullptr) return InvalidStream();
    if (out == nullptr) return MissingArgument("place for the stream");
    if (ShouldFail(Fault::NewStream)) return OutOfMemoryError();
    return Guarded([&] { return stream->CreateIndependent(out); });
}

KOVError Rewind(KOVContainer handle) {
    Stream* stream = Stream::FromHandle(handle);
    if (stream == nullptr) return InvalidStream();
    if (ShouldFail(Fault::StreamSeek)) return InjectedFailure("Rewind");
    return Guarded([&] { return stream->Rewind(); });
}

KOVError Mark(KOVContainer handle, int64_t* outPosition) {
    Stream* stream = Stream::FromHandle(handle);
    if (stream == nullptr) return InvalidStream();
    if (outPosition == nullptr) return MissingArgument("place for the position");
    if (ShouldFail(Fault::StreamMark)) return InjectedFailure("Mark");
    return Guarded([&] { return stream->Mark(outPosition); });
}

KOVError Seek(KOVContainer handle, int64_t offset, int32_t origin) {
    Stream* stream = Stream::FromHandle(handle);
    if (stream == nullptr) return InvalidStream();
    if (ShouldFail(Fault::StreamSeek)) return InjectedFailure("Seek");
    return Guarded([&] { return stream->Seek(offset, origin); });
}

// Every factory procedure: a place for the stream, the injected fault, and
// nothing thrown across.
template <typename Make>
KOVError Factory(KOVContainer* out, Make make) {
    if (out == nullptr) return MissingArgument("place for the stream");
    *out = nullptr;
    if (ShouldFail(Fault::NewStream)) return OutOfMemoryError();
    return Guarded([&] { return make(); });
}

KOVError NewPositionableMemoryStream(KOVContainer* out) {
    return Factory(out, [&] { return NewMemoryStream(out); });
}

KOVError NewPositionableBufferStream(KOVContainer* out, KOVSharedBuff buffer) {
    return Factory(out, [&] { return NewBufferStream(out, buffer); });
}

KOVError NewPositionableFileStream(KOVContainer* out, const char* path, const char* mode) {
    return Factory(out, [&] { return NewFileStream(out, path, mode); });
}

KOVError NewClientSimpleStream(KOVContainer* out, void* client, KOVClientStreamReadProc read,
                               KOVClientStreamWriteProc write) {
    return Factory(
        out, [&] { return NewClientStream(out, client, read, write, nullptr, nullptr, nullptr); });
}

KOVError NewClientRewindableStream(KOVContainer* out, void* client, KOVClientStreamReadProc read,
                                   KOVClientStreamWriteProc write,
                                   KOVClientStreamRewindProc rewind) {
    return Factory(
        out, [&] { return NewClientStream(out, client, read, write, rewind, nullptr, nullptr); });
}

KOVError NewClientPositionableStream(KOVContainer* out, void* client, KOVClientStreamReadProc read,
                                     KOVClientStreamWriteProc write, KOVClientStreamSeekProc seek,
                                     KOVClientStreamMarkProc mark) {
    return Factory(out,
                   [&] { return NewClientStream(out, client, read, write, nullptr, seek, mark); });
}

}  // namespace

void InstallStreamProcs() {
    for (const char* s : {kMemoryStreamSignature, kBufferStreamSignature, kFileStreamSignature,
                          kClientStreamSignature}) {
        RegisterTyped(s, KOV_STREAM_READ, KOV_STREAM_READ_PROC, &Read);
        RegisterTyped(s, KOV_STREAM_WRITE, KOV_STREAM_WRITE_PROC, &Write);
        RegisterTyped(s, KOV_STREAM_CREATE_REWINDABLE, KOV_STREAM_CREATE_REWINDABLE_PROC,
                      &CreateIndependent);
        RegisterTyped(s, KOV_STREAM_REWIND, KOV_STREAM_REWIND_PROC, &Rewind);
        RegisterTyped(s, KOV_STREAM_CREATE_POSITIONABLE, KOV_STREAM_CREATE_POSITIONABLE_PROC,
                      &CreateIndependent);
        RegisterTyped(s, KOV_STREAM_MARK, KOV_STREAM_MARK_PROC, &Mark);
        RegisterTyped(s, KOV_STREAM_SEEK, KOV_STREAM_SEEK_PROC, &Seek);
    }
    const char* f = KOV_STREAM_FACTORY_INTERFACE;
    RegisterTyped(f, "NewPositionableMemoryStream", KOV_NEW_POSITIONABLE_MEMORY_STREAM_PROC,
                  &NewPositionableMemoryStream);
    RegisterTyped(f, "NewPositionableBufferStream", KOV_NEW_POSITIONABLE_BUFFER_STREAM_PROC,
                  &NewPositionableBufferStream);
    RegisterTyped(f, "NewPositionableFileStream", KOV_NEW_POSITIONABLE_FILE_STREAM_PROC,
                  &NewPositionableFileStream);
    RegisterTyped(f, "NewClientSimpleStream", KOV_NEW_CLIENT_SIMPLE_STREAM_PROC,
                  &NewClientSimpleStream);
    RegisterTyped(f, "NewClientRewindableStream", KOV_NEW_CLIENT_REWINDABLE_STREAM_PROC,
                  &NewClientRewindableStream);
    RegisterTyped(f, "NewClientPositionableStream", KOV_NEW_CLIENT_POSITIONABLE_STREAM_PROC,
                  &NewClientPositionableStream);
}

}  // namespace kovhost
