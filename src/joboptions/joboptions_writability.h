// What the writer can write so that the text reads back as the value it
// was given: in this component's reader and in a PostScript interpreter,
// which is who the text is finally for.
//
// The writer applies no escaping, so a key, name or string is writable only
// when its bytes already mean, in both readers, exactly what they hold:
//
//   keys and names   1 to 255 bytes, none of them a blank, a zero byte or
//                    one of ( ) < > [ ] { } / % (which end a name), 0x04 or
//                    0x80 to 0x9F (which an interpreter reads as tokens of
//                    their own)
//   literal strings  every parenthesis escaped by a backslash that is not
//                    itself escaped (this component's reader ends a string
//                    at any other ')', and then nothing closes a '('), no
//                    zero byte, no backslash left open at the end
//   hex strings      hexadecimal digits and blanks only
//   numbers          finite and within the range of single precision
//   the trailer      binary data of type name "TarvekData" that begins with
//                    its first token (reading drops blanks and comments
//                    in front of it); an empty one stands for none
//
// Everything else that the writer meets has no joboptions form at all:
// Unicode strings, binary data of other type names, empty values and
// nesting deeper than kMaxNesting.
#ifndef PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_WRITABILITY_H
#define PDFSETTINGS_JOBOPTIONS_JOBOPTIONS_WRITABILITY_H

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "frame/kov_client_base.h"
#include "pos/pos_dict.h"

namespace PDFSettingsImpl {

// Why a value cannot be written: a constant text, and the offending byte
// where one is to blame.
struct WriteFault {
    const char* reason = nullptr;  // none: the value can be written
    int32_t byte = -1;             // -1: no single byte is to blame

    explicit operator bool() const { return reason != nullptr; }
};

WriteFault KeyFault(const char* key, size_t length);
WriteFault NameFault(const char* name, size_t length);
WriteFault LiteralStringFault(const char* bytes, size_t size);
WriteFault HexStringFault(const char* bytes, size_t size);
WriteFault NumberFault(double value);
// The top-level "TarvekData" entry; bytes only for binary data.
WriteFault TrailerFault(bool binData, const char* typeName, const char* bytes, size_t size);

// Faults of a value's kind rather than its content.
extern const WriteFault kNoFormForUnicodeString;
extern const WriteFault kNoFormForTypeName;
extern const WriteFault kNoFormForEmptyValue;
extern const WriteFault kNestedTooDeep;

using KOVText = std::basic_string<char, std::char_traits<char>, KOV_T_NMT::KOVAllocator<char>>;

// The finding's message for a fault: "cannot be written: REASON", with the
// byte as " (byte 0xNN)" where one is to blame.
KOVText FaultMessage(const WriteFault& fault);

// A key path as findings write it: top-level keys as they stand, '.'
// between dictionary levels, [i] for array members; blanks and '%' in a
// key as %XX, an empty key as %00.
void AppendKeyToPath(KOVText& path, const char* key, size_t length);
// One key of a path, without the '.' in front.
void AppendPathKey(KOVText& path, const char* key, size_t length);
void AppendIndexToPath(KOVText& path, uint32_t index);

// Raised by the writer for what it cannot write; the key path grows as the
// exception leaves each dictionary and array.
class UnwritableValue : public std::exception {
public:
    explicit UnwritableValue(const WriteFault& fault) : fault_(fault) {}
    const char* what() const noexcept override { return fault_.reason; }

    const WriteFault& Fault() const { return fault_; }
    const KOVText& Path() const { return path_; }
    // Puts the key or index of the enclosing container in front.
    void Within(const char* key, size_t length);
    void WithinIndex(uint32_t index);

private:
    void Prefix(KOVText outer);

    WriteFault fault_;
    KOVText path_;
};

// The error a write fails with: "PATH cannot be written: REASON", number 8.
[[noreturn]] void RaiseUnwritable(const UnwritableValue& unwritable);

// Receives each unwritable key or value that FindUnwritable meets.
class UnwritableVisitor {
public:
    virtual void Found(const KOVText& path, const WriteFault& fault) = 0;

protected:
    ~UnwritableVisitor() = default;
};

// Hands every key and value of the settings that the writer would refuse
// to the visitor, in the writer's order, with its key path. A "TarvekData"
// entry at the top is judged as the trailer.
void FindUnwritable(const CPOSDict& settings, UnwritableVisitor& visitor);

}  // namespace PDFSettingsImpl

#endif
