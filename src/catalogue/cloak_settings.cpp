// The show/hide table: which settings each application offers. It starts as
// the built-in text and is changed by the administrator's "ShowHide" key;
// a list entry finds its row by its file name.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/file_mgmt_list_context.h"
#include "catalogue/registry_helper.h"
#include "catalogue/registry_key.h"
#include "catalogue/settings_data_store.h"
#include "catalogue/settings_file_name.h"
#include "catalogue/shared_text.h"
#include "pos/pos_statics.h"
#include "pos/pos_tables.h"
#include "pos/pos_values.h"

namespace PDFSettingsImpl {

namespace {

// Settings that applications do not offer until an administrator shows them.
constexpr const char kBuiltInCloakSettings[] =
    "< (PDFA DRAFT) < Webbery 0 Linbrook 0 Folion 0 Rastel 0 > (Standard) < Webbery 0 Linbrook 0 "
    "Folion 0 Rastel 0 > (Rich Content PDF) < Linbrook 0 > (Press Quality) < Webbery 0 > (PDFX1a "
    "2001) < Webbery 0 > (PDFX1a 2001 JPN) < Webbery 0 > (PDFX1a 2003) < Webbery 0 > (PDFX1a 2003 "
    "JPN) < Webbery 0 > (PDFX3 2002) < Webbery 0 > (PDFX3 2002 JPN) < Webbery 0 > (PDFX3 2003) < "
    "Webbery 0 > (PDFX3 2003 JPN) < Webbery 0 > (Oversized Pages) < Webbery 0 Linbrook 0 Folion 0 "
    "Rastel 0 > (PDFA1b 2005 CMYK) < Webbery 0 Linbrook 0 Folion 0 Rastel 0 > (PDFA1b 2005 RGB) < "
    "Webbery 0 Linbrook 0 Folion 0 Rastel 0 > (PDFX4 2007) < Webbery 0 > (PDFX4 2007 JPN) < "
    "Webbery 0 > >";

using ByteBuffer = std::vector<char, KOV_T_NMT::KOVAllocator<char>>;
using NativeUnits = std::vector<WCHAR, KOV_T_NMT::KOVAllocator<WCHAR>>;
using KeyText = std::basic_string<char, std::char_traits<char>, KOV_T_NMT::KOVAllocator<char>>;

// Registry data is read through four zeroed bytes; it reads "0" when they
// hold the number 48 little-endian: the character 0 and zero bytes.
struct FourBytes {
    BYTE bytes[4] = {0, 0, 0, 0};
    bool ReadsZero() const {
        const uint32_t value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                               uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
        return value == 48;
    }
};

// Removes the application from every row, then every row left without one.
// A row that would be left empty goes as a whole, so that no failure can
// leave an empty row behind.
void SwitchOff(CPOSDict& table, const char* application) {
    // The keys are taken first: the table is not changed while it is iterated.
    std::vector<KeyText, KOV_T_NMT::KOVAllocator<KeyText>> keys;
    {
        CPOSDictIterator rows(table);
        for (rows.Begin(); !rows.IsDone(); rows.Next()) keys.emplace_back(rows.CurKey());
    }
    for (const KeyText& key : keys) {
        CPOSDict row = table.GetDict(key.c_str(), false);
        const bool holds = row.Known(application);
        if (row.KeyCount() == (holds ? 1u : 0u)) {
            table.Remove(key.c_str());
        } else if (holds) {
            row.Remove(application);
        }
    }
}

// Puts one shown or hidden state of the application into the row of that
// settings name. A new row goes into the table only once it holds the state.
void PutState(CPOSDict& table, const char* settingsName, const char* application, bool shown) {
    const CPOSNumber state = CPOSNumber::New(shown ? 1 : 0);
    if (table.Known(settingsName)) {
        table.GetDict(settingsName, false).Put(application, state);
        return;
    }
    CPOSDict row = CPOSDict::New();
    row.Put(application, state);
    table.Put(settingsName, row);
}

// The buffer for an 8-bit name of the registry's longest length: the length
// counts Unicode characters (UTF-16 units), and in a multi-byte code page,
// UTF-8 among them, one unit takes up to three bytes. A buffer of the
// length alone would refuse a longer name, and with it every row after it.
size_t AnsiNameBytes(DWORD longestUnits) {
    constexpr size_t kMostBytesPerUnit = 3;
    return size_t{longestUnits} * kMostBytesPerUnit + 1;
}

// The rows of one application subkey.
void MergeApplication(CPOSDict& table, HKEY showHide, const char* application) {
    RegistryKey key;
    if (!key.Open(showHide, application, KEY_READ)) return;
    DWORD valueCount = 0;
    DWORD longestName = 0;
    if (RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &valueCount, &longestName, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        valueCount == 0) {
        return;
    }
    FourBytes switchedOff;
    DWORD size = sizeof switchedOff.bytes;
    if (RegQueryValueExA(key.Get(), "", nullptr, nullptr, switchedOff.bytes, &size) ==
            ERROR_SUCCESS &&
        switchedOff.ReadsZero()) {
        SwitchOff(table, application);
        return;
    }
    ByteBuffer name(AnsiNameBytes(longestName));
    for (DWORD index = 0; index < valueCount; ++index) {
        std::fill(name.begin(), name.end(), '\0');
        FourBytes data;
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataSize = sizeof data.bytes;
        // A value whose data does not fit the four bytes fails the read and
        // ends the walk.
        if (RegEnumValueA(key.Get(), index, name.data(), &nameLength, nullptr, nullptr, data.bytes,
                          &dataSize) != ERROR_SUCCESS) {
            break;
        }
        PutState(table, name.data(), application, !data.ReadsZero());
    }
}

}  // namespace

void WinRegistryHelper::MergeCloakSettings(CPOSDict& table) const {
    if (!IsOpen()) return;
    try {
        RegistryKey showHide;
        if (!showHide.Open(key_, "ShowHide", KEY_READ)) return;
        DWORD applicationCount = 0;
        DWORD longestApplication = 0;
        if (RegQueryInfoKeyA(showHide.Get(), nullptr, nullptr, nullptr, &applicationCount,
                             &longestApplication, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr) != ERROR_SUCCESS) {
            return;
        }
        ByteBuffer application(AnsiNameBytes(longestApplication));
        for (DWORD index = 0; index < applicationCount; ++index) {
            std::fill(application.begin(), application.end(), '\0');
            DWORD length = static_cast<DWORD>(application.size());
            if (RegEnumKeyExA(showHide.Get(), index, application.data(), &length, nullptr, nullptr,
                              nullptr, nullptr) != ERROR_SUCCESS) {
                continue;
            }
            MergeApplication(table, showHide.Get(), application.data());
        }
    } catch (...) {
        // The merge ends here; the table keeps the changes made so far.
    }
}

CPOSDict SettingsDataStoreImpl::GetCloakSettings() const {
    CPOSObject parsed;
    if (KOV_T_NMT::RefreshProcTable(KOV_T_NMT::POSObjectStaticsTable())) {
        const KOVContainer made = POSObjectStatics::CreateFromText(kBuiltInCloakSettings, nullptr);
        if (made != nullptr) parsed = CPOSObject(made);
    }
    CPOSDict table(parsed, false);
    if (registry_ != nullptr) registry_->MergeCloakSettings(table);
    return table;
}

void SettingsListContext::AppendCloakSettings(CPOSDict& entry) const {
    try {
        const CPOSUnicodeString pathValue(entry.Get("FullFilePath", false), false);
        const SharedText path = SharedText::FromUnicodeString(pathValue);
        uint32_t nameStart = path.UnitCount();
        while (nameStart > 0 && path.UnitAt(nameStart - 1) != kPathSeparator) --nameStart;
        if (nameStart == 0) return;
        const uint32_t fileUnits = path.UnitCount() - nameStart;
        if (fileUnits < kSettingsExtensionUnits) return;
        // The name as the system's zero-terminated wide string.
        NativeUnits name(fileUnits - kSettingsExtensionUnits + 1, WCHAR{0});
        for (uint32_t i = 0; i + 1 < name.size(); ++i) {
            name[i] = static_cast<WCHAR>(path.UnitAt(nameStart + i));
        }
        AppendCloakRow(entry, name.data());
    } catch (...) {
        // The entry is listed without "ShowHide".
    }
}

void SettingsListContext::AppendCloakSettings(CPOSDict& entry, const WCHAR* fileName,
                                              uint32_t fileUnits) const {
    try {
        if (fileUnits < kSettingsExtensionUnits) return;
        NativeUnits name(fileName, fileName + (fileUnits - kSettingsExtensionUnits));
        name.push_back(WCHAR{0});
        AppendCloakRow(entry, name.data());
    } catch (...) {
        // The entry is listed without "ShowHide".
    }
}

void SettingsListContext::AppendCloakRow(CPOSDict& entry, const WCHAR* name) const {
    const int size = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return;
    ByteBuffer key(static_cast<size_t>(size));
    if (WideCharToMultiByte(CP_UTF8, 0, name, -1, key.data(), size, nullptr, nullptr) != size) {
        return;
    }
    // The row itself, with a reference of the entry's own.
    const CPOSObject row = cloakTable_.Get(key.data(), true);
    if (!row.IsEmpty()) entry.Put("ShowHide", row);
}

}  // namespace PDFSettingsImpl
