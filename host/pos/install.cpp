#include "registry.h"

namespace kovhost {

// Registers the object model's tables with the broker.
void InstallObjectModelTables() {}

}  // namespace kovhost
