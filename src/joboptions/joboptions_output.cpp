#include "joboptions/joboptions_output.h"

#include "frame/kov_exceptions.h"

namespace PDFSettingsImpl {
namespace {

constexpr char kSpaces[] = "                                                                ";

}  // namespace

void JoboptionsOutput::AppendIndent(size_t pairs) {
    size_t remaining = pairs * 2;
    while (remaining > 0) {
        const size_t piece = remaining < sizeof(kSpaces) - 1 ? remaining : sizeof(kSpaces) - 1;
        Append(kSpaces, piece);
        remaining -= piece;
    }
}

void JoboptionsOutput::Flush() {
    if (used_ == 0) return;
    stream_.Write(block_.Bytes(), static_cast<uint32_t>(used_));
    used_ = 0;
}

void JoboptionsOutput::AppendLarge(const void* bytes, size_t count) {
    // Bytes too many for the block go to the stream as they are, behind
    // what was collected before them.
    Flush();
    if (count <= kBlockSize) {
        std::memcpy(block_.Bytes(), bytes, count);
        used_ = count;
        return;
    }
    stream_.Write(bytes, CheckedByteCount(static_cast<int64_t>(count), 1));
}

}  // namespace PDFSettingsImpl
