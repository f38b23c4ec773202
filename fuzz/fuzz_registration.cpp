// Feeds arbitrary bytes to the registration-file reader, as a file of either
// root. Whatever it reads, the tree it builds must keep the registry's rules:
// no two subkeys or values of one key with the same name (without regard to
// case), key names and depth within Windows' limits, and every value's data
// readable in the form the A functions hand out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/registration_file_posix.h"
#include "platform/registry_tree_posix.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void Walk(const platform_posix::RegistryKey& key, size_t depth) {
    Check(depth <= platform_posix::kMaxKeyDepth);
    std::set<std::u16string> names;
    for (const auto& subkey : key.Subkeys()) {
        Check(!subkey->Name().empty());
        Check(subkey->Name().size() <= platform_posix::kMaxKeyNameLength);
        Check(names.insert(platform_posix::FoldName(subkey->Name())).second);
        Walk(*subkey, depth + 1);
    }
    names.clear();
    for (const auto& value : key.Values()) {
        Check(names.insert(value.folded).second);
        Check(value.folded == platform_posix::FoldName(value.name));
        const std::vector<uint8_t> ansi = platform_posix::AnsiData(value);
        if (!platform_posix::IsStringType(value.type)) Check(ansi == value.data);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    for (const char* hive : {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"}) {
        platform_posix::RegistryKey root(hive);
        const platform_posix::RegistrationResult result =
            platform_posix::ApplyRegistrationFile(bytes, size, hive, root);
        if (!result.recognised) Check(root.Subkeys().empty() && root.Values().empty());
        Check(result.skippedLines >= 0);
        // A second file over the first, as a later file in the folder.
        platform_posix::ApplyRegistrationFile(bytes, size, hive, root);
        Walk(root, 0);
    }
    return 0;
}
