// The fault sweep through every failing call of the reference host.
#include "fault_sweep.h"

namespace sweep {
namespace {

class HostFaultSweep : public FaultSweep {};

TEST_P(HostFaultSweep, EveryFailingHostCall) {
    EXPECT_GT(Sweep(HostFaultKinds()), 0) << "every procedure makes host calls that can fail";
}

INSTANTIATE_TEST_SUITE_P(EveryProcedure, HostFaultSweep, ::testing::ValuesIn(SweptProcedures()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace sweep
