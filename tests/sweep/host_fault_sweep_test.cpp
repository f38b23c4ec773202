// The fault sweep through every failing call of the reference host.
#include "fault_sweep.h"

namespace sweep {
namespace {

class HostFaultSweep : public FaultSweep {};

TEST_P(HostFaultSweep, EveryFailingHostCall) {
    const int64_t failingRuns = Sweep(HostFaultKinds());
    if (GetParam().makesFailingHostCalls) {
        EXPECT_GT(failingRuns, 0) << "the procedure makes host calls that can fail";
    } else {
        EXPECT_EQ(failingRuns, 0) << "the procedure makes host calls that can fail after all";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProcedure, HostFaultSweep, ::testing::ValuesIn(SweptProcedures()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace sweep
