#include "platform/registration_file_posix.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wide_text_posix.h"

namespace platform_posix {

namespace {

enum class Format { kRegedit4, kVersion5 };

// The file as UTF-8 text.
std::string DecodedText(const char* bytes, size_t size) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    if (size >= 2 && in[0] == 0xFF && in[1] == 0xFE) {
        std::u16string units((size - 2) / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i) {
            units[i] = static_cast<char16_t>(in[2 + 2 * i] | in[3 + 2 * i] << 8);
        }
        return Utf8FromWide(units.data(), units.size());
    }
    if (size >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF) {
        return std::string(bytes + 3, size - 3);
    }
    return std::string(bytes, size);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string Trimmed(const std::string& line) {
    size_t first = 0;
    size_t last = line.size();
    while (first < last && (IsBlank(line[first]) || line[first] == '\r')) ++first;
    while (last > first && (IsBlank(line[last - 1]) || line[last - 1] == '\r')) --last;
    return line.substr(first, last - first);
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    return FoldName(a) == FoldName(b);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What may follow a value's data on its line: blanks and a comment.
bool OnlyCommentLeft(const std::string& text, size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at == text.size() || text[at] == ';';
}

void AppendUtf16Le(const std::u16string& units, std::vector<uint8_t>* out) {
    for (char16_t unit : units) {
        out->push_back(static_cast<uint8_t>(unit & 0xFF));
        out->push_back(static_cast<uint8_t>(unit >> 8));
    }
}

// A quoted text starting at text[at] == '"', with \\ and \" read as the
// character they escape; another backslash stands for itself, as the
// registry editor reads an unescaped path. at ends after the closing quote.
bool ReadQuoted(const std::string& text, size_t* at, std::string* out) {
    if (*at >= text.size() || text[*at] != '"') return false;
    out->clear();
    for (size_t i = *at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            *at = i + 1;
            return true;
        }
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
            out->push_back(text[++i]);
        } else {
            out->push_back(c);
        }
    }
    return false;
}

// Comma-separated bytes in hexadecimal ("01,ff, 2a,"), blanks allowed.
bool ReadHexBytes(const std::string& text, size_t at, std::vector<uint8_t>* out) {
    out->clear();
    bool expectByte = true;
    while (at < text.size()) {
        const char c = text[at];
        if (IsBlank(c)) {
            ++at;
        } else if (c == ';') {
            break;
        } else if (c == ',') {
            if (expectByte) return false;  // an empty entry
            expectByte = true;
            ++at;
        } else {
            if (!expectByte) return false;
            int value = 0;
            size_t digits = 0;
            while (at < text.size() && HexDigit(text[at]) >= 0) {
                value = value * 16 + HexDigit(text[at++]);
                if (++digits > 2) return false;
            }
            if (digits == 0) return false;
            out->push_back(static_cast<uint8_t>(value));
            expectByte = false;
        }
    }
    return true;
}

// Hex data of a string type, as the registry stores it.
std::vector<uint8_t> StoredStringData(std::vector<uint8_t> bytes, Format format) {
    if (format == Format::kVersion5) return bytes;
    std::vector<uint8_t> stored;
    AppendUtf16Le(WideFromUtf8(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &stored);
    return stored;
}

// The data after "name"=; false when it is none of the known forms.
bool ReadData(const std::string& text, size_t at, Format format, bool* remove, DWORD* type,
              std::vector<uint8_t>* data) {
    *remove = false;
    while (at < text.size() && IsBlank(text[at])) ++at;
    const std::string rest = text.substr(at);
    if (rest.empty()) return false;
    if (rest[0] == '-') {
        *remove = true;
        return OnlyCommentLeft(rest, 1);
    }
    if (rest[0] == '"') {
        size_t end = 0;
        std::string value;
        if (!ReadQuoted(rest, &end, &value) || !OnlyCommentLeft(rest, end)) return false;
        *type = REG_SZ;
        data->clear();
        AppendUtf16Le(WideFromUtf8(value.data(), value.size()), data);
        data->push_back(0);
        data->push_back(0);
        return true;
    }
    const size_t colon = rest.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = rest.substr(0, colon);
    if (EqualsIgnoringCase(kind, "dword")) {
        size_t i = colon + 1;
        uint32_t value = 0;
        size_t digits = 0;
        while (i < rest.size() && HexDigit(rest[i]) >= 0) {
            if (++digits > 8) return false;
            value = value << 4 | static_cast<uint32_t>(HexDigit(rest[i++]));
        }
        if (digits == 0 || !OnlyCommentLeft(rest, i)) return false;
        *type = REG_DWORD;
        *data = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                 static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        return true;
    }
    if (EqualsIgnoringCase(kind, "hex")) {
        *type = REG_BINARY;
        return ReadHexBytes(rest, colon + 1, data);
    }
    // hex(N): with N in hexadecimal.
    if (kind.size() > 5 && EqualsIgnoringCase(kind.substr(0, 4), "hex(") && kind.back() == ')') {
        uint64_t number = 0;
        for (size_t i = 4; i + 1 < kind.size(); ++i) {
            const int digit = HexDigit(kind[i]);
            if (digit < 0 || number > 0x0FFFFFFFu) return false;
            number = number * 16 + static_cast<uint64_t>(digit);
        }
        *type = static_cast<DWORD>(number);
        if (!ReadHexBytes(rest, colon + 1, data)) return false;
        if (*type == REG_SZ || *type == REG_EXPAND_SZ || *type == REG_MULTI_SZ) {
            *data = StoredStringData(std::move(*data), format);
        }
        return true;
    }
    return false;
}

class FileReader {
public:
    FileReader(const char* hiveName, RegistryKey& root) : hiveName_(hiveName), root_(root) {}

    RegistrationResult Apply(const std::string& text) {
        RegistrationResult result;
        size_t at = 0;
        std::string line;
        // The first line that is not blank must be a header.
        while (NextLine(text, &at, &line) && Trimmed(line).empty()) {
        }
        const std::string header = Trimmed(line);
        if (header == "REGEDIT4") {
            format_ = Format::kRegedit4;
        } else if (header == "Windows Registry Editor Version 5.00") {
            format_ = Format::kVersion5;
        } else {
            return result;
        }
        result.recognised = true;
        while (NextLogicalLine(text, &at, &line)) {
            if (!ApplyLine(Trimmed(line))) ++result.skippedLines;
        }
        return result;
    }

private:
    static bool NextLine(const std::string& text, size_t* at, std::string* line) {
        if (*at >= text.size()) return false;
        size_t end = text.find('\n', *at);
        if (end == std::string::npos) end = text.size();
        *line = text.substr(*at, end - *at);
        *at = end + 1;
        return true;
    }

    // A line and the lines that a final backslash joins to it. Key lines and
    // comments are never continued.
    static bool NextLogicalLine(const std::string& text, size_t* at, std::string* line) {
        if (!NextLine(text, at, line)) return false;
        std::string trimmed = Trimmed(*line);
        if (!trimmed.empty() && (trimmed[0] == '[' || trimmed[0] == ';')) return true;
        std::string next;
        while (!trimmed.empty() && trimmed.back() == '\\') {
            trimmed.pop_back();
            if (!NextLine(text, at, &next)) break;  // the file ends in a continuation
            trimmed += Trimmed(next);
        }
        *line = trimmed;
        return true;
    }

    bool ApplyLine(const std::string& line) {
        if (line.empty() || line[0] == ';') return true;
        if (line[0] == '[') return ApplyKeyLine(line);
        if (line[0] == '"' || line[0] == '@') return ApplyValueLine(line);
        return false;
    }

    // [path] or [-path]: the key becomes current, or is removed. Until the
    // next key line that can be read, values have no key and are ignored.
    bool ApplyKeyLine(const std::string& line) {
        current_ = nullptr;
        const size_t close = line.rfind(']');
        if (close == std::string::npos || !OnlyCommentLeft(line, close + 1)) return false;
        std::string path = line.substr(1, close - 1);
        const bool remove = !path.empty() && path[0] == '-';
        if (remove) path.erase(0, 1);
        std::vector<std::string> parts;
        size_t start = 0;
        while (true) {
            const size_t slash = path.find('\\', start);
            const std::string part = path.substr(start, slash - start);
            if (part.size() > kMaxKeyNameLength) return false;
            if (!part.empty()) {
                parts.push_back(part);
            } else if (slash != std::string::npos || parts.empty()) {
                return false;  // an empty name inside the path
            }
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        if (parts.size() > kMaxKeyDepth + 1) return false;
        // A key of another root is no error, just not ours.
        if (!EqualsIgnoringCase(parts[0], hiveName_)) return true;
        RegistryKey* key = &root_;
        for (size_t i = 1; i < parts.size(); ++i) {
            if (remove && i + 1 == parts.size()) {
                key->RemoveSubkey(FoldName(parts[i]));
                return true;
            }
            key = remove ? key->FindSubkey(FoldName(parts[i])) : &key->SubkeyMade(parts[i]);
            if (key == nullptr) return true;  // nothing there to remove
        }
        if (remove) return false;  // the root itself cannot be removed
        current_ = key;
        return true;
    }

    bool ApplyValueLine(const std::string& line) {
        std::string name;
        size_t at = 0;
        if (line[0] == '@') {
            at = 1;
        } else if (!ReadQuoted(line, &at, &name) || name.size() > kMaxValueNameLength) {
            return false;
        }
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at >= line.size() || line[at] != '=') return false;
        bool remove = false;
        DWORD type = REG_NONE;
        std::vector<uint8_t> data;
        if (!ReadData(line, at + 1, format_, &remove, &type, &data)) return false;
        if (current_ == nullptr) return true;  // below a key of another root
        if (remove) {
            current_->RemoveValue(FoldName(name));
        } else {
            current_->SetValue(name, type, std::move(data));
        }
        return true;
    }

    const char* hiveName_;
    RegistryKey& root_;
    RegistryKey* current_ = nullptr;
    Format format_ = Format::kVersion5;
};

}  // namespace

RegistrationResult ApplyRegistrationFile(const char* bytes, size_t size, const char* hiveName,
                                         RegistryKey& root) {
    FileReader reader(hiveName, root);
    return reader.Apply(DecodedText(bytes, size));
}

}  // namespace platform_posix
