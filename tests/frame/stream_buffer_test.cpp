#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/kov_client_base.h"
#include "frame/shared_buffer_holder.h"
#include "frame/stream_client.h"
#include "started_fixture.h"

using namespace KOV_T_NMT;

namespace {

using StreamClient = StartedOnScriptedBroker;
using SharedBuffer = StartedOnScriptedBroker;

void ExpectBrokerError(void (*call)(scripted::Broker&), scripted::Broker& broker,
                       const char* text) {
    try {
        call(broker);
        ADD_FAILURE() << "no exception, expected " << text;
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), text);
    }
}

int EntriesOfAllThree() {
    return SimpleStreamMethodCache().EntryCount() + RewindableStreamMethodCache().EntryCount() +
           PositionableStreamMethodCache().EntryCount();
}

}  // namespace

TEST_F(StreamClient, WritesSeeksMarksAndReads) {
    KOVContainer handle = broker.NewStream(scripted::kStreamSignature, "");
    CKOVStreamClient stream(handle);
    EXPECT_EQ(broker.RefCount(handle), 1);
    stream.Write("hello world", 11);
    stream.Seek(0, KOV_SEEK_END);
    EXPECT_EQ(stream.Mark(), 11);
    stream.Seek(0, KOV_SEEK_START);
    char bytes[32] = {};
    EXPECT_EQ(stream.Read(bytes, sizeof bytes), 11u);
    EXPECT_EQ(std::string(bytes, 11), "hello world");
    EXPECT_EQ(stream.Read(bytes, sizeof bytes), 0u);
}

TEST_F(StreamClient, MethodErrorIsRaisedAsThatError) {
    CKOVStreamClient stream(broker.NewStream(scripted::kStreamSignature, "abc"));
    broker.FailNextStreamCall(broker.NewError("disk on fire", "IO", 4));
    char byte = 0;
    try {
        stream.Read(&byte, 1);
        FAIL();
    } catch (const CKOVError& e) {
        EXPECT_STREQ(e.what(), "disk on fire");
    }
    broker.FailNextStreamCall(broker.NewError("no memory", "ZUL", 1));
    EXPECT_THROW(stream.Seek(0, KOV_SEEK_END), std::bad_alloc);
}

TEST_F(StreamClient, StreamsOfOneSignatureShareOneEntryPerTable) {
    ASSERT_EQ(EntriesOfAllThree(), 0);
    CKOVStreamClient a(broker.NewStream(scripted::kStreamSignature));
    EXPECT_EQ(EntriesOfAllThree(), 3);
    EXPECT_EQ(broker.LiveBlocks(), 3) << "entries live in broker memory";
    const int lookups = broker.Calls("Container.GetMethod");
    CKOVStreamClient b(broker.NewStream(scripted::kStreamSignature));
    EXPECT_EQ(EntriesOfAllThree(), 3);
    EXPECT_EQ(broker.Calls("Container.GetMethod"), lookups);

    CKOVStreamClient other(broker.NewStream(scripted::kOtherStreamSignature));
    EXPECT_EQ(SimpleStreamMethodCache().EntryCount(), 2);
    EXPECT_EQ(RewindableStreamMethodCache().EntryCount(), 2);
    EXPECT_EQ(PositionableStreamMethodCache().EntryCount(), 2);
}

TEST_F(StreamClient, MovedCounterRefetchesIntoTheSameEntry) {
    CKOVStreamClient a(broker.NewStream(scripted::kStreamSignature));
    KOVVTabGeneric* entry = SimpleStreamMethodCache().Head();
    ASSERT_NE(entry, nullptr);
    const int lookups = broker.Calls("Container.GetMethod");
    broker.MoveCounter();
    CKOVStreamClient b(broker.NewStream(scripted::kStreamSignature));
    EXPECT_EQ(broker.Calls("Container.GetMethod"), lookups + 7);
    EXPECT_EQ(SimpleStreamMethodCache().Head(), entry);
    EXPECT_EQ(SimpleStreamMethodCache().EntryCount(), 1);
    EXPECT_EQ(entry->fetchedAt, broker.Counter());
}

TEST_F(StreamClient, ShutDownEmptiesTheCachesAndRestartRefills) {
    { CKOVStreamClient a(broker.NewStream(scripted::kStreamSignature)); }
    PDFSettingsTerminate();
    EXPECT_EQ(EntriesOfAllThree(), 0);
    EXPECT_EQ(broker.LiveBlocks(), 0);
    EXPECT_EQ(broker.AtomReferences(), 0);
    ASSERT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 1);
    CKOVStreamClient b(broker.NewStream(scripted::kStreamSignature));
    EXPECT_EQ(EntriesOfAllThree(), 3);
}

TEST_F(StreamClient, RefusedAdoptionsHoldNothing) {
    const int lookups = broker.Calls("Container.GetMethod");
    ExpectBrokerError([](scripted::Broker&) { CKOVStreamClient none(nullptr); }, broker,
                      "invalid container");
    EXPECT_EQ(broker.Calls("Container.GetMethod"), lookups);

    static KOVContainer unsigned_;
    static KOVContainer unknown;
    unsigned_ = broker.NewContainer(nullptr);
    unknown = broker.NewContainer("NoStreamHere");
    ExpectBrokerError([](scripted::Broker&) { CKOVStreamClient s(unsigned_); }, broker,
                      "couldn't get signature");
    // A host that answers an error for a missing method: that error.
    ExpectBrokerError([](scripted::Broker&) { CKOVStreamClient s(unknown); }, broker, "not found");
    // A host that answers none without an error.
    unknown = broker.NewContainer("NoStreamHere");
    broker.AnswerNoneForMissingMethods();
    ExpectBrokerError([](scripted::Broker&) { CKOVStreamClient s(unknown); }, broker,
                      "invalid container");
    EXPECT_EQ(broker.RefCount(unsigned_), 0);
    EXPECT_EQ(broker.RefCount(unknown), 0);
}

TEST_F(StreamClient, FailedMethodLookupDoesNotPoisonTheCache) {
    broker.FailNextGetMethod(broker.NewError("no memory", "ZUL", 1));
    KOVContainer handle = broker.NewStream(scripted::kStreamSignature);
    KOVContainerProcs::AddRef(handle);  // the test's own reference keeps it alive
    EXPECT_THROW(CKOVStreamClient s(handle), std::bad_alloc);
    EXPECT_EQ(broker.RefCount(handle), 1);
    {
        CKOVStreamClient again(handle);
        EXPECT_EQ(broker.RefCount(handle), 2);
    }
    KOVContainerProcs::Release(handle);
}

TEST_F(StreamClient, EntryBlockThatCannotBeAllocatedIsOutOfMemory) {
    KOVContainer handle = broker.NewStream(scripted::kStreamSignature);
    broker.FailAllocs(true);
    EXPECT_THROW(CKOVStreamClient s(handle), std::bad_alloc);
    broker.FailAllocs(false);
    EXPECT_EQ(broker.RefCount(handle), 0);
}

TEST_F(StreamClient, CopiesHoldTheirOwnReferenceAndHandOverKeepsTheStream) {
    KOVContainer handle = broker.NewStream(scripted::kStreamSignature, "xyz");
    CKOVStreamClient a(handle);
    {
        CKOVStreamClient b = a;
        EXPECT_EQ(broker.RefCount(handle), 2);
        char byte = 0;
        EXPECT_EQ(b.Read(&byte, 1), 1u);
        EXPECT_EQ(byte, 'x');
    }
    EXPECT_EQ(broker.RefCount(handle), 1);
    EXPECT_EQ(a.HandOver(), handle);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(broker.RefCount(handle), 0);
    EXPECT_TRUE(broker.IsLive(handle));
}

TEST_F(StreamClient, FactoryMakesMemoryAndBufferStreams) {
    CKOVStreamClient memory = CKOVStreamClient::NewPositionableMemoryStream();
    memory.Write("abc", 3);
    CKOVSharedBuffer buffer = CKOVSharedBuffer::Make(4);
    std::memcpy(buffer.Bytes(), "data", 4);
    CKOVStreamClient reader = CKOVStreamClient::NewPositionableBufferStream(buffer);
    char bytes[8] = {};
    EXPECT_EQ(reader.Read(bytes, sizeof bytes), 4u);
    EXPECT_EQ(std::string(bytes, 4), "data");
}

TEST(StreamFactoryStopped, UnboundFactoryAnswersFalseAndMakesNoStream) {
    scripted::Broker broker;
    // Started once and stopped: the core tables stay bound, the bootstrap
    // procedure is gone.
    ASSERT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 1);
    PDFSettingsTerminate();
    ASSERT_FALSE(IsStarted());
    EXPECT_FALSE(BindStreamFactory());
    EXPECT_EQ(StreamFactoryTable().slots[0], nullptr);
    try {
        CKOVStreamClient::NewPositionableMemoryStream();
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "invalid container");
    }
    try {
        CKOVSharedBuffer::Make(1);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Missing Interface");
    }
}

TEST_F(SharedBuffer, EmptyHolderCallsNoHost) {
    CKOVSharedBuffer held = CKOVSharedBuffer::Hold(nullptr);
    const int64_t calls = broker.TotalCalls();
    {
        CKOVSharedBuffer copy = held;  // NOLINT(performance-unnecessary-copy-initialization)
        CKOVSharedBuffer assigned;
        assigned = copy;
        EXPECT_TRUE(assigned.IsEmpty());
        EXPECT_EQ(assigned.Size(), 0u);
        EXPECT_EQ(assigned.Bytes(), nullptr);
    }
    EXPECT_EQ(broker.TotalCalls(), calls);
}

TEST_F(SharedBuffer, HoldCopyAndHandOverCountReferences) {
    KOVSharedBuff made = CKOVSharedBuffer::Make(5).HandOver();
    {
        CKOVSharedBuffer held = CKOVSharedBuffer::Hold(made);
        EXPECT_EQ(held.Size(), 5u);
        EXPECT_NE(held.Bytes(), nullptr);
        CKOVSharedBuffer copy = held;  // NOLINT(performance-unnecessary-copy-initialization)
        EXPECT_EQ(copy.Bytes(), held.Bytes());
        EXPECT_EQ(broker.LiveBuffers(), 1);
    }
    EXPECT_EQ(broker.LiveBuffers(), 1) << "the handed-over reference is the caller's";
    reinterpret_cast<KOVSharedBuffReleaseProc>(SharedBufferTable().slots[3])(made);
}

TEST_F(SharedBuffer, BufferAroundABlockOwnsTheBlock) {
    void* block = KOVAllocOrThrow(16);
    std::memcpy(block, "0123456789abcdef", 16);
    {
        CKOVSharedBuffer buffer = CKOVSharedBuffer::MakeAround(block, 16);
        EXPECT_EQ(buffer.Bytes(), block);
        EXPECT_EQ(buffer.Size(), 16u);
        EXPECT_EQ(broker.LiveBlocks(), 1);
    }
    EXPECT_EQ(broker.LiveBlocks(), 0) << "the buffer's free procedure returned the block";

    void* second = KOVAllocOrThrow(8);
    broker.FailNewBuffer(true);
    EXPECT_THROW(CKOVSharedBuffer::MakeAround(second, 8), std::bad_alloc);
    broker.FailNewBuffer(false);
    EXPECT_EQ(broker.LiveBlocks(), 0) << "a block no buffer took is freed";
}
