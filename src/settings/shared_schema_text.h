// A schema text that every settings object made with the same text shares.
//
// Hosts hand the same schema, some fifteen kilobytes, to every settings
// object they make. Each distinct text is kept once, zero-terminated, in a
// block from the broker's Alloc that counts its holders; the last holder
// frees it. A block is found again by its bytes while the component runs,
// so holders of equal texts hold the same block and a text is known by its
// block's address:
//
//   SharedSchemaText schema(textFromTheHost);   // shares a block of equal bytes
//   schema.Text();                         // zero-terminated
//   if (schema.SameBlockAs(other)) ...     // equal bytes, found without reading them
//
// Shut-down and process detach forget which blocks there are, without
// freeing any: each still belongs to its holders, and a text given after the
// next start-up gets a block of that start-up's broker.
#ifndef PDFSETTINGS_SETTINGS_SHARED_SCHEMA_TEXT_H
#define PDFSETTINGS_SETTINGS_SHARED_SCHEMA_TEXT_H

#include <cstddef>
#include <cstdint>

namespace PDFSettingsImpl {

struct SchemaBlock;

class SharedSchemaText {
public:
    // The block of these bytes, or a new one: a failed Alloc raises the
    // out-of-memory exception, a text whose block does not fit 32 bits
    // "Math overflow exception". None stands for the empty text.
    explicit SharedSchemaText(const char* zeroTerminated);
    SharedSchemaText(const SharedSchemaText& other) noexcept;
    SharedSchemaText& operator=(const SharedSchemaText& other) noexcept;
    ~SharedSchemaText();

    const char* Text() const;
    // Bytes held, the terminating zero included.
    uint32_t Size() const;
    bool SameBlockAs(const SharedSchemaText& other) const { return block_ == other.block_; }

    // How many blocks are known for sharing; for tests.
    static size_t KnownBlocks();
    // Forgets every known block without freeing it.
    static void ForgetBlocks() noexcept;

private:
    void Drop() noexcept;

    SchemaBlock* block_;
};

}  // namespace PDFSettingsImpl

#endif
