// The settings folders on disk: the default folders, making a folder path,
// and a file's last-write time.
#ifndef PDFSETTINGS_CATALOGUE_FILE_MGMT_UTIL_H
#define PDFSETTINGS_CATALOGUE_FILE_MGMT_UTIL_H

#include <cstdint>

#include "catalogue/shared_text.h"

namespace PDFSettingsImpl {

enum DirectoryType : int32_t {
    kSharedSettingsDirectory = 0,  // below the common application-data folder
    kUserSettingsDirectory = 1,    // below the user's application-data folder
};

// 8 bytes of a FILETIME, low 32 bits first, each little-endian, in a block
// from the broker's Alloc that this holder frees.
class TimeStamp {
public:
    TimeStamp() noexcept = default;
    TimeStamp(TimeStamp&& other) noexcept;
    TimeStamp& operator=(TimeStamp&& other) noexcept;
    TimeStamp(const TimeStamp&) = delete;
    TimeStamp& operator=(const TimeStamp&) = delete;
    ~TimeStamp();

    const uint8_t* Bytes() const { return bytes_; }
    uint32_t Length() const { return length_; }
    bool IsEmpty() const { return bytes_ == nullptr; }
    // Same length and the same bytes.
    bool SameAs(const TimeStamp& other) const;
    void Reset() noexcept;

    // Takes over a block from Alloc.
    static TimeStamp Adopt(uint8_t* bytes, uint32_t length) noexcept;

private:
    uint8_t* bytes_ = nullptr;
    uint32_t length_ = 0;
};

struct FileMgmtUtil {
    // The default folder of that type, always ending in the settings path
    // "Orlix<sep>Orlix PDF<sep>Settings". Unknown type: CPDFSettingsError
    // "Internal error: Unknown directory type" (7); failed shell lookup:
    // "Internal error: SHGetFolderPathW Failed" (7).
    static SharedText GetDefaultDirectory(int32_t directoryType);
    // Makes the folder and every missing folder above it; whether it exists now.
    static bool CreateDirectoryPath(const SharedText& folder);
    // The file's last-write time; no such file: CPDFSettingsError
    // "FileMgmtUtil::GetTimeStamp Invalid searchHandle" (7).
    static TimeStamp GetTimeStamp(const SharedText& path);
};

}  // namespace PDFSettingsImpl

#endif
