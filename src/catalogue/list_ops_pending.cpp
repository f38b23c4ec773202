// The list operations of the registry helper and the data store until the
// settings list lands: each raises a catalogue error, so that nothing answers
// as if it had worked.
#include "catalogue/registry_helper.h"
#include "catalogue/settings_data_store.h"
#include "frame/kov_exceptions.h"

namespace PDFSettingsImpl {

void WinRegistryHelper::MergeCloakSettings(CPOSDict& /*table*/) const {
    RaiseComponentError("WinRegistryHelper::MergeCloakSettings not available", 7);
}

CPOSArray WinRegistryHelper::GetValuePairs(const char* /*subkeyName*/) const {
    RaiseComponentError("WinRegistryHelper::GetValuePairs not available", 7);
}

CPOSDict SettingsDataStoreImpl::GetCloakSettings() const {
    RaiseComponentError("SettingsDataStoreImpl::GetCloakSettings not available", 7);
}

CPOSArray SettingsDataStoreImpl::GetNameOverrides(const char* /*subkeyName*/) const {
    RaiseComponentError("SettingsDataStoreImpl::GetNameOverrides not available", 7);
}

}  // namespace PDFSettingsImpl
