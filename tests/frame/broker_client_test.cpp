#include <gtest/gtest.h>
#include <ostream>

#include <string>
#include <vector>

#include "frame/kov_broker.h"
#include "frame/kov_client_base.h"
#include "frame/stream_client.h"
#include "started_fixture.h"

using namespace KOV_T_NMT;

namespace {

using BrokerClient = StartedOnScriptedBroker;

std::string BrokerErrorComponent(const CKOVError& error) {
    return KOVStringProcs::GetCString(KOVErrorProcs::GetComponent(error.Handle()));
}

}  // namespace

TEST_F(BrokerClient, BindProcTableWalksFromTheLastEntry) {
    const KOVProcDescription desc[] = {
        {"NewPositionableMemoryStream", KOV_NEW_POSITIONABLE_MEMORY_STREAM_PROC},
        {"NewPositionableBufferStream", KOV_NEW_POSITIONABLE_BUFFER_STREAM_PROC},
        {"NewPositionableFileStream", KOV_NEW_POSITIONABLE_FILE_STREAM_PROC},
    };
    KOVProc slots[3] = {};
    broker.ClearLookups();
    ASSERT_TRUE(BindProcTable(desc, 3, KOV_STREAM_FACTORY_INTERFACE, slots));
    EXPECT_EQ(broker.Lookups(),
              (std::vector<std::string>{"KOVStreamFactoryInterface.NewPositionableFileStream",
                                        "KOVStreamFactoryInterface.NewPositionableBufferStream",
                                        "KOVStreamFactoryInterface.NewPositionableMemoryStream"}));
    for (KOVProc slot : slots) EXPECT_NE(slot, nullptr);
}

TEST_F(BrokerClient, MissingProcedureAfterStartUpIsAnEmptyKOVError) {
    broker.Omit(KOV_STREAM_FACTORY_INTERFACE, "NewPositionableBufferStream");
    try {
        BindStreamFactory();
        FAIL() << "no exception";
    } catch (const CKOVError& e) {
        EXPECT_STREQ(e.what(), "");
        EXPECT_EQ(BrokerErrorComponent(e), "KOV");
        EXPECT_EQ(KOVErrorProcs::GetID(e.Handle()), 0);
    }
}

TEST_F(BrokerClient, LazyTableIsFetchedOnceUntilTheCounterMoves) {
    broker.ClearLookups();
    ASSERT_TRUE(BindStreamFactory());
    ASSERT_TRUE(BindStreamFactory());
    EXPECT_EQ(broker.LookupsOf(KOV_STREAM_FACTORY_INTERFACE), 6);
    broker.MoveCounter();
    ASSERT_TRUE(BindStreamFactory());
    EXPECT_EQ(broker.LookupsOf(KOV_STREAM_FACTORY_INTERFACE), 12);
}

TEST_F(BrokerClient, CounterReadingZeroStillBindsANewTable) {
    // A table never bound has bound-at 0; a counter that reads 0 must not
    // make it look current.
    broker.SetCounter(0);
    KOVProcTable& factory = StreamFactoryTable();
    factory.bound = false;
    factory.boundAt = 0;
    broker.ClearLookups();
    ASSERT_TRUE(BindStreamFactory());
    EXPECT_EQ(broker.LookupsOf(KOV_STREAM_FACTORY_INTERFACE), 6);
    EXPECT_TRUE(IsCurrent(factory));
}

TEST_F(BrokerClient, FindInstanceDataTakesTheHeaderFastPathForItsOwnInstance) {
    int own = 0;
    int other = 0;
    KOVContainer mine = broker.NewContainer("PDFSettingsInterface", "PDFSettingsImpl", &own);
    EXPECT_EQ(FindInstanceData(mine, "PDFSettingsImpl"), &own);
    EXPECT_EQ(broker.Calls("Container.NGetInstance"), 0);

    KOVContainer foreign = broker.NewContainer("Foreign", "ForeignImpl", &other);
    broker.AddInstance(foreign, "PDFSettingsImpl", &own);
    EXPECT_EQ(FindInstanceData(foreign, "PDFSettingsImpl"), &own);
    EXPECT_EQ(broker.Calls("Container.NGetInstance"), 1);

    KOVContainer unrelated = broker.NewContainer("Foreign", "ForeignImpl", &other);
    EXPECT_THROW(FindInstanceData(unrelated, "PDFSettingsImpl"), CKOVError);
    EXPECT_THROW(FindInstanceData(nullptr, "PDFSettingsImpl"), CKOVError);
}

// The primary instance is recognised by its name's text, so finding it
// needs no atom; asking the broker for another instance does.
TEST_F(BrokerClient, FindInstanceDataNeedsAnAtomOnlyBeyondThePrimaryInstance) {
    int own = 0;
    int theirs = 0;
    KOVContainer mine = broker.NewContainer("PDFSettingsInterface", "PDFSettingsImpl", &own);
    KOVContainer other = broker.NewContainer("OtherInterface", "OtherImpl", &theirs);
    broker.FailNewAtom(true);
    EXPECT_EQ(FindInstanceData(mine, "PDFSettingsImpl"), &own);
    EXPECT_THROW(FindInstanceData(other, "PDFSettingsImpl"), std::bad_alloc);
    broker.FailNewAtom(false);
}

TEST_F(BrokerClient, ReportAndUnregisterReachTheBroker) {
    ReportError("some text");
    UnregisterInterface("SomeInterface");
    EXPECT_EQ(broker.Reports(), std::vector<std::string>{"some text"});
    EXPECT_EQ(broker.Unregistered(), std::vector<std::string>{"SomeInterface"});
}

TEST_F(BrokerClient, ClientObjectsLiveInBrokerMemory) {
    struct Probe : CKOVVirtualClientBase {
        int payload[4] = {};
    };
    Probe* probe = new Probe;
    EXPECT_EQ(broker.LiveBlocks(), 1);
    delete probe;
    EXPECT_EQ(broker.LiveBlocks(), 0);

    broker.FailAllocs(true);
    try {
        probe = new Probe;
        delete probe;
        FAIL() << "allocated";
    } catch (const std::bad_alloc& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
    broker.FailAllocs(false);
}

struct ByteCountCase {
    int64_t count;
    uint32_t unit;
    uint32_t extra;
    bool overflows;
    uint32_t expected;
};

void PrintTo(const ByteCountCase& c, std::ostream* os) {
    *os << c.count << " x " << c.unit << " + " << c.extra;
}

class ByteCount : public ::testing::TestWithParam<ByteCountCase> {};

TEST_P(ByteCount, GuardsThirtyTwoBits) {
    const ByteCountCase& c = GetParam();
    if (c.overflows) {
        try {
            CheckedByteCount(c.count, c.unit, c.extra);
            FAIL() << "no overflow";
        } catch (const ZULException& e) {
            EXPECT_STREQ(e.what(), "Math overflow exception");
        }
    } else {
        EXPECT_EQ(CheckedByteCount(c.count, c.unit, c.extra), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ByteCount,
                         ::testing::Values(ByteCountCase{0, 2, 0, false, 0},
                                           ByteCountCase{-1, 2, 0, true, 0},
                                           ByteCountCase{0x7FFFFFFF, 2, 1, false, 0xFFFFFFFF},
                                           ByteCountCase{0x80000000, 2, 0, true, 0},
                                           ByteCountCase{3, 8, 40, false, 64},
                                           ByteCountCase{0x1FFFFFFF, 8, 8, true, 0}));
