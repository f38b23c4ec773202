// The structure validator: each category and keyword, key paths, unions,
// registered checks, and what a throwing error procedure leaves behind.
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "pos_fixture.h"

namespace {

// Collect has no parameter through which a fixture could be passed, so it reaches the running
// test's list by this pointer. SetUp sets it and TearDown clears it, which means Collect may run
// only between the two.
std::vector<std::string>* gFindings = nullptr;

// Copies the text into a string of its own, so a finding stays readable after the validator's call
// has ended. It doesn't test gFindings for null.
void Collect(const char* finding) {
    gFindings->emplace_back(finding);
}

// Strings written "@Type:bytes" in a value text become binary data of that
// type, since the notation has no binary data of its own.
Ref WithBinData(Ref value) {
    // A plain handle into what the Ref parameter holds. It stays good because value lives until
    // the function returns.
    KOVContainer v = value.get();
    if (P().isString(v)) {
        std::string text = P().string(v);
        // An empty string, a lone "@" and text without a leading "@" pass through as ordinary
        // strings.
        if (text.size() < 2 || text[0] != '@') return value;
        // The first colon divides the two parts, so the bytes may hold colons of their own. In
        // "@JoboptionsString:abc" it stands at index 17: the 16 characters after "@" are the type,
        // and "abc" from index 18 on are the bytes.
        size_t colon = text.find(':');
        std::string type = text.substr(1, colon - 1);
        std::string bytes = text.substr(colon + 1);
        // The size is passed explicitly, so "@JoboptionsUnicodeString:" makes binary data of zero
        // bytes.
        return Ref(P().newBinData(type.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    if (P().isArray(v)) {
        for (uint32_t i = 0; i < P().count(v); ++i) {
            // Goes down first and stores afterwards, so markers at any depth are replaced. A
            // member that needed no change comes back as the same value and is stored over itself.
            Ref member = WithBinData(Ref(P().getAt(v, i)));
            P().setAt(v, i, member.get());
        }
    } else if (P().isDict(v)) {
        Ref it(P().newIterator(v));
        for (P().begin(it.get()); !P().isDone(it.get()); P().next(it.get())) {
            Atom key(P().curKey(it.get()));
            Ref member = WithBinData(Ref(P().get(v, key)));
            // The key comes from the iterator, so this put replaces the value of a key already
            // present. It adds no key to the dictionary that is being walked.
            P().put(v, key, member.get());
        }
    }
    return value;
}

// Gives each test its own findings list and the two steps the tests share: NewValidator turns a
// schema text into a validator, and Run validates a value text against a type and returns what
// Collect gathered. Tests that need another error procedure, or none, fetch the procedure with
// ValidateOf and call it themselves.
class ValidatorTest : public ObjectModelTest {
protected:
    // The base fixture is set up first and torn down last, so the object model is there for as
    // long as gFindings points at this test's list.
    void SetUp() override {
        ObjectModelTest::SetUp();
        gFindings = &findings;
    }
    void TearDown() override {
        gFindings = nullptr;
        ObjectModelTest::TearDown();
    }

    // The local schema reference ends with this function, so callers depend on the validator
    // holding the schema itself. The check is EXPECT_TRUE because the fatal ASSERT forms can't be
    // used in a function that returns a value.
    static Ref NewValidator(const char* schemaText) {
        Ref schema = Parse(schemaText);
        Ref validator(P().newValidator(schema.get()));
        EXPECT_TRUE(validator);
        return validator;
    }

    // Validation is a method of the validator handle, not an entry of the P() table, so it is
    // looked up by its selector and cast to its signature. The tests call the result with the
    // validator as first argument.
    static POSValidatorValidateProc ValidateOf(KOVContainer validator) {
        return Method<POSValidatorValidateProc>(validator, POS_VALIDATOR_VALIDATE,
                                                POS_VALIDATOR_VALIDATE_PROC);
    }

    // The findings of the value text as that type; the answer must agree.
    std::vector<std::string> Run(KOVContainer validator, const char* type, const char* valueText) {
        Ref value = WithBinData(Parse(valueText));
        // Clearing here lets one test call Run repeatedly and get back just the findings of the
        // latest value.
        findings.clear();
        Atom typeName(type);
        int32_t valid = ValidateOf(validator)(validator, value.get(), typeName, &Collect);
        // Checks both directions: a nonzero answer with findings fails, and so does a zero answer
        // without one. Every test that goes through Run gets this check, with the value text
        // printed on failure.
        EXPECT_EQ(valid != 0, findings.empty()) << valueText;
        return findings;
    }

    std::vector<std::string> findings;
};

// One row of the tables below: the schema text, the type to validate as, the value text, and the
// findings expected in order. An empty list means that the value must pass.
struct Case {
    const char* schema;
    const char* type;
    const char* value;
    std::vector<std::string> findings;
};

// GoogleTest finds this by overload and uses it to describe a failing row. It leaves out the
// schema, which would bury the type and value that tell rows apart.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.type << " " << c.value;
}

// ValidatorTest is a plain fixture, so the parameter has to be mixed in through WithParamInterface
// to make it usable with TEST_P.
class FindingsTest : public ValidatorTest, public ::testing::WithParamInterface<Case> {};

// Compares the whole list, so a missing finding, an extra one or a different order fails as much
// as a wrong text.
TEST_P(FindingsTest, ReportsExactlyTheValuesThatBreakTheSchema) {
    Ref validator = NewValidator(GetParam().schema);
    EXPECT_EQ(Run(validator.get(), GetParam().type, GetParam().value), GetParam().findings);
}

// Bad has a string where min needs a number. The validator is still made from this schema, and the
// fault shows when a value is validated as Bad. The bounds 1.0 and 10.0 have no separate spelling
// once read: the finding for Threshold prints "at least 1".
const char kNumbers[] =
    "< PositiveInt < category int minexcl 0 > Percent < category int min 0 max 100 > "
    "Threshold < category real min 1.0 max 10.0 > Level < category real oneof [ 1.2 1.3 ] > "
    "Depth < category int oneof [ -1 1 2 4 8 16 ] > Bad < category int min (zero) > >";

// The rows sit on the edges of the bounds. PositiveInt refuses 0 because minexcl shuts out the
// bound itself, while Percent takes both 0 and 100. A string of digits such as (7) isn't converted
// to a number. The last rows use int and real as type names although kNumbers defines neither.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FindingsTest,
    ::testing::Values(
        Case{kNumbers, "PositiveInt", "1", {}},
        Case{
            kNumbers, "PositiveInt", "0", {"PositiveInt expected more than 0, found the number 0"}},
        Case{kNumbers,
             "PositiveInt",
             "2.5",
             {"PositiveInt expected an integer, found the number 2.5"}},
        Case{kNumbers,
             "PositiveInt",
             "(7)",
             {"PositiveInt expected an integer, found the string '7'"}},
        Case{kNumbers, "Percent", "0", {}}, Case{kNumbers, "Percent", "100", {}},
        Case{kNumbers, "Percent", "-1", {"Percent expected at least 0, found the number -1"}},
        Case{kNumbers, "Percent", "101", {"Percent expected at most 100, found the number 101"}},
        // real takes whole numbers too; bounds are inclusive.
        Case{kNumbers, "Threshold", "10", {}}, Case{kNumbers, "Threshold", "1.5", {}},
        Case{kNumbers,
             "Threshold",
             "0.99",
             {"Threshold expected at least 1, found the number 0.99"}},
        Case{kNumbers, "Level", "1.3", {}},
        Case{kNumbers,
             "Level",
             "1.35",
             {"Level expected one of [ 1.2 1.3 ], found the number 1.35"}},
        Case{kNumbers, "Depth", "-1", {}},
        Case{kNumbers,
             "Depth",
             "3",
             {"Depth expected one of [ -1 1 2 4 8 16 ], found the number 3"}},
        Case{kNumbers,
             "Bad",
             "1",
             {"Bad expected a value of type Bad, but the schema's min of that type is no number"}},
        // Bare category names are types of their own.
        Case{kNumbers, "int", "4", {}},
        Case{kNumbers, "int", "4.5", {"int expected an integer, found the number 4.5"}},
        Case{kNumbers, "real", "4.5", {}},
        Case{kNumbers, "real", "x", {"real expected a number, found the string 'x'"}}));

// For a string, oneof lists the permitted texts. For bindata it lists the permitted type names and
// says nothing about the bytes, so the same keyword is tested against two different things.
const char kTexts[] =
    "< Boolean < category string oneof [ true false ] > Name < category string > "
    "Compliance < category string oneof [ None (PDFX1a:2001) (PDFA:DRAFT) ] > "
    "Universal < category bindata oneof [ JoboptionsUnicodeString JoboptionsString ] > >";

// Matching is exact in case, so True is no Boolean. Binary data holding the bytes "true" is
// refused as well, since it is another kind of value. The empty JoboptionsUnicodeString passes
// because its type name is in the list and its length doesn't matter.
INSTANTIATE_TEST_SUITE_P(
    Texts, FindingsTest,
    ::testing::Values(
        Case{kTexts, "Boolean", "true", {}},
        Case{kTexts,
             "Boolean",
             "True",
             {"Boolean expected one of [ true false ], found the string 'True'"}},
        Case{kTexts,
             "Boolean",
             "@JoboptionsString:true",
             {"Boolean expected a string, found binary data of type JoboptionsString"}},
        Case{kTexts, "Name", "(anything at all)", {}},
        Case{kTexts, "Name", "1", {"Name expected a string, found the number 1"}},
        Case{kTexts, "Compliance", "(PDFX1a:2001)", {}},
        Case{kTexts,
             "Compliance",
             "PDFX1a:2003",
             {"Compliance expected one of [ None PDFX1a:2001 PDFA:DRAFT ], found the string "
              "'PDFX1a:2003'"}},
        Case{kTexts, "Universal", "@JoboptionsString:abc", {}},
        Case{kTexts, "Universal", "@JoboptionsUnicodeString:", {}},
        Case{kTexts,
             "Universal",
             "@Other:abc",
             {"Universal expected binary data of a type in [ JoboptionsUnicodeString "
              "JoboptionsString ], found binary data of type Other"}},
        Case{kTexts,
             "Universal",
             "abc",
             {"Universal expected binary data, found the string 'abc'"}}));

// A membertype list such as Rect's gives one type per position and so fixes the length. A bare
// name such as Coords' applies to any number of members, none included. Check names Word before
// Word is defined, so definitions may stand in any order.
const char kArrays[] =
    "< Coord < category real min -32768 max 32767 > "
    "Rect < category array membertype [ Coord Coord Coord Coord ] > "
    "Size < category array membertype [ Coord Coord ] > "
    "Coords < category array membertype Coord > "
    "Check < category array membertype [ Word ] > Word < category string > "
    "Holder < category dict optional < Box Rect > > >";

// A finding names the place by path. For an array validated directly the path starts with the type
// name, as in Rect[1]; inside a dictionary it starts with the key, so the last row reports Box[3]
// and never mentions Holder. Indexes count from 0. The row with (x) and 40000 shows that checking
// goes on after the first bad member.
INSTANTIATE_TEST_SUITE_P(
    Arrays, FindingsTest,
    ::testing::Values(Case{kArrays, "Rect", "[0 0 612 792]", {}},
                      Case{kArrays,
                           "Rect",
                           "[0 0 612]",
                           {"Rect expected an array of 4 members, found an array of 3 members"}},
                      Case{kArrays,
                           "Rect",
                           "[0 (x) 40000 0]",
                           {"Rect[1] expected a number, found the string 'x'",
                            "Rect[2] expected at most 32767, found the number 40000"}},
                      Case{kArrays, "Rect", "5", {"Rect expected an array, found the number 5"}},
                      Case{kArrays, "Coords", "[]", {}},
                      Case{kArrays, "Coords", "[1 2 3 4 5 6]", {}},
                      Case{kArrays,
                           "Coords",
                           "[1 -40000]",
                           {"Coords[1] expected at least -32768, found the number -40000"}},
                      // A list of one is exactly one member.
                      Case{kArrays, "Check", "[ None ]", {}},
                      Case{kArrays,
                           "Check",
                           "[ None None ]",
                           {"Check expected an array of 1 member, found an array of 2 members"}},
                      Case{kArrays,
                           "Holder",
                           "< Box [ 1 2 3 99999 ] >",
                           {"Box[3] expected at most 32767, found the number 99999"}}));

// DCTEncodeDictParams gives its category twice; the two halves add up.
const char kDicts[] =
    "< SamplingFactorType < category int min 1 max 4 > "
    "Samples < category array membertype [ SamplingFactorType SamplingFactorType "
    "SamplingFactorType SamplingFactorType ] > NonNegativeInt < category int min 0 > "
    "Boolean < category string oneof [ true false ] > "
    "DCTEncodeDictParams < category dict required < QFactor real HSamples Samples VSamples "
    "Samples > category dict optional < Columns NonNegativeInt Rows NonNegativeInt Colors "
    "NonNegativeInt ColorTransform NonNegativeInt CloseTarget Boolean Blend real > > "
    "CCITTFaxEncodeDict < category dict required < K int > > "
    "Marks < category dict optional < (Page Marks) Boolean %w Boolean > > "
    "Settings < category dict optional < ColorImageDict DCTEncodeDictParams MonoImageDict "
    "CCITTFaxEncodeDict Extra Missing > > >";

// Keys are joined with dots and indexes follow in brackets, so the 5 in HSamples [2 1 1 5] is
// reported at ColorImageDict.HSamples[3]. A missing required key is reported under the path it
// would have had. Extra names an undefined type, yet the first row passes: that matters only once
// a value has the key. In paths a blank becomes %20 and a percent sign %25.
INSTANTIATE_TEST_SUITE_P(
    Dicts, FindingsTest,
    ::testing::Values(
        Case{kDicts,
             "Settings",
             "< ColorImageDict < QFactor 0.76 HSamples [2 1 1 2] VSamples [2 1 1 2] > "
             "MonoImageDict < K -1 > >",
             {}},
        Case{kDicts,
             "Settings",
             "< ColorImageDict < QFactor (x) HSamples [2 1 1 5] VSamples [2 1 1 2] Blend 1 "
             "Rows -1 CloseTarget yes > >",
             {"ColorImageDict.QFactor expected a number, found the string 'x'",
              "ColorImageDict.HSamples[3] expected at most 4, found the number 5",
              "ColorImageDict.Rows expected at least 0, found the number -1",
              "ColorImageDict.CloseTarget expected one of [ true false ], found the string "
              "'yes'"}},
        Case{kDicts,
             "Settings",
             "< ColorImageDict < QFactor 0.5 HSamples [1 1 1 1] > >",
             {"ColorImageDict.VSamples expected a value of type Samples (required), found none"}},
        Case{kDicts,
             "Settings",
             "< MonoImageDict < K -1 Q 2 > Stray 1 >",
             {"MonoImageDict.Q expected no key of this name in a CCITTFaxEncodeDict, found the "
              "number 2",
              "Stray expected no key of this name in a Settings, found the number 1"}},
        Case{kDicts,
             "Settings",
             "< MonoImageDict [ -1 ] >",
             {"MonoImageDict expected a dictionary, found an array of 1 member"}},
        Case{kDicts,
             "Settings",
             "< Extra 1 >",
             {"Extra expected a value of type Missing, but the schema does not define that "
              "type"}},
        Case{kDicts,
             "Nowhere",
             "1",
             {"Nowhere expected a value of type Nowhere, but the schema does not define that "
              "type"}},
        // Keys with blanks stay one token in the path.
        Case{kDicts,
             "Marks",
             "< (Page Marks) no %w no >",
             {"Page%20Marks expected one of [ true false ], found the string 'no'",
              "%25w expected one of [ true false ], found the string 'no'"}}));

// The four per-application dictionary types, as the settings use them.
const char kNamespaces[] =
    "< Boolean < category string oneof [ true false ] > "
    "JoboptionsStringType < category bindata oneof [ JoboptionsString ] > "
    "NamespaceBaseElem < category union set [ JoboptionsStringType ] > "
    "NamespaceType < category array membertype NamespaceBaseElem > "
    "MetricUnitParams < category string oneof [ inch cm mm pixel point ] > "
    "ErrorControlParams < category string oneof [ WarnAndContinue Ignore CancelJob ] > "
    "MarkWeightType < category real min 0.125 max 0.8504 > "
    "FolionDict < category dict optional < Namespace NamespaceType IncludeSlug Boolean "
    "ErrorControl ErrorControlParams > > "
    "WebberyDict < category dict optional < Namespace NamespaceType MetricUnit "
    "MetricUnitParams ShrinkContent Boolean > > "
    "LBandFOCommonDict < category dict optional < Namespace NamespaceType AddCropMarks Boolean "
    "MarksWeight MarkWeightType > > "
    "StudioMeshDict < category dict optional < Namespace NamespaceType AddCropMarks Boolean "
    "IncludeBookmarks Boolean MarksWeight MarkWeightType > > "
    "OtherNamespacesBaseElem < category union set [ StudioMeshDict LBandFOCommonDict "
    "WebberyDict FolionDict ] > "
    "OtherNamespacesType < category array membertype OtherNamespacesBaseElem > "
    "PDFSettings < category dict optional < OtherNamespaces OtherNamespacesType > > "
    "Loop < category union set [ Loop int ] > >";

// The choice among member types goes by the number of findings. < IncludeSlug maybe ErrorControl
// Ignore > gives two unknown keys against StudioMeshDict but one finding, the bad Boolean, against
// FolionDict, so FolionDict's is reported. Loop accepts 7 because int is tried after the
// self-reference fails. For x both members give one finding, and the tie goes to Loop's own, which
// stands first.
INSTANTIATE_TEST_SUITE_P(
    Unions, FindingsTest,
    ::testing::Values(
        // Each element satisfies one of the four types.
        Case{kNamespaces,
             "PDFSettings",
             "< OtherNamespaces [ < IncludeSlug false ErrorControl Ignore > "
             "< MetricUnit cm ShrinkContent true > < AddCropMarks true MarksWeight 0.25 > "
             "< IncludeBookmarks false Namespace [ @JoboptionsString:Orlix "
             "@JoboptionsString:StudioMesh @JoboptionsString:2.0 ] > ] >",
             {}},
        // None does: the findings of the type with the fewest, unions adding
        // nothing to the path.
        Case{kNamespaces,
             "PDFSettings",
             "< OtherNamespaces [ < MetricUnit cm > < IncludeSlug maybe ErrorControl Ignore > "
             "< AddCropMarks true MarksWeight 2 > ] >",
             {"OtherNamespaces[1].IncludeSlug expected one of [ true false ], found the string "
              "'maybe'",
              "OtherNamespaces[2].MarksWeight expected at most 0.8504, found the number 2"}},
        // A tie goes to the first member type.
        Case{kNamespaces,
             "PDFSettings",
             "< OtherNamespaces [ < Bogus (a b) > ] >",
             {"OtherNamespaces[0].Bogus expected no key of this name in a StudioMeshDict, found "
              "the string 'a b'"}},
        Case{kNamespaces,
             "PDFSettings",
             "< OtherNamespaces [ 5 ] >",
             {"OtherNamespaces[0] expected a dictionary, found the number 5"}},
        Case{kNamespaces,
             "PDFSettings",
             "< OtherNamespaces [ < Namespace [ @JoboptionsString:Orlix Folion ] > ] >",
             {"OtherNamespaces[0].Namespace[1] expected binary data, found the string 'Folion'"}},
        // A union that reaches itself ends with a finding.
        Case{kNamespaces, "Loop", "7", {}},
        Case{kNamespaces,
             "Loop",
             "x",
             {"Loop expected a value of type Loop, but the schema's set of that type leads "
              "back to the union itself"}}));

TEST_F(ValidatorTest, BrokenDefinitionsAreFindingsNotCrashes) {
    // Making the validator succeeds although all six definitions are broken. The faults come out
    // when a value is validated as one of the types, or through validateSchema.
    Ref validator = NewValidator(
        "< NoCategory < min 1 > Odd < category weird > NotADict 5 "
        "BadList < category array membertype 7 > EmptyUnion < category union set [ ] > "
        "BadDict < category dict required [ a ] > >");
    // Pairs a type name with the single finding its definition must give. That finding speaks of
    // the schema and not of the value.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"NoCategory",
         "NoCategory expected a value of type NoCategory, but the schema gives "
         "that type no category"},
        {"Odd",
         "Odd expected a value of type Odd, but the schema gives that type the unknown "
         "category 'weird'"},
        {"NotADict",
         "NotADict expected a value of type NotADict, but the schema defines that "
         "type by the number 5"},
        {"BadList",
         "BadList expected a value of type BadList, but the schema's membertype of "
         "that type is neither a type name nor a list"},
        {"EmptyUnion",
         "EmptyUnion expected a value of type EmptyUnion, but the schema's set of "
         "that type lists no member types"},
        {"BadDict",
         "BadDict expected a value of type BadDict, but the schema's required of "
         "that type is no dictionary"},
    };
    // The value suits the broken type: an array for BadList, an empty dictionary for BadDict and a
    // number for the rest, so its kind gives no finding of its own. Comparing with std::string
    // compares the characters; two plain const char pointers would be compared as addresses.
    for (const auto& [type, finding] : cases)
        EXPECT_EQ(Run(validator.get(), type,
                      type == std::string("BadList")   ? "[ 1 ]"
                      : type == std::string("BadDict") ? "< >"
                                                       : "1"),
                  std::vector<std::string>{finding});
}

// Definitions U0 ... U(depth-1), each a union that tries the next one twice,
// and U(depth) an int: 2^depth tests to refuse a string as a U0.
std::string DoublingUnions(int depth) {
    // Depth 2 gives " U0 < category union set [ U1 U1 ] > U1 < category union set [ U2 U2 ] > U2 <
    // category int >", where refusing a string as U0 takes four tests of U2. The text has no outer
    // brackets, so callers can add more definitions before closing the schema.
    std::string schema;
    for (int i = 0; i < depth; ++i)
        schema += " U" + std::to_string(i) + " < category union set [ U" + std::to_string(i + 1) +
                  " U" + std::to_string(i + 1) + " ] >";
    return schema + " U" + std::to_string(depth) + " < category int >";
}

TEST_F(ValidatorTest, GivesUpWithAFindingOnSchemasThatMultiplyTheWork) {
    // At depth 40 a full search would need 2^40 leaf tests, about a million million, so the test
    // could not end in reasonable time without a limit.
    Ref validator = NewValidator(("<" + DoublingUnions(40) + " >").c_str());
    std::vector<std::string> got = Run(validator.get(), "U0", "x");
    ASSERT_FALSE(got.empty());
    // Looks at the last finding alone, which leaves open whether others were reported before the
    // limit was met.
    EXPECT_EQ(got.back(),
              "U0 expected a schema whose unions can be decided in 200000 retried type tests, "
              "found one that needs more");
    // A number passes at the first try of every union: no budget needed.
    EXPECT_TRUE(Run(validator.get(), "U0", "3").empty());
}

// A value text of an array of that many copies of one member text.
std::string ArrayOf(int members, const std::string& member) {
    // ArrayOf(2, "7") gives "[ 7 7 ]", and zero members give "[ ]".
    std::string text = "[";
    for (int i = 0; i < members; ++i) text += " " + member;
    return text + " ]";
}

// The number 7 fails S1, S2 and S3 before int accepts it. If the count of tests ran on from one
// member to the next, 70 000 such members would pass the limit of 200 000 and a valid array would
// be refused.
TEST_F(ValidatorTest, EachUnionDecisionHasTheWholeBudget) {
    // Three retried tests for every member, 210 000 over the array: far more
    // than one decision's budget, but no decision comes near it.
    Ref validator = NewValidator(
        "< Member < category union set [ S1 S2 S3 int ] > S1 < category string > "
        "S2 < category string > S3 < category string > "
        "Members < category array membertype Member > >");
    // Three retries per member also stay well below the 64 per value that the finding in the next
    // linear-work test speaks of.
    EXPECT_TRUE(Run(validator.get(), "Members", ArrayOf(70'000, "7").c_str()).empty());
}

// Counts the calls of CountedRefusal. It keeps its value between tests, so a test has to set it to
// zero before the run it measures.
int64_t gLeafTests = 0;
// Refuses whatever it is given, so no union can stop early and the search runs its full width. It
// writes nothing to the buffer, leaving the message to the validator.
int32_t CountedRefusal(KOVContainer, void*, KOVSharedBuff) {
    ++gLeafTests;
    return 0;
}

// One decision makes at most 2 + 4 + ... + 65 536 = 131 070 type tests, counting the unions in
// between, which is under 200 000. The limit for a single decision therefore never applies here,
// and a second limit that grows with the number of values has to end the work.
TEST_F(ValidatorTest, ManyDecisionsJustWithinTheBudgetStillEndInLinearWork) {
    // Each member's decision refuses it after 2^16 leaf tests, within one
    // decision's budget; fifty of them would make 3.3 million.
    Ref validator = NewValidator(
        ("<" + DoublingUnions(16) + " Members < category array membertype U0 > >").c_str());
    // Takes the place of U16's own int test. Without it the number 1 would be accepted at the
    // first leaf and there would be no work to count.
    P().registerCheck(validator.get(), Atom("U16"), &CountedRefusal, nullptr);
    gLeafTests = 0;
    std::vector<std::string> got = Run(validator.get(), "Members", ArrayOf(50, "1").c_str());
    ASSERT_FALSE(got.empty());
    // The path is Members and not one of its elements, since this limit covers the validation as a
    // whole.
    EXPECT_EQ(got.back(),
              "Members expected a schema whose unions can be decided in 64 retried type tests "
              "per value, found one that needs more");
    // One full decision costs 65 536 leaf tests, so this bound leaves room for fewer than five of
    // the fifty members to be searched completely.
    EXPECT_LT(gLeafTests, 300'000);
}

// Calls the procedure directly, because Run always passes a parsed value, a type name and Collect,
// and this test is about leaving them out.
TEST_F(ValidatorTest, NoValueOrNoTypeNameIsAFindingNotAPass) {
    Ref validator = NewValidator("< T < category int > >");
    auto validate = ValidateOf(validator.get());
    Atom type("T");
    EXPECT_EQ(validate(validator.get(), nullptr, type, &Collect), 0);
    // The type name still serves as the path when there is no value to describe.
    EXPECT_EQ(findings, std::vector<std::string>{"T expected a value of type T, found none"});

    Ref value(P().newNumber(1));
    findings.clear();
    EXPECT_EQ(validate(validator.get(), value.get(), nullptr, &Collect), 0);
    EXPECT_EQ(findings.size(), 1u);
    // With no type name to print, %00 takes the place of the path, so the finding still starts
    // with one token and a blank like the others.
    EXPECT_EQ(findings[0].substr(0, 4), "%00 ");

    // Without an error procedure the answer still tells.
    EXPECT_EQ(validate(validator.get(), nullptr, type, nullptr), 0);
    // Shows that 0 is not simply the answer to a missing error procedure: a valid value still gets
    // 1.
    EXPECT_EQ(validate(validator.get(), value.get(), type, nullptr), 1);
    // Handles of another kind answer 0 without a call.
    findings.clear();
    // The procedure was fetched from a real validator but is given a number in its place, so it
    // has to test the handle it receives.
    EXPECT_EQ(validate(value.get(), value.get(), type, &Collect), 0);
    EXPECT_TRUE(findings.empty());
    EXPECT_EQ(P().newValidator(value.get()), nullptr);
    EXPECT_EQ(P().newValidator(nullptr), nullptr);
    // These calls return nothing that could be compared. The test is that they come back at all
    // and that the list is still empty at the end.
    P().registerCheck(value.get(), type, nullptr, nullptr);
    P().registerCheck(nullptr, type, nullptr, nullptr);
    EXPECT_EQ(P().validateSchema(value.get(), &Collect), 0);
    EXPECT_EQ(P().validateSchema(nullptr, &Collect), 0);
    EXPECT_TRUE(findings.empty());
}

// A registered check: records how it was called and accepts only 1.35 (which
// the schema's own oneof refuses), so the results show which test ran.
struct CheckCalls {
    // What LevelCheck saw in its latest call, apart from calls, which adds up. message works the
    // other way: the test sets it to choose what the check writes when it refuses, and an empty
    // text stands for writing nothing.
    int calls = 0;
    void* clientData = nullptr;
    uint32_t bufferSize = 0;
    bool bufferZeroed = false;
    const char* message = "Invalid CompatibilityLevel";
};
// Shared between a test and LevelCheck. The test assigns a fresh CheckCalls first, so counts from
// an earlier run can't leak in.
CheckCalls gCheck;

int32_t LevelCheck(KOVContainer value, void* clientData, KOVSharedBuff buffer) {
    ++gCheck.calls;
    gCheck.clientData = clientData;
    // Taking a reference also proves that the buffer is alive, as the count must come back above
    // zero. It is paired with the release below; without that the buffer would stay on the books.
    EXPECT_GT(P().buffers.addRef(buffer), 0);
    uint8_t* bytes = P().buffers.bytes(buffer);
    gCheck.bufferSize = P().buffers.size(buffer);
    gCheck.bufferZeroed = true;
    // The bytes must be read before the check writes its message, or the message itself would make
    // the buffer look dirty.
    for (uint32_t i = 0; i < gCheck.bufferSize; ++i) gCheck.bufferZeroed &= bytes[i] == 0;
    // An exact comparison is enough, since the number is read from the text 1.35 and not
    // calculated.
    bool valid = P().isNumber(value) && P().number(value) == 1.35;
    if (!valid) {
        // snprintf keeps within the buffer's size and ends the text with a zero. With an empty
        // message it writes just that zero, which leaves an already zeroed buffer looking
        // untouched.
        std::snprintf(reinterpret_cast<char*>(bytes), gCheck.bufferSize, "%s", gCheck.message);
    }
    P().buffers.release(buffer);
    return valid ? 1 : 0;
}

// The oneof accepts 1.3 and 1.4 but not 1.35, the exact reverse of LevelCheck, so each answer
// shows which test ran. Unlisted is named for a key but has no definition.
const char kRegistered[] =
    "< CompatibilityLevelParams < category real oneof [ 1.2 1.3 1.4 ] > "
    "Settings < category dict optional < CompatibilityLevel CompatibilityLevelParams "
    "Other Unlisted > > >";

TEST_F(ValidatorTest, RegisteredChecksReplaceTheValidatorsOwnTest) {
    Ref validator = NewValidator(kRegistered);
    gCheck = CheckCalls{};
    int clientData = 0;
    // The check is registered under the type's name, not the dictionary key, and the client data
    // pointer is handed back to it on each call.
    P().registerCheck(validator.get(), Atom("CompatibilityLevelParams"), &LevelCheck, &clientData);

    // First 1.35 passes although the oneof lacks it, then 1.3 is refused although the oneof lists
    // it. The second finding is the path, a blank and the text the check left in the buffer.
    EXPECT_EQ(Run(validator.get(), "Settings", "< CompatibilityLevel 1.35 >"),
              std::vector<std::string>{});
    EXPECT_EQ(Run(validator.get(), "Settings", "< CompatibilityLevel 1.3 >"),
              std::vector<std::string>{"CompatibilityLevel Invalid CompatibilityLevel"});
    // Two validations with one value of the type in each, so the check ran once per value.
    EXPECT_EQ(gCheck.calls, 2);
    EXPECT_EQ(gCheck.clientData, &clientData);
    EXPECT_GE(gCheck.bufferSize, 256u);
    EXPECT_TRUE(gCheck.bufferZeroed);

    // A check that writes nothing still gives a message; one may be
    // registered for a type the schema does not define.
    gCheck.message = "";
    // Without this check the key Other would give the finding about a type the schema doesn't
    // define. With it 1.35 passes, and the one finding left is for 1.4.
    P().registerCheck(validator.get(), Atom("Unlisted"), &LevelCheck, nullptr);
    EXPECT_EQ(Run(validator.get(), "Settings", "< CompatibilityLevel 1.4 Other 1.35 >"),
              std::vector<std::string>{
                  "CompatibilityLevel expected a valid CompatibilityLevelParams, found the "
                  "number 1.4"});

    // Taking the check away brings the validator's own test back.
    P().registerCheck(validator.get(), Atom("CompatibilityLevelParams"), nullptr, nullptr);
    // The same value was refused while the check was registered, so passing now shows that the
    // oneof decides again.
    EXPECT_EQ(Run(validator.get(), "Settings", "< CompatibilityLevel 1.3 >"),
              std::vector<std::string>{});
}

// Carries the finding out as the exception's text, so the test can tell which one was being
// reported when the call was left.
void Throwing(const char* finding) {
    throw std::runtime_error(finding);
}

// Throws another type than Throwing does, so a test can tell an exception from the check apart
// from one raised by the error procedure.
int32_t ThrowingCheck(KOVContainer, void*, KOVSharedBuff) {
    throw std::logic_error("check failed hard");
}

TEST_F(ValidatorTest, ExceptionsPassThroughAndLeaveTheValidatorUsable) {
    Ref validator = NewValidator(kDicts);
    // Holds two faults, one nested and one at the top. The first finding throws, so Stray is not
    // reported until Collect is used.
    Ref value = Parse("< MonoImageDict < K x > Stray 1 >");
    auto validate = ValidateOf(validator.get());
    Atom type("Settings");
    try {
        validate(validator.get(), value.get(), type, &Throwing);
        // Reached only if validate returns normally, which would mean the exception was lost on
        // the way.
        ADD_FAILURE() << "the error procedure's exception was swallowed";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "MonoImageDict.K expected an integer, found the string 'x'");
    }
    EXPECT_EQ(validate(validator.get(), value.get(), type, &Collect), 0);
    // The list was empty until now, as Throwing stores nothing, so both findings come from this
    // second run. A position or path left over from the broken-off run would show here.
    EXPECT_EQ(findings.size(), 2u);

    // The type is that of the nested MonoImageDict, so the exception has to travel up through the
    // validation of Settings.
    P().registerCheck(validator.get(), Atom("CCITTFaxEncodeDict"), &ThrowingCheck, nullptr);
    EXPECT_THROW(validate(validator.get(), value.get(), type, &Collect), std::logic_error);
    // The check's message buffer went with the exception.
    EXPECT_EQ(kovhost::GetBooks().sharedBuffers, 0);
}

TEST_F(ValidatorTest, HoldsItsSchemaAndSurvivesFaults) {
    // Declared outside the block so that it outlives the schema's Ref. After the block the
    // validator's own hold is what keeps the schema alive for the run below.
    Ref validator;
    {
        Ref schema = Parse("< T < category int max 3 > >");
        validator = Ref(P().newValidator(schema.get()));
    }
    EXPECT_EQ(Run(validator.get(), "T", "4"),
              std::vector<std::string>{"T expected at most 3, found the number 4"});

    Ref schema = Parse("< T < category int > >");
    // The schema is parsed before the fault is set, so the first value to be made afterwards is
    // the validator itself.
    kovhost::FailNth(kovhost::Fault::NewValue, 1);
    EXPECT_EQ(P().newValidator(schema.get()), nullptr);

    // Without a message buffer a registered check still runs, and its finding
    // keeps a message.
    static bool gotBuffer = true;
    P().registerCheck(
        validator.get(), Atom("T"),
        [](KOVContainer, void*, KOVSharedBuff buffer) -> int32_t {
            gotBuffer = buffer != nullptr;
            return 0;
        },
        nullptr);
    // Makes the next buffer fail. Making the number in between uses up a fault of another kind, so
    // this one is still waiting when validate runs.
    kovhost::FailNth(kovhost::Fault::NewBuffer, 1);
    Ref value(P().newNumber(1));
    Atom type("T");
    findings.clear();
    // The check is called with a null buffer and its refusal counts all the same. The message is
    // the one a check gets when it writes nothing.
    EXPECT_EQ(ValidateOf(validator.get())(validator.get(), value.get(), type, &Collect), 0);
    EXPECT_EQ(findings, std::vector<std::string>{"T expected a valid T, found the number 1"});
    EXPECT_FALSE(gotBuffer);
}

TEST_F(ValidatorTest, ValidateSchemaChecksTheSchemasOwnShape) {
    // This schema includes Loop, a union that names itself, and still passes. Reaching oneself is
    // found while a value is validated, not here.
    Ref good = NewValidator(kNamespaces);
    findings.clear();
    EXPECT_EQ(P().validateSchema(good.get(), &Collect), 1);
    // The streamed part is evaluated only when the check fails, and then the list has a first
    // element to print.
    EXPECT_TRUE(findings.empty()) << findings[0];

    // Definitions A to H each break a rule, B two of them, which makes nine findings in the order
    // of the definitions. Paths run through the schema itself, as in D.optional.k. A's max gives
    // no finding of its own beside the unusable min, while H, with min 5 and max 1, is reported at
    // max. G has no category, and its min is not reported on top of that.
    Ref bad = NewValidator(
        "< A < category int min x max 1 minexcl 0 > B < category string oneof [ 1 ok ] set [ ] > "
        "C < category array membertype [ A Nope ] > D < category dict optional < k Gone > > "
        "E 3 F < category union set [ ] > G < min 2 > H < category int min 5 max 1 > >");
    findings.clear();
    // The answer is 0 although checking went on to the last definition, so one call reports the
    // faults of the whole schema.
    EXPECT_EQ(P().validateSchema(bad.get(), &Collect), 0);
    // Long findings are split over several literals.
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    EXPECT_EQ(findings, (std::vector<std::string>{
                            "A.min expected a number, found the string 'x'",
                            "B.oneof[0] expected a word, found the number 1",
                            "B.set expected no such keyword in a type of category string, found "
                            "an array of 0 members",
                            "C.membertype[1] expected a type that the schema defines, found the "
                            "string 'Nope'",
                            "D.optional.k expected a type that the schema defines, found the "
                            "string 'Gone'",
                            "E expected a type definition dictionary, found the number 3",
                            "F.set expected a list of types, found an empty list",
                            "G.category expected one of [ int real string bindata array dict "
                            "union ], found none",
                            "H.max expected a bound no lower than min, found the number 1",
                        }));
    // NOLINTEND(bugprone-suspicious-missing-comma)
}

}  // namespace
