// The read-only registry functions over the registration files, answering
// as Windows does: ERROR_FILE_NOT_FOUND for a missing key or value,
// ERROR_MORE_DATA with the size needed when data does not fit,
// ERROR_NO_MORE_ITEMS past the end of an enumeration; name lengths in
// characters without the terminator, data sizes in bytes with it.
//
// Opening a key below a root reads the root's files again, so a change is
// seen by the next opening; a key opened below an open key shares its view.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/registry_hives_posix.h"
#include "platform/registry_tree_posix.h"
#include "platform/wide_text_posix.h"
#include "platform/win_api.h"

using platform_posix::RegistryKey;
using platform_posix::RegistryValue;

namespace {

// What an HKEY from RegOpenKeyExA stands for: one key of one reading of
// the files, kept alive by the handle.
struct OpenKey {
    std::shared_ptr<RegistryKey> hive;
    const RegistryKey* key = nullptr;
};

// Destroyed when the library is unloaded, so repeated loads lose nothing;
// the component closes every key before a call returns.
std::unordered_set<const void*>& LiveKeys() {
    static std::unordered_set<const void*> live;
    return live;
}

// The key a handle stands for; a root key is read afresh into view.
const RegistryKey* Resolve(HKEY key, std::shared_ptr<RegistryKey>* view) {
    if (platform_posix::IsRootKey(key)) {
        *view = platform_posix::LoadHive(key);
        return view->get();
    }
    if (LiveKeys().count(key) == 0) return nullptr;
    const auto* open = reinterpret_cast<const OpenKey*>(key);
    *view = open->hive;
    return open->key;
}

// Copies text and its terminator when the buffer of *length characters
// holds both; *length becomes the characters copied, terminator left out.
template <typename Char>
LSTATUS CopyName(const std::basic_string<Char>& text, Char* buffer, LPDWORD length) {
    if (buffer == nullptr || length == nullptr) return ERROR_INVALID_PARAMETER;
    if (*length < text.size() + 1) return ERROR_MORE_DATA;
    std::memcpy(buffer, text.data(), text.size() * sizeof(Char));
    buffer[text.size()] = 0;
    *length = static_cast<DWORD>(text.size());
    return ERROR_SUCCESS;
}

// Hands out a value's data: a size query without a buffer, ERROR_MORE_DATA
// with the size needed when the buffer is too small.
LSTATUS CopyData(const std::vector<uint8_t>& bytes, LPBYTE data, LPDWORD dataSize) {
    if (data == nullptr) {
        if (dataSize != nullptr) *dataSize = static_cast<DWORD>(bytes.size());
        return ERROR_SUCCESS;
    }
    if (dataSize == nullptr) return ERROR_INVALID_PARAMETER;
    if (*dataSize < bytes.size()) {
        *dataSize = static_cast<DWORD>(bytes.size());
        return ERROR_MORE_DATA;
    }
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    *dataSize = static_cast<DWORD>(bytes.size());
    return ERROR_SUCCESS;
}

std::u16string Utf16Of(const std::string& utf8) {
    return platform_posix::WideFromUtf8(utf8.data(), utf8.size());
}

LSTATUS QueryValue(HKEY key, const std::u16string& folded, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize, bool ansi) {
    if (reserved != nullptr) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<RegistryKey> view;
    const RegistryKey* found = Resolve(key, &view);
    if (found == nullptr) return ERROR_INVALID_HANDLE;
    const RegistryValue* value = found->FindValue(folded);
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    if (type != nullptr) *type = value->type;
    return CopyData(ansi ? platform_posix::AnsiData(*value) : value->data, data, dataSize);
}

LSTATUS EnumValue(HKEY key, DWORD index, void* valueName, LPDWORD valueNameLength, LPDWORD reserved,
                  LPDWORD type, LPBYTE data, LPDWORD dataSize, bool ansi) {
    if (reserved != nullptr) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<RegistryKey> view;
    const RegistryKey* found = Resolve(key, &view);
    if (found == nullptr) return ERROR_INVALID_HANDLE;
    if (index >= found->Values().size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = found->Values()[index];
    // A name that does not fit answers ERROR_MORE_DATA and leaves the length
    // as it was.
    const LSTATUS named =
        ansi ? CopyName(value.name, static_cast<char*>(valueName), valueNameLength)
             : CopyName(Utf16Of(value.name), static_cast<WCHAR*>(valueName), valueNameLength);
    if (named != ERROR_SUCCESS) return named;
    if (type != nullptr) *type = value.type;
    return CopyData(ansi ? platform_posix::AnsiData(value) : value.data, data, dataSize);
}

}  // namespace

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD /*options*/, REGSAM /*desired*/,
                      PHKEY result) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // A predefined key opened without a subkey answers itself; it is read
    // afresh whenever it is used.
    if (platform_posix::IsRootKey(key) && (subKey == nullptr || *subKey == 0)) {
        *result = key;
        return ERROR_SUCCESS;
    }
    try {
        std::shared_ptr<RegistryKey> view;
        const RegistryKey* found = Resolve(key, &view);
        if (found == nullptr) return ERROR_INVALID_HANDLE;
        const std::string path = subKey != nullptr ? subKey : "";
        if (!path.empty() && path[0] == '\\') return ERROR_BAD_PATHNAME;
        size_t start = 0;
        while (start < path.size() && found != nullptr) {
            size_t slash = path.find('\\', start);
            if (slash == std::string::npos) slash = path.size();
            // Windows passes over a trailing backslash.
            if (slash > start) {
                found =
                    found->FindSubkey(platform_posix::FoldName(path.substr(start, slash - start)));
            }
            start = slash + 1;
        }
        if (found == nullptr) return ERROR_FILE_NOT_FOUND;
        auto open = std::make_unique<OpenKey>();
        open->hive = std::move(view);
        open->key = found;
        LiveKeys().insert(open.get());
        *result = reinterpret_cast<HKEY>(open.release());
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

LSTATUS RegCloseKey(HKEY key) {
    if (platform_posix::IsRootKey(key)) return ERROR_SUCCESS;
    if (LiveKeys().erase(key) == 0) return ERROR_INVALID_HANDLE;
    delete reinterpret_cast<OpenKey*>(key);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize) {
    try {
        std::u16string folded;
        if (valueName != nullptr) {
            folded.assign(valueName, platform_posix::WideLength(valueName));
            folded = platform_posix::FoldName(
                platform_posix::Utf8FromWide(folded.data(), folded.size()));
        }
        return QueryValue(key, folded, reserved, type, data, dataSize, false);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                         LPDWORD dataSize) {
    try {
        return QueryValue(key, platform_posix::FoldName(valueName != nullptr ? valueName : ""),
                          reserved, type, data, dataSize, true);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved,
                         LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                         LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                         LPDWORD securityDescriptorSize, PFILETIME lastWriteTime) {
    if (reserved != nullptr || (keyClass != nullptr && classLength == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    try {
        std::shared_ptr<RegistryKey> view;
        const RegistryKey* found = Resolve(key, &view);
        if (found == nullptr) return ERROR_INVALID_HANDLE;
        // Keys carry no class.
        if (keyClass != nullptr) {
            if (*classLength == 0) return ERROR_MORE_DATA;
            keyClass[0] = 0;
        }
        if (classLength != nullptr) *classLength = 0;
        if (maxClassLength != nullptr) *maxClassLength = 0;
        if (securityDescriptorSize != nullptr) *securityDescriptorSize = 0;
        if (lastWriteTime != nullptr) *lastWriteTime = FILETIME{0, 0};
        // As Windows answers even through the A function: the longest names
        // in Unicode characters (UTF-16 units, not the A names' bytes), the
        // longest data as it is stored (strings in UTF-16).
        size_t longestSubkey = 0;
        for (const auto& subkey : found->Subkeys()) {
            longestSubkey = std::max(longestSubkey, Utf16Of(subkey->Name()).size());
        }
        size_t longestName = 0;
        size_t longestData = 0;
        for (const RegistryValue& value : found->Values()) {
            longestName = std::max(longestName, Utf16Of(value.name).size());
            longestData = std::max(longestData, value.data.size());
        }
        if (subKeys != nullptr) *subKeys = static_cast<DWORD>(found->Subkeys().size());
        if (maxSubKeyLength != nullptr) *maxSubKeyLength = static_cast<DWORD>(longestSubkey);
        if (values != nullptr) *values = static_cast<DWORD>(found->Values().size());
        if (maxValueNameLength != nullptr) *maxValueNameLength = static_cast<DWORD>(longestName);
        if (maxValueLength != nullptr) *maxValueLength = static_cast<DWORD>(longestData);
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                      LPSTR keyClass, LPDWORD classLength, PFILETIME lastWriteTime) {
    if (reserved != nullptr || (keyClass != nullptr && classLength == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    try {
        std::shared_ptr<RegistryKey> view;
        const RegistryKey* found = Resolve(key, &view);
        if (found == nullptr) return ERROR_INVALID_HANDLE;
        if (index >= found->Subkeys().size()) return ERROR_NO_MORE_ITEMS;
        const LSTATUS named = CopyName(found->Subkeys()[index]->Name(), name, nameLength);
        if (named != ERROR_SUCCESS) return named;
        if (keyClass != nullptr) {
            if (*classLength == 0) return ERROR_MORE_DATA;
            keyClass[0] = 0;
            *classLength = 0;
        }
        if (lastWriteTime != nullptr) *lastWriteTime = FILETIME{0, 0};
        return ERROR_SUCCESS;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR valueName, LPDWORD valueNameLength,
                      LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    try {
        return EnumValue(key, index, valueName, valueNameLength, reserved, type, data, dataSize,
                         false);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameLength,
                      LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    try {
        return EnumValue(key, index, valueName, valueNameLength, reserved, type, data, dataSize,
                         true);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}
