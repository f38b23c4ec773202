#include "platform/registry_hives_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/platform_faults_posix.h"
#include "platform/registration_file_posix.h"
#include "platform/wide_text_posix.h"
#include "platform/wildcard_match_posix.h"
#include "platform/xdg_folders_posix.h"

namespace platform_posix {

namespace {

// Every byte of a regular file; false when it cannot be read. Opened
// without waiting, so that a FIFO named like a registration file is refused
// instead of holding every listing until some writer comes.
bool ReadWholeFile(const std::string& path, std::string* bytes) {
    if (platform_faults::ShouldFail(platform_faults::Kind::RegistryFile)) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    bytes->clear();
    char chunk[16384];
    while (ok) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes->append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    return ok;
}

// The *.reg names of the folder (without regard to case), in byte order.
std::vector<std::string> RegistrationFileNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (dirent* entry = readdir(dir)) {
        const std::u16string name = WideFromUtf8(entry->d_name, std::strlen(entry->d_name));
        if (WildcardMatches(u"*.reg", name)) names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

const char* HiveName(HKEY root) {
    return root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

}  // namespace

bool IsRootKey(HKEY key) {
    return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

std::string RegistrationFolder(HKEY root) {
    constexpr const char* kRegistryBelow = "Orlix/registry";
    std::string path =
        root == HKEY_CURRENT_USER ? UserConfigFolder() : CommonConfigFolderHolding(kRegistryBelow);
    if (path.empty()) return std::string();
    if (path.back() != '/') path += '/';
    return path + kRegistryBelow + "/";
}

std::shared_ptr<RegistryKey> LoadHive(HKEY root) {
    if (!IsRootKey(root)) return nullptr;
    auto hive = std::make_shared<RegistryKey>(HiveName(root));
    const std::string folder = RegistrationFolder(root);
    if (folder.empty()) return hive;
    std::string bytes;
    for (const std::string& name : RegistrationFileNames(folder)) {
        if (!ReadWholeFile(folder + name, &bytes)) continue;
        ApplyRegistrationFile(bytes.data(), bytes.size(), HiveName(root), *hive);
    }
    return hive;
}

}  // namespace platform_posix
