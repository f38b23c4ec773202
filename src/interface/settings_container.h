// Settings containers: how a settings object reaches the host and is found
// again behind the handle the host passes back.
//
//   SettingsObjectOwner object = NewSettingsObject<PDFSettingsObject>(dict, schema);
//   return NewSettingsContainer(std::move(object));   // the container owns it now
//
//   PDFSettingsObject& settings = FindSettingsObject(hostHandle);
//
// The container's release procedure deletes the object when the host drops
// its last reference. After process detach it does nothing, like every
// releasing procedure of the component, since the host may already be gone.
#ifndef PDFSETTINGS_INTERFACE_SETTINGS_CONTAINER_H
#define PDFSETTINGS_INTERFACE_SETTINGS_CONTAINER_H

#include <memory>
#include <utility>

#include "kov/kov_types.h"
#include "settings/pdfsettings_object.h"

namespace PDFSettingsImpl {

// Owns a settings object until a container takes it; deleting it returns its
// memory to the broker.
using SettingsObjectOwner = std::unique_ptr<PDFSettingsObject>;

// A new settings object in the broker's memory. A constructor that raises
// hands that memory back before the exception leaves; "bad allocation" when
// the broker has none.
template <typename Object, typename... Args>
SettingsObjectOwner NewSettingsObject(Args&&... args) {
    // NOLINTNEXTLINE(bugprone-unhandled-exception-at-new): the callers' frames catch it
    return SettingsObjectOwner(new Object(std::forward<Args>(args)...));
}

// A new container for the interface "PDFSettingsInterface" whose instance
// "PDFSettingsImpl" is the object, answered as the broker made it (no
// reference for the caller). When no container can be made the object is
// deleted and the broker's error is raised.
KOVContainer NewSettingsContainer(SettingsObjectOwner object);

// The settings object behind a settings container. A container of another
// component raises the broker's error; one without instance data raises
// "invalid container".
PDFSettingsObject& FindSettingsObject(KOVContainer settings);

// The release procedure of every settings container.
void ReleaseSettingsObject(void* instanceData) noexcept;

}  // namespace PDFSettingsImpl

#endif
