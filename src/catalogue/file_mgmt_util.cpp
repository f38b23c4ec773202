#include "catalogue/file_mgmt_util.h"

#include <utility>

#include "frame/kov_client_base.h"
#include "frame/kov_exceptions.h"
#include "platform/win_api.h"

namespace PDFSettingsImpl {

namespace {

constexpr uint32_t kTimeStampLength = 8;

// "Orlix<sep>Orlix PDF<sep>Settings".
SharedText SettingsSubPath() {
    const SharedText separator = SharedText::PathSeparator();
    return SharedText::FromUtf8("Orlix")
        .Append(separator)
        .Append(SharedText::FromUtf8("Orlix PDF"))
        .Append(separator)
        .Append(SharedText::FromUtf8("Settings"));
}

bool PathExists(const WCHAR* path) {
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

void StoreLittleEndian(uint8_t* at, DWORD value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i) & 0xFF);
}

}  // namespace

TimeStamp::TimeStamp(TimeStamp&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), length_(std::exchange(other.length_, 0)) {}

TimeStamp& TimeStamp::operator=(TimeStamp&& other) noexcept {
    if (this != &other) {
        Reset();
        bytes_ = std::exchange(other.bytes_, nullptr);
        length_ = std::exchange(other.length_, 0);
    }
    return *this;
}

TimeStamp::~TimeStamp() {
    Reset();
}

bool TimeStamp::SameAs(const TimeStamp& other) const {
    if (length_ != other.length_) return false;
    for (uint32_t i = 0; i < length_; ++i) {
        if (bytes_[i] != other.bytes_[i]) return false;
    }
    return true;
}

void TimeStamp::Reset() noexcept {
    KOV_T_NMT::KOVFree(std::exchange(bytes_, nullptr));
    length_ = 0;
}

TimeStamp TimeStamp::Adopt(uint8_t* bytes, uint32_t length) noexcept {
    TimeStamp stamp;
    stamp.bytes_ = bytes;
    stamp.length_ = bytes != nullptr ? length : 0;
    return stamp;
}

SharedText FileMgmtUtil::GetDefaultDirectory(int32_t directoryType) {
    int folder;
    switch (directoryType) {
        case kSharedSettingsDirectory:
            folder = CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE;
            break;
        case kUserSettingsDirectory:
            folder = CSIDL_APPDATA | CSIDL_FLAG_CREATE;
            break;
        default:
            RaiseComponentError("Internal error: Unknown directory type", 7);
    }
    WCHAR path[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path) < 0) {
        RaiseComponentError("Internal error: SHGetFolderPathW Failed", 7);
    }
    path[MAX_PATH - 1] = 0;  // whatever the system left there, the text ends in the buffer
    SharedText shellFolder = SharedText::FromNative(path);
    if (!shellFolder.EndsWithUnit(static_cast<uint16_t>(kPathSeparator))) {
        shellFolder = shellFolder.Append(SharedText::PathSeparator());
    }
    return shellFolder.Append(SettingsSubPath());
}

bool FileMgmtUtil::CreateDirectoryPath(const SharedText& folder) {
    if (folder.UnitCount() == 0) return false;
    // A fresh buffer of our own: parts of the path are cut off in place by
    // writing a zero unit over a separator, and the separator put back.
    const KOV_T_NMT::CKOVSharedBuffer native = folder.NativePath();
    auto* units = reinterpret_cast<WCHAR*>(native.Bytes());
    const uint32_t count = folder.UnitCount();
    if (PathExists(units)) return true;
    uint32_t first = 0;
    while (first < count && units[first] != kPathSeparator) ++first;
    if (first == count) return true;
    bool made = true;
    for (uint32_t i = first + 1; i < count && made; ++i) {
        if (units[i] != kPathSeparator) continue;
        units[i] = 0;
        if (!PathExists(units)) made = CreateDirectoryW(units, nullptr) != FALSE;
        units[i] = kPathSeparator;
    }
    if (made && !PathExists(units)) made = CreateDirectoryW(units, nullptr) != FALSE;
    return made;
}

TimeStamp FileMgmtUtil::GetTimeStamp(const SharedText& path) {
    const KOV_T_NMT::CKOVSharedBuffer native = path.NativePath();
    // The file of exactly this name: a search would read '?' and '*', which
    // POSIX names may hold, as wildcards and could find a sibling.
    WIN32_FILE_ATTRIBUTE_DATA found{};
    if (GetFileAttributesExW(SharedText::AsNative(native), GetFileExInfoStandard, &found) ==
        FALSE) {
        RaiseComponentError("FileMgmtUtil::GetTimeStamp Invalid searchHandle", 7);
    }
    auto* bytes = static_cast<uint8_t*>(KOV_T_NMT::KOVAllocOrThrow(kTimeStampLength));
    StoreLittleEndian(bytes, found.ftLastWriteTime.dwLowDateTime);
    StoreLittleEndian(bytes + 4, found.ftLastWriteTime.dwHighDateTime);
    return TimeStamp::Adopt(bytes, kTimeStampLength);
}

}  // namespace PDFSettingsImpl
