// Host calls that fail: every failing call of a read or a write, walked one
// after the other, gives a failure and leaks nothing; the first call count
// that no longer fails gives the same result as a run without faults.
#include <string>

#include "frame/kov_broker.h"
#include "host/kovhost.h"
#include "joboptions/joboptions_reader.h"
#include "joboptions/joboptions_writer.h"
#include "joboptions_support.h"

namespace joboptions_test {
namespace {

using kovhost::Fault;

const char* FaultName(Fault kind) {
    switch (kind) {
        case Fault::Alloc:
            return "Alloc";
        case Fault::NewStringAtom:
            return "NewStringAtom";
        case Fault::NewContainer:
            return "NewContainer";
        case Fault::NewValue:
            return "NewValue";
        case Fault::NewStream:
            return "NewStream";
        case Fault::StreamRead:
            return "StreamRead";
        case Fault::StreamWrite:
            return "StreamWrite";
        case Fault::StreamSeek:
            return "StreamSeek";
        case Fault::StreamMark:
            return "StreamMark";
        default:
            return "other";
    }
}

const Fault kFaults[] = {Fault::Alloc,       Fault::NewStringAtom, Fault::NewContainer,
                         Fault::NewValue,    Fault::NewStream,     Fault::StreamRead,
                         Fault::StreamWrite, Fault::StreamSeek,    Fault::StreamMark};

// Whether the walk must meet failing calls of that kind.
bool Reached(Fault kind, std::initializer_list<Fault> kinds) {
    for (Fault k : kinds) {
        if (k == kind) return true;
    }
    return false;
}

class FaultInjection : public HostTest {
protected:
    // Runs operation with the nth call of kind failing. Answers whether it
    // raised (a standard exception with a text); fired tells whether the
    // fault was reached at all.
    template <typename Operation>
    static bool RaisesWithFault(Fault kind, int n, Operation&& operation, bool* fired) {
        bool threw = false;
        kovhost::FailNth(kind, n);
        try {
            operation();
        } catch (const std::exception& error) {
            threw = true;
            EXPECT_STRNE(error.what(), "") << FaultName(kind) << " call " << n;
        } catch (...) {
            ADD_FAILURE() << "no standard exception: " << FaultName(kind) << " call " << n;
            threw = true;
        }
        *fired = kovhost::FaultsFired(kind) > 0;
        kovhost::ClearFaults();
        return threw;
    }

    // Between two attempts the component is stopped, so that the books can
    // show that the failed attempt left nothing alive, and started again.
    void ExpectNothingAlive(Fault kind, int n) {
        KOV_T_NMT::ShutDown();
        EXPECT_TRUE(kovhost::GetBooks().AllZero()) << FaultName(kind) << " call " << n;
        ASSERT_TRUE(KOV_T_NMT::StartUp(&KOVHostBootstrap));
    }

    std::string sample_ =
        FileBytes(std::string(PDFSETTINGS_TEST_DATA) + "/../../samples/Standard.joboptions");
};

TEST_F(FaultInjection, EveryFailingCallOfAReadFailsTheRead) {
    const std::string reference = Describe(ReadText(sample_));
    for (Fault kind : kFaults) {
        int n = 1;
        for (;; ++n) {
            bool threw = false;
            bool fired = false;
            std::string result;
            {
                KOV_T_NMT::CKOVStreamClient stream = StreamOf(sample_);
                CPOSDict settings;
                threw = RaisesWithFault(
                    kind, n, [&] { settings = PDFSettingsImpl::Joboptions_To_CPOSDict(stream); },
                    &fired);
                if (!threw) result = Describe(settings);
            }
            ExpectNothingAlive(kind, n);
            if (!fired) {
                EXPECT_FALSE(threw) << FaultName(kind) << " call " << n;
                EXPECT_EQ(result, reference) << FaultName(kind);
                break;
            }
            ASSERT_TRUE(threw) << "a failed " << FaultName(kind) << " call " << n
                               << " went unnoticed";
        }
        if (Reached(kind, {Fault::Alloc, Fault::NewStringAtom, Fault::NewValue, Fault::StreamRead,
                           Fault::StreamSeek, Fault::StreamMark})) {
            EXPECT_GT(n, 1) << "no " << FaultName(kind) << " call failed";
        }
    }
}

TEST_F(FaultInjection, EveryFailingCallOfAWriteGivesAnEmptyStreamOrAnError) {
    std::string reference;
    {
        CPOSDict settings = ReadText(sample_);
        reference = WriteText(settings);
    }
    for (Fault kind : kFaults) {
        int n = 1;
        for (;; ++n) {
            bool threw = false;
            bool fired = false;
            std::string before;
            std::string after;
            std::string text;
            {
                CPOSDict settings = ReadText(sample_);
                before = Describe(settings);
                KOV_T_NMT::CKOVStreamClient stream;
                threw = RaisesWithFault(
                    kind, n, [&] { stream = PDFSettingsImpl::CPOSDict_To_Joboptions(settings); },
                    &fired);
                if (!threw) text = BytesOf(stream);
                after = Describe(settings);
            }
            ExpectNothingAlive(kind, n);
            if (!fired) {
                EXPECT_FALSE(threw) << FaultName(kind) << " call " << n;
                EXPECT_EQ(text, reference) << FaultName(kind);
                break;
            }
            EXPECT_EQ(after, before) << FaultName(kind) << " call " << n;
            if (!threw) {
                // A failure that did not reach the caller must leave no text
                // behind, and the settings as they were.
                EXPECT_EQ(text, "") << FaultName(kind) << " call " << n;
            }
        }
        if (Reached(kind, {Fault::Alloc, Fault::NewStringAtom, Fault::NewValue, Fault::NewStream,
                           Fault::StreamWrite, Fault::StreamSeek})) {
            EXPECT_GT(n, 1) << "no " << FaultName(kind) << " call failed";
        }
    }
}

}  // namespace
}  // namespace joboptions_test
