#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "frame/kov_broker.h"
#include "frame/kov_client_base.h"
#include "frame/lifecycle.h"
#include "frame/shared_buffer_holder.h"
#include "frame/stream_client.h"
#include "scripted_broker.h"

using namespace KOV_T_NMT;

namespace {

// An object of the component's own, in broker memory: deleting it hands the
// block to the broker's Free.
struct ClientObject : CKOVVirtualClientBase {
    int payload = 0;
};

// Runs in a child process of its own: starts the component, leaves it
// holding cached tables, core errors and host references, then detaches (or
// not) and exits, which runs every static destructor. Any host call after
// the detach ends the child with status 3.
void StartHoldDetachAndExit(bool detachFirst) {
    auto* broker = new scripted::Broker;  // outlives the static destructors
    if (PDFSettingsInitialize(&scripted::Broker::Bootstrap) != 1) std::exit(1);
    { CKOVStreamClient filled(broker->NewStream(scripted::kStreamSignature)); }
    if (SimpleStreamMethodCache().EntryCount() != 1) std::exit(2);
    if (detachFirst) {
        // Objects whose destructors run after the detach, as a component's
        // static objects would.
        static CKOVStreamClient stream(broker->NewStream(scripted::kStreamSignature));
        static CKOVSharedBuffer buffer = CKOVSharedBuffer::Make(4);
        static CKOVError error = CKOVError::Adopt(broker->NewError("held", "KOV", 1));
        // Broker memory freed by static destructors: a scratch container over
        // the broker's allocator and an object of a client class.
        const int blocksBefore = broker->LiveBlocks();
        static std::vector<char, KOVAllocator<char>> scratch(64);
        static std::unique_ptr<ClientObject> object(new ClientObject);
        if (broker->LiveBlocks() != blocksBefore + 2) std::exit(5);
        ProcessNotification(kProcessDetach);
        broker->DieOnAnyCall();
        if (SimpleStreamMethodCache().EntryCount() != 0) std::exit(4);
    } else {
        // The process ends with the component still started: its own static
        // objects (caches, core errors) may be destroyed before the unload
        // notification runs.
        broker->DieOnAnyCall();
    }
    std::exit(0);
}

}  // namespace

class Detach : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(Detach, ThenStaticDestructionCallsNoHostProcedure) {
    EXPECT_EXIT(StartHoldDetachAndExit(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Order, Detach, ::testing::Values(true, false), [](const auto& param) {
    return std::string(param.param ? "DetachFirst" : "ExitWithoutDetach");
});

TEST(DetachNotification, AnswersOneForEveryReason) {
    EXPECT_EQ(ProcessNotification(kProcessAttach), 1);
    EXPECT_EQ(ProcessNotification(kThreadAttach), 1);
    EXPECT_EQ(ProcessNotification(kThreadDetach), 1);
}
