#include "settings/namespace_filter.h"

#include <cstdint>
#include <cstring>

#include "pos/pos_values.h"

namespace PDFSettingsImpl {

namespace {

// Whether member is the literal string text (type name and bytes alike).
bool Is(const CPOSObject& member, const char* text) {
    const CPOSBinData probe =
        CPOSBinData::New("JoboptionsString", text, static_cast<uint32_t>(std::strlen(text)));
    return member.IsEqual(probe);
}

bool IsKnownOrigin(const CPOSObject& maker, const CPOSObject& application,
                   const CPOSObject& version) {
    if (!Is(maker, "Orlix")) return false;
    if (Is(application, "Folion")) return Is(version, "4.0") || Is(version, "5.0");
    if (Is(application, "LBandFOPrivate")) return true;
    if (Is(application, "Linbrook")) return true;
    if (Is(application, "Webbery")) return Is(version, "8.0");
    if (Is(application, "StudioMesh")) return Is(version, "2.0");
    return false;
}

bool IsForeign(const CPOSObject& element) {
    const CPOSDict dict(element, /*lenient=*/true);
    if (dict.IsEmpty()) return false;
    const CPOSArray origin = dict.GetArray("Namespace", /*lenient=*/true);
    if (origin.IsEmpty() || origin.Count() < 3) return false;
    return !IsKnownOrigin(origin.GetAt(0), origin.GetAt(1), origin.GetAt(2));
}

}  // namespace

void RemoveForeignNamespaces(CPOSDict& settings) {
    const CPOSArray elements = settings.GetArray("OtherNamespaces", /*lenient=*/true);
    if (elements.IsEmpty()) return;
    // The kept elements go into a new array, made at the first foreign one,
    // which then takes the old one's place: removing them one by one would
    // shift the rest of the array each time.
    CPOSArray kept;
    const uint32_t count = elements.Count();
    for (uint32_t i = 0; i < count; ++i) {
        const CPOSObject element = elements.GetAt(i);
        if (IsForeign(element)) {
            if (!kept.IsEmpty()) continue;
            kept = CPOSArray::New();
            for (uint32_t before = 0; before < i; ++before) kept.Append(elements.GetAt(before));
        } else if (!kept.IsEmpty()) {
            kept.Append(element);
        }
    }
    if (!kept.IsEmpty()) settings.Put("OtherNamespaces", kept);
}

}  // namespace PDFSettingsImpl
