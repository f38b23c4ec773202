// Arbitrary bytes through the joboptions reader and writer.
//
// Whatever the bytes, reading ends with a dictionary or an error, and every
// host value, atom, error and memory block is released afterwards. When the
// dictionary can be written, the written text reads again, and the canonical
// form settles: after reading and writing twice more, one further round
// gives the same bytes. (A single round may still change a text: 0.000001 is
// written 0.00000, which reads back as 0 and is then written 0.)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "frame/kov_broker.h"
#include "frame/kov_exceptions.h"
#include "frame/stream_client.h"
#include "host/kovhost.h"
#include "joboptions/joboptions_reader.h"
#include "joboptions/joboptions_writer.h"
#include "pos/pos_dict.h"

namespace {

using KOV_T_NMT::CKOVStreamClient;

[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "fuzz_joboptions: %s\n--- text (%zu bytes) ---\n", what, text.size());
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fprintf(stderr, "\n---\n");
    std::abort();
}

CKOVStreamClient StreamOf(const uint8_t* bytes, size_t size) {
    CKOVStreamClient stream = CKOVStreamClient::NewPositionableMemoryStream();
    if (size > 0) stream.Write(bytes, static_cast<uint32_t>(size));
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

// The text of a dictionary; empty when writing failed. The one error a
// written dictionary may raise is a "TarvekData" entry of another kind than
// binary data, which a text can hold as an ordinary key.
bool Write(CPOSDict& settings, std::string* text, const std::string& input) {
    try {
        CKOVStreamClient stream = PDFSettingsImpl::CPOSDict_To_Joboptions(settings);
        *text = BytesOf(stream);
        return !text->empty();
    } catch (const KOV_T_NMT::POSException&) {
        return false;
    } catch (const CPDFSettingsError& error) {
        // A key or value that no text can hold so that it reads back: the
        // writer refuses it, naming it.
        if (std::strstr(error.what(), " cannot be written: ") != nullptr) return false;
        Fail(error.what(), input);
    } catch (const std::exception& error) {
        Fail(error.what(), input);
    } catch (...) {
        Fail("the writer raised a non-standard exception", input);
    }
}

CPOSDict ReadWritten(const std::string& text) {
    try {
        CKOVStreamClient stream =
            StreamOf(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        return PDFSettingsImpl::Joboptions_To_CPOSDict(stream);
    } catch (const std::exception& error) {
        Fail((std::string("a written text does not read: ") + error.what()).c_str(), text);
    } catch (...) {
        Fail("a written text raised a non-standard exception", text);
    }
}

void RunOne(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    CPOSDict settings;
    try {
        CKOVStreamClient stream = StreamOf(data, size);
        settings = PDFSettingsImpl::Joboptions_To_CPOSDict(stream);
    } catch (const std::exception&) {
        return;
    } catch (...) {
        Fail("the reader let a non-standard exception out", input);
    }
    std::string texts[4];
    if (!Write(settings, &texts[0], input)) return;
    for (int round = 1; round < 4; ++round) {
        CPOSDict again = ReadWritten(texts[round - 1]);
        if (!Write(again, &texts[round], texts[round - 1])) {
            Fail("a dictionary read from a written text cannot be written", texts[round - 1]);
        }
    }
    if (texts[2] != texts[3]) Fail("the canonical text does not settle", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 24)) return 0;
    if (!KOV_T_NMT::StartUp(&KOVHostBootstrap)) {
        std::fprintf(stderr, "fuzz_joboptions: the component does not start\n");
        std::abort();
    }
    RunOne(data, size);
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
