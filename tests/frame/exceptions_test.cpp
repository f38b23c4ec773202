#include <gtest/gtest.h>
#include <ostream>

#include <string>
#include <typeinfo>

#include "frame/kov_broker.h"
#include "frame/kov_exceptions.h"
#include "started_fixture.h"

using namespace KOV_T_NMT;

namespace {

using Exceptions = StartedOnScriptedBroker;

struct HostAnswer {
    const char* component;
    int32_t number;
    bool outOfMemory;
};

void PrintTo(const HostAnswer& c, std::ostream* os) {
    *os << (c.component != nullptr ? c.component : "(none)") << " " << c.number;
}

class HostErrorAnswer : public StartedOnScriptedBroker,
                        public ::testing::WithParamInterface<HostAnswer> {};

}  // namespace

TEST_P(HostErrorAnswer, OnlyZulNumberOneIsOutOfMemory) {
    const HostAnswer& answer = GetParam();
    KOVError error = broker.NewError("host message", answer.component, answer.number);
    try {
        RaiseHostError(error);
    } catch (const std::exception& e) {
        if (answer.outOfMemory) {
            EXPECT_NE(dynamic_cast<const std::bad_alloc*>(&e), nullptr);
            EXPECT_STREQ(e.what(), "bad allocation");
        } else {
            const auto* kov = dynamic_cast<const CKOVError*>(&e);
            ASSERT_NE(kov, nullptr);
            EXPECT_EQ(kov->Handle(), error);
            EXPECT_EQ(broker.ErrorRefs(error), 1) << "the exception owns the answered reference";
            EXPECT_STREQ(e.what(), "host message");
        }
    }
    EXPECT_EQ(broker.ErrorRefs(error), 0);
}

INSTANTIATE_TEST_SUITE_P(Components, HostErrorAnswer,
                         ::testing::Values(HostAnswer{"ZUL", 1, true}, HostAnswer{"ZUL", 2, false},
                                           HostAnswer{"ZULU", 1, false},
                                           HostAnswer{"zul", 1, false}, HostAnswer{"KOV", 1, false},
                                           HostAnswer{"", 1, false}));

TEST_F(Exceptions, CopiesAndAssignmentsKeepExactlyTheirReferences) {
    KOVError first = broker.NewError("first", "KOV", 7);
    KOVError second = broker.NewError("second", "KOV", 8);
    {
        CKOVError a = CKOVError::Adopt(first);
        EXPECT_EQ(broker.ErrorRefs(first), 1);
        {
            CKOVError b = a;
            EXPECT_EQ(broker.ErrorRefs(first), 2);
            b = CKOVError::Adopt(second);
            EXPECT_EQ(broker.ErrorRefs(first), 1);
            EXPECT_EQ(broker.ErrorRefs(second), 1);
            a = b;
            EXPECT_EQ(broker.ErrorRefs(first), 0);
            EXPECT_EQ(broker.ErrorRefs(second), 2);
            CKOVError& same = a;
            a = same;
            EXPECT_EQ(broker.ErrorRefs(second), 2) << "assigning an error to itself";
        }
        EXPECT_EQ(broker.ErrorRefs(second), 1);
        try {
            throw a;
        } catch (const CKOVError& caught) {
            EXPECT_EQ(broker.ErrorRefs(second), 2);
            EXPECT_STREQ(caught.what(), "second");
        }
        EXPECT_EQ(broker.ErrorRefs(second), 1);
    }
    EXPECT_EQ(broker.ErrorRefs(second), 0);
}

TEST_F(Exceptions, TextsAndComponents) {
    EXPECT_STREQ(CKOVError().what(), "Invalid CKOVError");
    EXPECT_STREQ(KOVBadAlloc().what(), "bad allocation");
    EXPECT_STREQ(ZULException("Math overflow exception").what(), "Math overflow exception");
    EXPECT_STREQ(POSException("CPOSDict::Get failed").what(), "CPOSDict::Get failed");

    try {
        RaiseComponentError("Error", 2);
        FAIL();
    } catch (const CKOVError& e) {
        EXPECT_NE(dynamic_cast<const CPDFSettingsError*>(&e), nullptr);
        EXPECT_STREQ(e.what(), "Error");
        EXPECT_STREQ(KOVStringProcs::GetCString(KOVErrorProcs::GetComponent(e.Handle())),
                     "PDFSettings");
        EXPECT_EQ(KOVErrorProcs::GetID(e.Handle()), 2);
    }
    struct Raise {
        void (*raise)();
        const char* text;
    };
    const Raise raises[] = {
        {&RaiseMissingInterface, "Missing Interface"},
        {&RaiseMissingProcedure, ""},
        {&RaiseInvalidContainer, "invalid container"},
        {&RaiseCouldntGetSignature, "couldn't get signature"},
    };
    for (const Raise& r : raises) {
        try {
            r.raise();
            FAIL() << r.text;
        } catch (const CKOVError& e) {
            EXPECT_STREQ(e.what(), r.text);
        }
    }
    try {
        RaiseOutOfMemory();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
}

TEST_F(Exceptions, MessageTextNeedsNoAtomOfItsOwn) {
    CKOVError error("message", "KOV", 3);
    const char* text = error.what();
    EXPECT_STREQ(text, "message");
    EXPECT_EQ(broker.AtomReferences(), 0);
    KOVError extra = error.NewReference();
    EXPECT_EQ(extra, error.Handle());
    EXPECT_EQ(broker.ErrorRefs(extra), 2);
    KOVErrorProcs::Release(extra);
}
