// Each part of the broker registers its own procedure table.
#ifndef KOVHOST_BROKER_INSTALL_H
#define KOVHOST_BROKER_INSTALL_H

namespace kovhost {

void InstallCoreProcs();
void InstallContainerProcs();
void InstallErrorProcs();
void InstallStringProcs();
void InstallMemoryProcs();
void InstallSharedBufferProcs();
void InstallStreamProcs();

}  // namespace kovhost

#endif
