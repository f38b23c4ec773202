// The writer's text on its way into a host stream: collected in one block
// of the host's memory and handed to the stream in large writes, so that a
// settings text of a million tokens costs a few dozen Write calls.
#ifndef PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_OUTPUT_H
#define PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_OUTPUT_H

#include <cstddef>
#include <cstring>

#include "frame/stream_client.h"
#include "joboptions/joboptions_scratch.h"

namespace PDFSettingsImpl {

class JoboptionsOutput {
public:
    // Far more than the longest token the writer makes itself (a number in
    // fixed notation), so that anything short is formatted in place.
    static constexpr size_t kBlockSize = size_t{64} * 1024;

    // A failed Alloc raises the out-of-memory exception. The stream must
    // outlive the output.
    explicit JoboptionsOutput(KOV_T_NMT::CKOVStreamClient& stream)
        : stream_(stream), block_(kBlockSize) {}
    JoboptionsOutput(const JoboptionsOutput&) = delete;
    JoboptionsOutput& operator=(const JoboptionsOutput&) = delete;

    void Append(const void* bytes, size_t count) {
        if (count <= kBlockSize - used_) {
            // Empty strings and trailers may come without an address.
            if (count != 0) std::memcpy(block_.Bytes() + used_, bytes, count);
            used_ += count;
            return;
        }
        AppendLarge(bytes, count);
    }
    template <size_t N>
    void Append(const char (&text)[N]) {
        Append(text, N - 1);
    }
    void AppendIndent(size_t pairs);

    // At least size bytes to write into, then Commit of what was written.
    char* Reserve(size_t size) {
        if (size > kBlockSize - used_) Flush();
        return block_.Bytes() + used_;
    }
    void Commit(size_t count) { used_ += count; }

    // Hands what was collected to the stream; what a failing Write leaves
    // unwritten stays collected.
    void Flush();

private:
    void AppendLarge(const void* bytes, size_t count);

    KOV_T_NMT::CKOVStreamClient& stream_;
    JoboptionsScratch block_;
    size_t used_ = 0;
};

}  // namespace PDFSettingsImpl

#endif
