/*
 * Brings settings and the interpreter's printout to one canonical text, so that two dictionaries
 * can be compared as strings. Canonical walks the component's objects, DumpReader parses the
 * tokens the prelude printed, and both hand their dictionaries to Dict, which sorts the entries.
 * The scalar tokens of the dump pass through unchanged, so what Canonical writes for a name,
 * string, boolean or number must match the prelude letter for letter. The trailer travels apart,
 * through TrailerOf and TrailerOfInterpreterRest.
 */
#include "settings_dump.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>
#include <vector>

namespace postscript_test {
namespace {

// Capitals, because cvrs in the prelude writes its digits A to F that way and the two are compared
// as text.
const char kHex[] = "0123456789ABCDEF";

std::string Hex(const std::string& bytes) {
    std::string out;
    // Unsigned, since a plain char of 80 or above may be negative and would give an index outside
    // the digits.
    for (const unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
    }
    return out;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Skips whatever is no digit, so "48 65 6c 6" gives the bytes 48 65 6C 60.
std::string Unhex(const std::string& hex) {
    std::string bytes;
    int pending = -1;
    for (const char c : hex) {
        const int v = HexValue(c);
        if (v < 0) continue;
        if (pending < 0) {
            pending = v;
        } else {
            bytes += static_cast<char>(pending * 16 + v);
            pending = -1;
        }
    }
    // An odd digit stands for its high half, as PostScript reads it.
    if (pending >= 0) bytes += static_cast<char>(pending * 16);
    return bytes;
}

// Writes the pair m:e of m * 2^-e by the same steps as the prelude. -0.5 doubles once to -1 and
// gives R:-1:1; 16777217 rounds to 16777216 in single precision, is halved once and gives
// R:8388608:-1.
std::string Number(double value) {
    float f = static_cast<float>(value);
    // The interpreter holds no such number; it cannot compare equal.
    if (!std::isfinite(f)) return "R:beyond-single-precision";
    long exponent = 0;
    while (f != std::floor(f)) {
        f *= 2;
        ++exponent;
    }
    while (std::fabs(f) >= 16777216.0f) {
        f /= 2;
        --exponent;
    }
    return "R:" + std::to_string(static_cast<long>(f)) + ":" + std::to_string(exponent);
}

// Sorted because a PostScript dictionary lists its entries in no set order. /B 2 /A 1 becomes
// {41=R:1:0;42=R:2:0}.
std::string Dict(std::vector<std::pair<std::string, std::string>> entries) {
    std::sort(entries.begin(), entries.end());
    std::string out = "{";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i != 0) out += ";";
        out += entries[i].first + "=" + entries[i].second;
    }
    return out + "}";
}

std::string Bytes(const CPOSBinData& data) {
    return std::string(reinterpret_cast<const char*>(data.GetBinData()), data.GetSize());
}

// Tries one wrapper after another and takes the first that is not empty. top is true only for the
// outermost dictionary.
std::string Canonical(const CPOSObject& value, bool top) {
    const CPOSDict dict(value, true);
    if (!dict.IsEmpty()) {
        std::vector<std::pair<std::string, std::string>> entries;
        CPOSDictIterator it(dict);
        for (it.Begin(); !it.IsDone(); it.Next()) {
            const std::string key = it.CurKey();
            // Only at the top is this key the trailer, which is compared on its own. Further down
            // it counts as an entry like any other.
            if (top && key == "TarvekData") continue;
            entries.emplace_back(Hex(key), Canonical(dict.Get(key.c_str(), false), false));
        }
        return Dict(std::move(entries));
    }
    const CPOSArray array(value, true);
    if (!array.IsEmpty()) {
        std::string out = "[";
        for (uint32_t i = 0; i < array.Count(); ++i) {
            if (i != 0) out += ",";
            out += Canonical(array.GetAt(i), false);
        }
        return out + "]";
    }
    const CPOSString string(value, true);
    if (!string.IsEmpty()) {
        const std::string text = string.Get();
        // Booleans and names both arrive here as strings, so the spelling decides which token they
        // get.
        if (text == "true" || text == "false") return "B:" + text;
        return "N:" + Hex(text);
    }
    const CPOSNumber number(value, true);
    if (!number.IsEmpty()) return Number(number.Get());
    const CPOSBinData data(value, true);
    if (!data.IsEmpty()) {
        const std::string type = data.GetTypeName();
        // Both kinds of string end up under S: with their decoded bytes, so (H) and <48> compare
        // equal, as they do in PostScript.
        if (type == "JoboptionsString") return "S:" + Hex(DecodedLiteral(Bytes(data)));
        if (type == "JoboptionsUnicodeString") return "S:" + Hex(Unhex(Bytes(data)));
        // No token that DumpReader accepts looks like this, so such a value makes the comparison
        // fail and shows its type.
        return "bin:" + type;
    }
    return "other";
}

// Reads one value of the interpreter's dump.
class DumpReader {
public:
    explicit DumpReader(const std::string& dump) : in_(dump) {}

    // Reads one value and, for a container, calls itself for each member. "D 1 K:41 R:1:0 E"
    // becomes {41=R:1:0}.
    std::string Value() {
        std::string token;
        if (!(in_ >> token)) return Fail("ends early");
        if (token == "D") {
            size_t count = 0;
            in_ >> count;
            std::vector<std::pair<std::string, std::string>> entries;
            for (size_t i = 0; i < count && !failed_; ++i) {
                std::string key;
                in_ >> key;
                // A key that is no name ends here too, since the prelude prints K? for it.
                if (key.rfind("K:", 0) != 0) return Fail("key expected: " + key);
                entries.emplace_back(key.substr(2), Value());
            }
            return Close(Dict(std::move(entries)));
        }
        if (token == "A") {
            size_t count = 0;
            in_ >> count;
            std::string out = "[";
            // Stopping at the first failure keeps a dump that ends early from being walked to the
            // end of its announced count.
            for (size_t i = 0; i < count && !failed_; ++i) {
                if (i != 0) out += ",";
                out += Value();
            }
            return Close(out + "]");
        }
        if (token.rfind("N:", 0) == 0 || token.rfind("S:", 0) == 0 || token.rfind("B:", 0) == 0 ||
            token.rfind("R:", 0) == 0) {
            return token;
        }
        return Fail("unknown token " + token);
    }
    bool Failed() const { return failed_; }
    const std::string& Why() const { return why_; }

private:
    std::string Close(const std::string& value) {
        std::string end;
        // The count has already ended the loop, so the E is a cross-check that the members read
        // were all there were.
        in_ >> end;
        if (end != "E") return Fail("no close");
        return value;
    }
    std::string Fail(const std::string& why) {
        // Keeps the first reason. The enclosing containers fail in turn on the way out and would
        // otherwise replace it.
        if (!failed_) why_ = why;
        failed_ = true;
        return "";
    }

    std::istringstream in_;
    bool failed_ = false;
    std::string why_;
};

}  // namespace

// Turns the raw inside of a literal string into the bytes PostScript would hold.
std::string DecodedLiteral(const std::string& raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r') {
            // CR, LF and CR LF in a string are one line end, LF.
            out += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
            continue;
        }
        // A backslash that is the last byte has nothing to escape and is kept.
        if (c != '\\' || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const char e = raw[++i];
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case '\r':
                // A backslash before a line end joins the lines.
                if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
                break;
            case '\n':
                break;
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    // At most two more digits, three in all: \1234 gives the byte 123 octal, which
                    // is S, and then a plain 4.
                    for (int n = 0;
                         n < 2 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7';
                         ++n) {
                        value = value * 8 + (raw[++i] - '0');
                    }
                    // Three digits can exceed a byte, and only the low eight bits count: \777
                    // becomes FF.
                    out += static_cast<char>(value & 0xFF);
                } else {
                    out += e;
                }
        }
    }
    return out;
}

std::string CanonicalOfSettings(const CPOSDict& settings) {
    return Canonical(settings, true);
}

std::string CanonicalOfInterpreterDump(const std::string& dump) {
    DumpReader reader(dump);
    std::string value = reader.Value();
    // The canonical text of a dictionary starts with a brace, so this one cannot match it, and the
    // failure message carries the reason and the dump.
    if (reader.Failed()) return "unreadable: " + reader.Why() + " in " + dump;
    return value;
}

std::string TrailerOf(const CPOSDict& settings) {
    // No trailer and an empty one both give "", so they compare equal.
    if (!settings.Known("TarvekData")) return "";
    return Bytes(CPOSBinData(settings.Get("TarvekData", false), false));
}

// Drops the blanks, line ends and comments ahead of the trailer. " %x\r\n<<>>" gives "<<>>": the
// comment runs up to the CR, and the next rounds skip the line end.
std::string TrailerOfInterpreterRest(const std::string& hexRest) {
    const std::string rest = Unhex(hexRest);
    size_t at = 0;
    while (at < rest.size()) {
        const char c = rest[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++at;
        } else if (c == '%') {
            while (at < rest.size() && rest[at] != '\r' && rest[at] != '\n') ++at;
        } else {
            break;
        }
    }
    // When everything was skipped, at equals the size and substr gives "".
    return rest.substr(at);
}

}  // namespace postscript_test
