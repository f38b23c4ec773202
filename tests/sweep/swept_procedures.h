// The eleven registered procedures on their main paths, called as a host
// calls them, each with what it needs made beforehand (a stage) and a way to
// describe what it answered, so that a run with a failing call can be set
// beside a run without one.
#ifndef PDFSETTINGS_TESTS_SWEEP_SWEPT_PROCEDURES_H
#define PDFSETTINGS_TESTS_SWEEP_SWEPT_PROCEDURES_H

#include <functional>
#include <string>
#include <vector>

#include "interface/host_side.h"

namespace sweep {

// Where the stage's files are.
struct StageFiles {
    std::string samplePath;  // a settings file the objects are read from
    std::string outPath;     // the file "Write" replaces; it exists beforehand
};

// What a procedure's main path needs, made before any fault is armed and
// released, with the host's references, when the run is over.
struct Stage {
    host_side::Procedures procs;
    const char* schema = nullptr;
    host_side::Ref settings;  // from the sample file
    host_side::Ref dict;      // its settings dictionary
    host_side::Ref stream;    // a host stream holding the sample's text
    host_side::Ref changes;   // one valid change
    host_side::Buffer samplePath;
    host_side::Buffer outPath;
    std::string outFile;

    // Everything made, or why not.
    std::string Incomplete() const;
};

Stage MakeStage(const host_side::Procedures& procs, const char* schema, const StageFiles& files);

// What one call answered. It is described only after the fault is disarmed,
// so that describing it cannot meet the fault.
struct Outcome {
    bool failed = false;  // the procedure's failure answer
    int reportsExpected = 0;
    std::string error;  // "Write": the message of the error it answered
    std::function<std::string()> describe = [] { return std::string(); };
};

struct SweptProcedure {
    const char* name;
    std::function<Outcome(Stage&)> call;
    // A complete answer that differs from the one of a run without faults
    // but that the procedure may give when it forgave a failing call on the
    // way (reference: that run's answer; fileSystem: the failing call was
    // one of the file system or the registry, not of the host).
    std::function<bool(const std::string& answer, const std::string& reference, bool fileSystem)>
        forgiven;
    bool writes = false;  // whether the out file may change
};

const std::vector<SweptProcedure>& SweptProcedures();

}  // namespace sweep

#endif
