#include "settings_support.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>

#include "joboptions/joboptions_reader.h"
#include "settings/standard_texts.h"

namespace settings_test {

CPOSObject Parse(const char* text) {
    const char* error = nullptr;
    KOVContainer parsed = POSObjectStatics::CreateFromText(text, &error);
    EXPECT_NE(parsed, nullptr) << (error != nullptr ? error : "");
    if (parsed == nullptr) return CPOSObject();
    return CPOSObject(parsed);
}

CPOSDict ParseDict(const char* text) {
    return CPOSDict(Parse(text), /*lenient=*/false);
}

namespace {

void AppendValue(std::string& out, const CPOSObject& value) {
    if (value.IsEmpty()) {
        out += "none";
        return;
    }
    if (const CPOSDict dict(value, true); !dict.IsEmpty()) {
        out += "<";
        CPOSDictIterator it(dict);
        for (it.Begin(); !it.IsDone(); it.Next()) {
            out += ' ';
            out += it.CurKey();
            out += ' ';
            AppendValue(out, dict.Get(it.CurKey(), false));
        }
        out += " >";
        return;
    }
    if (const CPOSArray array(value, true); !array.IsEmpty()) {
        out += "[";
        for (uint32_t i = 0; i < array.Count(); ++i) {
            out += ' ';
            AppendValue(out, array.GetAt(i));
        }
        out += " ]";
        return;
    }
    if (const CPOSString string(value, true); !string.IsEmpty()) {
        out += string.Get();
        return;
    }
    if (const CPOSNumber number(value, true); !number.IsEmpty()) {
        char digits[64];
        const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, number.Get());
        out.append(digits, r.ptr);
        return;
    }
    if (const CPOSBinData data(value, true); !data.IsEmpty()) {
        const std::string type = data.GetTypeName();
        const std::string bytes(reinterpret_cast<const char*>(data.GetBinData()), data.GetSize());
        if (type == "JoboptionsString") {
            out += "(" + bytes + ")";
        } else if (type == "JoboptionsUnicodeString") {
            out += "<" + bytes + ">";
        } else {
            out += "bin:" + type + "(" + bytes + ")";
        }
        return;
    }
    out += "unicode";
}

}  // namespace

std::string Notation(const CPOSObject& value) {
    std::string out;
    AppendValue(out, value);
    return out;
}

std::vector<std::string> KeysOf(const CPOSDict& dict) {
    std::vector<std::string> keys;
    CPOSDictIterator it(dict);
    for (it.Begin(); !it.IsDone(); it.Next()) keys.emplace_back(it.CurKey());
    return keys;
}

CPOSBinData Literal(const std::string& bytes) {
    return CPOSBinData::New("JoboptionsString", bytes.data(), static_cast<uint32_t>(bytes.size()));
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

CPOSDict ReadJoboptions(const std::string& text) {
    KOV_T_NMT::CKOVStreamClient stream = StreamOf(text);
    return PDFSettingsImpl::Joboptions_To_CPOSDict(stream);
}

CPOSDict ValidatableDefaults() {
    CPOSDict defaults = ParseDict(PDFSettingsImpl::kDefaultSettingsText);
    const CPOSString registry(defaults.Get("PDFXRegistryName", false), false);
    defaults.Put("PDFXRegistryName", Literal(registry.Get()));
    return defaults;
}

std::vector<Finding> FindingsOf(const CPOSArray& findings) {
    std::vector<Finding> out;
    for (uint32_t i = 0; i < findings.Count(); ++i) {
        const CPOSDict entry(findings.GetAt(i), false);
        out.emplace_back(CPOSString(entry.Get("Key", false), false).Get(),
                         CPOSString(entry.Get("ErrorMsg", false), false).Get());
    }
    return out;
}

std::string Lines(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& f : findings) out += f.first + ": " + f.second + "\n";
    return out;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot open " << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TestData(const std::string& name) {
    return std::string(PDFSETTINGS_TEST_DATA) + "/settings/" + name;
}

}  // namespace settings_test
