#include "joboptions_support.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "frame/kov_broker.h"
#include "host/kovhost.h"
#include "joboptions/joboptions_reader.h"
#include "joboptions/joboptions_writer.h"

namespace joboptions_test {

void HostTest::SetUp() {
    kovhost::ClearFaults();
    ASSERT_TRUE(KOV_T_NMT::StartUp(&KOVHostBootstrap));
}

void HostTest::TearDown() {
    kovhost::ClearFaults();
    KOV_T_NMT::ShutDown();
    const kovhost::Books books = kovhost::GetBooks();
    EXPECT_TRUE(books.AllZero()) << "left alive: containers " << books.containers << ", atoms "
                                 << books.atoms << ", errors " << books.errors
                                 << ", shared buffers " << books.sharedBuffers << ", memory blocks "
                                 << books.memoryBlocks;
}

KOV_T_NMT::CKOVStreamClient StreamOf(const std::string& bytes) {
    KOV_T_NMT::CKOVStreamClient stream = KOV_T_NMT::CKOVStreamClient::NewPositionableMemoryStream();
    if (!bytes.empty()) stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    stream.Seek(0, KOV_SEEK_START);
    return stream;
}

std::string BytesOf(KOV_T_NMT::CKOVStreamClient& stream) {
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

CPOSDict ReadText(const std::string& text) {
    KOV_T_NMT::CKOVStreamClient stream = StreamOf(text);
    return PDFSettingsImpl::Joboptions_To_CPOSDict(stream);
}

std::string WriteText(CPOSDict& settings) {
    KOV_T_NMT::CKOVStreamClient stream = PDFSettingsImpl::CPOSDict_To_Joboptions(settings);
    return BytesOf(stream);
}

namespace {

void AppendBytes(std::string& out, const uint8_t* bytes, size_t size) {
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = bytes[i];
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out += static_cast<char>(b);
        } else {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
}

void AppendText(std::string& out, const char* text) {
    AppendBytes(out, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

void AppendValue(std::string& out, const CPOSObject& value) {
    if (value.IsEmpty()) {
        out += "empty";
        return;
    }
    const CPOSDict dict(value, true);
    if (!dict.IsEmpty()) {
        out += '{';
        CPOSDictIterator it(dict);
        bool first = true;
        for (it.Begin(); !it.IsDone(); it.Next()) {
            if (!first) out += ',';
            first = false;
            AppendText(out, it.CurKey());
            out += ':';
            AppendValue(out, dict.Get(it.CurKey(), false));
        }
        out += '}';
        return;
    }
    const CPOSArray array(value, true);
    if (!array.IsEmpty()) {
        out += '[';
        for (uint32_t i = 0; i < array.Count(); ++i) {
            if (i > 0) out += ',';
            AppendValue(out, array.GetAt(i));
        }
        out += ']';
        return;
    }
    const CPOSString string(value, true);
    if (!string.IsEmpty()) {
        const char* text = string.Get();
        if (std::strcmp(text, "true") != 0 && std::strcmp(text, "false") != 0) out += '/';
        AppendText(out, text);
        return;
    }
    const CPOSNumber number(value, true);
    if (!number.IsEmpty()) {
        char buffer[64];
        const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, number.Get());
        out.append(buffer, r.ptr);
        return;
    }
    const CPOSBinData data(value, true);
    if (!data.IsEmpty()) {
        const std::string type = data.GetTypeName();
        const char* close = ")";
        if (type == "JoboptionsString") {
            out += '(';
        } else if (type == "JoboptionsUnicodeString") {
            out += '<';
            close = ">";
        } else {
            out += "bin:" + type + "(";
        }
        AppendBytes(out, data.GetBinData(), data.GetSize());
        out += close;
        return;
    }
    out += "unicode";
}

}  // namespace

std::string Describe(const CPOSObject& value) {
    std::string out;
    AppendValue(out, value);
    return out;
}

int32_t ErrorNumber(const KOV_T_NMT::CKOVError& error) {
    if (error.IsEmpty()) return -3;
    return KOV_T_NMT::KOVErrorProcs::GetID(error.Handle());
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace joboptions_test
