/*
 * A recursive-descent reader that turns a text into exactly one value or throws ValueSyntaxError
 * with a byte offset. ReadWhole lets ReadValue choose a form by its first bytes and then refuses
 * whatever is left over. The reading methods share the cursor pos_: each starts on the first byte
 * of its form and leaves the cursor just past the last one. Notes collected by ReadNumber, at
 * whatever depth, are handed out beside the finished value.
 */
#include "values/value_parse.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "values/value_text.h"

namespace pdfsettings_tool {
namespace {

// Deeper nesting than any settings file has; the limit keeps the reader's
// recursion off the end of the stack.
constexpr int kMaxDepth = 256;
// The messages in ReadName spell this number out, so the two must change together.
constexpr size_t kMaxNameBytes = 255;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool EndsName(char c) {
    return IsBlank(c) || std::strchr("()<>[]{}/%", c) != nullptr || c == '\0';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Keeps a reference to the text, which must outlive the reader. One reader serves one text, since
// ReadWhole uses up the cursor and moves the notes out.
class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    ParsedValue ReadWhole() {
        SkipBlanks();
        if (AtEnd()) throw ValueSyntaxError("no value", pos_);
        ParsedValue parsed;
        parsed.value = ReadValue(0);
        SkipBlanks();
        // For "1 2" the value 1 has been read and the error is raised at offset 2.
        if (!AtEnd()) {
            throw ValueSyntaxError("more follows the value: " + text_.substr(pos_), pos_);
        }
        parsed.notes = std::move(notes_);
        return parsed;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Gives a zero byte past the end, so callers can test a character without a bounds check. A
    // zero byte in the text looks the same, which is why the loops also ask AtEnd.
    char Peek(size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(text_[pos_])) ++pos_;
    }
    bool Follows(const char* word) const {
        // compare shortens the range at the end of the text, so a remainder shorter than the word
        // is simply unequal.
        return text_.compare(pos_, std::strlen(word), word) == 0;
    }
    // The value must end here: a token running on would be read differently.
    void ExpectDelimiter(const std::string& what) const {
        // "true]" passes, while "trueish" fails as running on into "ish".
        if (!AtEnd() && !EndsName(Peek())) {
            throw ValueSyntaxError(what + " runs on into " + text_.substr(pos_), pos_);
        }
    }

    // Callers skip blanks and check AtEnd first, so the cursor is on the first byte of a value.
    // Each successful call moves the cursor forward, which is what lets the array and dictionary
    // loops finish.
    Value ReadValue(int depth) {
        if (depth > kMaxDepth) throw ValueSyntaxError("the value is nested too deeply", pos_);
        const char c = Peek();
        if (c == '/') return Value::String(ReadName("name"));
        if (c == '(') return ReadLiteral();
        if (c == '[') return ReadArray(depth);
        // Must be tested before the single '<', or a dictionary would be read as a hexadecimal
        // string.
        if (Follows("<<")) return ReadDict(depth);
        if (c == '<') return ReadHex();
        // Booleans become String values, the form that Value::IsBoolean recognizes.
        if (Follows("true") || Follows("false")) {
            const std::string word = c == 't' ? "true" : "false";
            pos_ += word.size();
            ExpectDelimiter(word);
            return Value::String(word);
        }
        // The first character only selects the form; ReadNumber rejects a lone sign or point.
        if (IsDigit(c) || c == '-' || c == '+' || c == '.') return Value::Number(ReadNumber());
        throw ValueSyntaxError(
            "not a joboptions value (values look like " + std::string(kValueForms) + ")", pos_);
    }

    // Starts on the slash and stops before the next delimiter, so /A/B reads as A with the cursor
    // on the second slash. Errors point back to the slash.
    std::string ReadName(const char* what) {
        const size_t start = pos_;
        ++pos_;  // the slash
        while (!AtEnd() && !EndsName(Peek())) ++pos_;
        std::string name = text_.substr(start + 1, pos_ - start - 1);
        if (name.empty()) throw ValueSyntaxError(std::string("an empty ") + what, start);
        if (name.size() > kMaxNameBytes) {
            throw ValueSyntaxError(std::string("a ") + what + " longer than 255 bytes", start);
        }
        return name;
    }

    Value ReadLiteral() {
        const size_t start = pos_;
        ++pos_;
        std::string bytes;
        // Counts inner parentheses still open. (a(b)c) is stored as a\(b\)c: the first ')' finds
        // open at 1 and lowers it, and the last finds 0 and ends the string.
        int open = 0;
        for (;;) {
            if (AtEnd()) throw ValueSyntaxError("the string is not closed with ')'", start);
            const char c = text_[pos_++];
            // A backslash and the byte after it are copied as a pair, so an escaped parenthesis
            // neither counts nor closes the string and gets no second backslash.
            if (c == '\\') {
                if (AtEnd()) throw ValueSyntaxError("the string is not closed with ')'", start);
                bytes += c;
                bytes += text_[pos_++];
                continue;
            }
            if (c == ')' && open == 0) break;
            if (c == '(') ++open;
            if (c == ')') --open;
            // An inner parenthesis is escaped, so that it does not end the stored string.
            if (c == '(' || c == ')') bytes += '\\';
            bytes += c;
        }
        return Value::BinData(kLiteralStringType, bytes);
    }

    // Keeps the digits as typed instead of decoding them, blanks included: <41 42> is stored as
    // the text "41 42".
    Value ReadHex() {
        const size_t start = pos_;
        ++pos_;
        std::string digits;
        while (!AtEnd() && Peek() != '>') {
            const char c = text_[pos_];
            if (!IsHexDigit(c) && !IsBlank(c)) {
                throw ValueSyntaxError(
                    std::string("not a hexadecimal digit in <...>: ") + text_.substr(pos_, 1),
                    pos_);
            }
            digits += c;
            ++pos_;
        }
        if (AtEnd()) throw ValueSyntaxError("the hexadecimal string is not closed with '>'", start);
        ++pos_;
        return Value::BinData(kHexStringType, digits);
    }

    Value ReadArray(int depth) {
        const size_t start = pos_;
        ++pos_;
        Value array = Value::Array();
        for (;;) {
            SkipBlanks();
            if (AtEnd()) throw ValueSyntaxError("the array is not closed with ']'", start);
            if (Peek() == ']') break;
            array.members.push_back(ReadValue(depth + 1));
        }
        ++pos_;
        return array;
    }

    Value ReadDict(int depth) {
        const size_t start = pos_;
        pos_ += 2;
        Value dict = Value::Dict();
        for (;;) {
            SkipBlanks();
            if (AtEnd()) throw ValueSyntaxError("the dictionary is not closed with '>>'", start);
            if (Follows(">>")) break;
            if (Peek() != '/') {
                throw ValueSyntaxError("a dictionary key must be /Name, not " + text_.substr(pos_),
                                       pos_);
            }
            std::string key = ReadName("key");
            SkipBlanks();
            // Caught here so that the message names the key; ReadValue would only report that no
            // value was found.
            if (AtEnd() || Follows(">>")) {
                throw ValueSyntaxError("the key /" + key + " has no value", pos_);
            }
            Value value = ReadValue(depth + 1);
            // A repeated key keeps its first position and takes the last value: << /A 1 /B 2 /A 3
            // >> gives A 3, then B 2. This also keeps the keys unique.
            Value* existing = dict.Find(key);
            if (existing != nullptr) {
                *existing = std::move(value);
            } else {
                dict.entries.emplace_back(std::move(key), std::move(value));
            }
        }
        pos_ += 2;
        return dict;
    }

    // Takes everything up to the next delimiter as one token, so 12abc is refused as a whole and
    // not read as 12.
    double ReadNumber() {
        const size_t start = pos_;
        while (!AtEnd() && !EndsName(Peek())) ++pos_;
        const std::string token = text_.substr(start, pos_ - start);
        // The sign is split off because from_chars accepts no '+', and so that the prefix tests
        // also work for -0x1F.
        size_t at = token[0] == '-' || token[0] == '+' ? 1 : 0;
        const bool negative = token[0] == '-';
        const std::string body = token.substr(at);
        // A leading 0x or 0 makes an integer hexadecimal or octal, as stored files read it.
        const bool hexadecimal =
            body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X');
        // A single 0 is decimal, as are 0.5 and 0e3 because of their point or exponent; 010 is
        // octal and gives 8.
        const bool octal = body.size() > 1 && body[0] == '0' &&
                           body.find_first_of(".eE") == std::string::npos && !hexadecimal;
        if (hexadecimal || octal) {
            const std::string digits = body.substr(hexadecimal ? 2 : 1);
            unsigned long long magnitude = 0;
            const auto result = std::from_chars(digits.data(), digits.data() + digits.size(),
                                                magnitude, hexadecimal ? 16 : 8);
            // from_chars stops at the first unusable digit, so the end pointer must be checked as
            // well: 019 stops at the 9 and is refused. A magnitude beyond 64 bits sets ec.
            if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
                throw ValueSyntaxError("not a number: " + token +
                                           (hexadecimal ? " (0x starts a hexadecimal number)"
                                                        : " (a leading 0 starts an octal number)"),
                                       start);
            }
            // Negated after the conversion to double, because negating the unsigned magnitude
            // would wrap around.
            const double number =
                negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
            notes_.push_back(token + " was read as " + FormatNumber(number) +
                             (hexadecimal ? " (hexadecimal)" : " (octal)"));
            return number;
        }
        // Decimal: digits with an optional fraction and exponent, nothing else.
        size_t digitsBefore = 0;
        // The shape is checked by hand since from_chars alone would accept words such as inf and
        // would stop quietly before trailing characters.
        size_t i = 0;
        while (i < body.size() && IsDigit(body[i])) ++i, ++digitsBefore;
        size_t digitsAfter = 0;
        if (i < body.size() && body[i] == '.') {
            ++i;
            while (i < body.size() && IsDigit(body[i])) ++i, ++digitsAfter;
        }
        // One digit on either side of the point is enough: 5. and .5 pass, a lone point does not.
        bool valid = digitsBefore + digitsAfter > 0;
        if (valid && i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
            ++i;
            if (i < body.size() && (body[i] == '-' || body[i] == '+')) ++i;
            size_t exponentDigits = 0;
            while (i < body.size() && IsDigit(body[i])) ++i, ++exponentDigits;
            // An exponent mark needs digits after it; from_chars would read 1e as 1 and leave the
            // e.
            valid = exponentDigits > 0;
        }
        if (!valid || i != body.size()) throw ValueSyntaxError("not a number: " + token, start);
        double magnitude = 0;
        const auto result = std::from_chars(body.data(), body.data() + body.size(), magnitude);
        // An out-of-range result leaves magnitude at its initial 0, so without this test 1e999
        // would be stored as 0.
        if (result.ec == std::errc::result_out_of_range || !std::isfinite(magnitude)) {
            throw ValueSyntaxError("the number " + token + " is out of range", start);
        }
        if (result.ec != std::errc()) throw ValueSyntaxError("not a number: " + token, start);
        return negative ? -magnitude : magnitude;
    }

    const std::string& text_;
    size_t pos_ = 0;
    std::vector<std::string> notes_;
};

}  // namespace

// The reader is a temporary that lives only for this call, so its reference to text stays valid
// throughout.
ParsedValue ParseValueText(const std::string& text) {
    return Reader(text).ReadWhole();
}

}  // namespace pdfsettings_tool
