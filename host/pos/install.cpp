#include "pos/procs.h"
#include "registry.h"

namespace kovhost {

// Registers the object model's tables with the broker.
void InstallObjectModelTables() {
    pos::RegisterScalarProcs();
    pos::RegisterContainerProcs();
    pos::RegisterValueMethods();
    pos::RegisterStaticsProcs();
    pos::RegisterValidatorProcs();
}

}  // namespace kovhost
