// A component started against a fresh scripted broker, stopped again after
// the test with nothing of the broker's left held.
#ifndef PDFSETTINGS_TESTS_FRAME_STARTED_FIXTURE_H
#define PDFSETTINGS_TESTS_FRAME_STARTED_FIXTURE_H

#include <gtest/gtest.h>

#include "frame/lifecycle.h"
#include "scripted_broker.h"

class StartedOnScriptedBroker : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(KOV_T_NMT::StartupCount(), 0);
        ASSERT_EQ(PDFSettingsInitialize(&scripted::Broker::Bootstrap), 1);
    }
    void TearDown() override {
        PDFSettingsTerminate();
        EXPECT_EQ(KOV_T_NMT::StartupCount(), 0);
        EXPECT_EQ(broker.LiveContainers(), 0);
        EXPECT_EQ(broker.LiveErrors(), 0);
        EXPECT_EQ(broker.AtomReferences(), 0);
        EXPECT_EQ(broker.LiveBlocks(), 0);
        EXPECT_EQ(broker.LiveBuffers(), 0);
    }

    scripted::Broker broker;
};

#endif
