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

RegistryKey::RegistryKey(std::string name, std::u16string folded)
    : name_(std::move(name)), folded_(std::move(folded)) {}

size_t RegistryKey::SubkeyAt(const std::u16string& folded) const {
    return subkeyAt_.Find(
        folded, [this](size_t at) -> const std::u16string& { return subkeys_[at]->folded_; });
}

size_t RegistryKey::ValueAt(const std::u16string& folded) const {
    return valueAt_.Find(folded,
                         [this](size_t at) -> const std::u16string& { return values_[at].folded; });
}

const std::vector<std::unique_ptr<RegistryKey>>& RegistryKey::Subkeys() const {
    if (subkeyHoles_ != 0) CloseSubkeyHoles();
    return subkeys_;
}

const std::vector<RegistryValue>& RegistryKey::Values() const {
    if (valueHoles_ != 0) CloseValueHoles();
    return values_;
}

// The positions change, so the index is made again.
void RegistryKey::CloseSubkeyHoles() const {
    size_t kept = 0;
    for (auto& subkey : subkeys_) {
        if (subkey != nullptr) subkeys_[kept++] = std::move(subkey);
    }
    subkeys_.resize(kept);
    subkeyAt_.Clear();
    for (size_t at = 0; at < subkeys_.size(); ++at) subkeyAt_.Insert(subkeys_[at]->folded_, at);
    subkeyHoles_ = 0;
}

void RegistryKey::CloseValueHoles() const {
    // Which entries live is asked of the index before any entry moves.
    std::vector<bool> live(values_.size());
    for (size_t i = 0; i < values_.size(); ++i) live[i] = ValueAt(values_[i].folded) == i;
    size_t kept = 0;
    for (size_t i = 0; i < values_.size(); ++i) {
        if (!live[i]) continue;  // removed, perhaps set again later
        if (kept != i) values_[kept] = std::move(values_[i]);
        ++kept;
    }
    values_.resize(kept);
    valueAt_.Clear();
    for (size_t at = 0; at < values_.size(); ++at) valueAt_.Insert(values_[at].folded, at);
    valueHoles_ = 0;
}

RegistryKey* RegistryKey::FindSubkey(const std::u16string& folded) const {
    const size_t at = SubkeyAt(folded);
    return at == NameIndex::kNone ? nullptr : subkeys_[at].get();
}

RegistryKey& RegistryKey::SubkeyMade(const std::string& name) {
    std::u16string folded = FoldName(name);
    if (RegistryKey* found = FindSubkey(folded)) return *found;
    subkeys_.push_back(std::unique_ptr<RegistryKey>(new RegistryKey(name, std::move(folded))));
    try {
        subkeyAt_.Insert(subkeys_.back()->folded_, subkeys_.size() - 1);
    } catch (...) {
        subkeys_.pop_back();
        throw;
    }
    return *subkeys_.back();
}

void RegistryKey::RemoveSubkey(const std::u16string& folded) {
    const size_t at = SubkeyAt(folded);
    if (at == NameIndex::kNone) return;
    // Out of the index while its name can still be read.
    subkeyAt_.Erase(folded, [this](size_t position) -> const std::u16string& {
        return subkeys_[position]->folded_;
    });
    subkeys_[at].reset();
    ++subkeyHoles_;
}

const RegistryValue* RegistryKey::FindValue(const std::u16string& folded) const {
    const size_t at = ValueAt(folded);
    return at == NameIndex::kNone ? nullptr : &values_[at];
}

void RegistryKey::SetValue(const std::string& name, DWORD type, std::vector<uint8_t> data) {
    std::u16string folded = FoldName(name);
    const size_t at = ValueAt(folded);
    if (at != NameIndex::kNone) {
        values_[at].type = type;
        values_[at].data = std::move(data);
        return;
    }
    values_.push_back(RegistryValue{name, std::move(folded), type, std::move(data)});
    try {
        valueAt_.Insert(values_.back().folded, values_.size() - 1);
    } catch (...) {
        values_.pop_back();
        throw;
    }
}

void RegistryKey::RemoveValue(const std::u16string& folded) {
    const size_t at = ValueAt(folded);
    if (at == NameIndex::kNone) return;
    valueAt_.Erase(folded, [this](size_t position) -> const std::u16string& {
        return values_[position].folded;
    });
    // The entry stays, nameless to the index, until the list is read; its data goes now.
    std::vector<uint8_t>().swap(values_[at].data);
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
