#include "interface/settings_container.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "frame/kov_broker.h"
#include "frame/lazy_terminate.h"
#include "kov/pdfsettings.h"

namespace PDFSettingsImpl {

namespace {

// Whether the release procedure may still delete objects. Process detach
// disarms it: the host may destroy its containers after the component's
// memory procedures were turned into ones that do nothing, or after the host
// itself is gone, and an object's destructor would call into it.
bool gReleaseArmed = true;

// The instance-name text in the headers of the component's own containers,
// while one that was counted below lives. The host interns a container's
// names and keeps them for as long as the container lives, so a header that
// points at this very text names "PDFSettingsImpl": one pointer comparison
// then tells what comparing the texts would, and settings objects are found
// without reading the name. The text is forgotten when the count reaches 0,
// before it could be freed and its memory hold another name; a count that
// runs low (containers made before a process detach reset it) only forgets
// it early.
const char* gOwnName = nullptr;
int64_t gOwnContainers = 0;

void CountOwnContainer(KOVContainer container) {
    if (!gReleaseArmed) return;
    const char* name = KOV_T_NMT::KOVContainerProcs::Header(container)->instanceName;
    if (gOwnContainers++ == 0) {
        gOwnName =
            name != nullptr && std::strcmp(name, PDFSETTINGS_INSTANCE_NAME) == 0 ? name : nullptr;
    } else if (name != gOwnName) {
        // Names that are not shared: the texts are compared from now on.
        gOwnName = nullptr;
    }
}

void UncountOwnContainer() {
    if (gOwnContainers > 0 && --gOwnContainers == 0) gOwnName = nullptr;
}

class SettingsContainerTerminate : public LazyTerminate {
public:
    bool Initialize() override {
        gReleaseArmed = true;
        return true;
    }
    // The objects belong to the host's containers, which outlive a shut-down.
    void Terminate() override {}
    void Abandon() override {
        gReleaseArmed = false;
        gOwnName = nullptr;
        gOwnContainers = 0;
    }
};

SettingsContainerTerminate gSettingsContainerTerminate;

}  // namespace

KOVContainer NewSettingsContainer(SettingsObjectOwner object) {
    KOVContainer container = nullptr;
    {
        KOV_T_NMT::CKOVStringAtom instanceName(PDFSETTINGS_INSTANCE_NAME);
        KOV_T_NMT::CKOVStringAtom interfaceName(PDFSETTINGS_INTERFACE);
        KOV_T_NMT::CheckHostError(KOV_T_NMT::KOVContainerProcs::NewFullContainer(
            &container, object.get(), instanceName.Get(), &ReleaseSettingsObject,
            interfaceName.Get()));
    }
    if (container == nullptr) KOV_T_NMT::RaiseInvalidContainer();
    object.release();  // NOLINT(bugprone-unused-return-value): the container owns it now
    CountOwnContainer(container);
    return container;
}

PDFSettingsObject& FindSettingsObject(KOVContainer settings) {
    if (gOwnName != nullptr && settings != nullptr) {
        const KOVInstanceHeader* header = KOV_T_NMT::KOVContainerProcs::Header(settings);
        if (header->instanceName == gOwnName && header->instanceData != nullptr)
            return *static_cast<PDFSettingsObject*>(header->instanceData);
    }
    void* data = KOV_T_NMT::FindInstanceData(settings, PDFSETTINGS_INSTANCE_NAME);
    if (data == nullptr) KOV_T_NMT::RaiseInvalidContainer();
    return *static_cast<PDFSettingsObject*>(data);
}

void ReleaseSettingsObject(void* instanceData) noexcept {
    if (!gReleaseArmed || instanceData == nullptr) return;
    UncountOwnContainer();
    delete static_cast<PDFSettingsObject*>(instanceData);
}

}  // namespace PDFSettingsImpl
