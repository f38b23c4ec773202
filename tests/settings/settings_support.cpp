#include "settings_support.h"

#include <charconv>
#include <cstring>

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

std::string TestData(const std::string& name) {
    return std::string(PDFSETTINGS_TEST_DATA) + "/settings/" + name;
}

}  // namespace settings_test
