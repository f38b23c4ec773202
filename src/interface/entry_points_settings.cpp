// "PDFSettingsInterface": the procedures of an existing settings object.
//
// Values go to the host with DecrementWithoutDelete (no reference for the
// caller, as the broker answers containers); errors with one reference that
// the caller owns.
#include "catalogue/shared_text.h"
#include "frame/stream_client.h"
#include "interface/entry_point_frame.h"
#include "interface/entry_points.h"
#include "interface/settings_container.h"
#include "pos/pos_array.h"
#include "pos/pos_dict.h"

namespace PDFSettingsImpl {

namespace {

// The answer of a Write that failed before the object could answer: a new
// "Write Failed" error. Should even that not be made, the broker's core
// error stands in for it, so that a failure never reads as success.
KOVError WriteFailedError() noexcept {
    try {
        CPDFSettingsError failed("Write Failed", 7);
        if (!failed.IsEmpty()) return failed.NewReference();
    } catch (...) {
    }
    return KOV_T_NMT::CoreError(0).NewReference();
}

}  // namespace

KOVContainer GetJobOptionsDataEntry(KOVContainer settings) noexcept {
    return RunEntryPoint<KOVContainer>(nullptr, [&] {
        KOV_T_NMT::CKOVStreamClient text = FindSettingsObject(settings).GetJobOptionsData();
        return text.HandOver();
    });
}

KOVContainer GetSettingsEntry(KOVContainer settings) noexcept {
    return RunEntryPoint<KOVContainer>(nullptr, [&] {
        CPOSDict dict = FindSettingsObject(settings).GetSettings();
        return dict.HandOver();
    });
}

KOVContainer SetSettingsEntry(KOVContainer settings, KOVContainer dict) noexcept {
    return RunEntryPoint<KOVContainer>(nullptr, [&] {
        PDFSettingsObject& object = FindSettingsObject(settings);
        const CPOSDict changes(dict);
        CPOSArray findings = object.SetSettings(changes);
        return findings.HandOver();
    });
}

KOVContainer IsPDFSettingsValidEntry(KOVContainer settings) noexcept {
    return RunEntryPoint<KOVContainer>(nullptr, [&] {
        CPOSArray findings = FindSettingsObject(settings).IsPDFSettingsValid();
        return findings.HandOver();
    });
}

uint8_t IsDirtyEntry(KOVContainer settings) noexcept {
    // A host that cannot learn the state must treat the settings as changed.
    return RunEntryPoint<uint8_t>(
        1, [&] { return static_cast<uint8_t>(FindSettingsObject(settings).IsDirty() ? 1 : 0); });
}

KOVError WriteEntry(KOVContainer settings, KOVSharedBuff path) noexcept {
    try {
        PDFSettingsObject& object = FindSettingsObject(settings);
        const SharedText target = SharedText::FromHostBytes(path);
        const KOV_T_NMT::CKOVError result = object.Write(target);
        return result.NewReference();
    } catch (...) {
        ReportCurrentException();
    }
    return WriteFailedError();
}

}  // namespace PDFSettingsImpl
