// The settings object: its three constructions, the shared settings
// dictionary, the joboptions text, the dirty state, and writing, which puts
// a complete file in place or leaves the old one as it was.
#include <memory>
#include <string>
#include <vector>

#include "joboptions/joboptions_writer.h"
#include "settings/pdfsettings_object.h"
#include "settings/standard_texts.h"
#include "settings_files.h"

namespace settings_test {
namespace {

using PDFSettingsImpl::kStandardSchemaText;
using PDFSettingsImpl::PDFSettingsFile;
using PDFSettingsImpl::PDFSettingsObject;
using PDFSettingsImpl::PDFSettingsStream;

class SettingsObject : public FileTest {
protected:
    static std::unique_ptr<PDFSettingsObject> FromDict(const CPOSDict& settings) {
        return std::make_unique<PDFSettingsObject>(settings, kStandardSchemaText);
    }
    std::unique_ptr<PDFSettingsObject> FromFile(const std::string& path) {
        return std::make_unique<PDFSettingsFile>(Text(path), kStandardSchemaText);
    }
    static std::string JobOptionsText(PDFSettingsObject& object) {
        KOV_T_NMT::CKOVStreamClient stream = object.GetJobOptionsData();
        return BytesOf(stream);
    }
    static int32_t NumberOf(const KOV_T_NMT::CKOVError& error) {
        return error.IsEmpty() ? 0 : KOV_T_NMT::KOVErrorProcs::GetID(error.Handle());
    }
    const std::string proof_ = FileBytes(TestData("PrepressProof.joboptions"));
};

TEST_F(SettingsObject, FromADictionaryItSharesThatDictionary) {
    CPOSDict settings = ParseDict("< Binding Left >");
    const auto object = FromDict(settings);
    EXPECT_EQ(object->GetSettings().Handle(), settings.Handle());
    settings.Put("OPM", CPOSNumber::New(1));
    EXPECT_TRUE(object->GetSettings().Known("OPM"));
    EXPECT_TRUE(object->IsDirty());
    EXPECT_TRUE(object->Path().IsEmpty());
    EXPECT_TRUE(object->Stamp().IsEmpty());
}

TEST_F(SettingsObject, KeepsItsOwnCopyOfTheSchemaAndParsesItOnlyToValidate) {
    std::string schema = "< not a schema";
    PDFSettingsObject object(CPOSDict::New(), schema.c_str());
    schema.assign(schema.size(), 'x');
    EXPECT_STREQ(object.SchemaText(), "< not a schema");
    EXPECT_EQ(RaisedBy([&] { object.IsPDFSettingsValid(); }).number, 4);
}

TEST_F(SettingsObject, FromAStreamItReadsTheJoboptionsText) {
    KOV_T_NMT::CKOVStreamClient stream = StreamOf(proof_);
    PDFSettingsStream object(stream, kStandardSchemaText);
    EXPECT_EQ(Notation(object.GetSettings().Get("Binding", false)), "Left");
    EXPECT_TRUE(object.GetSettings().Known("TarvekData"));
    EXPECT_TRUE(object.IsDirty());
    EXPECT_EQ(object.IsPDFSettingsValid().Count(), 0u);
}

TEST_F(SettingsObject, AStreamThatDoesNotReadMakesNoObject) {
    KOV_T_NMT::CKOVStreamClient stream = StreamOf("no joboptions here");
    EXPECT_EQ(RaisedBy([&] { PDFSettingsStream object(stream, kStandardSchemaText); }).number, 6);
}

TEST_F(SettingsObject, FromAFileItFollowsThatFile) {
    const std::string path = PathIn("Proof.joboptions");
    Put(path, proof_);
    const auto object = FromFile(path);
    EXPECT_EQ(Notation(object->GetSettings().Get("ColorImageResolution", false)), "300");
    EXPECT_TRUE(object->Path().Equals(Text(path)));
    EXPECT_EQ(object->Stamp().Length(), 8u);
    EXPECT_FALSE(object->IsDirty());
    Touch(path);
    EXPECT_TRUE(object->IsDirty());
    std::filesystem::remove(path);
    const Raised gone = RaisedBy([&] { object->IsDirty(); });
    EXPECT_EQ(gone.number, 7);
    EXPECT_EQ(gone.text, "FileMgmtUtil::GetTimeStamp Invalid searchHandle");
}

TEST_F(SettingsObject, AFileThatCannotBeReadIsError2) {
    const Raised missing = RaisedBy([&] { FromFile(PathIn("Missing.joboptions")); });
    EXPECT_EQ(missing.number, 2);
    EXPECT_EQ(missing.text, "Error");
    EXPECT_EQ(RaisedBy([&] { FromFile(Folder()); }).number, 2);
}

TEST_F(SettingsObject, AnEmptyFileIsLeftToTheReader) {
    // The reader makes empty settings of an empty text.
    Put(PathIn("Empty.joboptions"), "");
    const auto object = FromFile(PathIn("Empty.joboptions"));
    EXPECT_EQ(object->GetSettings().KeyCount(), 0u);
    EXPECT_FALSE(object->IsDirty());
}

TEST_F(SettingsObject, JobOptionsDataIsTheWritersText) {
    CPOSDict settings = ReadText(proof_);
    const auto object = FromDict(settings);
    KOV_T_NMT::CKOVStreamClient direct = PDFSettingsImpl::CPOSDict_To_Joboptions(settings);
    const std::string text = JobOptionsText(*object);
    EXPECT_EQ(text, BytesOf(direct));
    EXPECT_EQ(text.compare(0, 4, "<<\r\n"), 0);
}

// The default settings, written out, read back and validated again: still
// no finding, and the file holds the writer's canonical text.
TEST_F(SettingsObject, DefaultSettingsSurviveWriteAndReadBackValid) {
    const auto made = FromDict(ValidatableDefaults());
    ASSERT_EQ(made->IsPDFSettingsValid().Count(), 0u);
    const std::string path = PathIn("Defaults.joboptions");
    EXPECT_TRUE(made->IsDirty());
    const KOV_T_NMT::CKOVError written = made->Write(Text(path));
    ASSERT_TRUE(written.IsEmpty()) << written.what();
    EXPECT_FALSE(made->IsDirty());
    EXPECT_TRUE(made->Path().Equals(Text(path)));

    const auto read = FromFile(path);
    const std::vector<Finding> findings = FindingsOf(read->IsPDFSettingsValid());
    EXPECT_TRUE(findings.empty()) << Lines(findings);
    const std::string onDisk = FileBytes(path);
    EXPECT_EQ(onDisk, JobOptionsText(*made));
    EXPECT_EQ(onDisk, JobOptionsText(*read));
    EXPECT_EQ(Names(), std::vector<std::string>{"Defaults.joboptions"});
}

TEST_F(SettingsObject, WriteReplacesAFile) {
    const std::string path = PathIn("Proof.joboptions");
    Put(path, "old bytes");
    const auto object = FromDict(ReadText(proof_));
    ASSERT_TRUE(object->Write(Text(path)).IsEmpty());
    EXPECT_EQ(FileBytes(path), JobOptionsText(*object));
    EXPECT_EQ(Names(), std::vector<std::string>{"Proof.joboptions"});
}

TEST_F(SettingsObject, AfterWritingElsewhereTheObjectFollowsTheNewFile) {
    const std::string first = PathIn("First.joboptions");
    const std::string second = PathIn("Second.joboptions");
    Put(first, proof_);
    const auto object = FromFile(first);
    ASSERT_TRUE(object->Write(Text(second)).IsEmpty());
    EXPECT_TRUE(object->Path().Equals(Text(second)));
    Touch(first);
    EXPECT_FALSE(object->IsDirty());
    Touch(second);
    EXPECT_TRUE(object->IsDirty());
}

struct RefusedWrite {
    const char* label;
    int32_t number;
};

// Each leaves the object's path and time stamp, the old file and the folder
// exactly as they were.
class WriteRefused : public SettingsObject, public ::testing::WithParamInterface<RefusedWrite> {
protected:
    static std::string BytesOrNone(const std::string& path) {
        if (std::filesystem::is_directory(path)) return "folder";
        return std::filesystem::exists(path) ? FileBytes(path) : std::string("none");
    }
    void Check(const std::string& target, PDFSettingsObject& object, const char* message) {
        const std::string oldPath = PathIn("Proof.joboptions");
        const PDFSettingsImpl::TimeStamp before =
            PDFSettingsImpl::FileMgmtUtil::GetTimeStamp(Text(oldPath));
        const std::vector<std::string> names = Names();
        const std::string targetBytes = BytesOrNone(target);
        const KOV_T_NMT::CKOVError error = object.Write(Text(target));
        EXPECT_EQ(NumberOf(error), GetParam().number) << GetParam().label;
        EXPECT_STREQ(error.what(), message) << GetParam().label;
        EXPECT_TRUE(object.Path().Equals(Text(oldPath))) << GetParam().label;
        EXPECT_TRUE(object.Stamp().SameAs(before)) << GetParam().label;
        EXPECT_EQ(Names(), names) << GetParam().label;
        EXPECT_EQ(BytesOrNone(target), targetBytes) << GetParam().label;
    }
};

TEST_P(WriteRefused, LeavesEverythingAsItWas) {
    const std::string oldPath = PathIn("Proof.joboptions");
    Put(oldPath, proof_);
    const auto object = FromFile(oldPath);
    const std::string label = GetParam().label;
    if (label == "missing folder") {
        Check(PathIn("missing/Out.joboptions"), *object, "Error");
    } else if (label == "read-only file") {
        const std::string target = PathIn("Locked.joboptions");
        Put(target, "locked bytes");
        std::filesystem::permissions(target, std::filesystem::perms(0444));
        Check(target, *object, "Error");
    } else if (label == "folder") {
        std::filesystem::create_directories(PathIn("Folder.joboptions"));
        Check(PathIn("Folder.joboptions"), *object, "Error");
    } else {
        // Settings the writer cannot write: the error names the key.
        const std::string target = PathIn("Kept.joboptions");
        Put(target, "kept bytes");
        CPOSDict settings = object->GetSettings();
        const uint8_t unicode[] = {0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00};
        settings.Put("Title", CPOSUnicodeString::New(unicode));
        Check(target, *object, "Title cannot be written: a Unicode string has no joboptions form");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WriteRefused,
                         ::testing::Values(RefusedWrite{"missing folder", 2},
                                           RefusedWrite{"read-only file", 2},
                                           RefusedWrite{"folder", 2},
                                           RefusedWrite{"writer failed", 8}));

TEST_F(SettingsObject, SetSettingsKeepsAValidMerge) {
    CPOSDict settings = ValidatableDefaults();
    const auto object = FromDict(settings);
    CPOSDict changes = ParseDict(
        "< Binding Right ColorImageDict < QFactor 0.5 HSamples [ 1 1 1 1 ] "
        "VSamples [ 1 1 1 1 ] > NotASetting 1 >");
    EXPECT_EQ(object->SetSettings(changes).Count(), 0u);
    const CPOSDict& now = object->GetSettings();
    EXPECT_NE(now.Handle(), settings.Handle());
    EXPECT_EQ(Notation(now.Get("Binding", false)), "Right");
    EXPECT_EQ(Notation(now.Get("OPM", false)), "1");
    EXPECT_TRUE(now.Known("NotASetting"));
    // Whole values are put as they are: the nested dictionary is shared.
    EXPECT_EQ(now.Get("ColorImageDict", false).Handle(),
              changes.Get("ColorImageDict", false).Handle());
    // The caller's old dictionary is untouched.
    EXPECT_EQ(Notation(settings.Get("Binding", false)), "Left");
}

TEST_F(SettingsObject, SetSettingsRefusesAnInvalidMerge) {
    CPOSDict settings = ValidatableDefaults();
    const auto object = FromDict(settings);
    const std::string before = Notation(settings);
    const std::vector<Finding> findings =
        FindingsOf(object->SetSettings(ParseDict("< Binding Middle OPM 1 >")));
    ASSERT_EQ(findings.size(), 1u) << Lines(findings);
    EXPECT_EQ(findings[0].first, "Binding");
    EXPECT_EQ(object->GetSettings().Handle(), settings.Handle());
    EXPECT_EQ(Notation(object->GetSettings()), before);
}

TEST_F(SettingsObject, SetSettingsWithNothingReplacesValidSettingsByAnEqualCopy) {
    CPOSDict valid = ValidatableDefaults();
    const auto object = FromDict(valid);
    EXPECT_EQ(object->SetSettings(CPOSDict::New()).Count(), 0u);
    EXPECT_NE(object->GetSettings().Handle(), valid.Handle());
    EXPECT_EQ(Notation(object->GetSettings()), Notation(valid));

    CPOSDict invalid = ParseDict("< Binding Middle >");
    const auto refused = FromDict(invalid);
    EXPECT_EQ(refused->SetSettings(CPOSDict::New()).Count(), 1u);
    EXPECT_EQ(refused->GetSettings().Handle(), invalid.Handle());
}

TEST_F(SettingsObject, EveryKindIsDeletedThroughTheBase) {
    const std::string path = PathIn("Proof.joboptions");
    Put(path, proof_);
    std::unique_ptr<PDFSettingsObject> objects[] = {
        FromDict(CPOSDict::New()),
        std::make_unique<PDFSettingsStream>(StreamOf(proof_), kStandardSchemaText), FromFile(path)};
    for (auto& object : objects) {
        object->IsPDFSettingsValid();
        object.reset();
    }
    // The books at the end of the test show that each released everything.
}

}  // namespace
}  // namespace settings_test
