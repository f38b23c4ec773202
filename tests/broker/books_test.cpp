#include <vector>

#include "broker_fixture.h"

namespace {

using BooksTest = BrokerTest;

// An operation that needs three atoms and gives back what it took when one
// of them cannot be made, as every entry point of a component must.
bool MakeThreeAtoms(const StringTable& strings) {
    std::vector<KOVStringAtom> made;
    for (const char* text : {"One", "Two", "Three"}) {
        KOVStringAtom atom = strings.newAtom(text);
        if (atom == nullptr) {
            for (KOVStringAtom m : made) strings.deleteAtom(m);
            return false;
        }
        made.push_back(atom);
    }
    for (KOVStringAtom m : made) strings.deleteAtom(m);
    return true;
}

TEST_F(BooksTest, FaultWalkFailsEachCallInTurnUntilTheOperationOutrunsIt) {
    int64_t n = 1;
    for (;; ++n) {
        kovhost::ClearFaults();
        kovhost::FailNth(kovhost::Fault::NewStringAtom, n);
        const bool succeeded = MakeThreeAtoms(strings);
        EXPECT_TRUE(kovhost::GetBooks().AllZero()) << "n = " << n << ": " << Describe();
        if (succeeded) break;
        EXPECT_EQ(kovhost::FaultsFired(kovhost::Fault::NewStringAtom), 1) << "n = " << n;
        EXPECT_FALSE(kovhost::FaultArmed(kovhost::Fault::NewStringAtom));
    }
    EXPECT_EQ(n, 4) << "three calls, each failed once";
    EXPECT_TRUE(kovhost::FaultArmed(kovhost::Fault::NewStringAtom)) << "never reached";
    EXPECT_EQ(kovhost::FaultsFired(kovhost::Fault::NewStringAtom), 0);
}

TEST_F(BooksTest, FaultsOfOneKindLeaveTheOthersAlone) {
    kovhost::FailNth(kovhost::Fault::Alloc, 1);
    KOVStringAtom atom = strings.newAtom("Key");
    EXPECT_NE(atom, nullptr);
    EXPECT_TRUE(kovhost::FaultArmed(kovhost::Fault::Alloc));
    kovhost::FailNth(kovhost::Fault::Alloc, 0);
    void* block = memory.alloc(1);
    EXPECT_NE(block, nullptr) << "0 disarms";
    memory.free(block);
    strings.deleteAtom(atom);
}

TEST_F(BooksTest, EveryKindOfLiveObjectIsCounted) {
    KOVStringAtom atom = strings.newAtom("Counted");
    KOVError error = errors.newError("counted", "Test", 3, nullptr, nullptr);
    KOVSharedBuff buffer = buffers.newBuffer(4, nullptr, nullptr, 0, 0);
    void* block = memory.alloc(4);
    KOVContainer container = nullptr;
    EXPECT_EQ(Take(containers.newFull(&container, nullptr, nullptr, nullptr, atom, 0, 0, 0)),
              "none");
    kovhost::Books b = kovhost::GetBooks();
    EXPECT_EQ(b.containers, 1);
    EXPECT_EQ(b.atoms, 4) << "the test's atom, the container's signature and the error's two texts";
    EXPECT_EQ(b.errors, 1);
    EXPECT_EQ(b.sharedBuffers, 1);
    EXPECT_EQ(b.memoryBlocks, 1);
    EXPECT_FALSE(b.AllZero());
    containers.release(container);
    memory.free(block);
    buffers.release(buffer);
    errors.release(error);
    strings.deleteAtom(atom);
}

}  // namespace
