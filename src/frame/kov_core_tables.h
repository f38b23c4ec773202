// What the broker client's start-up, shut-down and calls share between the
// files of the core tables (kov_*_procs.cpp): the start-up binds each table
// through its own file, which also holds what is read from it once bound.
#ifndef PDFSETTINGS_FRAME_KOV_CORE_TABLES_H
#define PDFSETTINGS_FRAME_KOV_CORE_TABLES_H

#include <cstdint>

#include "frame/kov_broker.h"

namespace KOV_T_NMT {

// The procedure in that slot; raises "Missing Interface" when it is empty.
template <typename T>
T RequiredSlot(const KOVProcTable& table, int32_t slot) {
    T proc = ProcAt<T>(table, slot);
    if (proc == nullptr) RaiseMissingInterface();
    return proc;
}

// Binds the container table and reads the primary instance offset from it;
// raises "Missing Interface" when the host lacks the table.
void BindContainerTable();
// Binds the error table and takes over the core errors 0 and 1; false when
// the host lacks the table or answers no core error 0.
bool BindErrorTable();
// Drops the core errors at shut-down.
void ReleaseCoreErrors();

}  // namespace KOV_T_NMT

#endif
