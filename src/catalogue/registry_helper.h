// An open registry key of the settings folders, and what is read below it.
//
// WinRegistryHelper owns the handle of one open key (none when opening failed)
// and closes it in its destructor. Objects come from the broker's Alloc.
#ifndef PDFSETTINGS_CATALOGUE_REGISTRY_HELPER_H
#define PDFSETTINGS_CATALOGUE_REGISTRY_HELPER_H

#include "catalogue/shared_text.h"
#include "frame/kov_client_base.h"
#include "platform/win_api.h"
#include "pos/pos_array.h"
#include "pos/pos_dict.h"

namespace PDFSettingsImpl {

class RegistryHelper : public KOV_T_NMT::CKOVVirtualClientBase {
public:
    virtual bool IsOpen() const = 0;
    // Takes a folder text and does nothing.
    virtual void SetDirectory(const SharedText& folder) = 0;
    // The folder named by the key's default value (REG_SZ, not empty).
    virtual bool GetDirectory(SharedText& folder) const = 0;
    // Merges the administrator's "ShowHide" subkey into the show/hide table.
    virtual void MergeCloakSettings(CPOSDict& table) const = 0;
    // The (name, data) pairs of the values of a subkey, as Unicode strings.
    virtual CPOSArray GetValuePairs(const char* subkeyName) const = 0;
};

class WinRegistryHelper : public RegistryHelper {
public:
    // Opens root\path with KEY_READ; a key that cannot be opened leaves the
    // object without one.
    WinRegistryHelper(HKEY root, const char* path) noexcept;
    WinRegistryHelper(const WinRegistryHelper&) = delete;
    WinRegistryHelper& operator=(const WinRegistryHelper&) = delete;
    ~WinRegistryHelper() override;

    bool IsOpen() const override { return key_ != nullptr; }
    void SetDirectory(const SharedText& folder) override;
    bool GetDirectory(SharedText& folder) const override;
    void MergeCloakSettings(CPOSDict& table) const override;         // cloak_settings.cpp
    CPOSArray GetValuePairs(const char* subkeyName) const override;  // name_overrides.cpp

    HKEY Key() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// The two keys of the settings folders.
constexpr const char* kUserSettingsKey = "Software\\Orlix\\PDF Settings";  // HKEY_CURRENT_USER
constexpr const char* kAdminSettingsKey =
    "SOFTWARE\\Orlix\\PDF Admin Settings";  // HKEY_LOCAL_MACHINE

}  // namespace PDFSettingsImpl

#endif
