/*
 * Sorts setting keys into the groups under which they are shown. One table ties each known key to
 * a group id, and a second list gives the ids their titles and order. GroupOfKey searches the
 * first and KeyGroups returns the second; the id is the only link between them, and nothing checks
 * it at compile time. An id used in the key table therefore needs an entry in the group list too.
 * Both are constant data, so calls need no order and no lock.
 */
#include "key_groups.h"

#include <cstring>

namespace pdfsettings_tool {
namespace {

// Shared by the group list and the fallback in GroupOfKey, so that the id given to an unlisted key
// is the id of a listed group. No row of the key table names it.
constexpr const char* kOther = "other";

// One row of the key table. Both pointers refer to string literals, which live as long as the
// program, so a group id can be handed out without a copy.
struct Member {
    const char* key;
    const char* group;
};

// The keys in the schema's own order.
const Member kMembers[] = {
    {"CompatibilityLevel", "general"},
    {"EmbedJobOptions", "general"},
    {"Binding", "general"},
    {"DoThumbnails", "general"},
    {"Optimize", "general"},
    {"PassThroughJPEGImages", "images"},
    {"CompressObjects", "general"},
    {"CompressPages", "general"},
    {"AutoRotatePages", "general"},
    {"DownsampleColorImages", "images"},
    {"ColorImageDownsampleType", "images"},
    {"ColorImageResolution", "images"},
    {"ColorImageDownsampleThreshold", "images"},
    {"EncodeColorImages", "images"},
    {"ColorImageFilter", "images"},
    {"ColorImageDict", "images"},
    {"JPEG2000ColorImageDict", "images"},
    {"AutoFilterColorImages", "images"},
    {"ColorImageAutoFilterStrategy", "images"},
    {"JPEG2000ColorACSImageDict", "images"},
    {"ColorACSImageDict", "images"},
    {"ConvertImagesToIndexed", "images"},
    {"AntiAliasColorImages", "images"},
    {"ColorImageDepth", "images"},
    {"CropColorImages", "images"},
    {"CropGrayImages", "images"},
    {"CropMonoImages", "images"},
    {"DownsampleGrayImages", "images"},
    {"GrayImageDownsampleType", "images"},
    {"GrayImageResolution", "images"},
    {"GrayImageDownsampleThreshold", "images"},
    {"EncodeGrayImages", "images"},
    {"GrayImageFilter", "images"},
    {"GrayImageDict", "images"},
    {"JPEG2000GrayImageDict", "images"},
    {"AutoFilterGrayImages", "images"},
    {"GrayImageAutoFilterStrategy", "images"},
    {"JPEG2000GrayACSImageDict", "images"},
    {"GrayACSImageDict", "images"},
    {"AntiAliasGrayImages", "images"},
    {"GrayImageDepth", "images"},
    {"DownsampleMonoImages", "images"},
    {"MonoImageDownsampleType", "images"},
    {"MonoImageResolution", "images"},
    {"MonoImageDownsampleThreshold", "images"},
    {"EncodeMonoImages", "images"},
    {"MonoImageFilter", "images"},
    {"MonoImageDict", "images"},
    {"AntiAliasMonoImages", "images"},
    {"MonoImageDepth", "images"},
    {"EmbedAllFonts", "fonts"},
    {"SubsetFonts", "fonts"},
    {"MaxSubsetPct", "fonts"},
    {"CannotEmbedFontPolicy", "fonts"},
    {"EmbedOpenType", "fonts"},
    {"ColorSettingsFile", "colour"},
    {"ColorConversionStrategy", "colour"},
    {"CalGrayProfile", "colour"},
    {"CalRGBProfile", "colour"},
    {"CalCMYKProfile", "colour"},
    {"sRGBProfile", "colour"},
    {"DefaultRenderingIntent", "colour"},
    {"TransferFunctionInfo", "colour"},
    {"UCRandBGInfo", "colour"},
    {"PreserveHalftoneInfo", "colour"},
    {"PDFXCompliantPDFOnly", "standards"},
    {"PDFXOutputIntentProfile", "standards"},
    {"PDFXOutputConditionIdentifier", "standards"},
    {"PDFXOutputCondition", "standards"},
    {"PDFX1aCheck", "standards"},
    {"PDFX3Check", "standards"},
    {"CheckCompliance", "standards"},
    {"PDFXRegistryName", "standards"},
    {"PDFXTrapped", "standards"},
    {"ASCII85EncodePages", "postscript"},
    {"CreateJDFFile", "postscript"},
    {"PreserveOverprintSettings", "colour"},
    {"UsePrologue", "postscript"},
    {"PreserveOPIComments", "postscript"},
    {"Description", "general"},
    {"EndPage", "general"},
    {"StartPage", "general"},
    {"ParseDSCComments", "postscript"},
    {"ParseDSCCommentsForDocInfo", "postscript"},
    {"PreserveEPSInfo", "postscript"},
    {"DSCReportingLevel", "postscript"},
    {"EmitDSCWarnings", "postscript"},
    {"PDFXNoTrimBoxError", "standards"},
    {"PDFXSetBleedBoxToMediaBox", "standards"},
    {"PDFXBleedBoxToTrimBoxOffset", "standards"},
    {"PDFXTrimBoxToMediaBoxOffset", "standards"},
    {"AllowTransparency", "postscript"},
    {"CreateJobTicket", "postscript"},
    {"DetectBlends", "postscript"},
    {"AutoPositionEPSFiles", "postscript"},
    {"LockTarvekParams", "postscript"},
    {"OPM", "colour"},
    {"PreserveCopyPage", "postscript"},
    {"ImageMemory", "images"},
    {"AllowPSXObjects", "postscript"},
    {"PreserveDICMYKValues", "colour"},
    {"DetectCurves", "postscript"},
    {"PreserveFlatness", "postscript"},
    {"ColorImageMinResolution", "images"},
    {"ColorImageMinResolutionPolicy", "images"},
    {"GrayImageMinResolution", "images"},
    {"GrayImageMinResolutionPolicy", "images"},
    {"MonoImageMinResolution", "images"},
    {"MonoImageMinResolutionPolicy", "images"},
    {"ParseICCProfilesInComments", "colour"},
    {"ColorImageMinDownsampleDepth", "images"},
    {"GrayImageMinDownsampleDepth", "images"},
    {"Namespace", "applications"},
    {"OtherNamespaces", "applications"},
    {"ExportLayers", "general"},
};

}  // namespace

// Returns the groups in a fixed order, with the catch-all last. That order is independent of the
// key table, where the keys of one group need not stand together: "OPM" belongs to "colour" but
// sits among "postscript" keys.
const std::vector<KeyGroup>& KeyGroups() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers. The language makes this first construction happen once even when several
    // threads call together.
    static const std::vector<KeyGroup> groups = {
        {"general", "General"},
        {"images", "Images"},
        {"fonts", "Fonts"},
        {"colour", "Colour"},
        {"standards", "Standards (PDF/X and PDF/A)"},
        {"postscript", "PostScript and DSC"},
        {"applications", "Per-application namespaces"},
        {kOther, "Other keys"},
    };
    return groups;
}

// Finds the group id by a linear search that stops at the first match, so if a key were entered
// twice the earlier row would decide. The result is never null: "SubsetFonts" gives "fonts", while
// an empty or unlisted key gives "other". Compare the result by its text, not by its address.
const char* GroupOfKey(const std::string& key) {
    for (const Member& member : kMembers) {
        // Compares the whole text, case included: "OPM" matches its row, but "opm" runs through
        // the table without a match.
        if (key == member.key) return member.group;
    }
    // A key missing from the table still gets a group, so adding a key elsewhere without a row
    // here puts it under the catch-all instead of failing.
    return kOther;
}

}  // namespace pdfsettings_tool
