#include "platform/registry_tree_posix.h"

#include <utility>

#include "platform/wide_text_posix.h"
#include "platform/wildcard_match_posix.h"

namespace platform_posix {

namespace {

uint64_t gNameComparisons = 0;

}  // namespace

std::u16string FoldName(const std::string& utf8) {
    std::u16string folded = WideFromUtf8(utf8.data(), utf8.size());
    for (char16_t& unit : folded) unit = FoldCase(unit);
    return folded;
}

uint64_t NameComparisons() {
    return gNameComparisons;
}

void ResetNameComparisons() {
    gNameComparisons = 0;
}

bool RegistryKey::CountedEqual::operator()(const std::u16string& a, const std::u16string& b) const {
    ++gNameComparisons;
    return a == b;
}

RegistryKey::RegistryKey(std::string name) : name_(std::move(name)), folded_(FoldName(name_)) {}

RegistryKey::RegistryKey(std::string name, std::u16string folded)
    : name_(std::move(name)), folded_(std::move(folded)) {}

const std::vector<std::unique_ptr<RegistryKey>>& RegistryKey::Subkeys() const {
    if (subkeyHoles_ != 0) CloseSubkeyHoles();
    return subkeys_;
}

const std::vector<RegistryValue>& RegistryKey::Values() const {
    if (valueHoles_ != 0) CloseValueHoles();
    return values_;
}

void RegistryKey::CloseSubkeyHoles() const {
    size_t kept = 0;
    for (auto& subkey : subkeys_) {
        if (subkey == nullptr) continue;
        subkeyAt_[subkey->folded_] = kept;
        subkeys_[kept++] = std::move(subkey);
    }
    subkeys_.resize(kept);
    subkeyHoles_ = 0;
}

void RegistryKey::CloseValueHoles() const {
    size_t kept = 0;
    for (size_t i = 0; i < values_.size(); ++i) {
        auto place = valueAt_.find(values_[i].folded);
        if (place == valueAt_.end() || place->second != i) continue;  // removed
        place->second = kept;
        if (kept != i) values_[kept] = std::move(values_[i]);
        ++kept;
    }
    values_.resize(kept);
    valueHoles_ = 0;
}

RegistryKey* RegistryKey::FindSubkey(const std::u16string& folded) const {
    const auto place = subkeyAt_.find(folded);
    return place == subkeyAt_.end() ? nullptr : subkeys_[place->second].get();
}

RegistryKey& RegistryKey::SubkeyMade(const std::string& name) {
    std::u16string folded = FoldName(name);
    if (RegistryKey* found = FindSubkey(folded)) return *found;
    subkeys_.push_back(std::unique_ptr<RegistryKey>(new RegistryKey(name, folded)));
    try {
        subkeyAt_.emplace(std::move(folded), subkeys_.size() - 1);
    } catch (...) {
        subkeys_.pop_back();
        throw;
    }
    return *subkeys_.back();
}

void RegistryKey::RemoveSubkey(const std::u16string& folded) {
    const auto place = subkeyAt_.find(folded);
    if (place == subkeyAt_.end()) return;
    subkeys_[place->second].reset();
    subkeyAt_.erase(place);
    ++subkeyHoles_;
}

const RegistryValue* RegistryKey::FindValue(const std::u16string& folded) const {
    const auto place = valueAt_.find(folded);
    return place == valueAt_.end() ? nullptr : &values_[place->second];
}

void RegistryKey::SetValue(const std::string& name, DWORD type, std::vector<uint8_t> data) {
    std::u16string folded = FoldName(name);
    const auto place = valueAt_.find(folded);
    if (place != valueAt_.end()) {
        RegistryValue& value = values_[place->second];
        value.type = type;
        value.data = std::move(data);
        return;
    }
    values_.push_back(RegistryValue{name, folded, type, std::move(data)});
    try {
        valueAt_.emplace(std::move(folded), values_.size() - 1);
    } catch (...) {
        values_.pop_back();
        throw;
    }
}

void RegistryKey::RemoveValue(const std::u16string& folded) {
    const auto place = valueAt_.find(folded);
    if (place == valueAt_.end()) return;
    // The entry stays until the list is read; its data goes now.
    std::vector<uint8_t>().swap(values_[place->second].data);
    valueAt_.erase(place);
    ++valueHoles_;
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
