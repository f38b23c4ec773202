// The reader beyond the table: the documented example byte for byte, the
// error texts, long texts, and the parser made from a stream.
#include <cstring>
#include <string>

#include "frame/kov_exceptions.h"
#include "frame/shared_buffer_holder.h"
#include "joboptions/joboptions_reader.h"
#include "joboptions/pdfsettings_parser.h"
#include "joboptions_support.h"

namespace joboptions_test {
namespace {

using KOV_T_NMT::CKOVStreamClient;
using PDFSettingsImpl::Joboptions_To_CPOSDict;
using PDFSettingsImpl::PDFSettingsParser;

// Exercises the reader where a table row is too small: a complete example compared byte for byte,
// streams not at their start, error texts and component, texts thousands of bytes long, and
// failure inside nested values. The last tests go through PDFSettingsParser, which reads in its
// constructor and then hands out the dictionary and the stream. Most tests share this example
// text, whose end is the trailer that comes back as the TarvekData entry.
const char kExample[] =
    "% settings\r\n"
    "<<\r\n"
    "/AutoRotatePages /All\r\n"
    "/CompatibilityLevel 1.4\r\n"
    "/EmbedAllFonts true\r\n"
    "/HSamples [2 1 1 2]\r\n"
    "/Description << /ENU (Use these \\(fast\\) settings) >>\r\n"
    ">> settarvekparams\r\n"
    "<<\r\n"
    ">> setpagedevice\r\n";

class Reader : public HostTest {};

TEST_F(Reader, ReadsTheDocumentedExample) {
    const CPOSDict settings = ReadText(kExample);
    EXPECT_EQ(Describe(settings),
              "{AutoRotatePages:/All,CompatibilityLevel:1.4,EmbedAllFonts:true,"
              "HSamples:[2,1,1,2],Description:{ENU:(Use these \\x5C(fast\\x5C) settings)},"
              "TarvekData:bin:TarvekData(<<\\x0D\\x0A>> setpagedevice\\x0D\\x0A)}");
    // The backslashes stay in the string and count: 10 bytes up to the first one, 8 for the
    // escaped word, 9 for the rest, 27 in all.
    const CPOSBinData description(settings.GetDict("Description", false).Get("ENU", false), false);
    EXPECT_EQ(description.GetSize(), 27u);
    const CPOSBinData trailer(settings.Get("TarvekData", false), false);
    EXPECT_STREQ(trailer.GetTypeName(), "TarvekData");
    // The line break right after the operator is dropped; what remains is 4 + 18 bytes.
    ASSERT_EQ(trailer.GetSize(), 22u);
    EXPECT_EQ(std::memcmp(trailer.GetBinData(), "<<\r\n>> setpagedevice\r\n", 22), 0);
}

// Settings files arrive as a buffer stream over the file's bytes; a stream
// left at its end by an earlier reading is read again from its start.
TEST_F(Reader, ReadsABufferStreamFromItsStart) {
    // Leaves out the array's closing zero, which would otherwise end up in the trailer, as that
    // keeps zero bytes.
    const size_t length = sizeof(kExample) - 1;
    KOV_T_NMT::CKOVSharedBuffer buffer = KOV_T_NMT::CKOVSharedBuffer::Make(length);
    std::memcpy(buffer.Bytes(), kExample, length);
    CKOVStreamClient stream = CKOVStreamClient::NewPositionableBufferStream(buffer);
    const std::string first = Describe(Joboptions_To_CPOSDict(stream));
    // The stream now stands at its end, so the next reading can succeed only if the reader goes
    // back to the start itself.
    EXPECT_EQ(stream.Mark(), static_cast<int64_t>(length));
    EXPECT_EQ(Describe(Joboptions_To_CPOSDict(stream)), first);
    EXPECT_EQ(first, Describe(ReadText(kExample)));
}

TEST_F(Reader, ErrorsCarryTheComponentAndTheirTexts) {
    const struct {
        const char* text;
        const char* message;
        int32_t number;
    } cases[] = {
        {"x <<", "Joboptions_To_CPOSDict joboptions file is invalid", 6},
        {"<< /A >> settarvekparams", "GetValue for joboptions is unknow type", 7},
    };
    for (const auto& c : cases) {
        try {
            ReadText(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const CPDFSettingsError& error) {
            EXPECT_STREQ(error.what(), c.message);
            EXPECT_EQ(ErrorNumber(error), c.number);
            const char* component = KOV_T_NMT::KOVStringProcs::GetCString(
                KOV_T_NMT::KOVErrorProcs::GetComponent(error.Handle()));
            EXPECT_STREQ(component, "PDFSettings");
        }
    }
}

// The stream is read in pieces; values and the trailer span their borders.
TEST_F(Reader, LongTextsArriveWhole) {
    std::string text = "<< /S (";
    for (int i = 0; i < 3000; ++i) text += static_cast<char>('a' + i % 26);
    text += ") /N 7 >> settarvekparams\r\n";
    std::string trailer;
    // Yields the values 1 to 251 over and over: 250 gives 251, and 251 gives 1 again. No zero
    // occurs, the first byte is neither a blank nor a comment sign, and the odd period makes a
    // piece lost or doubled at a border show up.
    for (int i = 0; i < 5000; ++i) trailer += static_cast<char>(i % 251 + 1);
    const CPOSDict settings = ReadText(text + trailer);
    const CPOSBinData string(settings.Get("S", false), false);
    ASSERT_EQ(string.GetSize(), 3000u);
    // 2999 % 26 is 9, so the last byte must be 'j'.
    EXPECT_EQ(string.GetBinData()[2999], 'a' + 2999 % 26);
    EXPECT_EQ(CPOSNumber(settings.Get("N", false), false).Get(), 7.0);
    const CPOSBinData tail(settings.Get("TarvekData", false), false);
    ASSERT_EQ(tail.GetSize(), trailer.size());
    EXPECT_EQ(std::memcmp(tail.GetBinData(), trailer.data(), trailer.size()), 0);
}

// A read that fails half way leaves the values made so far released; the
// fixture's books prove it, here for a failure deep inside nested values.
TEST_F(Reader, FailureDeepInsideReleasesEverything) {
    // The text ends inside the array under /C, where /D is an element and not a key. Three
    // dictionaries and two arrays are open at that moment.
    EXPECT_EQ(ComponentErrorOf([] { ReadText("<< /A << /B [1 (x) << /C [2 /D"); }), 7);
}

TEST_F(Reader, ParserFromStreamKeepsDictionaryAndStream) {
    CKOVStreamClient stream = StreamOf(kExample);
    CPOSDict settings;
    CKOVStreamClient kept;
    {
        // Made on the heap so that it can be deleted before the checks: the dictionary and stream
        // taken from it must stay usable without it.
        PDFSettingsParser* parser = new PDFSettingsParser(stream);
        settings = parser->Dict();
        kept = parser->Stream();
        delete parser;
    }
    EXPECT_EQ(Describe(settings), Describe(ReadText(kExample)));
    // Equal handles show that the parser kept the stream it was given, which the reading left at
    // its end.
    EXPECT_EQ(kept.Handle(), stream.Handle());
    EXPECT_EQ(kept.Mark(), static_cast<int64_t>(sizeof(kExample) - 1));
}

TEST_F(Reader, ParserFromStreamRaisesWhatTheReaderRaises) {
    CKOVStreamClient stream = StreamOf("<< /A 1 >>");
    try {
        // The text lacks its operator, so the constructor itself must raise the error and no
        // parser comes into being.
        PDFSettingsParser parser(stream);
        ADD_FAILURE() << "no error";
    } catch (const CPDFSettingsError& error) {
        EXPECT_EQ(ErrorNumber(error), 6);
    }
}

}  // namespace
}  // namespace joboptions_test
