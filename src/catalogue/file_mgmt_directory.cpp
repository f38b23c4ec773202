// One settings folder walked: every "*.joboptions" file the search returns
// becomes an entry of the list, every matching subfolder is walked in turn.
#include <cstdint>

#include "catalogue/file_mgmt.h"
#include "catalogue/settings_file_name.h"
#include "catalogue/shared_text.h"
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
    bool IsOpen() const {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the system's marker of no search
        return handle_ != INVALID_HANDLE_VALUE;
    }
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

CPOSUnicodeString UnicodeStringOf(const SharedText& text) {
    return CPOSUnicodeString::New(text.GetBytes(ByteOrder::kBigEndian, true, true).Bytes());
}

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
                 SettingsListContext& context) {
    const uint32_t length = NameLength(found);
    uint32_t nameUnits = length;
    if (EndsWithExtension(found.cFileName, length)) {
        if (length == kSettingsExtensionUnits) return;  // no name before the extension
        nameUnits -= kSettingsExtensionUnits;
    }
    const SharedText fileName = SharedText::FromNativeUnits(found.cFileName, length);
    CPOSDict entry = CPOSDict::New();
    entry.Put("SettingsName", UnicodeStringOf(fileName.Slice(0, nameUnits)));
    entry.Put("FullFilePath", UnicodeStringOf(folderPath.Append(fileName)));
    const bool readOnly = (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    entry.Put("ReadOnly", CPOSNumber::New(readOnly ? 1 : 0));
    entry.Put("ModDate", ModDateOf(found.ftLastWriteTime));
    context.ApplyNameOverrides(entry);
    SettingsNameUnits name = SettingsListContext::NameOf(entry);
    if (context.IsListed(entry, name)) return;
    context.AppendCloakSettings(entry);
    if (context.Writable() == 0) entry.Put("ReadOnly", CPOSNumber::New(1));
    context.Append(entry, std::move(name));
}

}  // namespace

void FileMgmt_Win::AppendDirectory(const SharedText& folder, int32_t depth,
                                   SettingsListContext& context) {
    const SharedText separator = SharedText::FromNativeUnits(&kPathSeparator, 1);
    const SharedText folderPath =
        folder.EndsWithUnit(kPathSeparator) ? folder : folder.Append(separator);
    const KOV_T_NMT::CKOVSharedBuffer pattern =
        folderPath.Append(SharedText::FromUtf8(kSettingsSearchPattern)).NativePath();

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
            AppendEntry(folderPath, found, context);
        } catch (...) {
            // This file is left out; the walk goes on.
        }
    } while (search.Next(found));
}

}  // namespace PDFSettingsImpl
