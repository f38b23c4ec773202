// A zero-terminated copy of some bytes of text in a block from the broker's
// Alloc, freed by its one owner. The settings object keeps its schema text
// this way, and a finding's parts become strings through one.
#ifndef PDFSETTINGS_SETTINGS_SETTINGS_TEXT_BLOCK_H
#define PDFSETTINGS_SETTINGS_SETTINGS_TEXT_BLOCK_H

#include <cstddef>
#include <cstdint>

namespace PDFSettingsImpl {

class SettingsTextBlock {
public:
    // length bytes of text, then a zero byte. A failed Alloc raises the
    // out-of-memory exception; a length whose block does not fit 32 bits
    // raises "Math overflow exception".
    SettingsTextBlock(const char* text, size_t length);
    // A zero-terminated text, copied with its zero; none copies as "".
    explicit SettingsTextBlock(const char* zeroTerminated);
    ~SettingsTextBlock();
    SettingsTextBlock(const SettingsTextBlock&) = delete;
    SettingsTextBlock& operator=(const SettingsTextBlock&) = delete;

    const char* Text() const { return block_; }
    // Bytes held, the terminating zero included.
    uint32_t Size() const { return size_; }

private:
    char* block_;
    uint32_t size_;
};

}  // namespace PDFSettingsImpl

#endif
