// Arbitrary bytes through the joboptions reader and writer.
//
// Reading ends with a dictionary or with one of the reader's own errors
// (numbers 6 and 7); nothing else may leave it. Every dictionary that reads
// is written, unless it holds what no text can carry (a trailer entry that
// is no binary data, an infinite number), and then the writer must refuse
// it; a writer that refuses a key or value by naming it ("... cannot be
// written: ...") ends the round trip too, as documented. The written text
// must read again, into the dictionary expected of it (round_trip.h: every
// value as it was, numbers as their texts read, the trailer where the writer
// puts it), and writing that dictionary must give the same text again: the
// canonical text of the canonical text is itself.
//
// fuzz/regressions/joboptions holds the inputs of the writer faults this
// target found (an empty trailer entry, one beginning with a blank or a
// comment, five decimals that read as a whole number); they are replayed
// with the seeds.
//
// Every host value, atom, error and memory block is released afterwards.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "frame/kov_broker.h"
#include "frame/kov_exceptions.h"
#include "frame/stream_client.h"
#include "host/kovhost.h"
#include "joboptions/joboptions_reader.h"
#include "joboptions/joboptions_writer.h"
#include "pos/pos_dict.h"
#include "round_trip.h"

namespace {

using KOV_T_NMT::CKOVStreamClient;

[[noreturn]] void Fail(const std::string& what, const std::string& text) {
    std::fprintf(stderr, "fuzz_joboptions: %s\n--- text (%zu bytes) ---\n", what.c_str(),
                 text.size());
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fprintf(stderr, "\n---\n");
    std::abort();
}

CKOVStreamClient StreamOf(const std::string& bytes) {
    CKOVStreamClient stream = CKOVStreamClient::NewPositionableMemoryStream();
    if (!bytes.empty()) stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(0, KOV_SEEK_START);
    return stream;
}

std::string BytesOf(CKOVStreamClient& stream) {
    stream.Seek(0, KOV_SEEK_END);
    const int64_t length = stream.Mark();
    stream.Seek(0, KOV_SEEK_START);
    std::string bytes(static_cast<size_t>(length), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const uint32_t n = stream.Read(&bytes[got], static_cast<uint32_t>(bytes.size() - got));
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

const round_trip::Dict& HostDict(const CPOSDict& dict) {
    return *kovhost::pos::As<round_trip::Dict>(dict.Handle());
}

// The reader's errors, the ones a text may end with: 6 (invalid file) and
// 7 (a value of no known type). Their texts say which.
bool IsReaderError(const std::exception& error) {
    const std::string what = error.what();
    return what == "Joboptions_To_CPOSDict joboptions file is invalid" ||
           what == "GetValue for joboptions is unknow type";
}

// The dictionary of a text; false when the text does not read.
bool Read(const std::string& text, CPOSDict* settings) {
    try {
        CKOVStreamClient stream = StreamOf(text);
        *settings = PDFSettingsImpl::Joboptions_To_CPOSDict(stream);
        return true;
    } catch (const CPDFSettingsError& error) {
        if (IsReaderError(error)) return false;
        Fail(std::string("the reader failed with ") + error.what(), text);
    } catch (const std::exception& error) {
        Fail(std::string("the reader failed with ") + error.what(), text);
    } catch (...) {
        Fail("the reader let a non-standard exception out", text);
    }
}

// What the writer made of a dictionary.
struct Written {
    enum Outcome {
        kText,     // a text
        kRefused,  // an empty text, or the downcast error of a trailer entry of another kind
        kNamed,    // the error that names a key or value no text can carry so that it reads back
    } outcome;
    std::string text;
};

Written Write(CPOSDict& settings, const std::string& from) {
    try {
        CKOVStreamClient stream = PDFSettingsImpl::CPOSDict_To_Joboptions(settings);
        std::string text = BytesOf(stream);
        return {text.empty() ? Written::kRefused : Written::kText, std::move(text)};
    } catch (const KOV_T_NMT::POSException&) {
        return {Written::kRefused, std::string()};
    } catch (const CPDFSettingsError& error) {
        if (std::strstr(error.what(), " cannot be written: ") != nullptr)
            return {Written::kNamed, std::string()};
        Fail(std::string("the writer raised ") + error.what(), from);
    } catch (const std::exception& error) {
        Fail(std::string("the writer raised ") + error.what(), from);
    } catch (...) {
        Fail("the writer raised a non-standard exception", from);
    }
}

// A written text read back, into the dictionary expected of the written one,
// and that dictionary written again: the text it gives.
std::string Round(CPOSDict& written, const std::string& text, const std::string& input,
                  CPOSDict* read) {
    if (!Read(text, read)) Fail("a written text does not read", text);
    const std::string difference =
        round_trip::SettingsDifference(HostDict(written), HostDict(*read));
    if (!difference.empty()) Fail("the text read back differs: " + difference, input);
    Written again = Write(*read, text);
    if (again.outcome != Written::kText)
        Fail("a dictionary read from a written text cannot be written", text);
    return again.text;
}

void RunOne(const std::string& input) {
    CPOSDict settings;
    if (!Read(input, &settings)) return;  // documented: a text that does not read
    const bool unwritable = round_trip::Unwritable(HostDict(settings));
    const Written written = Write(settings, input);
    // Documented: a writer that names what it cannot write.
    if (written.outcome == Written::kNamed) return;
    if (written.outcome == Written::kRefused) {
        if (unwritable) return;  // documented: what no text can carry
        Fail("a dictionary that reads cannot be written", input);
    }
    if (unwritable) Fail("the writer wrote what no text can carry", input);

    CPOSDict read;
    if (Round(settings, written.text, input, &read) != written.text)
        Fail("the canonical text is not canonical: written again, it changed", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) return 0;
    if (!KOV_T_NMT::StartUp(&KOVHostBootstrap)) {
        std::fprintf(stderr, "fuzz_joboptions: the component does not start\n");
        std::abort();
    }
    RunOne(std::string(reinterpret_cast<const char*>(data), size));
    KOV_T_NMT::ShutDown();
    const kovhost::Books books = kovhost::GetBooks();
    if (!books.AllZero()) {
        std::fprintf(stderr,
                     "fuzz_joboptions: left alive: containers %lld, atoms %lld, errors %lld, "
                     "shared buffers %lld, memory blocks %lld\n",
                     static_cast<long long>(books.containers), static_cast<long long>(books.atoms),
                     static_cast<long long>(books.errors),
                     static_cast<long long>(books.sharedBuffers),
                     static_cast<long long>(books.memoryBlocks));
        std::abort();
    }
    return 0;
}
