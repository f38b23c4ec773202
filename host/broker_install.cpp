#include "broker_install.h"
#include "registry.h"

namespace kovhost {

void InstallBrokerTables() {
    InstallCoreProcs();
    InstallContainerProcs();
    InstallErrorProcs();
    InstallStringProcs();
    InstallMemoryProcs();
    InstallSharedBufferProcs();
    InstallStreamProcs();
}

}  // namespace kovhost
