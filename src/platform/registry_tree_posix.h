// The registry as the POSIX layer holds it in memory: keys with subkeys and
// values in the order they first appeared, names compared without regard to
// case. Value data is kept as Windows stores it: strings as UTF-16LE.
//
// Registration files may name hundreds of thousands of values or subkeys in
// one key, so every name is found through an index, and a removal leaves a
// hole that the next read of the key's list closes: reading a file costs the
// same for each of its lines, however large the key has grown.
#ifndef PDFSETTINGS_PLATFORM_REGISTRY_TREE_POSIX_H
#define PDFSETTINGS_PLATFORM_REGISTRY_TREE_POSIX_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/name_index_posix.h"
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
    // The lists in order, without the places of removed entries. The first
    // read after a removal closes the holes; like the rest of the layer, not
    // for use from two threads at once.
    const std::vector<std::unique_ptr<RegistryKey>>& Subkeys() const;
    const std::vector<RegistryValue>& Values() const;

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
    RegistryKey(std::string name, std::u16string folded);
    void CloseSubkeyHoles() const;
    void CloseValueHoles() const;
    size_t SubkeyAt(const std::u16string& folded) const;
    size_t ValueAt(const std::u16string& folded) const;

    std::string name_;
    std::u16string folded_;
    // A removed subkey leaves a null entry, a removed value an entry that its
    // index no longer points to, until the list is next read.
    mutable std::vector<std::unique_ptr<RegistryKey>> subkeys_;
    mutable std::vector<RegistryValue> values_;
    mutable NameIndex subkeyAt_;
    mutable NameIndex valueAt_;
    mutable size_t subkeyHoles_ = 0;
    mutable size_t valueHoles_ = 0;
};

// The data as the A functions hand it out: strings (REG_SZ, REG_EXPAND_SZ,
// REG_MULTI_SZ) as UTF-8 with their zero units turned into zero bytes; other
// types unchanged.
std::vector<uint8_t> AnsiData(const RegistryValue& value);
bool IsStringType(DWORD type);

}  // namespace platform_posix

#endif
