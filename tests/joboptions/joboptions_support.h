// What the joboptions tests share: a fixture that starts the component's
// broker client against the reference host and proves that every test left
// nothing alive, streams made of bytes and read back as bytes, and a compact
// text of host values that tables of cases can state.
#ifndef PDFSETTINGS_TESTS_JOBOPTIONS_JOBOPTIONS_SUPPORT_H
#define PDFSETTINGS_TESTS_JOBOPTIONS_JOBOPTIONS_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frame/stream_client.h"
#include "pos/pos_wrappers.h"

namespace joboptions_test {

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A memory stream holding bytes, positioned at its start.
KOV_T_NMT::CKOVStreamClient StreamOf(const std::string& bytes);
// Every byte of the stream; leaves it at its end.
std::string BytesOf(KOV_T_NMT::CKOVStreamClient& stream);

CPOSDict ReadText(const std::string& text);
std::string WriteText(CPOSDict& settings);

// Values in a compact notation: {Key:value,...} for dictionaries, [a,b] for
// arrays, /Name for names, true and false, numbers in shortest round-trip
// form, (bytes) for literal strings, <bytes> for hexadecimal strings,
// bin:Type(bytes) for other binary data, unicode for Unicode strings. Bytes
// outside printable ASCII are written \xNN.
std::string Describe(const CPOSObject& value);

// The number of the component error the call raised; -1 when it raised
// nothing, -2 for any other exception.
template <typename Call>
int32_t ComponentErrorOf(Call call);
int32_t ErrorNumber(const KOV_T_NMT::CKOVError& error);

// Every byte of a file.
std::string FileBytes(const std::string& path);

template <typename Call>
int32_t ComponentErrorOf(Call call) {
    try {
        call();
    } catch (const KOV_T_NMT::CKOVError& error) {
        return ErrorNumber(error);
    } catch (...) {
        return -2;
    }
    return -1;
}

}  // namespace joboptions_test

#endif
