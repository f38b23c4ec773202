#include "pos/pos_statics.h"

#include "pos/pos_tables.h"

using namespace KOV_T_NMT;

namespace {
enum { kCreateFromText = 3 };
}  // namespace

KOVContainer POSObjectStatics::CreateFromText(const char* text, const char** errorText) {
    return POSProc<POSObjectCreateFromTextProc>(POSObjectStaticsTable(), kCreateFromText)(
        text, errorText);
}
