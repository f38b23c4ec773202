// Whole settings files in and out, through the system's wide file functions.
//
//   CKOVSharedBuffer bytes = ReadSettingsFile(path);
//   TimeStamp written = ReplaceSettingsFile(path, bytes.Bytes(), bytes.Size());
//
// Both raise CPDFSettingsError "Error", number 2, when the file cannot be
// read or written; handles are closed on every path.
#ifndef PDFSETTINGS_SETTINGS_SETTINGS_FILE_IO_H
#define PDFSETTINGS_SETTINGS_SETTINGS_FILE_IO_H

#include <cstdint>

#include "catalogue/file_mgmt_util.h"
#include "catalogue/shared_text.h"
#include "frame/shared_buffer_holder.h"

namespace PDFSettingsImpl {

// Every byte of the file in a new shared buffer of exactly their size. A
// pipe or a device is read to its end; a file on a disk is read in a block
// of its size and fails when it holds fewer bytes. More than UINT32_MAX
// bytes raise "Error: the settings file is larger than 4 GiB", number 2.
KOV_T_NMT::CKOVSharedBuffer ReadSettingsFile(const SharedText& path);

// Puts a file holding exactly these bytes at path, or leaves path as it was.
// The bytes go into a new file beside the target first, made with the
// target's attributes (on POSIX its owner, group and mode) before a byte is
// in it; only when all of them are written and flushed does that file take
// the target's place. A path that is a link is followed: the file it leads
// to is replaced and the link stays. A device or a pipe (the null device, a
// FIFO) cannot be replaced and is written to as it stands. On any failure
// the new file is deleted again. A target that is read-only or a folder,
// and a folder that does not exist, fail before anything is made; a file
// that did not exist is not put where a file or a link came meanwhile.
//
// Answers the new file's last-write time. It is taken before the file is
// put in place, so that nothing can fail once the target has changed: a
// failure always means the old file is still there. A device's time that
// cannot be read gives an empty time stamp.
TimeStamp ReplaceSettingsFile(const SharedText& path, const uint8_t* bytes, uint32_t size);

}  // namespace PDFSettingsImpl

#endif
