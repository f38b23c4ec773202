// The key atoms that reading and writing share: made once for the
// component's life, so that settings read or written again make none; keys
// beyond the lasting set's share still read and write, with atoms of their
// own that go with the call; shut-down deletes the lasting ones.
#include <string>

#include "host/kovhost.h"
#include "joboptions/joboptions_reader.h"
#include "joboptions/joboptions_values.h"
#include "joboptions/joboptions_writer.h"
#include "joboptions_support.h"

namespace joboptions_test {
namespace {

using PDFSettingsImpl::KeyAtoms;

class SharedKeyAtoms : public HostTest {};

TEST_F(SharedKeyAtoms, SettingsReadOrWrittenAgainMakeNoAtom) {
    const std::string sample =
        FileBytes(std::string(PDFSETTINGS_TEST_DATA) + "/../../samples/Standard.joboptions");
    CPOSDict first = ReadText(sample);
    const std::string written = WriteText(first);
    // Everything after the first reading and writing finds its atoms kept;
    // the reader's own TarvekData entry is the one key put by name.
    // The sample's hundreds of keys need none; the reader's TarvekData entry
    // and the streams' own lookups take the few there are.
    kovhost::FailNth(kovhost::Fault::NewStringAtom, 5);
    CPOSDict again = ReadText(sample);
    EXPECT_EQ(WriteText(again), written);
    EXPECT_TRUE(again.IsEqual(first));
    EXPECT_TRUE(kovhost::FaultArmed(kovhost::Fault::NewStringAtom));
}

TEST_F(SharedKeyAtoms, KeysBeyondTheLastingShareReadAndWriteAndLeaveNoAtom) {
    const size_t keys = KeyAtoms::kLastingKeys + 500;
    std::string text = "<<";
    for (size_t i = 0; i < keys; ++i) text += " /K" + std::to_string(i) + " " + std::to_string(i);
    text += " >> settarvekparams";
    const std::string last = "K" + std::to_string(keys - 1);
    int64_t atomsAfterFirst = 0;
    for (int pass = 0; pass < 2; ++pass) {
        {
            CPOSDict settings = ReadText(text);
            EXPECT_EQ(settings.KeyCount(), keys);
            const CPOSDict again = ReadText(WriteText(settings));
            EXPECT_EQ(CPOSNumber(again.Get(last.c_str(), false), false).Get(),
                      static_cast<double>(keys - 1));
        }
        EXPECT_EQ(KeyAtoms::Lasting().Count(), KeyAtoms::kLastingKeys);
        // The atoms of keys beyond the lasting ones went with their calls.
        if (pass == 0) {
            atomsAfterFirst = kovhost::GetBooks().atoms;
        } else {
            EXPECT_EQ(kovhost::GetBooks().atoms, atomsAfterFirst);
        }
    }
}

}  // namespace
}  // namespace joboptions_test
