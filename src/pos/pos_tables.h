// The object model's procedure tables, bound on first use.
#ifndef PDFSETTINGS_POS_POS_TABLES_H
#define PDFSETTINGS_POS_POS_TABLES_H

#include "frame/kov_broker.h"

namespace KOV_T_NMT {

KOVProcTable& POSNumberTable();
KOVProcTable& POSStringTable();
KOVProcTable& POSUnicodeStringTable();
KOVProcTable& POSBinDataTable();
KOVProcTable& POSArrayTable();
KOVProcTable& POSDictTable();
KOVProcTable& POSDictIteratorTable();
KOVProcTable& POSObjectStaticsTable();
KOVProcTable& POSStructValidatorTable();

// Method-fetch procedures of the value and validator method caches.
bool FetchPOSObjectMethods(KOVContainer c, int32_t required, KOVProc* out);
bool FetchPOSValidatorMethods(KOVContainer c, int32_t required, KOVProc* out);

// The procedure in that slot, after binding the table when it is not
// current ("Missing Interface" when it cannot be bound).
template <typename T>
T POSProc(KOVProcTable& table, int32_t slot) {
    RequireProcTable(table);
    return ProcAt<T>(table, slot);
}

}  // namespace KOV_T_NMT

#endif
