// Host values made from fuzz input, as a host makes them: through the object
// model's own procedures, found through the broker. Any kind can come out
// (numbers of every size, names, booleans, literal and hexadecimal strings,
// binary data of other type names, Unicode strings, arrays, dictionaries), so
// that the component meets values no joboptions text holds.
//
// The bytes are read as a small program: each value begins with a byte that
// picks its kind, followed by what that kind needs (a length, bytes, a member
// count). Keys are mostly the settings keys of the default settings, so that
// validation looks at the values, now and then raw bytes. A program that runs
// out of bytes ends where it stands; every byte sequence makes some value.
#ifndef PDFSETTINGS_FUZZ_HOST_VALUES_H
#define PDFSETTINGS_FUZZ_HOST_VALUES_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host_procs.h"

namespace host_values {

using host_procs::P;

// Reads the program's bytes; zero once they run out.
class Program {
public:
    Program(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    bool Done() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? bytes_[at_++] : 0; }
    std::string Bytes(size_t count) {
        std::string out;
        while (count-- > 0 && !Done()) out.push_back(static_cast<char>(Byte()));
        return out;
    }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t at_ = 0;
};

// Makes values; keys come from keys (never empty) or from the program.
class Builder {
public:
    Builder(Program& program, const std::vector<std::string>& keys)
        : program_(program), keys_(keys) {}

    // A new dictionary of entries until the program ends, with one reference
    // for the caller; none only when the host cannot make one.
    KOVContainer TopDictionary() {
        KOVContainer dict = Held(P().newDict());
        while (dict != nullptr && !program_.Done()) Put(dict, Key(), 0);
        return dict;
    }

private:
    static constexpr int kMaxDepth = 6;

    // The value with one reference of the caller's, or none.
    static KOVContainer Held(KOVContainer made) {
        if (made != nullptr) P().containers.addRef(made);
        return made;
    }

    std::string Key() {
        const uint8_t pick = program_.Byte();
        if (pick < 224) return keys_[pick % keys_.size()];
        // Raw keys: blanks, delimiters, 8-bit bytes; cut at a zero byte, as
        // a C text is.
        std::string raw = program_.Bytes(program_.Byte() % 300);
        return raw.substr(0, raw.find('\0'));
    }

    void Put(KOVContainer dict, const std::string& key, int depth) {
        KOVContainer value = Value(depth);
        if (value == nullptr) return;
        KOVStringAtom atom = P().strings.newAtom(key.c_str());
        if (atom != nullptr) P().put(dict, atom, value);
        P().strings.deleteAtom(atom);
        P().containers.release(value);
    }

    double Number() {
        static const double kNumbers[] = {
            0,           1,          -1,         1.4,     1.45,
            0.76,        150,        2400,       -32768,  3.0000001,
            16777217,    2147483647, 2147483648, 1e10,    0.000001,
            2.999999,    -0.5,       1e300,      -1e-300, std::numeric_limits<double>::infinity(),
            std::nan("")};
        const uint8_t pick = program_.Byte();
        if (pick < 128) return kNumbers[pick % (sizeof kNumbers / sizeof kNumbers[0])];
        const std::string raw = program_.Bytes(8);
        double number = 0;
        std::memcpy(&number, raw.data(), raw.size());
        return number;
    }

    // Big-endian units behind the mark FE FF, ended by a zero unit: the form
    // hosts make Unicode strings in. The units are raw: lone surrogates too.
    KOVContainer Unicode() {
        std::string bytes("\xFE\xFF", 2);
        const std::string units = program_.Bytes(size_t{2} * (program_.Byte() % 40));
        for (size_t i = 0; i + 1 < units.size(); i += 2) {
            if (units[i] == 0 && units[i + 1] == 0) break;
            bytes += units.substr(i, 2);
        }
        bytes.append(2, '\0');
        return P().newUnicode(bytes.data());
    }

    KOVContainer BinData(const char* typeName) {
        const std::string bytes = program_.Bytes(program_.Byte() % 64);
        return P().newBinData(typeName, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    KOVContainer Value(int depth) {
        static const char* const kTypeNames[] = {"TarvekData", "MS_FILETIME", "", "Other"};
        switch (program_.Byte() % 12) {
            case 0:
            case 1:
                return Held(P().newNumber(Number()));
            case 2: {
                std::string name = program_.Bytes(program_.Byte() % 24);
                return Held(P().newString(name.substr(0, name.find('\0')).c_str()));
            }
            case 3:
                return Held(P().newString(program_.Byte() % 2 ? "true" : "false"));
            case 4:
                return Held(BinData("JoboptionsString"));
            case 5:
                return Held(BinData("JoboptionsUnicodeString"));
            case 6:
                return Held(BinData(kTypeNames[program_.Byte() % 4]));
            case 7:
                return Held(Unicode());
            case 8:
            case 9: {
                KOVContainer array = Held(P().newArray());
                if (array == nullptr || depth >= kMaxDepth) return array;
                for (int count = program_.Byte() % 6; count > 0; --count) {
                    KOVContainer member = Value(depth + 1);
                    if (member == nullptr) continue;
                    P().append(array, member);
                    P().containers.release(member);
                }
                return array;
            }
            default: {
                KOVContainer dict = Held(P().newDict());
                if (dict == nullptr || depth >= kMaxDepth) return dict;
                for (int count = program_.Byte() % 6; count > 0; --count)
                    Put(dict, Key(), depth + 1);
                return dict;
            }
        }
    }

    Program& program_;
    const std::vector<std::string>& keys_;
};

}  // namespace host_values

#endif
