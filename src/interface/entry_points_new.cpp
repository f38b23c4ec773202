// "PDFSettingsInterface": the three procedures that make a settings object.
//
// Each object is allocated from the broker's memory; a constructor that
// raises hands that memory back before the frame reports, and an object
// whose container cannot be made is deleted, so a failed call leaves nothing.
#include "catalogue/shared_text.h"
#include "frame/stream_client.h"
#include "interface/entry_point_frame.h"
#include "interface/entry_points.h"
#include "interface/settings_container.h"
#include "pos/pos_dict.h"

namespace PDFSettingsImpl {

KOVContainer NewFromStreamEntry(KOVContainer stream, const char* schema) noexcept {
    return RunEntryPoint<KOVContainer>(nullptr, [&] {
        KOV_T_NMT::CKOVStreamClient source(stream);
        return NewSettingsContainer(NewSettingsObject<PDFSettingsStream>(source, schema));
    });
}

KOVContainer NewFromFileEntry(KOVSharedBuff path, const char* schema) noexcept {
    return RunEntryPoint<KOVContainer>(nullptr, [&] {
        const SharedText file = SharedText::FromHostBytes(path);
        return NewSettingsContainer(NewSettingsObject<PDFSettingsFile>(file, schema));
    });
}

KOVContainer NewFromDictEntry(KOVContainer dict, const char* schema) noexcept {
    return RunEntryPoint<KOVContainer>(nullptr, [&] {
        const CPOSDict settings(dict);
        return NewSettingsContainer(NewSettingsObject<PDFSettingsObject>(settings, schema));
    });
}

}  // namespace PDFSettingsImpl
