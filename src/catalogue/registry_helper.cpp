#include "catalogue/registry_helper.h"

#include <vector>

#include "frame/kov_client_base.h"

namespace PDFSettingsImpl {

WinRegistryHelper::WinRegistryHelper(HKEY root, const char* path) noexcept {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &opened) == ERROR_SUCCESS) key_ = opened;
}

WinRegistryHelper::~WinRegistryHelper() {
    if (key_ != nullptr) RegCloseKey(key_);
}

void WinRegistryHelper::SetDirectory(const SharedText& /*folder*/) {}

bool WinRegistryHelper::GetDirectory(SharedText& folder) const {
    if (!IsOpen()) return false;
    const WCHAR defaultValue[] = {0};
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(key_, defaultValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return false;  // no default value, or one of another type (REG_EXPAND_SZ too)
    }
    // At least one unit, so that the buffer has an address and a whole unit.
    std::vector<WCHAR, KOV_T_NMT::KOVAllocator<WCHAR>> units(size / 2 + 1, 0);
    DWORD read = static_cast<DWORD>(units.size() * sizeof(WCHAR));
    if (RegQueryValueExW(key_, defaultValue, nullptr, &type, reinterpret_cast<LPBYTE>(units.data()),
                         &read) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return false;
    }
    // The text runs to its first zero unit or the end of the data; an empty
    // text names no folder.
    const uint32_t available = read / 2;
    uint32_t count = 0;
    while (count < available && units[count] != 0) ++count;
    if (count == 0) return false;
    // A value longer than a native text may hold names no folder either: the
    // default folder is used instead.
    if (count > kMaxNativeUnits) return false;
    folder = SharedText::FromNativeUnits(units.data(), count);
    return true;
}

}  // namespace PDFSettingsImpl
