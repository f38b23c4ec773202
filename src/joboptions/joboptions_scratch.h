// A scratch block of the host's memory, owned for the length of one step.
#ifndef PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_SCRATCH_H
#define PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_SCRATCH_H

#include <cstddef>

#include "frame/kov_client_base.h"

namespace PDFSettingsImpl {

class JoboptionsScratch {
public:
    // A failed Alloc raises the out-of-memory exception.
    explicit JoboptionsScratch(size_t size)
        : block_(static_cast<char*>(KOV_T_NMT::KOVAllocOrThrow(size))) {}
    ~JoboptionsScratch() { KOV_T_NMT::KOVFree(block_); }
    JoboptionsScratch(const JoboptionsScratch&) = delete;
    JoboptionsScratch& operator=(const JoboptionsScratch&) = delete;

    char* Bytes() const { return block_; }

private:
    char* block_;
};

}  // namespace PDFSettingsImpl

#endif
