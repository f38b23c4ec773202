#include <new>
#include <stdexcept>
#include <string>

#include "broker_fixture.h"

namespace {

using namespace std::string_literals;

struct Encoded {
    std::string path;
    std::string units;  // what follows the mark FE FF
};

class PathBufferEncoding : public ::testing::TestWithParam<Encoded> {};

TEST_P(PathBufferEncoding, IsTheMarkAndBigEndianUnits) {
    EXPECT_EQ(kovhost::PathBufferBytes(GetParam().path), "\xFE\xFF"s + GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathBufferEncoding,
    ::testing::Values(Encoded{"", ""}, Encoded{"/a b", "\0/\0a\0 \0b"s},
                      // two- and three-byte sequences, and one beyond U+FFFF as a surrogate pair
                      Encoded{"\xC3\xA9\xE2\x82\xAC", "\x00\xE9\x20\xAC"s},
                      Encoded{"\xF0\x9D\x84\x9E.x", "\xD8\x34\xDD\x1E\0.\0x"s},
                      Encoded{"\xF4\x8F\xBF\xBF", "\xDB\xFF\xDF\xFF"s}));

// Each would name another file if it were replaced or cut.
class PathBufferRefusal : public ::testing::TestWithParam<std::string> {};

TEST_P(PathBufferRefusal, IsAnInvalidArgument) {
    EXPECT_THROW(kovhost::PathBufferBytes(GetParam()), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathBufferRefusal,
                         ::testing::Values("a\0b"s, "\x80"s, "a\xC3"s, "\xC3("s,
                                           "\xC0\xAF"s,          // overlong '/'
                                           "\xE0\x80\xAF"s,      // overlong '/'
                                           "\xED\xA0\x80"s,      // a surrogate
                                           "\xF4\x90\x80\x80"s,  // above U+10FFFF
                                           "\xF8\x88\x80\x80\x80"s, "\xFF"s));

using PathBufferTest = BrokerTest;

TEST_F(PathBufferTest, IsASharedBufferWithOneReferenceForTheCaller) {
    KOVSharedBuff buffer = kovhost::NewPathBuffer("/tmp/\xC3\xA9");
    ASSERT_NE(buffer, nullptr);
    const std::string expected = "\xFE\xFF\0/\0t\0m\0p\0/\0\xE9"s;
    ASSERT_EQ(buffers.size(buffer), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffers.bytes(buffer)), expected.size()),
              expected);
    EXPECT_EQ(kovhost::GetBooks().sharedBuffers, 1);
    buffers.release(buffer);
}

TEST_F(PathBufferTest, FailsWithoutLeavingABufferBehind) {
    kovhost::FailNth(kovhost::Fault::NewBuffer, 1);
    EXPECT_THROW(kovhost::NewPathBuffer("/tmp/x"), std::bad_alloc);
    EXPECT_EQ(kovhost::FaultsFired(kovhost::Fault::NewBuffer), 1);
    EXPECT_THROW(kovhost::NewPathBuffer("/tmp/\xFF"), std::invalid_argument);
}

}  // namespace
