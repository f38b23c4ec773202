#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "broker_fixture.h"
#include "common/test_platform.h"

namespace {

struct Factory {
    KOVNewPositionableMemoryStreamProc memory = Bind<KOVNewPositionableMemoryStreamProc>(
        KOV_STREAM_FACTORY_INTERFACE, "NewPositionableMemoryStream",
        KOV_NEW_POSITIONABLE_MEMORY_STREAM_PROC);
    KOVNewPositionableBufferStreamProc buffer = Bind<KOVNewPositionableBufferStreamProc>(
        KOV_STREAM_FACTORY_INTERFACE, "NewPositionableBufferStream",
        KOV_NEW_POSITIONABLE_BUFFER_STREAM_PROC);
    KOVNewPositionableFileStreamProc file = Bind<KOVNewPositionableFileStreamProc>(
        KOV_STREAM_FACTORY_INTERFACE, "NewPositionableFileStream",
        KOV_NEW_POSITIONABLE_FILE_STREAM_PROC);
    KOVNewClientSimpleStreamProc clientSimple = Bind<KOVNewClientSimpleStreamProc>(
        KOV_STREAM_FACTORY_INTERFACE, "NewClientSimpleStream", KOV_NEW_CLIENT_SIMPLE_STREAM_PROC);
    KOVNewClientRewindableStreamProc clientRewindable = Bind<KOVNewClientRewindableStreamProc>(
        KOV_STREAM_FACTORY_INTERFACE, "NewClientRewindableStream",
        KOV_NEW_CLIENT_REWINDABLE_STREAM_PROC);
    KOVNewClientPositionableStreamProc clientPositionable =
        Bind<KOVNewClientPositionableStreamProc>(KOV_STREAM_FACTORY_INTERFACE,
                                                 "NewClientPositionableStream",
                                                 KOV_NEW_CLIENT_POSITIONABLE_STREAM_PROC);
};

// A client stream over a text that hands out at most `chunk` bytes per call.
struct TextClient {
    explicit TextClient(std::string t, size_t c = 1) : text(std::move(t)), chunk(c) {}
    std::string text;
    size_t chunk;
    size_t position = 0;
    std::string written;

    static KOVError Read(void* self, uint32_t* count, void* dest, uint32_t size) {
        auto* c = static_cast<TextClient*>(self);
        size_t n = std::min<size_t>({size, c->chunk, c->text.size() - c->position});
        std::memcpy(dest, c->text.data() + c->position, n);
        c->position += n;
        *count = static_cast<uint32_t>(n);
        return nullptr;
    }
    static KOVError Write(void* self, const void* bytes, uint32_t count) {
        static_cast<TextClient*>(self)->written.append(static_cast<const char*>(bytes), count);
        return nullptr;
    }
    static KOVError Seek(void* self, int64_t offset, int32_t origin) {
        auto* c = static_cast<TextClient*>(self);
        int64_t base = origin == KOV_SEEK_END       ? static_cast<int64_t>(c->text.size())
                       : origin == KOV_SEEK_CURRENT ? static_cast<int64_t>(c->position)
                                                    : 0;
        c->position = static_cast<size_t>(base + offset);
        return nullptr;
    }
    static KOVError Mark(void* self, int64_t* position) {
        *position = static_cast<int64_t>(static_cast<TextClient*>(self)->position);
        return nullptr;
    }
    static KOVError Rewind(void* self) {
        static_cast<TextClient*>(self)->position = 0;
        ++static_cast<TextClient*>(self)->rewinds;
        return nullptr;
    }
    int rewinds = 0;
};

class StreamTest : public BrokerTest {
protected:
    // The stream's methods, found by its signature as a component finds them.
    struct Methods {
        KOVSimpleStreamReadProc read = nullptr;
        KOVSimpleStreamWriteProc write = nullptr;
        KOVRewindableStreamCreateIndependentlyRewindableStreamProc createRewindable = nullptr;
        KOVRewindableStreamRewindProc rewind = nullptr;
        KOVPositionableStreamCreateIndependentlyPositionableStreamProc createPositionable = nullptr;
        KOVPositionableStreamMarkProc mark = nullptr;
        KOVPositionableStreamSeekProc seek = nullptr;
    };

    template <typename T>
    void Fetch(T* slot, KOVContainer stream, const char* method, const char* type) {
        KOVStringAtom m = strings.newAtom(method);
        KOVStringAtom t = strings.newAtom(type);
        KOVProc proc = nullptr;
        EXPECT_EQ(Take(containers.getMethod(&proc, stream, m, t, 0)), "none") << method;
        *slot = reinterpret_cast<T>(proc);
        strings.deleteAtom(m);
        strings.deleteAtom(t);
    }

    Methods MethodsOf(KOVContainer stream) {
        Methods m;
        Fetch(&m.read, stream, KOV_STREAM_READ, KOV_STREAM_READ_PROC);
        Fetch(&m.write, stream, KOV_STREAM_WRITE, KOV_STREAM_WRITE_PROC);
        Fetch(&m.createRewindable, stream, KOV_STREAM_CREATE_REWINDABLE,
              KOV_STREAM_CREATE_REWINDABLE_PROC);
        Fetch(&m.rewind, stream, KOV_STREAM_REWIND, KOV_STREAM_REWIND_PROC);
        Fetch(&m.createPositionable, stream, KOV_STREAM_CREATE_POSITIONABLE,
              KOV_STREAM_CREATE_POSITIONABLE_PROC);
        Fetch(&m.mark, stream, KOV_STREAM_MARK, KOV_STREAM_MARK_PROC);
        Fetch(&m.seek, stream, KOV_STREAM_SEEK, KOV_STREAM_SEEK_PROC);
        return m;
    }

    // Holds one reference to a new stream and its methods.
    struct Held {
        KOVContainer stream = nullptr;
        Methods m;
    };
    // Takes the place the stream was made into: arguments have no order.
    Held Hold(KOVError made, KOVContainer* place) {
        KOVContainer stream = *place;
        EXPECT_EQ(Take(made), "none");
        EXPECT_NE(stream, nullptr);
        EXPECT_EQ(containers.addRef(stream), 1) << "a new stream carries no reference";
        return Held{stream, MethodsOf(stream)};
    }

    std::string ReadAll(const Held& s, uint32_t ask = 1000) {
        std::string all;
        std::vector<char> chunk(ask);
        for (;;) {
            uint32_t count = 12345;
            EXPECT_EQ(Take(s.m.read(s.stream, &count, chunk.data(), ask)), "none");
            all.append(chunk.data(), count);
            if (count < ask) return all;
        }
    }

    int64_t MarkOf(const Held& s) {
        int64_t position = -1;
        EXPECT_EQ(Take(s.m.mark(s.stream, &position)), "none");
        return position;
    }

    void Write(const Held& s, const std::string& bytes) {
        EXPECT_EQ(Take(s.m.write(s.stream, bytes.data(), static_cast<uint32_t>(bytes.size()))),
                  "none");
    }

    Factory factory;
};

TEST_F(StreamTest, MemoryStreamWritesAtThePositionAndReadsToTheEnd) {
    KOVContainer out = nullptr;
    Held s = Hold(factory.memory(&out), &out);
    Write(s, "Hello, world");
    EXPECT_EQ(MarkOf(s), 12);
    uint32_t count = 99;
    char byte = 0;
    EXPECT_EQ(Take(s.m.read(s.stream, &count, &byte, 1)), "none");
    EXPECT_EQ(count, 0u) << "a read at the end delivers nothing";

    EXPECT_EQ(Take(s.m.seek(s.stream, 7, KOV_SEEK_START)), "none");
    Write(s, "there!");  // over "world" and one byte past it
    EXPECT_EQ(Take(s.m.seek(s.stream, 0, KOV_SEEK_END)), "none");
    EXPECT_EQ(MarkOf(s), 13) << "after a seek to the end the mark is the length";
    EXPECT_EQ(Take(s.m.rewind(s.stream)), "none");
    EXPECT_EQ(ReadAll(s, 5), "Hello, there!") << "short read only at the end";

    // Past the end: the gap reads as zero bytes.
    EXPECT_EQ(Take(s.m.seek(s.stream, 2, KOV_SEEK_END)), "none");
    Write(s, "x");
    EXPECT_EQ(Take(s.m.seek(s.stream, -3, KOV_SEEK_CURRENT)), "none");
    EXPECT_EQ(ReadAll(s), std::string("\0\0x", 3));
    containers.release(s.stream);
}

struct SeekCase {
    int64_t offset;
    int32_t origin;
    int64_t expected;  // -1: an error, and the position stays at 4
};

void PrintTo(const SeekCase& c, std::ostream* os) {
    *os << "Seek(" << c.offset << ", origin " << c.origin << ") from 4 in 10 bytes";
}

class SeekTest : public StreamTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(SeekTest, BufferAndMemoryStreamsSeekAlike) {
    const SeekCase c = GetParam();
    KOVSharedBuff buffer = buffers.newBuffer(10, nullptr, nullptr, 0, 0);
    KOVContainer memoryOut = nullptr, bufferOut = nullptr;
    Held streams[] = {Hold(factory.memory(&memoryOut), &memoryOut),
                      Hold(factory.buffer(&bufferOut, buffer), &bufferOut)};
    buffers.release(buffer);
    Write(streams[0], "0123456789");
    for (const Held& s : streams) {
        EXPECT_EQ(Take(s.m.seek(s.stream, 4, KOV_SEEK_START)), "none");
        std::string answer = Take(s.m.seek(s.stream, c.offset, c.origin));
        if (c.expected < 0) {
            EXPECT_NE(answer, "none");
            EXPECT_EQ(answer.rfind("ZUL 1", 0), std::string::npos) << "not out of memory";
            EXPECT_EQ(MarkOf(s), 4);
        } else {
            EXPECT_EQ(answer, "none");
            EXPECT_EQ(MarkOf(s), c.expected);
        }
        containers.release(s.stream);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Origins, SeekTest,
    ::testing::Values(SeekCase{3, KOV_SEEK_START, 3}, SeekCase{0, KOV_SEEK_END, 10},
                      SeekCase{-10, KOV_SEEK_END, 0}, SeekCase{-11, KOV_SEEK_END, -1},
                      SeekCase{2, KOV_SEEK_CURRENT, 6}, SeekCase{-4, KOV_SEEK_CURRENT, 0},
                      SeekCase{-5, KOV_SEEK_CURRENT, -1}, SeekCase{-1, KOV_SEEK_START, -1},
                      SeekCase{0, 3, -1}, SeekCase{INT64_MAX, KOV_SEEK_END, -1},
                      SeekCase{20, KOV_SEEK_START, 20}));

TEST_F(StreamTest, BufferStreamHoldsItsBufferAndWritesOverItsBytes) {
    const char text[] = "%!PS-Adobe";
    void* block = memory.alloc(sizeof text - 1);
    std::memcpy(block, text, sizeof text - 1);
    KOVSharedBuff buffer = buffers.newBuffer(sizeof text - 1, block, memory.free, 0, 0);
    KOVContainer out = nullptr;
    Held s = Hold(factory.buffer(&out, buffer), &out);
    buffers.release(buffer);
    EXPECT_EQ(kovhost::GetBooks().sharedBuffers, 1) << "the stream keeps the buffer";
    EXPECT_EQ(ReadAll(s, 4), "%!PS-Adobe");

    EXPECT_EQ(Take(s.m.seek(s.stream, 2, KOV_SEEK_START)), "none");
    Write(s, "XY");
    EXPECT_EQ(Take(s.m.seek(s.stream, -1, KOV_SEEK_END)), "none");
    EXPECT_NE(Take(s.m.write(s.stream, "ab", 2)), "none") << "a buffer cannot grow";
    EXPECT_EQ(MarkOf(s), 9);
    Write(s, "E");  // ends exactly at the buffer's end
    EXPECT_EQ(MarkOf(s), 10);
    EXPECT_NE(Take(s.m.write(s.stream, "!", 1)), "none") << "nothing fits behind the end";
    EXPECT_EQ(MarkOf(s), 10);
    EXPECT_EQ(Take(s.m.rewind(s.stream)), "none");
    EXPECT_EQ(ReadAll(s), "%!XY-AdobE");

    containers.release(s.stream);
    EXPECT_EQ(kovhost::GetBooks().sharedBuffers, 0);
    EXPECT_EQ(kovhost::GetBooks().memoryBlocks, 0) << "the block went back through Free";
}

TEST_F(StreamTest, BufferStreamNeedsALiveBuffer) {
    KOVContainer out = reinterpret_cast<KOVContainer>(&out);
    EXPECT_NE(Take(factory.buffer(&out, nullptr)), "none");
    EXPECT_EQ(out, nullptr);
    KOVSharedBuff dead = buffers.newBuffer(1, nullptr, nullptr, 0, 0);
    buffers.release(dead);
    EXPECT_NE(Take(factory.buffer(&out, dead)), "none");
    EXPECT_EQ(out, nullptr);
}

TEST_F(StreamTest, IndependentStreamsShareContentNotPosition) {
    KOVContainer out = nullptr;
    Held a = Hold(factory.memory(&out), &out);
    Write(a, "abcdef");
    EXPECT_EQ(Take(a.m.seek(a.stream, 2, KOV_SEEK_START)), "none");
    KOVContainer second = nullptr;
    Held b = Hold(a.m.createPositionable(a.stream, &second), &second);
    EXPECT_EQ(MarkOf(b), 2) << "starts where the first stands";
    EXPECT_EQ(ReadAll(b), "cdef");
    Write(a, "XY");
    EXPECT_EQ(MarkOf(a), 4);
    EXPECT_EQ(Take(b.m.rewind(b.stream)), "none");
    EXPECT_EQ(ReadAll(b), "abXYef");
    containers.release(a.stream);
    EXPECT_EQ(Take(b.m.seek(b.stream, 0, KOV_SEEK_START)), "none");
    EXPECT_EQ(ReadAll(b), "abXYef") << "the content outlives the first stream";
    containers.release(b.stream);
}

TEST_F(StreamTest, FileStreamRoundTripsThroughTheFileSystem) {
    std::string path = ::testing::TempDir() + "broker_file_stream_" +
                       std::to_string(test_support::CurrentProcessId());
    KOVContainer out = nullptr;
    Held w = Hold(factory.file(&out, path.c_str(), "wb"), &out);
    Write(w, "settarvekparams");
    EXPECT_EQ(MarkOf(w), 15);
    containers.release(w.stream);

    Held r = Hold(factory.file(&out, path.c_str(), "r+b"), &out);
    EXPECT_EQ(Take(r.m.seek(r.stream, 0, KOV_SEEK_END)), "none");
    EXPECT_EQ(MarkOf(r), 15);
    EXPECT_NE(Take(r.m.seek(r.stream, -16, KOV_SEEK_END)), "none");
    EXPECT_EQ(Take(r.m.seek(r.stream, 3, KOV_SEEK_START)), "none");
    Write(r, "TAR");  // then a read: C streams need a positioning call in between
    EXPECT_EQ(ReadAll(r, 4), "vekparams");
    EXPECT_EQ(Take(r.m.rewind(r.stream)), "none");
    EXPECT_EQ(ReadAll(r), "setTARvekparams");
    // A second stream opens the file again and sees what was written.
    EXPECT_EQ(Take(r.m.seek(r.stream, 3, KOV_SEEK_START)), "none");
    Write(r, "tar");
    KOVContainer second = nullptr;
    Held again = Hold(r.m.createRewindable(r.stream, &second), &second);
    EXPECT_EQ(MarkOf(again), 6);
    EXPECT_EQ(Take(again.m.rewind(again.stream)), "none");
    EXPECT_EQ(ReadAll(again), "settarvekparams");
    EXPECT_EQ(MarkOf(r), 6) << "the first keeps its own position";
    containers.release(again.stream);
    containers.release(r.stream);
    std::remove(path.c_str());

    // A file that cannot be opened is an I/O failure, not out of memory.
    std::string answer = Take(factory.file(&out, path.c_str(), "rb"));
    EXPECT_EQ(answer.rfind("KOV 4: cannot open", 0), 0u) << answer;
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(Take(factory.file(&out, path.c_str(), "rw")), "none") << "an unknown mode";
    EXPECT_NE(Take(factory.file(&out, nullptr, "rb")), "none");
}

TEST_F(StreamTest, ClientStreamsReadFullChunksAndRefuseWhatTheyLack) {
    TextClient text("joboptions text");
    KOVContainer out = nullptr;
    Held simple =
        Hold(factory.clientSimple(&out, &text, &TextClient::Read, &TextClient::Write), &out);
    // The client hands out one byte per call; the stream still fills each read.
    uint32_t count = 0;
    char head[9] = {};
    EXPECT_EQ(Take(simple.m.read(simple.stream, &count, head, 8)), "none");
    EXPECT_EQ(count, 8u);
    EXPECT_STREQ(head, "joboptio");
    Write(simple, "out");
    EXPECT_EQ(text.written, "out");
    EXPECT_NE(Take(simple.m.seek(simple.stream, 0, KOV_SEEK_START)), "none");
    int64_t mark = 0;
    EXPECT_NE(Take(simple.m.mark(simple.stream, &mark)), "none");
    EXPECT_NE(Take(simple.m.rewind(simple.stream)), "none");
    KOVContainer copy = nullptr;
    EXPECT_NE(Take(simple.m.createPositionable(simple.stream, &copy)), "none");
    EXPECT_EQ(copy, nullptr);
    containers.release(simple.stream);

    TextClient positioned("0123456789", 3);
    Held p = Hold(factory.clientPositionable(&out, &positioned, &TextClient::Read, nullptr,
                                             &TextClient::Seek, &TextClient::Mark),
                  &out);
    EXPECT_EQ(Take(p.m.seek(p.stream, -4, KOV_SEEK_END)), "none");
    EXPECT_EQ(MarkOf(p), 6);
    EXPECT_EQ(ReadAll(p, 5), "6789");
    EXPECT_NE(Take(p.m.write(p.stream, "x", 1)), "none") << "no write procedure";
    EXPECT_EQ(Take(p.m.rewind(p.stream)), "none") << "rewinds by seeking";
    EXPECT_EQ(ReadAll(p), "0123456789");
    containers.release(p.stream);

    TextClient rewindable("abc", 2);
    Held r = Hold(factory.clientRewindable(&out, &rewindable, &TextClient::Read, nullptr,
                                           &TextClient::Rewind),
                  &out);
    EXPECT_EQ(ReadAll(r), "abc");
    EXPECT_EQ(Take(r.m.rewind(r.stream)), "none");
    EXPECT_EQ(rewindable.rewinds, 1) << "the client's own Rewind";
    EXPECT_EQ(ReadAll(r, 2), "abc");
    EXPECT_NE(Take(r.m.seek(r.stream, 0, KOV_SEEK_START)), "none") << "no seek procedure";
    containers.release(r.stream);
}

TEST_F(StreamTest, MethodsRefuseWhatIsNoStream) {
    KOVContainer out = nullptr;
    Held s = Hold(factory.memory(&out), &out);
    KOVStringAtom sig = strings.newAtom("NotAStream");
    KOVContainer plain = nullptr;
    EXPECT_EQ(Take(containers.newContainer(&plain, sig)), "none");
    strings.deleteAtom(sig);
    int foreign[8] = {};
    for (KOVContainer c :
         {plain, static_cast<KOVContainer>(nullptr), reinterpret_cast<KOVContainer>(foreign)}) {
        uint32_t count = 7;
        char byte;
        EXPECT_NE(Take(s.m.read(c, &count, &byte, 1)), "none");
        EXPECT_EQ(count, 0u);
        EXPECT_NE(Take(s.m.write(c, "x", 1)), "none");
        EXPECT_NE(Take(s.m.seek(c, 0, KOV_SEEK_START)), "none");
    }
    containers.release(plain);
    containers.release(s.stream);
}

TEST_F(StreamTest, InjectedFaultsFailOneCallEach) {
    KOVContainer out = reinterpret_cast<KOVContainer>(&out);
    kovhost::FailNth(kovhost::Fault::NewStream, 1);
    EXPECT_EQ(Take(factory.memory(&out)), "ZUL 1: out of memory");
    EXPECT_EQ(out, nullptr);
    Held s = Hold(factory.memory(&out), &out);
    Write(s, "abc");

    using kovhost::Fault;
    struct Case {
        Fault kind;
        std::function<KOVError()> call;
    };
    uint32_t count = 0;
    int64_t position = 0;
    char byte = 0;
    const std::vector<Case> cases = {
        {Fault::StreamRead, [&] { return s.m.read(s.stream, &count, &byte, 1); }},
        {Fault::StreamWrite, [&] { return s.m.write(s.stream, "d", 1); }},
        {Fault::StreamSeek, [&] { return s.m.seek(s.stream, 1, KOV_SEEK_START); }},
        {Fault::StreamMark, [&] { return s.m.mark(s.stream, &position); }},
    };
    for (auto answer :
         {kovhost::StreamFaultAnswer::IoFailure, kovhost::StreamFaultAnswer::OutOfMemory}) {
        kovhost::SetStreamFaultAnswer(answer);
        for (const Case& c : cases) {
            kovhost::FailNth(c.kind, 2);
            EXPECT_EQ(Take(c.call()), "none");
            std::string failed = Take(c.call());
            if (answer == kovhost::StreamFaultAnswer::OutOfMemory)
                EXPECT_EQ(failed, "ZUL 1: out of memory");
            else
                EXPECT_EQ(failed.rfind("KOV 4:", 0), 0u) << failed;
            EXPECT_EQ(Take(c.call()), "none") << "disarmed after one failure";
        }
    }
    EXPECT_EQ(Take(s.m.rewind(s.stream)), "none");
    EXPECT_EQ(ReadAll(s), "abcdd") << "failed writes wrote nothing";
    containers.release(s.stream);
}

}  // namespace
