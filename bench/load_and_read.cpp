// The least a process that checks a settings file has to do: start, load the
// component library (which runs its process-attach code), and read the file,
// writing its bytes out as cat does. bench_interface runs it as the baseline
// of a whole `pdfsettings check`.
//
//   bench_load_and_read LIBRARY FILE
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_load_and_read LIBRARY FILE\n");
        return 2;
    }
    // The flags the command-line host loads the component with.
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "bench_load_and_read: %s\n", dlerror());
        return 2;
    }
    std::FILE* in = std::fopen(argv[2], "rb");
    if (in == nullptr) {
        std::perror("bench_load_and_read");
        return 2;
    }
    char block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) {
        if (std::fwrite(block, 1, got, stdout) != got) return 2;
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    return failed ? 2 : 0;
}
