// A registry key opened for the length of one read, closed by its holder also
// while an exception unwinds.
//
//   RegistryKey showHide;
//   if (!showHide.Open(admin, "ShowHide", KEY_READ)) return;
//   RegQueryInfoKeyA(showHide.Get(), ...);
#ifndef PDFSETTINGS_CATALOGUE_REGISTRY_KEY_H
#define PDFSETTINGS_CATALOGUE_REGISTRY_KEY_H

#include "platform/win_api.h"

namespace PDFSettingsImpl {

class RegistryKey {
public:
    RegistryKey() noexcept = default;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey() { Close(); }

    // Opens parent\subkeyName (none: parent itself); false leaves no key.
    bool Open(HKEY parent, const char* subkeyName, REGSAM access) noexcept {
        Close();
        HKEY opened = nullptr;
        if (RegOpenKeyExA(parent, subkeyName, 0, access, &opened) != ERROR_SUCCESS) return false;
        key_ = opened;
        return true;
    }
    void Close() noexcept {
        if (key_ != nullptr) RegCloseKey(key_);
        key_ = nullptr;
    }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace PDFSettingsImpl

#endif
