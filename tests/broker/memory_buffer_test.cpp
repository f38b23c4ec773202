#include <cstring>

#include "broker_fixture.h"

namespace {

using MemoryTest = BrokerTest;
using SharedBufferTest = BrokerTest;

TEST_F(MemoryTest, BlocksAreCountedAndKeepTheirSize) {
    void* a = memory.alloc(10);
    void* empty = memory.alloc(0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(memory.blockSize(a), 10u);
    EXPECT_EQ(memory.blockSize(empty), 0u);
    EXPECT_EQ(kovhost::GetBooks().memoryBlocks, 2);
    std::memcpy(a, "0123456789", 10);
    void* grown = memory.realloc(a, 1000);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(std::memcmp(grown, "0123456789", 10), 0);
    EXPECT_EQ(memory.blockSize(grown), 1000u);
    EXPECT_EQ(kovhost::GetBooks().memoryBlocks, 2);
    memory.free(grown);
    memory.free(empty);
    memory.free(nullptr);
    int foreign = 0;
    memory.free(&foreign);
    EXPECT_EQ(kovhost::GetBooks().memoryBlocks, 0);
}

TEST_F(MemoryTest, AllocFaultAnswersNoneAndReallocKeepsTheOldBlock) {
    kovhost::FailNth(kovhost::Fault::Alloc, 1);
    EXPECT_EQ(memory.alloc(8), nullptr);
    void* block = memory.alloc(8);
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abcdefgh", 8);
    kovhost::FailNth(kovhost::Fault::Alloc, 1);
    EXPECT_EQ(memory.realloc(block, 64), nullptr);
    EXPECT_EQ(memory.blockSize(block), 8u);
    EXPECT_EQ(std::memcmp(block, "abcdefgh", 8), 0);
    memory.free(block);
}

TEST_F(MemoryTest, LimitRefusesWhatWouldGoBeyondTheLiveBytes) {
    kovhost::SetMemoryLimit(100);
    void* a = memory.alloc(60);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(memory.alloc(41), nullptr) << "60 + 41 is beyond 100";
    void* b = memory.alloc(40);
    ASSERT_NE(b, nullptr) << "60 + 40 is the bound itself";
    std::memcpy(b, "kept", 4);
    EXPECT_EQ(memory.realloc(b, 41), nullptr);
    EXPECT_EQ(memory.blockSize(b), 40u);
    EXPECT_EQ(std::memcmp(b, "kept", 4), 0) << "a refused realloc keeps the block";
    void* shrunk = memory.realloc(a, 10);
    ASSERT_NE(shrunk, nullptr) << "shrinking needs no room";
    void* grown = memory.realloc(b, 90);
    ASSERT_NE(grown, nullptr) << "10 + 90: the room shrinking and growing made";
    memory.free(shrunk);
    void* c = memory.alloc(10);
    ASSERT_NE(c, nullptr) << "freeing gives the bytes back";
    memory.free(c);
    kovhost::SetMemoryLimit(0);
    void* unbounded = memory.alloc(1000);
    EXPECT_NE(unbounded, nullptr);
    memory.free(unbounded);
    memory.free(grown);
}

int freedCount = 0;
void* freedBlock = nullptr;
void FreeWithMemory(void* block) {
    ++freedCount;
    freedBlock = block;
    MemoryTable().free(block);
}

TEST_F(SharedBufferTest, BufferAroundABlockHandsItBackOnce) {
    freedCount = 0;
    void* block = memory.alloc(4);
    std::memcpy(block, "\xFE\xFF\x00\x41", 4);
    KOVSharedBuff b = buffers.newBuffer(4, block, &FreeWithMemory, 0, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(buffers.bytes(b), block);
    EXPECT_EQ(buffers.size(b), 4u);
    EXPECT_EQ(buffers.addRef(b), 2);
    buffers.release(b);
    EXPECT_EQ(freedCount, 0);
    buffers.release(b);
    EXPECT_EQ(freedCount, 1);
    EXPECT_EQ(freedBlock, block);
    EXPECT_EQ(buffers.addRef(b), 0) << "a dead buffer is recognised";
    buffers.release(b);
    buffers.release(nullptr);
    EXPECT_EQ(freedCount, 1);
}

TEST_F(SharedBufferTest, BufferWithoutABlockIsZeroed) {
    for (uint32_t size : {0u, 1u, 300u}) {
        KOVSharedBuff b = buffers.newBuffer(size, nullptr, nullptr, 0, 0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(buffers.size(b), size);
        const uint8_t* bytes = buffers.bytes(b);
        ASSERT_NE(bytes, nullptr);
        for (uint32_t i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
        buffers.release(b);
    }
}

TEST_F(SharedBufferTest, DeleteUnownedGoesWhateverTheCount) {
    KOVSharedBuff b = buffers.newBuffer(8, nullptr, nullptr, 0, 0);
    buffers.addRef(b);
    buffers.deleteUnowned(b);
    EXPECT_EQ(kovhost::GetBooks().sharedBuffers, 0);
    buffers.release(b);
}

TEST_F(SharedBufferTest, NewBufferFaultAnswersNoneAndLeavesTheBlockToTheCaller) {
    freedCount = 0;
    void* block = memory.alloc(4);
    kovhost::FailNth(kovhost::Fault::NewBuffer, 1);
    EXPECT_EQ(buffers.newBuffer(4, block, &FreeWithMemory, 0, 0), nullptr);
    EXPECT_EQ(freedCount, 0);
    EXPECT_EQ(memory.blockSize(block), 4u);
    memory.free(block);
}

}  // namespace
