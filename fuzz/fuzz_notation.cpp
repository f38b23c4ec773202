// Feeds arbitrary bytes to CreateFromText as a zero-terminated text. Whatever
// it answers, nothing may stay alive afterwards, and a value it makes must
// read back equal from its own written form. A dictionary it makes also
// serves as a schema: its shape is checked, and it and its members are
// validated against its first few type names, each finding a key path, one
// blank and a message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "books.h"
#include "host_procs.h"
#include "kovhost.h"
#include "pos/notation.h"
#include "pos/value.h"

namespace {

using host_procs::P;

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz_notation: %s\n", what);
    std::abort();
}

void CheckFinding(const char* finding) {
    const char* blank = std::strchr(finding, ' ');
    Require(blank != nullptr && blank != finding, "a finding without a key path");
}

void RoundTrip(KOVContainer value) {
    const char* error = nullptr;
    const auto* parsed = kovhost::pos::Value::FromHandle(value);
    Require(parsed != nullptr, "an answer that is no value");
    std::string written = kovhost::pos::WriteNotation(*parsed);
    KOVContainer again = P().createFromText(written.c_str(), &error);
    Require(again != nullptr, "a written value that does not read back");
    P().containers.addRef(again);
    Require(kovhost::pos::IsEqual(*parsed, *kovhost::pos::Value::FromHandle(again)),
            "a written value that reads back different");
    P().containers.release(again);
}

void SelfValidate(KOVContainer dict) {
    KOVContainer validator = P().newValidator(dict);
    Require(validator != nullptr, "no validator for a dictionary");
    P().containers.addRef(validator);
    P().validateSchema(validator, &CheckFinding);
    KOVContainer iterator = P().newIterator(dict);
    P().containers.addRef(iterator);
    int types = 0;
    for (P().begin(iterator); !P().isDone(iterator) && types < 4; P().next(iterator), ++types) {
        KOVStringAtom type = P().strings.newAtom(P().curKey(iterator));
        int32_t valid = P().validate(validator, dict, type, &CheckFinding);
        Require(valid == 0 || valid == 1, "an answer that is neither 0 nor 1");
        P().validate(validator, P().get(dict, type), type, &CheckFinding);
        P().strings.deleteAtom(type);
    }
    P().containers.release(iterator);
    P().containers.release(validator);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* error = nullptr;
    KOVContainer value = P().createFromText(text.c_str(), &error);
    if (value == nullptr) {
        Require(error != nullptr && *error != '\0', "a failure without a message");
    } else {
        P().containers.addRef(value);
        RoundTrip(value);
        if (kovhost::pos::Value::FromHandle(value)->Type() == POS_TYPE_DICT) SelfValidate(value);
        P().containers.release(value);
    }
    Require(kovhost::GetBooks().AllZero(), "something left alive");
    return 0;
}
