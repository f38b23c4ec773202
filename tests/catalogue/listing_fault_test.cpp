// Host calls that fail during a listing: each failing call leaves one file
// out, leaves an entry without its override or its show/hide row, or ends
// the listing with an error, never more, and nothing stays alive.
#include <cstdio>
#include <string>
#include <vector>

#include "frame/kov_broker.h"
#include "host/kovhost.h"
#include "listing_faults.h"

namespace catalogue_test {
namespace {

using kovhost::Fault;

struct FaultKind {
    Fault kind;
    const char* name;
    bool reached;  // whether a listing makes calls of that kind
};

const FaultKind kFaults[] = {
    {Fault::Alloc, "Alloc", true},
    {Fault::NewStringAtom, "NewStringAtom", true},
    {Fault::NewBuffer, "NewBuffer", true},
    {Fault::NewValue, "NewValue", true},
    {Fault::NewContainer, "NewContainer", false},
};

TEST_F(ListingFaults, EveryFailingCallCostsAtMostOneFile) {
    const std::vector<Entry> full = EntriesOf(List("Overrides"));
    const std::vector<Entry> plain = EntriesOf(List("Missing"));
    ASSERT_TRUE(env.RemoveCommonRegistration("list_catalogue.reg"));
    const std::vector<Entry> builtIn = EntriesOf(List("Missing"));
    InstallAdminRegistry("list_catalogue.reg");
    ASSERT_EQ(full.size(), 3u);
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(builtIn.size(), 3u);

    for (const FaultKind& fault : kFaults) {
        int n = 1;
        int dropped = 0;
        int ended = 0;
        for (;; ++n) {
            bool threw = false;
            std::string text;
            std::vector<Entry> got;
            {
                CPOSArray list;
                kovhost::FailNth(fault.kind, n);
                try {
                    list = List("Overrides");
                } catch (const std::exception& error) {
                    threw = true;
                    text = error.what();
                }
                const bool fired = kovhost::FaultsFired(fault.kind) > 0;
                kovhost::ClearFaults();
                if (!threw) got = EntriesOf(list);
                if (!fired) {
                    EXPECT_FALSE(threw) << fault.name << " " << n;
                    EXPECT_EQ(got, full) << fault.name << " " << n;
                    break;
                }
            }
            KOV_T_NMT::ShutDown();
            EXPECT_TRUE(kovhost::GetBooks().AllZero()) << fault.name << " call " << n;
            ASSERT_TRUE(KOV_T_NMT::StartUp(&KOVHostBootstrap));
            if (threw) {
                EXPECT_NE(text, "") << fault.name << " call " << n;
                ++ended;
                continue;
            }
            // The entries listed are the reference entries in their order,
            // one of them left out at the most.
            ASSERT_GE(got.size() + 1, full.size()) << fault.name << " call " << n;
            size_t r = 0;
            for (const Entry& entry : got) {
                while (r < full.size() && full[r].path != entry.path) ++r;
                ASSERT_LT(r, full.size()) << fault.name << " call " << n << ": " << entry.path;
                EXPECT_TRUE(IsAcceptable(entry, full[r], plain[r], builtIn[r]))
                    << fault.name << " call " << n << ": " << ::testing::PrintToString(entry);
                ++r;
            }
            if (got.size() < full.size()) ++dropped;
        }
        if (fault.reached) {
            EXPECT_GT(n, 1) << "no " << fault.name << " call failed";
        }
        std::printf("%s: %d failing calls, %d left a file out, %d ended the listing\n", fault.name,
                    n - 1, dropped, ended);
    }
}

}  // namespace
}  // namespace catalogue_test
