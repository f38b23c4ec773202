#include "joboptions/joboptions_cursor.h"

#include <cstring>

#include "joboptions/joboptions_syntax.h"

namespace PDFSettingsImpl {

JoboptionsCursor::JoboptionsCursor(const char* bytes, size_t streamLength)
    : bytes_(bytes), streamLength_(streamLength), textLength_(strnlen(bytes, streamLength)) {}

void JoboptionsCursor::Skip() {
    while (position_ < textLength_) {
        const unsigned char byte = static_cast<unsigned char>(bytes_[position_]);
        if (IsJoboptionsWhitespace(byte)) {
            ++position_;
        } else if (byte == '%') {
            while (position_ < textLength_ &&
                   !IsLineEnd(static_cast<unsigned char>(bytes_[position_]))) {
                ++position_;
            }
        } else {
            return;
        }
    }
}

template <typename Match>
size_t JoboptionsCursor::FindFrom(Memo& memo, size_t from, Match match) {
    if (memo.valid && memo.from <= from && from <= memo.found) return memo.found;
    size_t at = from;
    while (at < textLength_ && !match(at)) ++at;
    memo.from = from;
    memo.found = at;
    memo.valid = true;
    return at;
}

size_t JoboptionsCursor::FindSlash() {
    return FindFrom(slash_, position_, [this](size_t at) { return bytes_[at] == '/'; });
}

size_t JoboptionsCursor::FindDot() {
    return FindFrom(dot_, position_, [this](size_t at) { return bytes_[at] == '.'; });
}

size_t JoboptionsCursor::FindNumberEnd() {
    return FindFrom(numberEnd_, position_, [this](size_t at) {
        return IsNumberEnd(static_cast<unsigned char>(bytes_[at]));
    });
}

size_t JoboptionsCursor::FindCloseAngle() {
    return FindFrom(closeAngle_, position_, [this](size_t at) { return bytes_[at] == '>'; });
}

size_t JoboptionsCursor::FindStringEnd(size_t from) {
    // Whether a ')' is escaped depends only on the two bytes before it, and
    // the string's '(' always stands before from, so the answer does not
    // depend on where the search began and can be remembered.
    return FindFrom(stringEnd_, from, [this, from](size_t at) {
        if (bytes_[at] != ')') return false;
        if (at < from + 1 || bytes_[at - 1] != '\\') return true;
        return bytes_[at - 2] == '\\';
    });
}

}  // namespace PDFSettingsImpl
