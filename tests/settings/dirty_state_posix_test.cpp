// A POSIX name may hold '?' and '*'; the object follows the one file of
// that name, never a sibling that the characters would match as wildcards.
#include <string>
#include <vector>

#include "settings/pdfsettings_object.h"
#include "settings/standard_texts.h"
#include "settings_files.h"

namespace settings_test {
namespace {

class DirtyState : public FileTest {};

TEST_F(DirtyState, FollowsTheFileOfThatExactNameBesideWhatItsWildcardsMatch) {
    const std::string proof = FileBytes(TestData("PrepressProof.joboptions"));
    for (const std::string name : {"Proof?.joboptions", "Proof*.joboptions", "*"}) {
        SCOPED_TRACE(name);
        const std::string path = PathIn(name);
        Put(path, proof);
        // Siblings that the name matches as a pattern, made after it, so that
        // a search meets them as well.
        std::vector<std::string> siblings;
        for (const char* other : {"ProofA.joboptions", "Proof1.joboptions", "ProofZ.joboptions"}) {
            siblings.push_back(PathIn(other));
            Put(siblings.back(), proof);
            Touch(siblings.back());
        }
        PDFSettingsImpl::PDFSettingsFile object(Text(path), PDFSettingsImpl::kStandardSchemaText);
        EXPECT_FALSE(object.IsDirty());
        for (const std::string& sibling : siblings) Touch(sibling);
        EXPECT_FALSE(object.IsDirty()) << "a sibling changed, not the file";
        Touch(path);
        EXPECT_TRUE(object.IsDirty());
        for (const std::string& sibling : siblings) std::filesystem::remove(sibling);
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace settings_test
