// The fault sweep: every registered procedure's main path run again and
// again, with the nth call of one kind failing, n = 1, 2, ... until the path
// succeeds with the fault still armed, for every kind of failing call.
//
// Each run must give the procedure's failure answer with exactly one report
// (or, for "Write", the error object), or, where the procedure forgives a
// failure, a complete answer without a report; the run that meets no fault
// answers what a run without faults answers. After each run the host lets go
// of everything, the component stops, and the host's books are at zero; the
// settings file "Write" replaces holds its old or its new bytes, and no other
// file came, went or changed.
#ifndef PDFSETTINGS_TESTS_SWEEP_FAULT_SWEEP_H
#define PDFSETTINGS_TESTS_SWEEP_FAULT_SWEEP_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interface/interface_fixture.h"
#include "swept_procedures.h"

namespace sweep {

// One kind of failing call.
struct FaultKind {
    std::string name;
    std::function<void(int64_t n)> arm;  // the nth call from now fails
    std::function<bool()> fired;
    std::function<void()> clear;  // disarms, forgets what fired
    bool fileSystem = false;      // a call of the file system or the registry
    // A call that "Write" makes only before its file is in place: failing, it
    // must fail the write.
    bool failsWrite = false;
};

// Every kind the reference host can fail, each stream kind with both of its
// answers (a plain I/O failure, out of memory).
std::vector<FaultKind> HostFaultKinds();

class FaultSweep : public interface_test::InterfaceTest,
                   public ::testing::WithParamInterface<SweptProcedure> {
protected:
    void SetUp() override;
    // Sweeps the procedure of the parameter through every kind, prints the
    // runs per kind and adds them to the sweep's size. Answers how many runs
    // met a failing call.
    int64_t Sweep(const std::vector<FaultKind>& kinds);

private:
    StageFiles files_;
    std::string oldOut_;
    std::string newOut_;
};

}  // namespace sweep

#endif
