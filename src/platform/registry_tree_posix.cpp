#include "platform/registry_tree_posix.h"

#include <utility>

#include "platform/wide_text_posix.h"
#include "platform/wildcard_match_posix.h"

namespace platform_posix {

std::u16string FoldName(const std::string& utf8) {
    std::u16string folded = WideFromUtf8(utf8.data(), utf8.size());
    for (char16_t& unit : folded) unit = FoldCase(unit);
    return folded;
}

RegistryKey::RegistryKey(std::string name) : name_(std::move(name)), folded_(FoldName(name_)) {}

RegistryKey* RegistryKey::FindSubkey(const std::u16string& folded) const {
    for (const auto& subkey : subkeys_) {
        if (subkey->folded_ == folded) return subkey.get();
    }
    return nullptr;
}

RegistryKey& RegistryKey::SubkeyMade(const std::string& name) {
    if (RegistryKey* found = FindSubkey(FoldName(name))) return *found;
    subkeys_.push_back(std::make_unique<RegistryKey>(name));
    return *subkeys_.back();
}

void RegistryKey::RemoveSubkey(const std::u16string& folded) {
    for (auto it = subkeys_.begin(); it != subkeys_.end(); ++it) {
        if ((*it)->folded_ == folded) {
            subkeys_.erase(it);
            return;
        }
    }
}

const RegistryValue* RegistryKey::FindValue(const std::u16string& folded) const {
    for (const RegistryValue& value : values_) {
        if (value.folded == folded) return &value;
    }
    return nullptr;
}

void RegistryKey::SetValue(const std::string& name, DWORD type, std::vector<uint8_t> data) {
    const std::u16string folded = FoldName(name);
    for (RegistryValue& value : values_) {
        if (value.folded == folded) {
            value.type = type;
            value.data = std::move(data);
            return;
        }
    }
    values_.push_back(RegistryValue{name, folded, type, std::move(data)});
}

void RegistryKey::RemoveValue(const std::u16string& folded) {
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        if (it->folded == folded) {
            values_.erase(it);
            return;
        }
    }
}

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

std::vector<uint8_t> AnsiData(const RegistryValue& value) {
    if (!IsStringType(value.type)) return value.data;
    std::u16string units(value.data.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(value.data[2 * i] | value.data[2 * i + 1] << 8);
    }
    const std::string utf8 = Utf8FromWide(units.data(), units.size());
    return std::vector<uint8_t>(utf8.begin(), utf8.end());
}

}  // namespace platform_posix
