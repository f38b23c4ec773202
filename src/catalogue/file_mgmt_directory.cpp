// One settings folder walked: every "*.joboptions" file the search returns
// becomes an entry of the list, every matching subfolder is walked in turn.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalogue/file_mgmt.h"
#include "catalogue/settings_file_name.h"
#include "catalogue/shared_text.h"
#include "frame/kov_client_base.h"
#include "platform/win_api.h"
#include "pos/pos_values.h"

namespace PDFSettingsImpl {

namespace {

// An open directory search, closed by its holder.
class FileSearch {
public:
    FileSearch(const WCHAR* pattern, WIN32_FIND_DATAW& found) noexcept
        : handle_(FindFirstFileW(pattern, &found)) {}
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;
    ~FileSearch() {
        if (IsOpen()) FindClose(handle_);
    }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool Next(WIN32_FIND_DATAW& found) noexcept { return FindNextFileW(handle_, &found) != FALSE; }

private:
    HANDLE handle_;
};

uint32_t NameLength(const WIN32_FIND_DATAW& found) {
    uint32_t length = 0;
    while (length < MAX_PATH && found.cFileName[length] != 0) ++length;
    return length;
}

bool IsDotEntry(const WCHAR* name) {
    return name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0));
}

// Whether the name ends in the extension exactly, case included.
bool EndsWithExtension(const WCHAR* name, uint32_t length) {
    if (length < kSettingsExtensionUnits) return false;
    const WCHAR* tail = name + (length - kSettingsExtensionUnits);
    for (uint32_t i = 0; i < kSettingsExtensionUnits; ++i) {
        if (tail[i] != kSettingsExtension[i]) return false;
    }
    return true;
}

// The bytes a host Unicode string is made of: the mark FE FF, the units
// big-endian, a zero unit. One buffer serves every entry of a folder.
class UnicodeBytes {
public:
    UnicodeBytes& Start() {
        bytes_.clear();
        bytes_.push_back(0xFE);
        bytes_.push_back(0xFF);
        return *this;
    }
    // A text's units as it stores them (big-endian).
    UnicodeBytes& Append(const SharedText& text) {
        bytes_.insert(bytes_.end(), text.Bytes(), text.Bytes() + text.Size());
        return *this;
    }
    UnicodeBytes& AppendNative(const WCHAR* units, uint32_t count) {
        const size_t at = bytes_.size();
        bytes_.resize(at + size_t{count} * 2);
        uint8_t* out = bytes_.data() + at;
        for (uint32_t i = 0; i < count; ++i, out += 2) {
            const auto unit = static_cast<uint16_t>(units[i]);
            out[0] = static_cast<uint8_t>(unit >> 8);
            out[1] = static_cast<uint8_t>(unit & 0xFF);
        }
        return *this;
    }
    CPOSUnicodeString Finish() {
        bytes_.push_back(0);
        bytes_.push_back(0);
        return CPOSUnicodeString::New(bytes_.data());
    }

private:
    std::vector<uint8_t, KOV_T_NMT::KOVAllocator<uint8_t>> bytes_;
};

// The 8 bytes of a FILETIME: low half first, each half little-endian.
CPOSBinData ModDateOf(const FILETIME& time) {
    uint8_t bytes[8];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(time.dwLowDateTime >> (8 * i));
        bytes[4 + i] = static_cast<uint8_t>(time.dwHighDateTime >> (8 * i));
    }
    return CPOSBinData::New("MS_FILETIME", bytes, sizeof bytes);
}

// Lists one file found in folderPath, unless it is a duplicate or a part of
// its entry cannot be made; any failure leaves the file out.
void AppendEntry(const SharedText& folderPath, const WIN32_FIND_DATAW& found,
                 SettingsListContext& context, UnicodeBytes& scratch) {
    const uint32_t length = NameLength(found);
    uint32_t nameUnits = length;
    if (EndsWithExtension(found.cFileName, length)) {
        if (length == kSettingsExtensionUnits) return;  // no name before the extension
        nameUnits -= kSettingsExtensionUnits;
    }
    CPOSDict entry = CPOSDict::New();
    entry.Put("SettingsName", scratch.Start().AppendNative(found.cFileName, nameUnits).Finish());
    entry.Put("FullFilePath",
              scratch.Start().Append(folderPath).AppendNative(found.cFileName, length).Finish());
    const bool readOnly = (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    entry.Put("ReadOnly", CPOSNumber::New(readOnly ? 1 : 0));
    entry.Put("ModDate", ModDateOf(found.ftLastWriteTime));
    context.ApplyNameOverrides(entry);
    SettingsNameUnits name = SettingsListContext::NameOf(entry);
    if (context.IsListed(entry, name)) return;
    context.AppendCloakSettings(entry, found.cFileName, length);
    if (context.Writable() == 0) entry.Put("ReadOnly", CPOSNumber::New(1));
    context.Append(entry, std::move(name));
}

}  // namespace

void FileMgmt_Win::AppendDirectory(const SharedText& folder, int32_t depth,
                                   SettingsListContext& context) {
    const SharedText folderPath =
        folder.EndsWithUnit(kPathSeparator) ? folder : folder.Append(SharedText::PathSeparator());
    const KOV_T_NMT::CKOVSharedBuffer pattern =
        folderPath.Append(SharedText::FromUtf8(kSettingsSearchPattern)).NativePath();

    UnicodeBytes scratch;
    WIN32_FIND_DATAW found;
    FileSearch search(SharedText::AsNative(pattern), found);
    if (!search.IsOpen()) return;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (depth > 0 && !IsDotEntry(found.cFileName)) {
                const SharedText subfolder =
                    folderPath.Append(SharedText::FromNative(found.cFileName));
                AppendDirectory(subfolder, depth - 1, context);
            }
            continue;
        }
        try {
            AppendEntry(folderPath, found, context, scratch);
        } catch (...) {
            // This file is left out; the walk goes on.
        }
    } while (search.Next(found));
}

}  // namespace PDFSettingsImpl
