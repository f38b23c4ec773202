// What several benchmark programs share: sample bytes and memory streams of
// them, and settings installations of many files for the listing with the
// bare directory walk it is measured against.
#ifndef PDFSETTINGS_BENCH_BENCH_SUPPORT_H
#define PDFSETTINGS_BENCH_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "frame/stream_client.h"
#include "platform/win_api.h"

namespace bench_support {

inline std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A positionable memory stream of the host's holding bytes, at its start.
inline KOV_T_NMT::CKOVStreamClient StreamOf(const std::string& bytes) {
    KOV_T_NMT::CKOVStreamClient stream = KOV_T_NMT::CKOVStreamClient::NewPositionableMemoryStream();
    stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(0, KOV_SEEK_START);
    return stream;
}

// A configuration root with that many settings files, half in the shared
// folder and half in the user's.
struct Installation {
    std::string root;
    int files = 0;

    static constexpr const char* kSettingsBelow = "/Orlix/Orlix PDF/Settings";
    std::string SharedFolder() const { return root + "/config-dirs" + kSettingsBelow; }
    std::string UserFolder() const { return root + "/config" + kSettingsBelow; }

    void Make(const std::string& base, int count) {
        root = base + "/" + std::to_string(count);
        files = count;
        std::filesystem::create_directories(SharedFolder());
        std::filesystem::create_directories(UserFolder());
        for (int i = 0; i < count; ++i) {
            const std::string& folder = i % 2 == 0 ? SharedFolder() : UserFolder();
            std::ofstream(folder + "/Settings " + std::to_string(i) + ".joboptions") << "<< >>\n";
        }
    }
    // Points the configuration folders here.
    void Use() const {
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root + "/config-dirs").c_str(), 1);
    }
};

// The listing's baseline: FindFirstFileW and FindNextFileW over both
// folders, reading each entry's attributes and time, counting the files.
inline void BareWalk(benchmark::State& state, const Installation* installation) {
    const auto wide = [](const std::string& ascii) {
        return std::u16string(ascii.begin(), ascii.end());
    };
    const std::u16string patterns[] = {wide(installation->SharedFolder() + "/*.joboptions"),
                                       wide(installation->UserFolder() + "/*.joboptions")};
    for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores)
        int64_t files = 0;
        for (const std::u16string& pattern : patterns) {
            WIN32_FIND_DATAW found;
            HANDLE search = FindFirstFileW(pattern.c_str(), &found);
            // NOLINTNEXTLINE(performance-no-int-to-ptr): the system's marker of no search
            if (search == INVALID_HANDLE_VALUE) continue;
            do {
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) ++files;
                benchmark::DoNotOptimize(found.ftLastWriteTime);
            } while (FindNextFileW(search, &found) != FALSE);
            FindClose(search);
        }
        if (files != installation->files) {
            state.SkipWithError("the walk misses files");
            return;
        }
    }
}

}  // namespace bench_support

#endif
