// Schemas kept prepared between validations: parsed once, shared by every
// settings object of the same text, giving the findings a fresh parse gives
// when texts alternate, when more texts come than are kept and when a host
// call fails while one is prepared; released by shut-down and forgotten,
// without a host call, at process detach.
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/lifecycle.h"
#include "settings/pdfsettings_object.h"
#include "settings/prepared_schemas.h"
#include "settings/settings_validation.h"
#include "settings/standard_texts.h"
#include "settings_support.h"

namespace settings_test {
namespace {

using PDFSettingsImpl::KeptSchemaCount;
using PDFSettingsImpl::kStandardSchemaText;
using PDFSettingsImpl::PDFSettingsObject;

std::vector<Finding> Validate(const char* schema, const CPOSDict& settings) {
    return FindingsOf(PDFSettingsImpl::ValidateSettings(schema, settings));
}

// A schema whose settings take Level as an int of at most limit.
std::string LevelSchema(int limit) {
    return "< Level < category int max " + std::to_string(limit) +
           " > PDFSettings < category dict optional < Level Level > > >";
}

class PreparedSchemas : public HostTest {};

TEST_F(PreparedSchemas, ALaterValidationMakesNoValueOfTheSchema) {
    const CPOSDict settings = CPOSDict::New();
    ASSERT_TRUE(Validate(kStandardSchemaText, settings).empty());
    // The standard schema alone is hundreds of values; the findings array,
    // the working copy of empty settings and an iterator are a handful.
    kovhost::FailNth(kovhost::Fault::NewValue, 20);
    EXPECT_TRUE(Validate(kStandardSchemaText, settings).empty());
    EXPECT_TRUE(kovhost::FaultArmed(kovhost::Fault::NewValue));
}

TEST_F(PreparedSchemas, AlternatingAndRotatingTextsEachKeepTheirOwnFindings) {
    CPOSDict settings = CPOSDict::New();
    settings.Put("Level", CPOSNumber::New(5));
    // Two texts in turn, then more texts than are kept, round and round.
    for (const int texts : {2, 7}) {
        for (int round = 0; round < 3; ++round) {
            for (int limit = 3; limit < 3 + texts; ++limit) {
                const std::vector<Finding> findings =
                    Validate(LevelSchema(limit).c_str(), settings);
                if (limit >= 5) {
                    EXPECT_TRUE(findings.empty()) << limit << ": " << Lines(findings);
                } else {
                    ASSERT_EQ(findings.size(), 1u) << limit;
                    EXPECT_EQ(findings[0].second,
                              "expected at most " + std::to_string(limit) + ", found the number 5");
                }
            }
        }
        EXPECT_LE(KeptSchemaCount(), 4u);
    }
}

TEST_F(PreparedSchemas, ASchemaThatFailsIsNotKeptAndFailsAlikeAgain) {
    const CPOSDict settings = ValidatableDefaults();
    for (const char* schema : {"< PDFSettings < category dict", "< Other < category int > >"}) {
        const Raised first = RaisedBy([&] { Validate(schema, settings); });
        const Raised second = RaisedBy([&] { Validate(schema, settings); });
        ASSERT_TRUE(first.any) << schema;
        EXPECT_EQ(second.text, first.text) << schema;
        EXPECT_EQ(second.number, first.number) << schema;
    }
    // The unparsable text left nothing; the one without a settings type
    // parsed and is kept, raising at the same step each time.
    EXPECT_EQ(KeptSchemaCount(), 1u);
}

TEST_F(PreparedSchemas, AFailedHostCallWhilePreparingLeavesTheNextValidationRight) {
    const std::string schema = LevelSchema(4);
    for (const kovhost::Fault kind :
         {kovhost::Fault::NewValue, kovhost::Fault::NewStringAtom, kovhost::Fault::Alloc}) {
        for (int64_t n = 1;; ++n) {
            KOV_T_NMT::ShutDown();  // nothing kept: the first validation prepares
            ASSERT_TRUE(KOV_T_NMT::StartUp(&KOVHostBootstrap));
            CPOSDict settings = CPOSDict::New();
            settings.Put("Level", CPOSNumber::New(9));
            kovhost::FailNth(kind, n);
            const Raised raised = RaisedBy([&] { Validate(schema.c_str(), settings); });
            const bool reached = !kovhost::FaultArmed(kind);
            kovhost::ClearFaults();
            if (reached) {
                EXPECT_TRUE(raised.any) << n;
            }
            const std::vector<Finding> findings = Validate(schema.c_str(), settings);
            ASSERT_EQ(findings.size(), 1u) << static_cast<int>(kind) << " at call " << n;
            EXPECT_EQ(findings[0].first, "Level");
            if (!reached) break;
        }
    }
}

TEST_F(PreparedSchemas, ObjectsOfEqualTextsShareOneCopy) {
    const std::string copyA = kStandardSchemaText;
    const std::string copyB = kStandardSchemaText;
    const CPOSDict empty = CPOSDict::New();  // the method cache's own block comes first
    const int64_t blocksBefore = kovhost::GetBooks().memoryBlocks;
    {
        PDFSettingsObject a(empty, copyA.c_str());
        const int64_t blocksOfOne = kovhost::GetBooks().memoryBlocks;
        PDFSettingsObject b(empty, copyB.c_str());
        PDFSettingsObject other(empty, "< >");
        EXPECT_EQ(a.SchemaText(), b.SchemaText());
        EXPECT_NE(a.SchemaText(), other.SchemaText());
        EXPECT_STREQ(b.SchemaText(), kStandardSchemaText);
        EXPECT_STREQ(other.SchemaText(), "< >");
        // The second object of the same text holds no block of its own.
        EXPECT_EQ(kovhost::GetBooks().memoryBlocks, blocksOfOne + 1);
    }
    EXPECT_EQ(kovhost::GetBooks().memoryBlocks, blocksBefore);
}

TEST_F(PreparedSchemas, AnObjectOutlivingShutDownKeepsItsTextButSharesItNoMore) {
    auto* early = new PDFSettingsObject(CPOSDict::New(), "< early >");
    KOV_T_NMT::ShutDown();
    ASSERT_TRUE(KOV_T_NMT::StartUp(&KOVHostBootstrap));
    {
        const PDFSettingsObject late(CPOSDict::New(), "< early >");
        EXPECT_NE(late.SchemaText(), early->SchemaText());
        EXPECT_STREQ(early->SchemaText(), "< early >");
    }
    delete early;
}

// In a child process: prepares a schema, detaches, and checks that nothing
// of the host was released and that nothing is kept any more.
void PrepareDetachAndExit() {
    if (!KOV_T_NMT::StartUp(&KOVHostBootstrap)) std::exit(1);
    {
        const CPOSDict settings = ValidatableDefaults();
        if (PDFSettingsImpl::ValidateSettings(kStandardSchemaText, settings).Count() != 0)
            std::exit(2);
    }
    if (KeptSchemaCount() != 1) std::exit(3);
    const kovhost::Books before = kovhost::GetBooks();
    KOV_T_NMT::ProcessNotification(KOV_T_NMT::kProcessDetach);
    const kovhost::Books after = kovhost::GetBooks();
    if (KeptSchemaCount() != 0) std::exit(4);
    if (after.containers != before.containers || after.memoryBlocks != before.memoryBlocks)
        std::exit(5);
    std::exit(0);
}

TEST(PreparedSchemasAtDetach, AreForgottenWithoutAHostCall) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PrepareDetachAndExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace settings_test
