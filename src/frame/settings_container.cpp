#include "frame/settings_container.h"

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

class SettingsContainerTerminate : public LazyTerminate {
public:
    bool Initialize() override {
        gReleaseArmed = true;
        return true;
    }
    // The objects belong to the host's containers, which outlive a shut-down.
    void Terminate() override {}
    void Abandon() override { gReleaseArmed = false; }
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
    return container;
}

PDFSettingsObject& FindSettingsObject(KOVContainer settings) {
    void* data = KOV_T_NMT::FindInstanceData(settings, PDFSETTINGS_INSTANCE_NAME);
    if (data == nullptr) KOV_T_NMT::RaiseInvalidContainer();
    return *static_cast<PDFSettingsObject*>(data);
}

void ReleaseSettingsObject(void* instanceData) noexcept {
    if (!gReleaseArmed || instanceData == nullptr) return;
    delete static_cast<PDFSettingsObject*>(instanceData);
}

}  // namespace PDFSettingsImpl
