// The registry as the POSIX layer holds it in memory: keys with subkeys and
// values in the order they first appeared, names compared without regard to
// case. Value data is kept as Windows stores it: strings as UTF-16LE.
#ifndef PDFSETTINGS_PLATFORM_REGISTRY_TREE_POSIX_H
#define PDFSETTINGS_PLATFORM_REGISTRY_TREE_POSIX_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_api.h"

namespace platform_posix {

// The name as it is compared: UTF-16 with case folded.
std::u16string FoldName(const std::string& utf8);

struct RegistryValue {
    std::string name;  // UTF-8, as first written; empty for the default value
    std::u16string folded;
    DWORD type = REG_NONE;
    std::vector<uint8_t> data;
};

class RegistryKey {
public:
    explicit RegistryKey(std::string name = std::string());
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    const std::string& Name() const { return name_; }
    const std::vector<std::unique_ptr<RegistryKey>>& Subkeys() const { return subkeys_; }
    const std::vector<RegistryValue>& Values() const { return values_; }

    RegistryKey* FindSubkey(const std::u16string& folded) const;
    // The subkey of that name, made (at the end) when there is none.
    RegistryKey& SubkeyMade(const std::string& name);
    void RemoveSubkey(const std::u16string& folded);

    const RegistryValue* FindValue(const std::u16string& folded) const;
    // Replaces the data of a value of that name where it stands, or adds one
    // at the end.
    void SetValue(const std::string& name, DWORD type, std::vector<uint8_t> data);
    void RemoveValue(const std::u16string& folded);

private:
    std::string name_;
    std::u16string folded_;
    std::vector<std::unique_ptr<RegistryKey>> subkeys_;
    std::vector<RegistryValue> values_;
};

// The data as the A functions hand it out: strings (REG_SZ, REG_EXPAND_SZ,
// REG_MULTI_SZ) as UTF-8 with their zero units turned into zero bytes; other
// types unchanged.
std::vector<uint8_t> AnsiData(const RegistryValue& value);
bool IsStringType(DWORD type);

}  // namespace platform_posix

#endif
