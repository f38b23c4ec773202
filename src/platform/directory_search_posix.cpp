// FindFirstFileW / FindNextFileW / FindClose over opendir(3): the name part
// of the pattern is matched with * and ? without regard to case, entries
// come in the order the folder gives them.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "platform/file_attributes_posix.h"
#include "platform/handles_posix.h"
#include "platform/last_error_posix.h"
#include "platform/platform_faults_posix.h"
#include "platform/wide_text_posix.h"
#include "platform/wildcard_match_posix.h"
#include "platform/win_api.h"

using platform_faults::Kind;
using platform_faults::ShouldFail;
using platform_posix::DirectorySearch;
using platform_posix::Fail;

namespace {

void FillFoundEntry(const struct stat& info, const std::u16string& name, WIN32_FIND_DATAW* found) {
    std::memset(found, 0, sizeof *found);
    found->dwFileAttributes = platform_posix::AttributesOf(info);
    found->ftCreationTime = platform_posix::FileTimeOf(info.st_ctim);
    found->ftLastAccessTime = platform_posix::FileTimeOf(info.st_atim);
    found->ftLastWriteTime = platform_posix::FileTimeOf(info.st_mtim);
    if (!S_ISDIR(info.st_mode)) {
        const auto size = static_cast<uint64_t>(info.st_size);
        found->nFileSizeHigh = static_cast<DWORD>(size >> 32);
        found->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    }
    for (size_t i = 0; i < name.size(); ++i) found->cFileName[i] = name[i];
}

// The next entry of the folder that matches, filled into found. False at the
// end of the folder.
bool NextMatch(DirectorySearch& search, WIN32_FIND_DATAW* found) {
    if (search.dir == nullptr) return false;  // the one exact name was all
    while (dirent* entry = readdir(search.dir)) {
        bool valid = true;
        const std::u16string name =
            platform_posix::WideFromUtf8(entry->d_name, std::strlen(entry->d_name), &valid);
        // A name that is no UTF-8 could not be named again through the wide
        // functions, and one of MAX_PATH units or more does not fit the entry.
        if (!valid || name.size() >= MAX_PATH) continue;
        if (!platform_posix::WildcardMatches(search.pattern, name)) continue;
        const std::string path = search.folder + entry->d_name;
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0) continue;
        FillFoundEntry(info, name, found);
        return true;
    }
    return false;
}

HANDLE StartSearch(LPCWSTR fileName, LPWIN32_FIND_DATAW found) {
    std::string pattern;
    if (!platform_posix::PathFromWide(fileName, &pattern) || found == nullptr) {
        Fail(found == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    const size_t slash = pattern.rfind('/');
    std::string folder = slash == std::string::npos ? "./" : pattern.substr(0, slash + 1);
    const std::string namePart = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    // Windows finds nothing for an empty name ("folder\").
    if (namePart.empty()) {
        Fail(pattern.empty() ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (ShouldFail(Kind::Search)) {
        Fail(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    auto* search = new DirectorySearch;
    search->folder = folder;
    search->pattern = platform_posix::WideFromUtf8(namePart.data(), namePart.size());
    // A name without wildcards that exists as written is that file, found
    // without reading the folder; other spellings of it are looked for below.
    struct stat exact {};
    if (namePart.find_first_of("*?") == std::string::npos && stat(pattern.c_str(), &exact) == 0 &&
        search->pattern.size() < MAX_PATH) {
        FillFoundEntry(exact, search->pattern, found);
        try {
            return platform_posix::AddSearch(search);
        } catch (const std::bad_alloc&) {
            delete search;
            throw;
        }
    }
    search->dir = opendir(folder.c_str());
    if (search->dir == nullptr) {
        const int error = errno;
        delete search;
        Fail(error == ENOENT || error == ENOTDIR
                 ? ERROR_PATH_NOT_FOUND
                 : platform_posix::ErrorFromErrno(error, folder.c_str()));
        return INVALID_HANDLE_VALUE;
    }
    if (!NextMatch(*search, found)) {
        closedir(search->dir);
        delete search;
        Fail(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    try {
        return platform_posix::AddSearch(search);
    } catch (const std::bad_alloc&) {
        closedir(search->dir);
        delete search;
        throw;
    }
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
    try {
        return StartSearch(fileName, findData);
    } catch (const std::bad_alloc&) {
        Fail(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData) {
    DirectorySearch* search = platform_posix::FindSearch(findFile);
    if (search == nullptr) return Fail(ERROR_INVALID_HANDLE);
    if (findData == nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if (ShouldFail(Kind::Search)) return Fail(ERROR_NO_MORE_FILES);
    try {
        if (!NextMatch(*search, findData)) return Fail(ERROR_NO_MORE_FILES);
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    return TRUE;
}

BOOL FindClose(HANDLE findFile) {
    DirectorySearch* search = platform_posix::RemoveSearch(findFile);
    if (search == nullptr) return Fail(ERROR_INVALID_HANDLE);
    if (search->dir != nullptr) closedir(search->dir);
    delete search;
    return TRUE;
}
