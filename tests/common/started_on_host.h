// A component started against the reference host for one test, stopped
// again afterwards, with the host's books at zero: the test left nothing
// alive that it made. Faults armed by the test are cleared either way.
#ifndef PDFSETTINGS_TESTS_COMMON_STARTED_ON_HOST_H
#define PDFSETTINGS_TESTS_COMMON_STARTED_ON_HOST_H

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <string>

#include "frame/kov_broker.h"
#include "frame/kov_exceptions.h"
#include "host/kovhost.h"

namespace test_support {

class StartedOnHost : public ::testing::Test {
protected:
    void SetUp() override {
        kovhost::ClearFaults();
        ASSERT_TRUE(KOV_T_NMT::StartUp(&KOVHostBootstrap));
    }
    void TearDown() override {
        kovhost::ClearFaults();
        KOV_T_NMT::ShutDown();
        const kovhost::Books books = kovhost::GetBooks();
        EXPECT_TRUE(books.AllZero())
            << "left alive: containers " << books.containers << ", atoms " << books.atoms
            << ", errors " << books.errors << ", shared buffers " << books.sharedBuffers
            << ", memory blocks " << books.memoryBlocks;
    }
};

// What a call raised: the text and, for a broker error, its number.
struct Raised {
    bool any = false;
    std::string text;
    int32_t number = -1;  // -1: not a broker error
};

template <typename Call>
Raised RaisedBy(Call&& call) {
    Raised raised;
    try {
        call();
    } catch (const KOV_T_NMT::CKOVError& error) {
        raised.any = true;
        raised.text = error.what();
        if (!error.IsEmpty()) raised.number = KOV_T_NMT::KOVErrorProcs::GetID(error.Handle());
    } catch (const std::exception& error) {
        raised.any = true;
        raised.text = error.what();
    }
    return raised;
}

}  // namespace test_support

#endif
