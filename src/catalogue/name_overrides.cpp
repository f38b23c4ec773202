// Settings shown under other names: the override pairs that an administrator
// stores below the administrator key, and their use on a list entry.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "catalogue/file_mgmt_list_context.h"
#include "catalogue/registry_helper.h"
#include "catalogue/registry_key.h"
#include "catalogue/settings_data_store.h"
#include "catalogue/shared_text.h"
#include "pos/pos_values.h"

namespace PDFSettingsImpl {

namespace {

using WideBuffer = std::vector<WCHAR, KOV_T_NMT::KOVAllocator<WCHAR>>;

// A host Unicode string of a native zero-terminated wide string.
CPOSUnicodeString UnicodeStringOf(const WCHAR* native) {
    const KOV_T_NMT::CKOVSharedBuffer bytes =
        SharedText::FromNative(native).GetBytes(ByteOrder::kBigEndian, true, true);
    return CPOSUnicodeString::New(bytes.Bytes());
}

}  // namespace

CPOSArray WinRegistryHelper::GetValuePairs(const char* subkeyName) const {
    CPOSArray result = CPOSArray::New();
    if (!IsOpen()) return result;
    RegistryKey subkey;
    if (!subkey.Open(key_, subkeyName, KEY_QUERY_VALUE)) return result;
    DWORD valueCount = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    if (RegQueryInfoKeyA(subkey.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &valueCount, &longestName, &longestData, nullptr,
                         nullptr) != ERROR_SUCCESS) {
        return result;
    }
    try {
        WideBuffer name(size_t{longestName} + 1);
        WideBuffer data(size_t{longestData} + 1);
        for (DWORD index = 0; index < valueCount; ++index) {
            std::fill(name.begin(), name.end(), WCHAR{0});
            std::fill(data.begin(), data.end(), WCHAR{0});
            DWORD nameLength = static_cast<DWORD>(name.size());
            DWORD dataSize = static_cast<DWORD>(data.size() * sizeof(WCHAR));
            if (RegEnumValueW(subkey.Get(), index, name.data(), &nameLength, nullptr, nullptr,
                              reinterpret_cast<LPBYTE>(data.data()), &dataSize) != ERROR_SUCCESS) {
                break;
            }
            // The last unit of each buffer stays zero, so both read as
            // zero-terminated texts whatever the value held.
            CPOSArray pair = CPOSArray::New();
            pair.Append(UnicodeStringOf(name.data()));
            pair.Append(UnicodeStringOf(data.data()));
            result.Append(pair);
        }
    } catch (...) {
        // The pairs read so far stand.
    }
    return result;
}

CPOSArray SettingsDataStoreImpl::GetNameOverrides(const char* subkeyName) const {
    if (registry_ == nullptr) return CPOSArray::New();
    return registry_->GetValuePairs(subkeyName);
}

void SettingsListContext::ApplyNameOverrides(CPOSDict& entry) const {
    try {
        const CPOSObject name = entry.Get("SettingsName", false);
        const uint32_t count = overrides_.Count();
        for (uint32_t i = 0; i < count; ++i) {
            const CPOSArray pair(overrides_.GetAt(i), false);
            const CPOSUnicodeString from(pair.GetAt(0), false);
            if (!from.IsEqual(name)) continue;
            const CPOSUnicodeString to(pair.GetAt(1), false);
            entry.Put("SettingsName", to);
            entry.Put("ReadOnly", CPOSNumber::New(1));
            return;
        }
    } catch (...) {
        // The entry keeps what it had when the failure came.
    }
}

bool IsSameSettingsName(const CPOSDict& a, const CPOSDict& b) {
    return SettingsListContext::NameOf(a) == SettingsListContext::NameOf(b);
}

}  // namespace PDFSettingsImpl
