// A minimal host: loads the settings component, starts it with the
// reference broker, reads a settings file and validates it.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kov/kov.h"
#include "kovhost.h"

template <typename T>
T Proc(const char* interfaceName, const char* method, const char* type) {
    return reinterpret_cast<T>(KOVHostBootstrap(interfaceName, method, type));
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    void* library = dlopen(COMPONENT_LIBRARY, RTLD_NOW);
    if (library == nullptr) return 2;
    auto initialize =
        reinterpret_cast<PDFSettingsInitializeFn>(dlsym(library, PDFSETTINGS_INITIALIZE_EXPORT));
    auto terminate =
        reinterpret_cast<PDFSettingsTerminateFn>(dlsym(library, PDFSETTINGS_TERMINATE_EXPORT));
    auto texts = reinterpret_cast<PDFSettingsGetStandardTextsFn>(
        dlsym(library, PDFSETTINGS_GET_STANDARD_TEXTS_EXPORT));
    if (initialize == nullptr || terminate == nullptr || texts == nullptr) return 2;
    if (initialize(&KOVHostBootstrap) == 0) return 2;

    auto newBuffer = Proc<KOVSharedBuffNewBufferV3Proc>(KOV_SHARED_BUFF_INTERFACE, "NewBuffer",
                                                        KOV_SHARED_BUFF_NEW_BUFFER_PROC);
    auto bufferBytes = Proc<KOVSharedBuffGetBufferProc>(KOV_SHARED_BUFF_INTERFACE, "GetBuffer",
                                                        KOV_SHARED_BUFF_GET_BUFFER_PROC);
    auto releaseBuffer = Proc<KOVSharedBuffReleaseProc>(KOV_SHARED_BUFF_INTERFACE, "Release",
                                                        KOV_SHARED_BUFF_RELEASE_PROC);
    auto addRef = Proc<KOVAddRefContainerV2Proc>(KOV_CONTAINER_INTERFACE, "AddRef",
                                                 KOV_ADD_REF_CONTAINER_PROC);
    auto release = Proc<KOVReleaseContainerProc>(KOV_CONTAINER_INTERFACE, "Release",
                                                 KOV_RELEASE_CONTAINER_PROC);
    auto count = Proc<POSArrayCountProc>(POS_ARRAY_INTERFACE, "Count", POS_ARRAY_COUNT_PROC);
    auto newFromFile = Proc<PDFSettingsNewFromFileProc>(
        PDFSETTINGS_INTERFACE, PDFSETTINGS_NEW_FROM_FILE, PDFSETTINGS_NEW_FROM_FILE_PROC);
    auto isValid = Proc<PDFSettingsIsPDFSettingsValidProc>(
        PDFSETTINGS_INTERFACE, PDFSETTINGS_IS_VALID, PDFSETTINGS_IS_VALID_PROC);

    // The path as UTF-16 with its byte-order mark (ASCII paths here).
    std::string path = "\xFE\xFF";
    for (const char* c = argv[1]; *c != '\0'; ++c) path += std::string{'\0', *c};
    KOVSharedBuff pathBuffer =
        newBuffer(static_cast<uint32_t>(path.size()), nullptr, nullptr, 0, 0);
    std::memcpy(bufferBytes(pathBuffer), path.data(), path.size());

    int status = 2;
    KOVContainer settings = newFromFile(pathBuffer, texts()[0]);  // the standard schema
    releaseBuffer(pathBuffer);
    if (settings != nullptr) {
        addRef(settings);  // answered containers carry no reference for the caller
        KOVContainer findings = isValid(settings);
        if (findings != nullptr) {
            addRef(findings);
            std::printf("%u findings\n", count(findings));
            status = count(findings) == 0 ? 0 : 1;
            release(findings);
        }
        release(settings);
    }
    for (const std::string& report : kovhost::ReportedErrors()) {
        std::fprintf(stderr, "%s\n", report.c_str());
    }
    terminate();
    dlclose(library);
    return status;
}
