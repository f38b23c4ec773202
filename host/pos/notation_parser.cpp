#include <array>
#include <charconv>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "atoms.h"
#include "pos/dict.h"
#include "pos/notation.h"

namespace kovhost::pos {
namespace {

// What ends a word, by byte: the end of the text, a blank or a delimiter.
// A table, since the tokenizer asks for every byte of every word.
struct WordEnds {
    bool ends[256] = {};
    constexpr WordEnds() {
        for (unsigned char c : {'\0', ' ', '\t', '\r', '\n', '<', '>', '[', ']', '(', ')'})
            ends[c] = true;
    }
};
constexpr WordEnds kWordEnds;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool EndsWord(char c) {
    return kWordEnds.ends[static_cast<unsigned char>(c)];
}

struct Token {
    // kNumber stands only in a recorded parse (below): a word that read as a
    // number, with its value. A recorded kOpenDict holds its dictionary's
    // key count as its number.
    enum Kind {
        kEnd,
        kOpenDict,
        kCloseDict,
        kOpenArray,
        kCloseArray,
        kWord,
        kText,
        kNumber,
        kBad
    } kind;
    size_t offset;
    std::string_view text;  // a word, or a text without its parentheses
    double number = 0;
    // A recorded key's AtomHash, so that its atom is made without hashing.
    bool hashed = false;
    uint64_t hash = 0;
};

// A text that parsed, kept with its tokens so that parsing it again skips
// the tokenizer and the reading of numbers: hosts parse the same schema text
// for every validation. Replaying the tokens makes the same values through
// the same calls, in the same order, as parsing the text does, so that an
// injected fault meets the same call either way. A word recorded as a
// value stands as a text (a string) or as a number; words taken as keys
// stay words.
struct ParsedText {
    std::string text;           // what the token views point into
    std::vector<Token> tokens;  // ending with kEnd
};

// Texts longer than this are not kept: schemas are a few kilobytes, and the
// tokens of a text take a few times its size.
constexpr size_t kMaxKeptText = size_t{64} << 10;

// The last few texts that parsed, the oldest replaced first.
class ParsedTexts {
public:
    const ParsedText* Find(const char* text, size_t length) const {
        for (const ParsedText& kept : kept_)
            if (kept.text.size() == length && length != 0 &&
                std::memcmp(kept.text.data(), text, length) == 0)
                return &kept;
        return nullptr;
    }

    // Keeps the tokens of text, their views moved into the kept copy.
    void Keep(const char* text, size_t length, std::vector<Token> tokens) {
        ParsedText& slot = kept_[next_];
        next_ = (next_ + 1) % kept_.size();
        slot.text.assign(text, length);
        for (Token& token : tokens)
            if (token.text.data() != nullptr)
                token.text = std::string_view(slot.text.data() + (token.text.data() - text),
                                              token.text.size());
        slot.tokens = std::move(tokens);
    }

private:
    std::array<ParsedText, 4> kept_;
    size_t next_ = 0;
};

// Never destroyed: texts may be parsed while the process exits.
ParsedTexts& Kept() {
    static auto* kept = new ParsedTexts;
    return *kept;
}

class Tokenizer {
public:
    explicit Tokenizer(const char* text) : text_(text) {}

    Token Next() {
        while (IsBlank(text_[at_])) ++at_;
        size_t start = at_;
        switch (text_[at_]) {
            case '\0':
                return {Token::kEnd, start, {}};
            case '<':
                return Single(Token::kOpenDict);
            case '>':
                return Single(Token::kCloseDict);
            case '[':
                return Single(Token::kOpenArray);
            case ']':
                return Single(Token::kCloseArray);
            case ')':
                return Single(Token::kBad);
            case '(':
                return ParenText();
            default:
                while (!EndsWord(text_[at_])) ++at_;
                return {Token::kWord, start, std::string_view(text_ + start, at_ - start)};
        }
    }

private:
    Token Single(Token::Kind kind) {
        ++at_;
        return {kind, at_ - 1, std::string_view(text_ + at_ - 1, 1)};
    }

    Token ParenText() {
        size_t start = at_++;
        int open = 1;
        for (; text_[at_] != '\0'; ++at_) {
            if (text_[at_] == '(') ++open;
            if (text_[at_] == ')' && --open == 0) {
                ++at_;
                return {Token::kText, start, std::string_view(text_ + start + 1, at_ - start - 2)};
            }
        }
        // Unterminated: the text token is reported from its opening.
        return {Token::kBad, start, std::string_view(text_ + start, 1)};
    }

    const char* text_;
    size_t at_ = 0;
};

// Digits with at most one point, an optional sign, and at least one digit.
bool IsDecimalNumber(std::string_view word) {
    size_t i = 0;
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) ++i;
    bool digit = false;
    bool point = false;
    for (; i < word.size(); ++i) {
        if (word[i] >= '0' && word[i] <= '9') {
            digit = true;
        } else if (word[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

std::string Quote(std::string_view text) {
    constexpr size_t kShown = 32;
    if (text.size() <= kShown) return "'" + std::string(text) + "'";
    return "'" + std::string(text.substr(0, kShown)) + "...'";
}

std::string At(size_t offset) {
    return " at offset " + std::to_string(offset);
}

class Parser {
public:
    // Parses text; record, when given, receives its tokens.
    Parser(const char* text, std::string& error, std::vector<Token>* record)
        : tokens_(text), error_(error), record_(record) {}
    // Replays the tokens of a text that parsed before.
    Parser(const ParsedText& replay, std::string& error)
        : tokens_(replay.text.c_str()), error_(error), replay_(&replay.tokens) {}

    Value* Run() {
        for (;;) {
            Token token = NextToken();
            if (token.kind == Token::kEnd) return Finish(token);
            if (root_.Get() != nullptr)
                return Fail("unexpected " + Quote(token.text) + " after the value" +
                            At(token.offset));
            if (token.kind != Token::kBad && !frames_.empty() &&
                frames_.back().dict.Get() != nullptr && !frames_.back().haveKey) {
                if (!TakeKey(token)) return nullptr;
                continue;
            }
            if (!Step(token)) return nullptr;
        }
    }

private:
    Token NextToken() {
        if (replay_ != nullptr) return (*replay_)[replayed_++];
        Token token = tokens_.Next();
        if (record_ != nullptr) {
            // Recording must not fail the parse: without memory for it the
            // text is simply not kept.
            try {
                record_->push_back(token);
            } catch (const std::bad_alloc&) {
                record_->clear();
                record_ = nullptr;
            }
        }
        return token;
    }

    // How a word that stands as a value read, for the record.
    void Recorded(Token::Kind kind, double number) {
        if (record_ == nullptr || replay_ != nullptr) return;
        record_->back().kind = kind;
        record_->back().number = number;
    }

    // A dictionary or array under construction, the innermost last.
    struct Frame {
        Held<Dict> dict;
        Held<Array> array;
        size_t offset;
        bool haveKey = false;
        std::string_view key;  // inside the text, which outlives the parse
        size_t keyOffset = 0;
        size_t recorded = 0;  // where the record holds the opening token
        bool keyHashed = false;
        uint64_t keyHash = 0;  // the key's AtomHash, when keyHashed
    };

    Value* Finish(const Token& token) {
        if (!frames_.empty()) {
            const Frame& open = frames_.back();
            return Fail(std::string("unterminated ") +
                        (open.dict.Get() != nullptr ? "dictionary" : "array") + ": end of text" +
                        At(token.offset) + ", opened" + At(open.offset));
        }
        if (root_.Get() == nullptr) return Fail("no value in the text");
        return root_.Give();
    }

    bool TakeKey(const Token& token) {
        Frame& frame = frames_.back();
        if (token.kind == Token::kCloseDict) return Close(token);
        if (token.kind != Token::kWord && token.kind != Token::kText) {
            Fail("expected a key, found " + Quote(token.text) + At(token.offset));
            return false;
        }
        frame.key = token.text;
        frame.keyOffset = token.offset;
        frame.haveKey = true;
        frame.keyHashed = token.hashed;
        frame.keyHash = token.hash;
        if (record_ != nullptr && !token.hashed) {
            frame.keyHashed = record_->back().hashed = true;
            frame.keyHash = record_->back().hash = AtomHash(token.text);
        }
        return true;
    }

    bool Step(const Token& token) {
        switch (token.kind) {
            case Token::kOpenDict:
            case Token::kOpenArray:
                return Open(token);
            case Token::kCloseDict:
            case Token::kCloseArray:
                return Close(token);
            case Token::kWord:
                if (IsDecimalNumber(token.text)) return ReadNumber(token);
                Recorded(Token::kText, 0);
                return Attach(String::Make(token.text));
            case Token::kText:
                return Attach(String::Make(token.text));
            case Token::kNumber:
                return Attach(Make<pos::Number>(token.number));
            case Token::kBad:
            case Token::kEnd:
                break;
        }
        if (token.text == "(")
            Fail("unterminated text: no ')' for the '('" + At(token.offset));
        else
            Fail("unexpected " + Quote(token.text) + At(token.offset));
        return false;
    }

    bool Open(const Token& token) {
        if (frames_.size() >= static_cast<size_t>(kMaxDepth)) {
            Fail("nesting deeper than " + std::to_string(kMaxDepth) + At(token.offset));
            return false;
        }
        Frame frame;
        frame.offset = token.offset;
        if (record_ != nullptr) frame.recorded = record_->size() - 1;
        if (token.kind == Token::kOpenDict) {
            Held<Dict> dict(Make<Dict>());
            if (dict.Get() == nullptr) return OutOfMemory();
            // A replayed opening knows how many keys its dictionary gets.
            if (token.number > 0) dict->Reserve(static_cast<size_t>(token.number));
            frame.dict = std::move(dict);
        } else {
            Held<Array> array(Make<Array>());
            if (array.Get() == nullptr) return OutOfMemory();
            frame.array = std::move(array);
        }
        frames_.push_back(std::move(frame));
        return true;
    }

    bool Close(const Token& token) {
        bool wantDict = token.kind == Token::kCloseDict;
        if (frames_.empty() || (frames_.back().dict.Get() != nullptr) != wantDict) {
            Fail("unexpected " + Quote(token.text) + At(token.offset));
            return false;
        }
        Frame& frame = frames_.back();
        if (frame.haveKey) {
            Fail("no value for the key " + Quote(frame.key) + At(frame.keyOffset));
            return false;
        }
        Value* done = wantDict ? static_cast<Value*>(frame.dict.Get()) : frame.array.Get();
        if (wantDict && record_ != nullptr)
            (*record_)[frame.recorded].number = static_cast<double>(frame.dict->KeyCount());
        Held<Value> hold(done);
        frames_.pop_back();
        return Attach(done);
    }

    bool ReadNumber(const Token& token) {
        std::string_view digits = token.text;
        if (digits[0] == '+') digits.remove_prefix(1);
        double value = 0;
        auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                             std::chars_format::fixed);
        if (status != std::errc() || end != digits.data() + digits.size()) {
            Fail("number " + Quote(token.text) + " out of range" + At(token.offset));
            return false;
        }
        Recorded(Token::kNumber, value);
        return Attach(Make<pos::Number>(value));
    }

    // Places a new value (no reference yet) in the innermost open container,
    // or makes it the result.
    bool Attach(Value* value) {
        if (value == nullptr) return OutOfMemory();
        Held<Value> hold(value);
        if (frames_.empty()) {
            root_ = std::move(hold);
            return true;
        }
        Frame& frame = frames_.back();
        if (frame.array.Get() != nullptr) {
            frame.array->Append(value);
            return true;
        }
        KOVStringAtom key = frame.keyHashed ? NewAtomOfHashedView(frame.key, frame.keyHash)
                                            : NewAtomOfView(frame.key);
        if (key == nullptr) return OutOfMemory();
        frame.dict->PutTakingKey(key, value);
        frame.haveKey = false;
        return true;
    }

    bool OutOfMemory() {
        Fail("out of memory");
        return false;
    }

    Value* Fail(std::string message) {
        error_ = std::move(message);
        return nullptr;
    }

    Tokenizer tokens_;
    std::string& error_;
    std::vector<Token>* record_ = nullptr;
    const std::vector<Token>* replay_ = nullptr;
    size_t replayed_ = 0;
    std::vector<Frame> frames_;
    Held<Value> root_;
};

}  // namespace

Value* ParseNotation(const char* text, std::string& error) {
    if (text == nullptr) {
        error = "no text";
        return nullptr;
    }
    const size_t length = std::strlen(text);
    ParsedTexts& kept = Kept();
    if (const ParsedText* parsed = kept.Find(text, length)) return Parser(*parsed, error).Run();
    if (length == 0 || length > kMaxKeptText) return Parser(text, error, nullptr).Run();
    std::vector<Token> tokens;
    Value* value = Parser(text, error, &tokens).Run();
    if (value == nullptr || tokens.empty()) return value;
    // Keeping is an optimisation: should it run out of memory, the value
    // stands and the text is parsed again next time.
    try {
        kept.Keep(text, length, std::move(tokens));
    } catch (const std::bad_alloc&) {
    }
    return value;
}

}  // namespace kovhost::pos
