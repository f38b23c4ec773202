// The two roots of the registry, read from the registration files:
// HKEY_CURRENT_USER from <user config>/Orlix/registry/*.reg and
// HKEY_LOCAL_MACHINE from <common config>/Orlix/registry/*.reg, each file in
// name order, a later one overriding an earlier one. The common folder is
// the first entry of $XDG_CONFIG_DIRS that has an Orlix/registry folder.
#ifndef PDFSETTINGS_PLATFORM_REGISTRY_HIVES_POSIX_H
#define PDFSETTINGS_PLATFORM_REGISTRY_HIVES_POSIX_H

#include <memory>
#include <string>

#include "platform/registry_tree_posix.h"
#include "platform/win_api.h"

namespace platform_posix {

// Whether key is one of the two predefined root keys.
bool IsRootKey(HKEY key);
// The root's tree, read afresh from its files; a file that cannot be read is
// left out. None for a key that is no root.
std::shared_ptr<RegistryKey> LoadHive(HKEY root);
// The folder holding the root's registration files.
std::string RegistrationFolder(HKEY root);

}  // namespace platform_posix

#endif
