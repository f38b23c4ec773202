// The two settings folders and the administrator's registry key, made anew
// for each call of a static operation and deleted before it returns.
//
//   SettingsDataStore* store = SettingsDataStore::Create();
//   ...; delete store;   // through its deleting destructor
//   SharedText user = store->GetUserDirectory();
#ifndef PDFSETTINGS_CATALOGUE_SETTINGS_DATA_STORE_H
#define PDFSETTINGS_CATALOGUE_SETTINGS_DATA_STORE_H

#include "catalogue/registry_helper.h"
#include "catalogue/shared_text.h"
#include "frame/kov_client_base.h"
#include "pos/pos_array.h"
#include "pos/pos_dict.h"

namespace PDFSettingsImpl {

class SettingsDataStore : public KOV_T_NMT::CKOVVirtualClientBase {
public:
    // Finds both folders (creating the user's), keeps the administrator key.
    // The caller owns the store. Exceptions reach the caller after everything
    // made so far is released.
    static SettingsDataStore* Create();

    virtual SharedText GetSharedDirectory() const = 0;
    virtual SharedText GetUserDirectory() const = 0;
    // The built-in show/hide table merged with the administrator's rows.
    virtual CPOSDict GetCloakSettings() const = 0;
    // The administrator's name overrides under that subkey.
    virtual CPOSArray GetNameOverrides(const char* subkeyName) const = 0;
};

class SettingsDataStoreImpl : public SettingsDataStore {
public:
    // Takes over registry.
    SettingsDataStoreImpl(SharedText sharedFolder, SharedText userFolder,
                          WinRegistryHelper* registry) noexcept;
    SettingsDataStoreImpl(const SettingsDataStoreImpl&) = delete;
    SettingsDataStoreImpl& operator=(const SettingsDataStoreImpl&) = delete;
    ~SettingsDataStoreImpl() override;

    SharedText GetSharedDirectory() const override { return sharedFolder_; }
    SharedText GetUserDirectory() const override { return userFolder_; }
    CPOSDict GetCloakSettings() const override;                         // cloak_settings.cpp
    CPOSArray GetNameOverrides(const char* subkeyName) const override;  // name_overrides.cpp

    const WinRegistryHelper* Registry() const { return registry_; }

private:
    SharedText sharedFolder_;
    SharedText userFolder_;
    WinRegistryHelper* registry_;
};

// "PDFSettingsStatics" GetDefaultPDFSettingsDirectory: FE FF, the user's
// settings folder big-endian, a zero unit; the caller owns the reference.
KOVSharedBuff GetDefaultPDFSettingsDirectory();

}  // namespace PDFSettingsImpl

#endif
