#include "io/reading_stop.h"

#include <cstdlib>
#include <cstring>

namespace pdfsettings_tool {
namespace {

constexpr int kMaxDepth = 512;
constexpr size_t kMaxNameBytes = 255;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool EndsName(char c) {
    return c == '\0' || c == '\f' || IsBlank(c) || std::strchr("()<>[]{}/%", c) != nullptr;
}

bool EndsNumber(char c) {
    return IsBlank(c) || c == ']' || c == '>';
}

// The reader's failures: one ends the reading, the other drops one entry.
struct Stop {
    size_t at;
};
struct Dropped {};

class Walk {
public:
    explicit Walk(const std::string& text) : text_(text.substr(0, text.find('\0'))) {}

    std::optional<size_t> Run() {
        try {
            Document();
        } catch (const Stop& stop) {
            return stop.at;
        }
        return std::nullopt;
    }

private:
    size_t Skip(size_t pos) const {
        for (;;) {
            while (pos < text_.size() && IsBlank(text_[pos])) ++pos;
            if (pos >= text_.size() || text_[pos] != '%') return pos;
            while (pos < text_.size() && text_[pos] != '\r' && text_[pos] != '\n') ++pos;
        }
    }
    bool At(size_t pos, const char* word) const {
        return text_.compare(pos, std::strlen(word), word) == 0;
    }

    void Document() {
        if (text_.empty()) return;
        const size_t open = text_.find("<<");
        const size_t start = Skip(0);
        if (open == std::string::npos) {
            if (start < text_.size()) throw Stop{start};
            return;
        }
        if (start != open) throw Stop{start};
        pos_ = open + 2;
        Entries(0);
        pos_ = Skip(pos_);
        if (!At(pos_, "settarvekparams")) throw Stop{pos_};
    }

    void Entries(int depth) {
        for (;;) {
            pos_ = Skip(pos_);
            if (pos_ >= text_.size()) throw Stop{pos_};
            if (At(pos_, ">>")) {
                pos_ += 2;
                return;
            }
            const size_t before = pos_;
            try {
                const size_t slash = text_.find('/', pos_);
                if (slash == std::string::npos) throw Stop{pos_};
                pos_ = NameEnd(slash);
                Value(depth);
            } catch (const Dropped&) {
                // The entry is dropped and reading goes on; make sure it moves.
                if (pos_ == before) ++pos_;
            }
        }
    }

    // The end of the name whose slash is at `slash`; its first byte always belongs to it.
    size_t NameEnd(size_t slash) {
        size_t end = slash + 2;
        while (end < text_.size() && !EndsName(text_[end])) ++end;
        if (end > text_.size()) end = text_.size();
        if (end - slash - 1 > kMaxNameBytes) {
            pos_ = slash + 1;
            throw Dropped{};
        }
        return end;
    }

    void Value(int depth) {
        if (depth > kMaxDepth) throw Stop{pos_};
        pos_ = Skip(pos_);
        if (pos_ >= text_.size()) throw Stop{pos_};
        const char c = text_[pos_];
        if (c == '/') {
            pos_ = NameEnd(pos_);
        } else if (c == '(') {
            Literal();
        } else if (At(pos_, "true")) {
            pos_ += 4;
        } else if (At(pos_, "false")) {
            pos_ += 5;
        } else if (std::strchr("-0123456789", c) != nullptr) {
            Number();
        } else if (c == '[') {
            ++pos_;
            for (;;) {
                pos_ = Skip(pos_);
                if (pos_ < text_.size() && text_[pos_] == ']') break;
                const size_t before = pos_;
                Value(depth + 1);
                // A number that takes no byte would stop the array; the reader must move on.
                if (pos_ == before) throw Stop{pos_};
            }
            ++pos_;
        } else if (At(pos_, "<<")) {
            pos_ += 2;
            Entries(depth + 1);
        } else if (c == '<') {
            const size_t close = text_.find('>', pos_ + 1);
            if (close == std::string::npos) {
                ++pos_;
                throw Dropped{};
            }
            pos_ = close + 1;
        } else {
            throw Stop{pos_};
        }
    }

    void Literal() {
        for (size_t i = pos_ + 1; i < text_.size(); ++i) {
            if (text_[i] != ')') continue;
            const bool escaped =
                i >= 1 && text_[i - 1] == '\\' && !(i >= 2 && text_[i - 2] == '\\');
            if (!escaped) {
                pos_ = i + 1;
                return;
            }
        }
        ++pos_;
        throw Dropped{};
    }

    void Number() {
        size_t end = pos_;
        while (end < text_.size() && !EndsNumber(text_[end])) ++end;
        const std::string token = text_.substr(pos_, end - pos_);
        char* stop = nullptr;
        if (token.find('.') != std::string::npos) {
            std::strtod(token.c_str(), &stop);
        } else {
            std::strtol(token.c_str(), &stop, 0);
        }
        pos_ += static_cast<size_t>(stop - token.c_str());
    }

    std::string text_;
    size_t pos_ = 0;
};

}  // namespace

std::optional<size_t> WhereReadingStops(const std::string& text) {
    return Walk(text).Run();
}

std::string LineAndColumn(const std::string& text, size_t offset) {
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
            column = 1;
        } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace pdfsettings_tool
