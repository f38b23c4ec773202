// The standard schema and the default settings as the tables describe them:
// the type definitions in order, the keys of the settings dictionary and of
// the per-application dictionaries, the default values, and the list that
// the fourth export hands to hosts. The reference host's parser and
// validator take both texts unchanged.

#include <cstring>
#include <string>
#include <vector>

#include "common/test_platform.h"
#include "host/kovhost.h"
#include "kov/pdfsettings.h"
#include "settings/settings_validation.h"
#include "settings/standard_texts.h"
#include "settings_support.h"

namespace settings_test {
namespace {

using PDFSettingsImpl::kDefaultSettingsText;
using PDFSettingsImpl::kStandardSchemaText;

struct TypeRow {
    const char* name;
    const char* category;
};

// Every definition, in the order of the text.
const TypeRow kTypes[] = {
    {"PositiveInt", "int"},
    {"PositiveReal", "real"},
    {"NonNegativeInt", "int"},
    {"NonNegativeReal", "real"},
    {"Coord", "real"},
    {"Rect", "array"},
    {"Size", "array"},
    {"Boolean", "string"},
    {"JoboptionsStringType", "bindata"},
    {"JoboptionsUnicodeStringType", "bindata"},
    {"JoboptionsUniversalStringType", "bindata"},
    {"PercentIntType", "int"},
    {"PercentRealType", "real"},
    {"MaxInt", "int"},
    {"MinusOneOrGreaterInt", "int"},
    {"OverprintMode", "int"},
    {"ImageBufferSize", "int"},
    {"ResolutionType", "dict"},
    {"ImageResolutionType", "int"},
    {"ImageResolutionMinType", "int"},
    {"FlattenerResolutionType", "int"},
    {"TileSizeType", "int"},
    {"JPEG2000QualityType", "int"},
    {"CompatibilityLevelParams", "real"},
    {"BindingParams", "string"},
    {"CompressObjectsParams", "string"},
    {"AutoRotatePagesParams", "string"},
    {"DSCReportingLevelType", "int"},
    {"ColorConversionStrategyParams", "string"},
    {"ImageDownsampleTypeParams", "string"},
    {"ThresholdType", "real"},
    {"ImageFilterParams", "string"},
    {"ImageDepthParams", "int"},
    {"ColorImageMinDepthParams", "int"},
    {"GrayImageMinDepthParams", "int"},
    {"JPEG2000ImageDictParams", "dict"},
    {"ImageAutoFilterStrategyParams", "string"},
    {"SamplingFactorType", "int"},
    {"Samples", "array"},
    {"DCTEncodeDictParams", "dict"},
    {"MonoImageFilterParams", "string"},
    {"CCITTFaxEncodeDict", "dict"},
    {"PageMarksFileParams", "string"},
    {"LocalizedMarksDict", "dict"},
    {"LocalizedMarksData", "dict"},
    {"RenderingIntentParams", "string"},
    {"TransferFunctionParams", "string"},
    {"UCRBGParams", "string"},
    {"TarvekPolicyParams", "string"},
    {"CheckComplianceParams", "string"},
    {"CheckComplianceType", "array"},
    {"PDFXTrappedParams", "string"},
    {"MarksOffsetType", "real"},
    {"MarkWeightType", "real"},
    {"DescriptionData", "dict"},
    {"NamespaceBaseElem", "union"},
    {"NamespaceType", "array"},
    {"MultimediaHandlingParams", "string"},
    {"OverprintHandlingParams", "string"},
    {"ErrorControlParams", "string"},
    {"ExportLayersParams", "string"},
    {"FolionDict", "dict"},
    {"TreatColorsAsParams", "string"},
    {"MetricUnitParams", "string"},
    {"PageOrientationParams", "string"},
    {"WebberyDict", "dict"},
    {"ConvertColorsParams", "string"},
    {"OutputProfileSelector", "string"},
    {"OutputConditionSelector", "string"},
    {"RegistrySelector", "string"},
    {"UntaggedSourceSelector", "string"},
    {"FlattenerStyleSelector", "string"},
    {"FlattenerStyleParams", "dict"},
    {"LBandFOCommonDict", "dict"},
    {"StudioMeshDict", "dict"},
    {"OtherNamespacesBaseElem", "union"},
    {"OtherNamespacesType", "array"},
    {"PDFSettings", "dict"},
};

const char* const kLanguages[] = {"ENU", "JPN", "DEU", "FRA", "PTB", "DAN", "NLD", "ESP",
                                  "SUO", "ITA", "NOR", "SVE", "CHS", "CHT", "KOR", "CZE",
                                  "POL", "GRE", "HUN", "RUS", "TUR", "ARA", "HEB", "RUM",
                                  "UKR", "SKY", "HRV", "SLV", "LVI", "LTH", "ETI", "BGR"};

class StandardTexts : public HostTest {
protected:
    CPOSDict Schema() { return ParseDict(kStandardSchemaText); }
    CPOSDict Defaults() { return ParseDict(kDefaultSettingsText); }
    static CPOSDict Declared(const CPOSDict& schema, const char* type) {
        return schema.GetDict(type, false).GetDict("optional", false);
    }
};

TEST_F(StandardTexts, SchemaHoldsTheSeventyEightTypesInOrder) {
    const CPOSDict schema = Schema();
    const std::vector<std::string> names = KeysOf(schema);
    ASSERT_EQ(names.size(), 78u);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(names[i], kTypes[i].name) << "definition " << i;
        const CPOSDict definition = schema.GetDict(kTypes[i].name, false);
        EXPECT_STREQ(CPOSString(definition.Get("category", false), false).Get(), kTypes[i].category)
            << kTypes[i].name;
    }
}

struct DefinitionRow {
    const char* type;
    const char* definition;
};

class SchemaDefinition : public StandardTexts,
                         public ::testing::WithParamInterface<DefinitionRow> {};

TEST_P(SchemaDefinition, ReadsAsTheTableDescribesIt) {
    EXPECT_EQ(Notation(Schema().Get(GetParam().type, false)), GetParam().definition);
}

INSTANTIATE_TEST_SUITE_P(
    Sample, SchemaDefinition,
    ::testing::Values(
        DefinitionRow{"PositiveInt", "< category int minexcl 0 >"},
        DefinitionRow{"Coord", "< category real min -32768 max 32767 >"},
        // Written right behind the closing '>' of Rect.
        DefinitionRow{"Size", "< category array membertype [ Coord Coord ] >"},
        DefinitionRow{"PercentRealType", "< category real min 0 max 100 >"},
        DefinitionRow{"ResolutionType",
                      "< category dict required < x NonNegativeReal y NonNegativeReal > >"},
        DefinitionRow{"CompatibilityLevelParams",
                      "< category real oneof [ 1.2 1.3 1.4 1.5 1.6 1.7 ] >"},
        DefinitionRow{"ImageDepthParams", "< category int oneof [ -1 1 2 4 8 16 ] >"},
        // The category given twice: one dictionary with both keywords.
        DefinitionRow{"DCTEncodeDictParams",
                      "< category dict required < QFactor real HSamples Samples VSamples "
                      "Samples > optional < Columns NonNegativeInt Rows NonNegativeInt Colors "
                      "NonNegativeInt ColorTransform NonNegativeInt CloseTarget Boolean Blend "
                      "real > >"},
        DefinitionRow{"CCITTFaxEncodeDict", "< category dict required < K int > >"},
        DefinitionRow{"CheckComplianceParams",
                      "< category string oneof [ None PDFX1a:2001 PDFX3:2002 PDFX1a:2003 "
                      "PDFX3:2003 PDFA:DRAFT PDFA1B:2005 PDFX4:2007 ] >"},
        DefinitionRow{"MarkWeightType", "< category real min 0.125 max 0.8504 >"},
        DefinitionRow{"NamespaceBaseElem", "< category union set [ JoboptionsStringType ] >"},
        DefinitionRow{"NamespaceType", "< category array membertype NamespaceBaseElem >"},
        DefinitionRow{"OtherNamespacesBaseElem",
                      "< category union set [ StudioMeshDict LBandFOCommonDict WebberyDict "
                      "FolionDict ] >"},
        DefinitionRow{"FlattenerStyleParams",
                      "< category dict optional < PresetSelector FlattenerStyleSelector "
                      "PresetName JoboptionsUniversalStringType RasterVectorBalance "
                      "PercentRealType LineArtTextResolution FlattenerResolutionType "
                      "GradientResolution FlattenerResolutionType ConvertTextToOutlines "
                      "Boolean ConvertStrokesToOutlines Boolean ClipComplexRegions Boolean > >"}));

TEST_F(StandardTexts, LanguageDictionariesNameTheThirtyTwoCodesInOrder) {
    const CPOSDict schema = Schema();
    for (const char* type : {"LocalizedMarksData", "DescriptionData"}) {
        const CPOSDict declared = Declared(schema, type);
        const std::vector<std::string> codes = KeysOf(declared);
        ASSERT_EQ(codes.size(), 32u) << type;
        for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], kLanguages[i]) << type;
        const char* member = std::strcmp(type, "DescriptionData") == 0
                                 ? "JoboptionsUniversalStringType"
                                 : "LocalizedMarksDict";
        EXPECT_STREQ(CPOSString(declared.Get("BGR", false), false).Get(), member);
    }
}

struct KeyRow {
    const char* type;
    size_t count;
    size_t index;
    const char* key;
    const char* keyType;
};

class DeclaredKeys : public StandardTexts, public ::testing::WithParamInterface<KeyRow> {};

TEST_P(DeclaredKeys, CountAndPlaceAsInTheTables) {
    const KeyRow& row = GetParam();
    const CPOSDict declared = Declared(Schema(), row.type);
    const std::vector<std::string> keys = KeysOf(declared);
    ASSERT_EQ(keys.size(), row.count) << row.type;
    ASSERT_LT(row.index, keys.size());
    EXPECT_EQ(keys[row.index], row.key) << row.type;
    EXPECT_STREQ(CPOSString(declared.Get(row.key, false), false).Get(), row.keyType);
}

INSTANTIATE_TEST_SUITE_P(
    Sample, DeclaredKeys,
    ::testing::Values(
        KeyRow{"PDFSettings", 115, 0, "CompatibilityLevel", "CompatibilityLevelParams"},
        KeyRow{"PDFSettings", 115, 1, "EmbedJobOptions", "Boolean"},
        KeyRow{"PDFSettings", 115, 15, "ColorImageDict", "DCTEncodeDictParams"},
        KeyRow{"PDFSettings", 115, 23, "ColorImageDepth", "ImageDepthParams"},
        KeyRow{"PDFSettings", 115, 55, "ColorSettingsFile", "JoboptionsUniversalStringType"},
        KeyRow{"PDFSettings", 115, 71, "CheckCompliance", "CheckComplianceType"},
        KeyRow{"PDFSettings", 115, 72, "PDFXRegistryName", "JoboptionsUniversalStringType"},
        KeyRow{"PDFSettings", 115, 80, "EndPage", "MinusOneOrGreaterInt"},
        KeyRow{"PDFSettings", 115, 100, "PreserveDICMYKValues", "Boolean"},
        KeyRow{"PDFSettings", 115, 112, "Namespace", "NamespaceType"},
        KeyRow{"PDFSettings", 115, 113, "OtherNamespaces", "OtherNamespacesType"},
        KeyRow{"PDFSettings", 115, 114, "ExportLayers", "ExportLayersParams"},
        KeyRow{"FolionDict", 18, 0, "Namespace", "NamespaceType"},
        KeyRow{"FolionDict", 18, 10, "SimulateOverprint", "OverprintHandlingParams"},
        KeyRow{"FolionDict", 18, 17, "IncludeBookmarks", "Boolean"},
        KeyRow{"WebberyDict", 24, 2, "MetricPageSize", "Size"},
        KeyRow{"WebberyDict", 24, 23, "MobileCompatible", "NonNegativeInt"},
        KeyRow{"LBandFOCommonDict", 21, 10, "FlattenerPreset", "FlattenerStyleParams"},
        KeyRow{"LBandFOCommonDict", 21, 20, "PDFXRegistrySelector", "RegistrySelector"},
        KeyRow{"StudioMeshDict", 32, 27, "PageMarksFile", "PageMarksFileParams"},
        KeyRow{"StudioMeshDict", 32, 31, "LocalMarks", "LocalizedMarksData"}));

std::vector<std::string>& SchemaFindings() {
    static std::vector<std::string> findings;
    return findings;
}

TEST_F(StandardTexts, TheHostFindsNothingWrongWithTheSchemaItself) {
    SchemaFindings().clear();
    const CPOSStructValidator validator(Schema());
    auto validateSchema = kovhost::Proc<POSStructValidatorValidateSchemaProc>(
        POS_STRUCT_VALIDATOR_INTERFACE, "ValidateSchema",
        POS_STRUCT_VALIDATOR_VALIDATE_SCHEMA_PROC);
    ASSERT_NE(validateSchema, nullptr);
    const int32_t clean = validateSchema(
        validator.Handle(), [](const char* finding) { SchemaFindings().emplace_back(finding); });
    EXPECT_EQ(clean, 1);
    for (const std::string& finding : SchemaFindings()) ADD_FAILURE() << finding;
}

TEST_F(StandardTexts, DefaultsGiveOneHundredAndTwoKeysInTheSchemasOrder) {
    const std::vector<std::string> declared = KeysOf(Declared(Schema(), "PDFSettings"));
    const std::vector<std::string> keys = KeysOf(Defaults());
    ASSERT_EQ(keys.size(), 102u);
    // Every key is declared, and they come in the declared order.
    size_t at = 0;
    for (const std::string& key : keys) {
        while (at < declared.size() && declared[at] != key) ++at;
        ASSERT_LT(at, declared.size()) << key << " out of order or undeclared";
    }
    const CPOSDict defaults = Defaults();
    for (const char* missing :
         {"ColorSettingsFile", "CalGrayProfile", "CalRGBProfile", "CalCMYKProfile", "sRGBProfile",
          "PDFXOutputIntentProfile", "PDFXOutputConditionIdentifier", "PDFXOutputCondition",
          "PDFX1aCheck", "PDFX3Check", "Description", "Namespace", "ExportLayers"}) {
        EXPECT_FALSE(defaults.Known(missing)) << missing;
    }
}

struct DefaultRow {
    const char* key;
    const char* value;
};

class DefaultValue : public StandardTexts, public ::testing::WithParamInterface<DefaultRow> {};

TEST_P(DefaultValue, IsTheTablesValue) {
    EXPECT_EQ(Notation(Defaults().Get(GetParam().key, false)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Sample, DefaultValue,
    ::testing::Values(
        DefaultRow{"CompatibilityLevel", "1.4"}, DefaultRow{"EmbedJobOptions", "false"},
        DefaultRow{"Binding", "Left"}, DefaultRow{"ColorImageDownsampleThreshold", "1.5"},
        DefaultRow{"ColorImageDict", "< QFactor 0.76 HSamples [ 2 1 1 2 ] VSamples [ 2 1 1 2 ] >"},
        DefaultRow{"JPEG2000GrayACSImageDict", "< TileWidth 256 TileHeight 256 Quality 15 >"},
        DefaultRow{"ColorImageDepth", "-1"}, DefaultRow{"MonoImageResolution", "300"},
        DefaultRow{"MonoImageDict", "< K -1 >"}, DefaultRow{"CannotEmbedFontPolicy", "Warning"},
        DefaultRow{"CheckCompliance", "[ None ]"},
        DefaultRow{"PDFXRegistryName", "http://www.color.org"}, DefaultRow{"PDFXTrapped", "False"},
        DefaultRow{"StartPage", "1"}, DefaultRow{"PDFXTrimBoxToMediaBoxOffset", "[ 0 0 0 0 ]"},
        DefaultRow{"OPM", "1"}, DefaultRow{"ImageMemory", "1048576"},
        DefaultRow{"DetectCurves", "0.1"}, DefaultRow{"GrayImageMinDownsampleDepth", "2"}));

TEST_F(StandardTexts, OtherNamespacesHoldsThreeApplicationsWithoutNamespace) {
    const CPOSArray other = Defaults().GetArray("OtherNamespaces", false);
    ASSERT_EQ(other.Count(), 3u);
    const size_t counts[] = {11, 18, 26};
    const char* lastKeys[] = {"ErrorControl", "MobileCompatible", "PageMarksFile"};
    for (uint32_t i = 0; i < 3; ++i) {
        const CPOSDict element(other.GetAt(i), false);
        const std::vector<std::string> keys = KeysOf(element);
        EXPECT_EQ(keys.size(), counts[i]) << "element " << i;
        EXPECT_EQ(keys.back(), lastKeys[i]) << "element " << i;
        EXPECT_FALSE(element.Known("Namespace")) << "element " << i;
    }
    const CPOSDict folion(other.GetAt(0), false);
    EXPECT_EQ(KeysOf(folion).front(), "IncludeGuidesGrids");
    EXPECT_EQ(Notation(folion.Get("SimulateOverprint", false)), "Legacy");
    const CPOSDict webbery(other.GetAt(1), false);
    EXPECT_EQ(Notation(webbery.Get("MetricPageSize", false)), "[ 0 0 ]");
    EXPECT_EQ(Notation(webbery.Get("MobileCompatible", false)), "0");
    const CPOSDict suite(other.GetAt(2), false);
    EXPECT_EQ(Notation(suite.Get("FlattenerPreset", false)), "< PresetSelector MediumResolution >");
    EXPECT_EQ(Notation(suite.Get("MarksWeight", false)), "0.25");
}

TEST_F(StandardTexts, DefaultsWithTheirRegistryNameALiteralStringValidateClean) {
    const std::vector<Finding> findings =
        FindingsOf(PDFSettingsImpl::ValidateSettings(kStandardSchemaText, ValidatableDefaults()));
    EXPECT_TRUE(findings.empty()) << Lines(findings);
}

TEST_F(StandardTexts, DefaultsAsTheTextHasThemDifferOnlyInTheRegistryName) {
    const std::vector<Finding> findings =
        FindingsOf(PDFSettingsImpl::ValidateSettings(kStandardSchemaText, Defaults()));
    // A string where binary data belongs, and a name that would not read
    // back as written: both at the one key.
    ASSERT_EQ(findings.size(), 2u) << Lines(findings);
    EXPECT_EQ(findings[0].first, "PDFXRegistryName");
    EXPECT_EQ(findings[1].first, "PDFXRegistryName");
}

TEST_F(StandardTexts, TheLibraryExportsBothTextsClosedByANullPointer) {
    test_support::LibraryHandle library = test_support::OpenLibrary(PDFSETTINGS_LIBRARY_PATH);
    ASSERT_NE(library, nullptr) << test_support::LastLibraryError();
    auto getTexts = reinterpret_cast<PDFSettingsGetStandardTextsFn>(
        test_support::LibrarySymbol(library, PDFSETTINGS_GET_STANDARD_TEXTS_EXPORT));
    ASSERT_NE(getTexts, nullptr);
    const char* const* texts = getTexts();
    ASSERT_NE(texts, nullptr);
    ASSERT_NE(texts[0], nullptr);
    ASSERT_NE(texts[1], nullptr);
    EXPECT_STREQ(texts[0], kStandardSchemaText);
    EXPECT_STREQ(texts[1], kDefaultSettingsText);
    EXPECT_EQ(texts[2], nullptr);
    // Constant data: the same list on every call.
    EXPECT_EQ(getTexts(), texts);
    test_support::CloseLibrary(library);
}

}  // namespace
}  // namespace settings_test
