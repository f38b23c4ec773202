#include "settings/shared_schema_text.h"

#include <cstring>
#include <new>

#include "frame/kov_client_base.h"
#include "frame/lazy_terminate.h"

namespace PDFSettingsImpl {

// The header of a block; the text and its zero follow it.
struct SchemaBlock {
    uint32_t holders;
    uint32_t size;  // the text's bytes and its zero
    // The list of blocks that equal texts share; a forgotten block is in no
    // list and links to nothing.
    bool known;
    SchemaBlock* previous;
    SchemaBlock* next;

    char* Bytes() { return reinterpret_cast<char*>(this + 1); }
};

namespace {

// Plain pointer: the host calls the component from one thread at a time.
SchemaBlock* gKnown = nullptr;

class KnownBlocksTerminate : public LazyTerminate {
    void Terminate() override { SharedSchemaText::ForgetBlocks(); }
    void Abandon() override { SharedSchemaText::ForgetBlocks(); }
};
KnownBlocksTerminate gKnownBlocksTerminate;

}  // namespace

SharedSchemaText::SharedSchemaText(const char* zeroTerminated) : block_(nullptr) {
    const char* text = zeroTerminated != nullptr ? zeroTerminated : "";
    const size_t length = std::strlen(text);
    for (SchemaBlock* known = gKnown; known != nullptr; known = known->next) {
        if (known->size == length + 1 && std::memcmp(known->Bytes(), text, length) == 0) {
            ++known->holders;
            block_ = known;
            return;
        }
    }
    if (length > INT64_MAX) RaiseMathOverflow();
    const uint32_t size = CheckedByteCount(static_cast<int64_t>(length), 1, 1);
    const uint32_t blockSize = CheckedByteCount(size, 1, sizeof(SchemaBlock));
    void* memory = KOV_T_NMT::KOVAllocOrThrow(blockSize);
    SchemaBlock* block = new (memory) SchemaBlock{1, size, true, nullptr, gKnown};
    std::memcpy(block->Bytes(), text, length);
    block->Bytes()[length] = '\0';
    if (gKnown != nullptr) gKnown->previous = block;
    gKnown = block;
    block_ = block;
}

SharedSchemaText::SharedSchemaText(const SharedSchemaText& other) noexcept : block_(other.block_) {
    ++block_->holders;
}

SharedSchemaText& SharedSchemaText::operator=(const SharedSchemaText& other) noexcept {
    if (this == &other) return *this;
    ++other.block_->holders;
    Drop();
    block_ = other.block_;
    return *this;
}

SharedSchemaText::~SharedSchemaText() {
    Drop();
}

void SharedSchemaText::Drop() noexcept {
    if (--block_->holders != 0) return;
    if (block_->known) {
        if (block_->previous != nullptr) block_->previous->next = block_->next;
        if (block_->next != nullptr) block_->next->previous = block_->previous;
        if (gKnown == block_) gKnown = block_->next;
    }
    KOV_T_NMT::KOVFree(block_);
}

const char* SharedSchemaText::Text() const {
    return block_->Bytes();
}

uint32_t SharedSchemaText::Size() const {
    return block_->size;
}

size_t SharedSchemaText::KnownBlocks() {
    size_t count = 0;
    for (const SchemaBlock* known = gKnown; known != nullptr; known = known->next) ++count;
    return count;
}

void SharedSchemaText::ForgetBlocks() noexcept {
    for (SchemaBlock* known = gKnown; known != nullptr;) {
        SchemaBlock* next = known->next;
        known->known = false;
        known->previous = known->next = nullptr;
        known = next;
    }
    gKnown = nullptr;
}

}  // namespace PDFSettingsImpl
