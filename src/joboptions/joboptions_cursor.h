// A moving position in a loaded joboptions text.
//
// The text is the loaded bytes up to the first zero byte; the stream length
// may reach beyond it (the trailer is measured by the length, zero bytes
// included). Whatever the cursor looks at, it never leaves the text: the
// bytes past the text's end read as zero.
//
// The forward searches remember where they stopped. The cursor only moves
// forward, so a remembered stop stays right until the cursor passes it; this
// keeps reading linear even for texts that make every search run to the end
// (thousands of unclosed strings, numbers without a following blank).
#ifndef PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_CURSOR_H
#define PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_CURSOR_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace PDFSettingsImpl {

class JoboptionsCursor {
public:
    // bytes must stay valid and be followed by at least one zero byte.
    JoboptionsCursor(const char* bytes, size_t streamLength);

    size_t Position() const { return position_; }
    size_t TextLength() const { return textLength_; }
    size_t StreamLength() const { return streamLength_; }
    const char* Bytes() const { return bytes_; }
    bool AtEnd() const { return position_ >= textLength_; }

    // The byte offset bytes ahead of the cursor; zero at and past the text's end.
    unsigned char Peek(size_t offset = 0) const {
        if (position_ >= textLength_ || offset >= textLength_ - position_) return 0;
        return static_cast<unsigned char>(bytes_[position_ + offset]);
    }
    // Whether the text at the cursor begins with word (compared over the
    // word's length, without its terminating zero).
    template <size_t N>
    bool LooksAt(const char (&word)[N]) const {
        constexpr size_t length = N - 1;
        if (position_ > textLength_ || textLength_ - position_ < length) return false;
        return std::memcmp(bytes_ + position_, word, length) == 0;
    }
    // The bytes at the cursor, up to the text's end and the zero byte that
    // always stands there.
    const char* Here() const { return bytes_ + position_; }

    void Advance(size_t count) { MoveTo(position_ + count); }
    void MoveTo(size_t position) { position_ = position < textLength_ ? position : textLength_; }

    // Steps over whitespace and comments.
    void Skip();

    // The first position at or after the cursor holding that, or TextLength().
    size_t FindSlash();
    size_t FindDot();
    size_t FindNumberEnd();
    size_t FindCloseAngle();
    // The first ')' at or after from that no single backslash escapes.
    size_t FindStringEnd(size_t from);

    // Nesting depth of the dictionaries and arrays being read.
    int32_t depth = 0;

private:
    struct Memo {
        size_t from = 0;
        size_t found = 0;
        bool valid = false;
    };
    template <typename Match>
    size_t FindFrom(Memo& memo, size_t from, Match match);

    const char* bytes_;
    size_t streamLength_;
    size_t textLength_;
    size_t position_ = 0;

    Memo slash_;
    Memo dot_;
    Memo numberEnd_;
    Memo closeAngle_;
    Memo stringEnd_;
};

}  // namespace PDFSettingsImpl

#endif
