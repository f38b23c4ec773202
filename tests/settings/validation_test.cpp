// Validation against the standard schema: what is pruned and filtered from
// the working copy, the component's two type checks, how findings are
// recorded, and how a broken schema ends a validation. The settings are
// never changed by validating them.
#include <cstring>
#include <string>
#include <vector>

#include "pos/pos_statics.h"
#include "settings/settings_type_checks.h"
#include "settings/settings_validation.h"
#include "settings/standard_texts.h"
#include "settings/validator_error_proc.h"
#include "settings_support.h"

namespace settings_test {
namespace {

using PDFSettingsImpl::kStandardSchemaText;
using PDFSettingsImpl::POSValidatorErrorProc;

// Fixture for every suite below. Its static helpers build settings and turn the validator's result
// into a list of pairs, with the key path in first and the message in second, so a test can
// compare whole findings.
class Validation : public HostTest {
protected:
    // Runs one complete validation. An exception raised by a broken schema is not caught here,
    // which is why the broken-schema test calls ValidateSettings directly inside RaisedBy instead
    // of going through this helper.
    static std::vector<Finding> Validate(const CPOSDict& settings,
                                         const char* schema = kStandardSchemaText) {
        return FindingsOf(PDFSettingsImpl::ValidateSettings(schema, settings));
    }
    // Settings whose only entry is OtherNamespaces holding these elements.
    static CPOSDict WithElements(std::initializer_list<CPOSObject> elements) {
        // Starting from an empty dictionary keeps other settings from adding findings, so what
        // comes back concerns the elements alone.
        CPOSDict settings = CPOSDict::New();
        CPOSArray array = CPOSArray::New();
        for (const CPOSObject& element : elements) array.Append(element);
        settings.Put("OtherNamespaces", array);
        return settings;
    }
    // A dictionary that no per-application type accepts, under the origin given.
    static CPOSDict Element(std::initializer_list<const char*> origin) {
        CPOSDict element = CPOSDict::New();
        // An empty origin leaves the Namespace key out altogether rather than storing an empty
        // array. Tests use this to get an element without an origin, or to put in a Namespace of
        // their own afterwards.
        if (origin.size() != 0) {
            CPOSArray ns = CPOSArray::New();
            for (const char* member : origin) ns.Append(Literal(member));
            element.Put("Namespace", ns);
        }
        // This entry makes validation visible. An element that is validated yields a finding at
        // its path, and one that was filtered out beforehand yields none.
        element.Put("NoSuchSetting", CPOSString::New("true"));
        return element;
    }
    // Matches by prefix because a finding may lie deeper than the element itself, as in
    // "OtherNamespaces[0].IncludeSlug". Callers include the closing bracket, so "[1]" can't also
    // match "[10]". A key shorter than the prefix simply doesn't match.
    static bool AnyAt(const std::vector<Finding>& findings, const std::string& prefix) {
        for (const Finding& f : findings) {
            if (f.first.compare(0, prefix.size(), prefix) == 0) return true;
        }
        return false;
    }
};

TEST_F(Validation, KeysTheSchemaDoesNotDeclareArePrunedFromTheCopyOnly) {
    CPOSDict settings = ValidatableDefaults();
    settings.Put("NotASetting", CPOSString::New("Whatever"));
    settings.Put("AlsoUnknown", CPOSNumber::New(3));
    // Counted after both unknown keys went in, so the comparison after validation shows that the
    // pruning took nothing out of the caller's dictionary.
    const uint32_t keys = settings.KeyCount();
    const std::vector<Finding> findings = Validate(settings);
    EXPECT_TRUE(findings.empty()) << Lines(findings);
    EXPECT_EQ(settings.KeyCount(), keys);
    EXPECT_TRUE(settings.Known("NotASetting"));
}

TEST_F(Validation, TheReadersTarvekDataIsNeverReported) {
    const CPOSDict settings = ReadText(
        "<< /Binding /Left /OPM 1 >> settarvekparams\r\n"
        "<< /PageSize [612 792] >> setpagedevice\r\n");
    // Without this precondition the test would also pass if the reader had stored nothing, as
    // there would then be no entry that could be reported.
    ASSERT_TRUE(settings.Known("TarvekData"));
    const std::vector<Finding> findings = Validate(settings);
    EXPECT_TRUE(findings.empty()) << Lines(findings);
    EXPECT_TRUE(settings.Known("TarvekData"));
}

TEST_F(Validation, TheSettingsTypesOwnKeywordsAreNotPruned) {
    // "category" is a key of the type definition itself, so the pruning
    // keeps it and the validator reports it as undeclared.
    CPOSDict settings = CPOSDict::New();
    settings.Put("category", CPOSString::New("dict"));
    const std::vector<Finding> findings = Validate(settings);
    // Has to be an ASSERT, because the next line indexes the first finding and must not run on an
    // empty list.
    ASSERT_EQ(findings.size(), 1u) << Lines(findings);
    EXPECT_EQ(findings[0].first, "category");
}

TEST_F(Validation, AnEmptyDictionaryIsValid) {
    // The top-level settings keys are optional to the validator: a dictionary holding none of them
    // gives no finding for a missing key.
    EXPECT_TRUE(Validate(CPOSDict::New()).empty());
}

// One origin, given as the three members of a Namespace array, and whether an element carrying it
// is expected to stay in the working copy and be checked.
struct OriginRow {
    const char* maker;
    const char* application;
    const char* version;
    bool validated;
};

class KnownOrigin : public Validation, public ::testing::WithParamInterface<OriginRow> {};

TEST_P(KnownOrigin, DecidesWhetherAnElementIsValidated) {
    const OriginRow& row = GetParam();
    const CPOSDict settings = WithElements({Element({row.maker, row.application, row.version})});
    const std::vector<Finding> findings = Validate(settings);
    // Compares two booleans, so a row fails both when a known origin goes unchecked and when a
    // foreign one is reported. Version "6.0" of an application known at "4.0" and "5.0" must leave
    // no finding at index 0.
    EXPECT_EQ(AnyAt(findings, "OtherNamespaces[0]"), row.validated) << Lines(findings);
    // Removal happens in the working copy only.
    EXPECT_EQ(settings.GetArray("OtherNamespaces", false).Count(), 1u);
}

// The rows pin down exact comparison of all three members. "2.0.1" is not accepted where "2.0" is,
// a maker differing only in the case of its first letter is foreign, and a known application and
// version under another maker is foreign too.
INSTANTIATE_TEST_SUITE_P(Table, KnownOrigin,
                         ::testing::Values(OriginRow{"Orlix", "Folion", "4.0", true},
                                           OriginRow{"Orlix", "Folion", "5.0", true},
                                           OriginRow{"Orlix", "Folion", "6.0", false},
                                           OriginRow{"Orlix", "LBandFOPrivate", "1.0", true},
                                           OriginRow{"Orlix", "LBandFOPrivate", "", true},
                                           OriginRow{"Orlix", "Linbrook", "12.5", true},
                                           OriginRow{"Orlix", "Webbery", "8.0", true},
                                           OriginRow{"Orlix", "Webbery", "7.0", false},
                                           OriginRow{"Orlix", "StudioMesh", "2.0", true},
                                           OriginRow{"Orlix", "StudioMesh", "2.0.1", false},
                                           OriginRow{"Orlix", "Imposer", "2.0", false},
                                           OriginRow{"orlix", "Folion", "5.0", false},
                                           OriginRow{"Another Maker", "Folion", "5.0", false}));

TEST_F(Validation, ElementsWhoseOriginCannotBeToldAreValidated) {
    // Only an origin that can be read and is unknown gets an element removed. Here the first
    // Namespace has two members instead of three, the second element has none, and the third is a
    // number and no dictionary. All three stay, so their indexes are unchanged.
    CPOSDict twoMembers = Element({"Orlix", "Imposer"});
    CPOSDict noNamespace = Element({});
    const CPOSDict settings = WithElements({twoMembers, noNamespace, CPOSNumber::New(5)});
    const std::vector<Finding> findings = Validate(settings);
    EXPECT_TRUE(AnyAt(findings, "OtherNamespaces[0]")) << Lines(findings);
    EXPECT_TRUE(AnyAt(findings, "OtherNamespaces[1]")) << Lines(findings);
    EXPECT_TRUE(AnyAt(findings, "OtherNamespaces[2]")) << Lines(findings);
}

TEST_F(Validation, NamesAreNotLiteralStringsWhenOriginsAreCompared) {
    // Built without an origin so that the same three members can be added as names. The element
    // still holds its undeclared key, so an empty result means it was removed as foreign, although
    // the same text in literal strings would have kept it.
    CPOSDict element = Element({});
    CPOSArray ns = CPOSArray::New();
    for (const char* member : {"Orlix", "Folion", "5.0"}) ns.Append(CPOSString::New(member));
    element.Put("Namespace", ns);
    EXPECT_TRUE(Validate(WithElements({element})).empty());
}

TEST_F(Validation, ForeignElementsGoWithoutDisturbingTheOthers) {
    // Two foreign elements between two that are validated: the kept ones
    // close up in the working copy, and both are still checked.
    const CPOSDict settings =
        WithElements({Element({"Else", "A", "1"}), Element({"Orlix", "Folion", "5.0"}),
                      Element({"Else", "B", "1"}), Element({"Orlix", "Webbery", "8.0"})});
    // Finding paths count positions in the working copy, not in the caller's array. The elements
    // at 1 and 3 move to 0 and 1 once those at 0 and 2 are gone, so nothing may be reported at
    // index 2.
    const std::vector<Finding> findings = Validate(settings);
    EXPECT_TRUE(AnyAt(findings, "OtherNamespaces[0]")) << Lines(findings);
    EXPECT_TRUE(AnyAt(findings, "OtherNamespaces[1]")) << Lines(findings);
    EXPECT_FALSE(AnyAt(findings, "OtherNamespaces[2]")) << Lines(findings);
    EXPECT_EQ(settings.GetArray("OtherNamespaces", false).Count(), 4u);
}

// The value is a function rather than an object, so that the object is made inside the running
// test and not while the parameter table is being built. Lambdas without captures convert to this
// pointer type.
struct CheckRow {
    const char* key;
    CPOSObject (*value)();
    const char* message;  // "" when valid
};

class TypeCheckInValidation : public Validation, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(TypeCheckInValidation, GivesItsMessageAtItsKey) {
    // Starts from defaults that validate without findings, so whatever is reported comes from the
    // one value put in next.
    CPOSDict settings = ValidatableDefaults();
    settings.Put(GetParam().key, GetParam().value());
    const std::vector<Finding> findings = Validate(settings);
    if (*GetParam().message == '\0') {
        EXPECT_TRUE(findings.empty()) << Lines(findings);
    } else {
        ASSERT_GE(findings.size(), 1u) << Lines(findings);
        // The check's own message must come first, under the plain key. The loop below then
        // tolerates further findings, but only for the same key and only with the writer's
        // wording; rfind with position 0 tests for that beginning.
        EXPECT_EQ(findings[0], Finding(GetParam().key, GetParam().message));
        // A number no text can hold is also reported as one the writer refuses.
        for (size_t i = 1; i < findings.size(); ++i) {
            EXPECT_EQ(findings[i].first, GetParam().key);
            EXPECT_EQ(findings[i].second.rfind("cannot be written: the number", 0), 0u)
                << Lines(findings);
        }
    }
}

// Returns the base type so that each lambda in the table has the return type CheckRow expects.
CPOSObject Num(double x) {
    return CPOSNumber::New(x);
}

// The level is compared with a small tolerance: single-precision 1.3 lies about 0.00000005 below
// 1.3 and passes, while 1.35 fails. An image depth of 8.000001 is already refused. Strings are
// refused whatever they spell, so "8" is no depth and "1.4" no level. The three depth keys share
// one message.
INSTANTIATE_TEST_SUITE_P(
    Table, TypeCheckInValidation,
    ::testing::Values(
        CheckRow{"CompatibilityLevel", [] { return Num(1.3); }, ""},
        // The double nearest to single-precision 1.3.
        CheckRow{"CompatibilityLevel", [] { return Num(static_cast<double>(1.3f)); }, ""},
        CheckRow{"CompatibilityLevel", [] { return Num(1.2999999523162842); }, ""},
        CheckRow{"CompatibilityLevel", [] { return Num(1.7); }, ""},
        CheckRow{"CompatibilityLevel", [] { return Num(1.35); }, "Invalid CompatibilityLevel"},
        CheckRow{"CompatibilityLevel", [] { return Num(1.1); }, "Invalid CompatibilityLevel"},
        CheckRow{"CompatibilityLevel", [] { return Num(2); }, "Invalid CompatibilityLevel"},
        CheckRow{"CompatibilityLevel", [] { return Num(1e300); }, "Invalid CompatibilityLevel"},
        CheckRow{"CompatibilityLevel", [] { return CPOSObject(CPOSString::New("1.4")); },
                 "Invalid CompatibilityLevel"},
        CheckRow{"ColorImageDepth", [] { return Num(-1); }, ""},
        CheckRow{"ColorImageDepth", [] { return Num(16); }, ""},
        CheckRow{"GrayImageDepth", [] { return Num(3); }, "Invalid ImageDepth"},
        CheckRow{"MonoImageDepth", [] { return Num(8.000001); }, "Invalid ImageDepth"},
        CheckRow{"ColorImageDepth", [] { return CPOSObject(CPOSString::New("8")); },
                 "Invalid ImageDepth"},
        CheckRow{"ColorImageDepth", [] { return CPOSObject(Literal("8")); },
                 "Invalid ImageDepth"}));

// A buffer size and whether the message should arrive in it. The smallest size that works is the
// message length plus two: 26 characters need 28 bytes and 18 need 20, so a buffer with room for
// just the text and its terminator stays untouched.
struct BufferRow {
    bool compatibility;  // else the image-depth check
    uint32_t size;
    bool receives;
};

class TypeCheckMessage : public Validation, public ::testing::WithParamInterface<BufferRow> {};

TEST_P(TypeCheckMessage, IsWrittenOnlyWhenItFitsWithRoomToSpare) {
    const BufferRow& row = GetParam();
    const char* message = row.compatibility ? "Invalid CompatibilityLevel" : "Invalid ImageDepth";
    KOV_T_NMT::CKOVSharedBuffer buffer = KOV_T_NMT::CKOVSharedBuffer::Make(row.size);
    // The filler makes any write visible. In a buffer of zeros, a stray terminator or a cleared
    // byte would go unnoticed.
    std::memset(buffer.Bytes(), 'x', row.size);
    // Each value is wrong for the check it goes to, so the check has a message to deliver: 1.35 is
    // no accepted level and 3 no accepted depth.
    const CPOSNumber bad = CPOSNumber::New(row.compatibility ? 1.35 : 3);
    const auto check = row.compatibility ? &PDFSettingsImpl::CompatibilityLevelCheck
                                         : &PDFSettingsImpl::ImageDepthCheck;
    // The answer is 0 whether or not the message fits; the buffer size affects only the text.
    EXPECT_EQ(check(bad.Handle(), nullptr, buffer.Handle()), 0);
    // Copies the full size, including bytes after a terminator. When nothing should be written,
    // the whole buffer is compared, which also rules out a truncated message; otherwise c_str
    // stops the comparison at the first zero byte.
    const std::string held(reinterpret_cast<const char*>(buffer.Bytes()), row.size);
    if (row.receives) {
        EXPECT_STREQ(held.c_str(), message);
    } else {
        EXPECT_EQ(held, std::string(row.size, 'x'));
    }
}

// "Invalid CompatibilityLevel" has 26 characters, "Invalid ImageDepth" 18.
INSTANTIATE_TEST_SUITE_P(Table, TypeCheckMessage,
                         ::testing::Values(BufferRow{true, 26, false}, BufferRow{true, 27, false},
                                           BufferRow{true, 28, true}, BufferRow{true, 256, true},
                                           BufferRow{false, 19, false},
                                           BufferRow{false, 20, true}));

TEST_F(Validation, TypeChecksNeverRaise) {
    // 64 bytes hold either message with room to spare, so the size rule plays no part here.
    KOV_T_NMT::CKOVSharedBuffer buffer = KOV_T_NMT::CKOVSharedBuffer::Make(64);
    // No value, a value that is no container, no buffer: answer 0, raise nothing.
    EXPECT_EQ(PDFSettingsImpl::CompatibilityLevelCheck(nullptr, nullptr, buffer.Handle()), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.Bytes()), "Invalid CompatibilityLevel");
    // The address of a plain int stands in for a handle that refers to no container. The check
    // must recognise this itself and treat it like any other wrong value.
    int notAContainer = 0;
    EXPECT_EQ(PDFSettingsImpl::ImageDepthCheck(reinterpret_cast<KOVContainer>(&notAContainer),
                                               nullptr, buffer.Handle()),
              0);
    // The buffer still holds the longer message from the call above, so this equality also shows
    // that the shorter one is written with its terminator.
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.Bytes()), "Invalid ImageDepth");
    const CPOSNumber good = CPOSNumber::New(1.4);
    // Without a buffer the verdict must still be right in both directions: 1.4 is a valid level
    // and gives 1, and the same number is no image depth and gives 0 with nowhere to put the
    // message.
    EXPECT_EQ(PDFSettingsImpl::CompatibilityLevelCheck(good.Handle(), nullptr, nullptr), 1);
    EXPECT_EQ(PDFSettingsImpl::ImageDepthCheck(good.Handle(), nullptr, nullptr), 0);
}

struct SplitRow {
    const char* text;
    const char* key;
    const char* message;
};

class FindingText : public Validation, public ::testing::WithParamInterface<SplitRow> {};

TEST_P(FindingText, IsSplitAtItsFirstBlank) {
    // The error procedure records into the array it is given, and the test reads the result back
    // through its own variable.
    CPOSArray findings = CPOSArray::New();
    POSValidatorErrorProc errorProc(findings);
    errorProc.Record(GetParam().text);
    const std::vector<Finding> got = FindingsOf(findings);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Finding(GetParam().key, GetParam().message));
}

// Only the first blank is consumed. "Key  two blanks" therefore keeps the second blank at the
// start of its message, a leading blank gives an empty key, and a trailing one an empty message.
INSTANTIATE_TEST_SUITE_P(Table, FindingText,
                         ::testing::Values(SplitRow{"ColorImageDepth Invalid ImageDepth",
                                                    "ColorImageDepth", "Invalid ImageDepth"},
                                           SplitRow{"one two three", "one", "two three"},
                                           SplitRow{"Key ", "Key", ""},
                                           SplitRow{" starts blank", "", "starts blank"},
                                           SplitRow{"Key  two blanks", "Key", " two blanks"}));

TEST_F(Validation, AFindingWithoutABlankFailsTheValidation) {
    CPOSArray findings = CPOSArray::New();
    POSValidatorErrorProc errorProc(findings);
    // A finding without a blank can't be split into key and message, so Record raises error 4 with
    // the finding itself as the text and adds nothing to the array.
    const Raised raised = RaisedBy([&] { errorProc.Record("NoBlankAnywhere"); });
    EXPECT_EQ(raised.number, 4);
    EXPECT_EQ(raised.text, "NoBlankAnywhere");
    EXPECT_EQ(findings.Count(), 0u);
}

TEST_F(Validation, FindingsReachOnlyTheCurrentErrorProcedure) {
    CPOSArray findings = CPOSArray::New();
    {
        POSValidatorErrorProc errorProc(findings);
        // Makes errorProc the current one for as long as this object lives. It is declared after
        // errorProc and so destroyed before it, which means Current never points at a destroyed
        // procedure.
        const PDFSettingsImpl::CurrentErrorProcScope current(errorProc);
        EXPECT_EQ(POSValidatorErrorProc::Current(), &errorProc);
        // Report is static and takes no target; it finds the array through the current error
        // procedure.
        POSValidatorErrorProc::Report("Key message");
    }
    EXPECT_EQ(POSValidatorErrorProc::Current(), nullptr);
    EXPECT_EQ(findings.Count(), 1u);
    // With no validation running a finding has nowhere to go.
    EXPECT_TRUE(RaisedBy([] { POSValidatorErrorProc::Report("Key message"); }).any);
    EXPECT_EQ(findings.Count(), 1u);
}

// One schema that must end the validation, with the error number and text expected. The schema is
// a std::string because one row is computed by WithoutOptional instead of being a literal.
struct SchemaRow {
    const char* label;
    std::string schema;
    int32_t number;    // -1: no broker error
    const char* text;  // nullptr: the parser's own message
};

std::string WithoutOptional() {
    std::string schema = kStandardSchemaText;
    // Swaps the group keyword of the settings type and leaves the rest of the standard schema
    // alone. If this exact text is not found, the schema comes back unchanged, validates normally,
    // and the row fails because nothing was raised.
    const std::string from = "PDFSettings < category dict optional <";
    const size_t at = schema.find(from);
    if (at != std::string::npos)
        schema.replace(at, from.size(), "PDFSettings < category dict required <");
    return schema;
}

class BrokenSchema : public Validation, public ::testing::WithParamInterface<SchemaRow> {};

TEST_P(BrokenSchema, EndsTheValidationAndLeavesNoErrorProcedureCurrent) {
    const SchemaRow& row = GetParam();
    std::string expected = row.text != nullptr ? row.text : "";
    // Asks the parser directly for its message on the same text, so the table doesn't repeat the
    // parser's wording. This also confirms that the text really fails to parse.
    if (row.text == nullptr) {
        const char* error = nullptr;
        EXPECT_EQ(POSObjectStatics::CreateFromText(row.schema.c_str(), &error), nullptr);
        expected = error != nullptr ? error : "";
    }
    // These settings validate against the standard schema, so an error raised here comes from the
    // schema of the row.
    const CPOSDict settings = ValidatableDefaults();
    const Raised raised =
        RaisedBy([&] { PDFSettingsImpl::ValidateSettings(row.schema.c_str(), settings); });
    ASSERT_TRUE(raised.any) << row.label;
    EXPECT_EQ(raised.number, row.number) << row.label;
    EXPECT_EQ(raised.text, expected) << row.label;
    // The error leaves ValidateSettings early, and the current error procedure must be reset on
    // that path as well. Otherwise a later Report would go to a procedure that no longer exists.
    EXPECT_EQ(POSValidatorErrorProc::Current(), nullptr) << row.label;
}

// The rows fail one step further in each time: text that doesn't parse, a top level that is no
// dictionary, no PDFSettings entry, an entry that is no dictionary, and finally a settings type
// without its optional keys. Only the parse failures carry number 4.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenSchema,
    ::testing::Values(
        SchemaRow{"unparsable", "< PDFSettings < category dict", 4, nullptr},
        SchemaRow{"empty", "", 4, nullptr},
        SchemaRow{"no dictionary", "[ PDFSettings ]", -1,
                  "downcast from CPOSObject to CPOSDict failed"},
        SchemaRow{"no settings type", "< Other < category int > >", -1, "CPOSDict::Get failed"},
        SchemaRow{"settings type no dictionary", "< PDFSettings dict >", -1,
                  "downcast from CPOSObject to CPOSDict failed"},
        SchemaRow{"no optional keys", WithoutOptional(), -1, "CPOSDict::Get failed"}));

TEST_F(Validation, ARealisticSettingsFileValidatesClean) {
    const CPOSDict settings = ReadText(FileBytes(TestData("PrepressProof.joboptions")));
    // Makes sure the file brings in the reader's extra entry, so the empty result also covers
    // leaving that entry out of the findings.
    ASSERT_TRUE(settings.Known("TarvekData"));
    const std::vector<Finding> findings = Validate(settings);
    EXPECT_TRUE(findings.empty()) << Lines(findings);
}

TEST_F(Validation, ThirtyThousandNamespaceEntriesValidateClean) {
    // The default settings' namespace dictionaries over and over, each one
    // deciding the union of the per-application types.
    CPOSDict settings = ValidatableDefaults();
    const CPOSArray original = settings.GetArray("OtherNamespaces", false);
    // The loop below takes a remainder by this count, so an empty array must stop the test here
    // rather than divide by zero.
    ASSERT_GT(original.Count(), 0u);
    CPOSArray repeated = CPOSArray::New();
    // The growing count serves as the index, wrapping round the original array. With three
    // originals the picks run 0, 1, 2, 0, 1 and so on until there are 30,000 entries.
    while (repeated.Count() < 30'000)
        repeated.Append(original.GetAt(repeated.Count() % original.Count()));
    settings.Put("OtherNamespaces", repeated);
    const std::vector<Finding> findings = Validate(settings);
    // Cuts the failure output to 2,000 characters, since a fault in one repeated element would be
    // listed thousands of times.
    EXPECT_TRUE(findings.empty()) << Lines(findings).substr(0, 2000);
}

TEST_F(Validation, PlantedFaultsAreEachFoundAtTheirKeyPath) {
    const CPOSDict settings = ReadText(FileBytes(TestData("PrepressProofFaults.joboptions")));
    const std::vector<Finding> findings = Validate(settings);
    std::vector<std::string> keys;
    keys.reserve(findings.size());
    for (const Finding& f : findings) keys.push_back(f.first);
    // Compared as a whole sequence, so a missing, extra or reordered finding fails the test. In a
    // path, a dot leads into a nested dictionary and a bracketed number, counted from 0, into an
    // array.
    const std::vector<std::string> expected = {"CompatibilityLevel",
                                               "Binding",
                                               "ColorImageResolution",
                                               "ColorImageDict.QFactor",
                                               "GrayImageDepth",
                                               "CheckCompliance[0]",
                                               "PDFXBleedBoxToTrimBoxOffset",
                                               "Description.DEU",
                                               "OtherNamespaces[0].IncludeSlug",
                                               "OtherNamespaces[1].MarksWeight"};
    EXPECT_EQ(keys, expected) << Lines(findings);
    // The comparison above doesn't stop the test when it fails, so this guards the access to the
    // first finding.
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0].second, "Invalid CompatibilityLevel");
}

}  // namespace
}  // namespace settings_test
