#include "settings/settings_text_block.h"

#include <cstring>

#include "frame/kov_client_base.h"

namespace PDFSettingsImpl {

SettingsTextBlock::SettingsTextBlock(const char* text, size_t length) : block_(nullptr), size_(0) {
    if (length > INT64_MAX) RaiseMathOverflow();
    size_ = CheckedByteCount(static_cast<int64_t>(length), 1, 1);
    block_ = static_cast<char*>(KOV_T_NMT::KOVAllocOrThrow(size_));
    if (length != 0) std::memcpy(block_, text, length);
    block_[length] = '\0';
}

SettingsTextBlock::SettingsTextBlock(const char* zeroTerminated)
    : SettingsTextBlock(zeroTerminated != nullptr ? zeroTerminated : "",
                        zeroTerminated != nullptr ? std::strlen(zeroTerminated) : 0) {}

SettingsTextBlock::~SettingsTextBlock() {
    KOV_T_NMT::KOVFree(block_);
}

}  // namespace PDFSettingsImpl
