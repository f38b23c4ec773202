// The working record of one listing: the result being filled, whether the
// folder being walked is the user's, the name overrides and the show/hide
// table.
//
// The names already listed are also kept in a hash set, so that the
// duplicate test of each new entry costs the same however long the list is.
#ifndef PDFSETTINGS_CATALOGUE_FILE_MGMT_LIST_CONTEXT_H
#define PDFSETTINGS_CATALOGUE_FILE_MGMT_LIST_CONTEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

#include "frame/kov_client_base.h"
#include "platform/win_api.h"
#include "pos/pos_array.h"
#include "pos/pos_dict.h"

namespace PDFSettingsImpl {

// The units of a "SettingsName" as the host gives them, up to its first zero.
using SettingsNameUnits =
    std::basic_string<char16_t, std::char_traits<char16_t>, KOV_T_NMT::KOVAllocator<char16_t>>;

struct SettingsNameHash {
    size_t operator()(const SettingsNameUnits& name) const noexcept {
        return std::hash<std::u16string_view>()(std::u16string_view(name.data(), name.size()));
    }
};

class SettingsListContext {
public:
    SettingsListContext(CPOSArray result, CPOSArray overrides, CPOSDict cloakTable) noexcept;

    // The first override whose settings name equals the entry's replaces its
    // "SettingsName" and makes it read-only. A failure ends this silently.
    void ApplyNameOverrides(CPOSDict& entry) const;
    // Puts the show/hide row of the entry's file name, the very row of the
    // table, as "ShowHide". A failure leaves the entry without one.
    void AppendCloakSettings(CPOSDict& entry) const;
    // The same for the file name the entry's path ends in, given as the
    // directory search found it (fileUnits units, the extension included):
    // the listing has it at hand and need not take the path apart again.
    void AppendCloakSettings(CPOSDict& entry, const WCHAR* fileName, uint32_t fileUnits) const;

    // The entry's "SettingsName", fetched strictly.
    static SettingsNameUnits NameOf(const CPOSDict& entry);
    // Whether an entry of that name is in the result already. Raises when the
    // result holds an element that is not a dictionary, as the element-wise
    // scan would, so that the file is dropped.
    bool IsListed(const CPOSDict& entry, const SettingsNameUnits& name) const;
    // Appends the entry to the result and records its name.
    void Append(const CPOSDict& entry, SettingsNameUnits name);

    const CPOSArray& Result() const { return result_; }
    // 0 while the shared folder is walked, 1 while the user's is.
    int32_t Writable() const { return writable_; }
    void SetWritable(int32_t writable) { writable_ = writable; }

private:
    // Puts the row of the zero-terminated settings name, if the table has one.
    void AppendCloakRow(CPOSDict& entry, const WCHAR* name) const;

    CPOSArray result_;
    int32_t writable_ = 0;
    CPOSArray overrides_;
    CPOSDict cloakTable_;
    std::unordered_set<SettingsNameUnits, SettingsNameHash, std::equal_to<SettingsNameUnits>,
                       KOV_T_NMT::KOVAllocator<SettingsNameUnits>>
        listed_;
};

// Both entries' "SettingsName" fetched strictly; the same exact units.
bool IsSameSettingsName(const CPOSDict& a, const CPOSDict& b);

}  // namespace PDFSettingsImpl

#endif
