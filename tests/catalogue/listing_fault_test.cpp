// Host calls that fail during a listing: each failing call leaves one file
// out, leaves an entry without its override or its show/hide row, or ends
// the listing with an error, never more, and nothing stays alive.
#include <cstdio>
#include <string>
#include <vector>

#include "common/test_platform.h"
#include "frame/kov_broker.h"
#include "host/kovhost.h"
#include "listing_fixture.h"

namespace catalogue_test {
namespace {

using kovhost::Fault;

struct FaultKind {
    const char* name;
    Fault kind;
    bool reached;  // whether a listing makes calls of that kind
};

const FaultKind kFaults[] = {
    {"Alloc", Fault::Alloc, true},
    {"NewStringAtom", Fault::NewStringAtom, true},
    {"NewBuffer", Fault::NewBuffer, true},
    {"NewValue", Fault::NewValue, true},
    {"NewContainer", Fault::NewContainer, false},
};

class ListingFaults : public ListingTest {
protected:
    void SetUp() override {
        ListingTest::SetUp();
        WriteSettingsFile(SharedFolder(), "Standard.joboptions");
        WriteSettingsFile(UserFolder(), "My Settings.joboptions");
        WriteSettingsFile(UserFolder(), "Press Quality.joboptions", {}, kReadOnly);
        InstallAdminRegistry("list_catalogue.reg");
    }

    // Whether the entry is one a single failure can leave: the reference
    // entry, or that entry without its override (the name and read-only flag
    // of a listing without overrides) and with the show/hide row of a merge
    // that stopped anywhere.
    static bool IsAcceptable(const Entry& got, const Entry& full, const Entry& plain,
                             const Entry& builtIn) {
        const bool sameFile = got.path == full.path && got.modDate == full.modDate;
        const bool name = (got.name == full.name && got.readOnly == full.readOnly) ||
                          (got.name == plain.name && got.readOnly == plain.readOnly);
        const bool row = got.showHide == full.showHide || got.showHide == builtIn.showHide ||
                         got.showHide == "-";
        return sameFile && name && row;
    }
};

TEST_F(ListingFaults, EveryFailingCallCostsAtMostOneFile) {
    const std::vector<Entry> full = EntriesOf(List("Overrides"));
    const std::vector<Entry> plain = EntriesOf(List("Missing"));
    ASSERT_EQ(
        std::remove((env.CommonRegistryFolder() + env.Separator() + "list_catalogue.reg").c_str()),
        0);
    test_support::SyncRegistrations(env.CommonRegistryFolder(),
                                    test_support::RegistryHive::kLocalMachine);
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
