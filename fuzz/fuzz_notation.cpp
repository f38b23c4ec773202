// Feeds arbitrary bytes to CreateFromText as a zero-terminated text. Whatever
// it answers, nothing may stay alive afterwards, and a value it makes must
// read back equal from its own written form.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "books.h"
#include "kovhost.h"
#include "pos/notation.h"
#include "pos/value.h"

namespace {

struct Procs {
    POSObjectCreateFromTextProc createFromText = kovhost::Proc<POSObjectCreateFromTextProc>(
        POS_OBJECT_STATICS_INTERFACE, "CreateFromText", POS_OBJECT_CREATE_FROM_TEXT_PROC);
    KOVAddRefContainerV2Proc addRef = kovhost::Proc<KOVAddRefContainerV2Proc>(
        KOV_CONTAINER_INTERFACE, "AddRef", KOV_ADD_REF_CONTAINER_PROC);
    KOVReleaseContainerProc release = kovhost::Proc<KOVReleaseContainerProc>(
        KOV_CONTAINER_INTERFACE, "Release", KOV_RELEASE_CONTAINER_PROC);
};

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_notation: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Procs procs;
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* error = nullptr;
    KOVContainer value = procs.createFromText(text.c_str(), &error);
    if (value == nullptr) {
        Require(error != nullptr && *error != '\0', "a failure without a message");
    } else {
        procs.addRef(value);
        const auto* parsed = kovhost::pos::Value::FromHandle(value);
        Require(parsed != nullptr, "an answer that is no value");
        std::string written = kovhost::pos::WriteNotation(*parsed);
        KOVContainer again = procs.createFromText(written.c_str(), &error);
        Require(again != nullptr, "a written value that does not read back");
        procs.addRef(again);
        Require(kovhost::pos::IsEqual(*parsed, *kovhost::pos::Value::FromHandle(again)),
                "a written value that reads back different");
        procs.release(again);
        procs.release(value);
    }
    Require(kovhost::GetBooks().AllZero(), "something left alive");
    return 0;
}
