#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/kov_client_base.h"
#include "frame/lifecycle.h"
#include "frame/shared_buffer_holder.h"
#include "frame/stream_client.h"
#include "kovhost.h"

using namespace KOV_T_NMT;

namespace {

class HostStreams : public ::testing::Test {
protected:
    void SetUp() override {
        kovhost::ClearFaults();
        ASSERT_EQ(PDFSettingsInitialize(&KOVHostBootstrap), 1);
    }
    void TearDown() override {
        kovhost::ClearFaults();
        PDFSettingsTerminate();
        EXPECT_TRUE(kovhost::GetBooks().AllZero());
    }
};

}  // namespace

TEST_F(HostStreams, MemoryStreamRoundTrip) {
    CKOVStreamClient stream = CKOVStreamClient::NewPositionableMemoryStream();
    stream.Write("<< >> settarvekparams", 21);
    stream.Seek(0, KOV_SEEK_END);
    EXPECT_EQ(stream.Mark(), 21);
    stream.Seek(0, KOV_SEEK_START);
    char bytes[64] = {};
    EXPECT_EQ(stream.Read(bytes, sizeof bytes), 21u);
    EXPECT_EQ(std::string(bytes, 21), "<< >> settarvekparams");
}

TEST_F(HostStreams, BufferStreamReadsTheBufferAroundABlock) {
    void* block = KOVAllocOrThrow(5);
    std::memcpy(block, "bytes", 5);
    CKOVSharedBuffer buffer = CKOVSharedBuffer::MakeAround(block, 5);
    CKOVStreamClient stream = CKOVStreamClient::NewPositionableBufferStream(buffer);
    char bytes[8] = {};
    EXPECT_EQ(stream.Read(bytes, sizeof bytes), 5u);
    EXPECT_EQ(std::string(bytes, 5), "bytes");
    EXPECT_EQ(SimpleStreamMethodCache().EntryCount(), 1);
    CKOVStreamClient memory = CKOVStreamClient::NewPositionableMemoryStream();
    EXPECT_GE(SimpleStreamMethodCache().EntryCount(), 1);
}

TEST_F(HostStreams, HostFailuresSurfaceAsTheirErrors) {
    CKOVStreamClient stream = CKOVStreamClient::NewPositionableMemoryStream();
    kovhost::FailNth(kovhost::Fault::StreamWrite, 1);
    EXPECT_THROW(stream.Write("x", 1), CKOVError);
    kovhost::SetStreamFaultAnswer(kovhost::StreamFaultAnswer::OutOfMemory);
    kovhost::FailNth(kovhost::Fault::StreamSeek, 1);
    try {
        stream.Seek(0, KOV_SEEK_START);
        FAIL();
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
    kovhost::FailNth(kovhost::Fault::NewStream, 1);
    EXPECT_THROW(CKOVStreamClient::NewPositionableMemoryStream(), std::bad_alloc);
}

TEST_F(HostStreams, BlockNoBufferTookIsFreed) {
    void* block = KOVAllocOrThrow(3);
    kovhost::FailNth(kovhost::Fault::NewBuffer, 1);
    EXPECT_THROW(CKOVSharedBuffer::MakeAround(block, 3), std::bad_alloc);
    EXPECT_EQ(kovhost::GetBooks().memoryBlocks, 0);
}

TEST_F(HostStreams, FaultWalkOfAStreamRoundTripLeavesNothingBehind) {
    // Fail the nth allocation, atom and stream step in turn until the whole
    // round trip succeeds; every failed attempt must unwind completely.
    const kovhost::Fault kinds[] = {kovhost::Fault::Alloc, kovhost::Fault::NewStringAtom,
                                    kovhost::Fault::NewStream, kovhost::Fault::StreamWrite,
                                    kovhost::Fault::StreamRead};
    for (kovhost::Fault kind : kinds) {
        bool done = false;
        for (int64_t n = 1; n < 50 && !done; ++n) {
            // Each attempt starts with empty caches, so the method lookups run again.
            kovhost::FailNth(kind, n);
            try {
                CKOVStreamClient stream = CKOVStreamClient::NewPositionableMemoryStream();
                stream.Write("abc", 3);
                stream.Seek(0, KOV_SEEK_START);
                char bytes[3];
                done = stream.Read(bytes, 3) == 3;
            } catch (const std::exception&) {
            }
            kovhost::ClearFaults();
            PDFSettingsTerminate();
            EXPECT_TRUE(kovhost::GetBooks().AllZero()) << static_cast<int>(kind) << " at " << n;
            ASSERT_EQ(PDFSettingsInitialize(&KOVHostBootstrap), 1);
        }
        EXPECT_TRUE(done) << static_cast<int>(kind);
    }
}
