#include "platform/handles_posix.h"

#include <unordered_set>

namespace platform_posix {

namespace {

// Destroyed when the library is unloaded, so a host that loads and unloads
// the library again and again loses nothing. The component closes every
// handle before a call returns, so none is closed after that.
std::unordered_set<void*>& LiveFiles() {
    static std::unordered_set<void*> live;
    return live;
}
std::unordered_set<void*>& LiveSearches() {
    static std::unordered_set<void*> live;
    return live;
}

template <typename T>
T* Find(std::unordered_set<void*>& live, HANDLE handle) {
    return live.count(handle) != 0 ? static_cast<T*>(handle) : nullptr;
}

template <typename T>
T* Remove(std::unordered_set<void*>& live, HANDLE handle) {
    return live.erase(handle) != 0 ? static_cast<T*>(handle) : nullptr;
}

}  // namespace

HANDLE AddOpenFile(OpenFile* file) {
    LiveFiles().insert(file);
    return file;
}
OpenFile* FindOpenFile(HANDLE handle) {
    return Find<OpenFile>(LiveFiles(), handle);
}
OpenFile* RemoveOpenFile(HANDLE handle) {
    return Remove<OpenFile>(LiveFiles(), handle);
}

HANDLE AddSearch(DirectorySearch* search) {
    LiveSearches().insert(search);
    return search;
}
DirectorySearch* FindSearch(HANDLE handle) {
    return Find<DirectorySearch>(LiveSearches(), handle);
}
DirectorySearch* RemoveSearch(HANDLE handle) {
    return Remove<DirectorySearch>(LiveSearches(), handle);
}

}  // namespace platform_posix
