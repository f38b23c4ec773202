// What a set of folders holds, file by file, so that a test can tell what an
// operation changed on disk: which files it wrote, and what it left behind.
#ifndef PDFSETTINGS_TESTS_SWEEP_FOLDER_SNAPSHOT_H
#define PDFSETTINGS_TESTS_SWEEP_FOLDER_SNAPSHOT_H

#include <map>
#include <string>
#include <vector>

namespace sweep {

// Path below the folders → the file's bytes; a folder is listed with the
// bytes "<folder>".
using FolderSnapshot = std::map<std::string, std::string>;

FolderSnapshot SnapshotOf(const std::vector<std::string>& folders);

// How after differs from before, one line per difference; empty when the
// only change is that the file at mayChange now holds one of allowed.
std::vector<std::string> Differences(const FolderSnapshot& before, const FolderSnapshot& after,
                                     const std::string& mayChange,
                                     const std::vector<std::string>& allowed);

}  // namespace sweep

#endif
