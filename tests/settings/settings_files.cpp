#include "settings_files.h"

#include <algorithm>

namespace settings_test {

std::vector<std::string> FileTest::Names() const {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::u8path(Folder()))) {
        names.push_back(entry.path().filename().u8string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace settings_test
