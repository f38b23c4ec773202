#include "catalogue/file_mgmt_list_context.h"

#include <utility>

#include "pos/pos_values.h"

namespace PDFSettingsImpl {

SettingsListContext::SettingsListContext(CPOSArray result, CPOSArray overrides,
                                         CPOSDict cloakTable) noexcept
    : result_(std::move(result)),
      overrides_(std::move(overrides)),
      cloakTable_(std::move(cloakTable)) {}

SettingsNameUnits SettingsListContext::NameOf(const CPOSDict& entry) {
    const CPOSUnicodeString name(entry.Get("SettingsName", false), false);
    const uint16_t* units = name.Get();
    const uint16_t* end = units;
    while (*end != 0) ++end;
    return SettingsNameUnits(units, end);
}

bool SettingsListContext::IsListed(const CPOSDict& entry, const SettingsNameUnits& name) const {
    // Every element of our own result is recorded in the set. Should the
    // result hold anything else, the element-wise scan decides, failing on
    // an element that is no dictionary.
    const uint32_t count = result_.Count();
    if (count == listed_.size()) return listed_.count(name) != 0;
    for (uint32_t i = 0; i < count; ++i) {
        const CPOSDict element(result_.GetAt(i), false);
        if (IsSameSettingsName(element, entry)) return true;
    }
    return false;
}

void SettingsListContext::Append(const CPOSDict& entry, SettingsNameUnits name) {
    // The name is recorded first, so that a failing append leaves the set
    // and the result alike.
    const auto recorded = listed_.insert(std::move(name));
    try {
        result_.Append(entry);
    } catch (...) {
        if (recorded.second) listed_.erase(recorded.first);
        throw;
    }
}

}  // namespace PDFSettingsImpl
