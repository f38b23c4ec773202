// SharedText: how each way of making one applies the byte-order rule, the
// limit on native strings, the byte forms it hands out, and that its buffers
// are shared and released exactly.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/shared_text.h"
#include "common/started_on_host.h"
#include "pos/pos_values.h"

using PDFSettingsImpl::ByteOrder;
using PDFSettingsImpl::SharedText;
using Bytes = std::vector<uint8_t>;

namespace {

class SharedTextTest : public test_support::StartedOnHost {};

Bytes StoredBytes(const SharedText& text) {
    return Bytes(text.Bytes(), text.Bytes() + size_t{text.UnitCount()} * 2);
}

Bytes BufferBytes(const KOV_T_NMT::CKOVSharedBuffer& buffer) {
    return Bytes(buffer.Bytes(), buffer.Bytes() + buffer.Size());
}

struct ByteOrderCase {
    const char* name;
    Bytes given;
    Bytes stored;
};

class FromBytesRule : public SharedTextTest, public ::testing::WithParamInterface<ByteOrderCase> {};

TEST_P(FromBytesRule, StoresBigEndianWithoutMarkOrTerminator) {
    const ByteOrderCase& c = GetParam();
    const SharedText text =
        SharedText::FromBytes(c.given.data(), static_cast<uint32_t>(c.given.size()));
    EXPECT_EQ(StoredBytes(text), c.stored) << c.name;
    EXPECT_EQ(text.IsEmpty(), c.stored.empty()) << c.name << ": the empty text has no buffer";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FromBytesRule,
    ::testing::Values(
        ByteOrderCase{"little-endian mark swaps", {0xFF, 0xFE, 0x41, 0x00}, {0x00, 0x41}},
        ByteOrderCase{"big-endian mark is dropped", {0xFE, 0xFF, 0x00, 0x41}, {0x00, 0x41}},
        ByteOrderCase{"no mark is big-endian", {0x00, 0x41}, {0x00, 0x41}},
        ByteOrderCase{"little-endian, two units",
                      {0xFF, 0xFE, 0x41, 0x00, 0x3A, 0x04},
                      {0x00, 0x41, 0x04, 0x3A}},
        ByteOrderCase{"only a mark", {0xFF, 0xFE}, {}},
        ByteOrderCase{"one byte carries no mark", {0xFE}, {}}, ByteOrderCase{"nothing", {}, {}},
        ByteOrderCase{
            "terminator the sender added", {0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00}, {0x00, 0x41}},
        ByteOrderCase{
            "text ends at the first zero unit", {0x00, 0x41, 0x00, 0x00, 0x00, 0x42}, {0x00, 0x41}},
        ByteOrderCase{"odd last byte is no unit", {0x00, 0x41, 0x00}, {0x00, 0x41}},
        ByteOrderCase{"a mark later on is a unit like others",
                      {0x00, 0x41, 0xFF, 0xFE},
                      {0x00, 0x41, 0xFF, 0xFE}}));

TEST_F(SharedTextTest, HostBufferIsReadAsItStandsAndStaysTheHosts) {
    KOV_T_NMT::CKOVSharedBuffer host = KOV_T_NMT::CKOVSharedBuffer::Make(4);
    const Bytes little = {0xFF, 0xFE, 0x42, 0x00};
    std::copy(little.begin(), little.end(), host.Bytes());
    const SharedText text = SharedText::FromHostBytes(host.Handle());
    EXPECT_EQ(StoredBytes(text), (Bytes{0x00, 0x42}));
    EXPECT_NE(text.Handle(), host.Handle()) << "the text has its own buffer";
    EXPECT_EQ(host.Bytes()[0], 0xFF) << "the host's bytes are left as they were";
    EXPECT_TRUE(SharedText::FromHostBytes(nullptr).IsEmpty());
}

TEST_F(SharedTextTest, NativeStringIsSwappedIntoBigEndianThenTheRuleApplies) {
    const WCHAR plain[] = {0x0041, 0x00E9, 0x4E2D, 0};
    EXPECT_EQ(StoredBytes(SharedText::FromNative(plain)),
              (Bytes{0x00, 0x41, 0x00, 0xE9, 0x4E, 0x2D}));
    // A native string led by a mark: U+FEFF is dropped; a reversed mark
    // (U+FFFE) says the units that follow have their bytes the other way.
    const WCHAR marked[] = {0xFEFF, 0x0041, 0};
    EXPECT_EQ(StoredBytes(SharedText::FromNative(marked)), (Bytes{0x00, 0x41}));
    const WCHAR reversed[] = {0xFFFE, 0x4100, 0};
    EXPECT_EQ(StoredBytes(SharedText::FromNative(reversed)), (Bytes{0x00, 0x41}));
    const WCHAR empty[] = {0};
    EXPECT_TRUE(SharedText::FromNative(empty).IsEmpty());
    EXPECT_TRUE(SharedText::FromNative(nullptr).IsEmpty());
}

TEST_F(SharedTextTest, NativeStringOfTheLimitIsAcceptedOneMoreIsAnErrorOfThatText) {
    std::vector<WCHAR> units(PDFSettingsImpl::kMaxNativeUnits, u'x');
    units.push_back(0);
    const SharedText longest = SharedText::FromNative(units.data());
    EXPECT_EQ(longest.UnitCount(), PDFSettingsImpl::kMaxNativeUnits);
    EXPECT_EQ(longest.UnitAt(PDFSettingsImpl::kMaxNativeUnits - 1), u'x');

    units.back() = u'y';
    units.push_back(0);
    const kovhost::Books before = kovhost::GetBooks();
    const test_support::Raised raised =
        test_support::RaisedBy([&] { SharedText::FromNative(units.data()); });
    EXPECT_TRUE(raised.any);
    EXPECT_EQ(raised.text, "SharedText: text too long");
    EXPECT_EQ(raised.number, 7);
    const kovhost::Books after = kovhost::GetBooks();
    EXPECT_EQ(after.sharedBuffers, before.sharedBuffers) << "refused before anything is made";
    EXPECT_EQ(after.memoryBlocks, before.memoryBlocks);
}

TEST_F(SharedTextTest, UnitCountsThatCannotBeBytesOverflow) {
    const WCHAR unit = u'a';
    EXPECT_EQ(test_support::RaisedBy([&] { SharedText::FromNativeUnits(&unit, -1); }).text,
              "Math overflow exception");
    EXPECT_EQ(
        test_support::RaisedBy([&] { SharedText::FromNativeUnits(&unit, int64_t{1} << 31); }).text,
        "Math overflow exception");
    const WCHAR units[] = {u'a', 0, u'b'};
    EXPECT_EQ(StoredBytes(SharedText::FromNativeUnits(units, 3)),
              (Bytes{0x00, 0x61, 0x00, 0x00, 0x00, 0x62}))
        << "a counted text keeps every unit it was given";
}

TEST_F(SharedTextTest, HostUnicodeStringOfEitherOrder) {
    const uint8_t big[] = {0xFE, 0xFF, 0x00, 0x41, 0x04, 0x3A, 0x00, 0x00};
    const uint8_t little[] = {0xFF, 0xFE, 0x41, 0x00, 0x3A, 0x04, 0x00, 0x00};
    const Bytes stored = {0x00, 0x41, 0x04, 0x3A};
    EXPECT_EQ(StoredBytes(SharedText::FromUnicodeString(CPOSUnicodeString::New(big))), stored);
    EXPECT_EQ(StoredBytes(SharedText::FromUnicodeString(CPOSUnicodeString::New(little))), stored);
    const uint8_t empty[] = {0xFE, 0xFF, 0x00, 0x00};
    EXPECT_TRUE(SharedText::FromUnicodeString(CPOSUnicodeString::New(empty)).IsEmpty());
}

TEST_F(SharedTextTest, GetBytesInEachForm) {
    const WCHAR units[] = {0x0041, 0x4E2D, 0};
    const SharedText text = SharedText::FromNative(units);
    struct Form {
        ByteOrder order;
        bool terminate;
        bool mark;
        Bytes bytes;
    };
    const Form forms[] = {
        {ByteOrder::kBigEndian, false, false, {0x00, 0x41, 0x4E, 0x2D}},
        {ByteOrder::kLittleEndian, false, false, {0x41, 0x00, 0x2D, 0x4E}},
        {ByteOrder::kBigEndian, true, true, {0xFE, 0xFF, 0x00, 0x41, 0x4E, 0x2D, 0x00, 0x00}},
        {ByteOrder::kLittleEndian, true, false, {0x41, 0x00, 0x2D, 0x4E, 0x00, 0x00}},
        {ByteOrder::kLittleEndian, false, true, {0xFF, 0xFE, 0x41, 0x00, 0x2D, 0x4E}},
    };
    for (const Form& form : forms) {
        EXPECT_EQ(BufferBytes(text.GetBytes(form.order, form.terminate, form.mark)), form.bytes)
            << "terminate " << form.terminate << " mark " << form.mark;
    }
    EXPECT_EQ(BufferBytes(SharedText().GetBytes(ByteOrder::kBigEndian, true, true)),
              (Bytes{0xFE, 0xFF, 0x00, 0x00}));
    EXPECT_TRUE(SharedText().GetBytes(ByteOrder::kBigEndian, false, false).IsEmpty());
    // The native form reads back as the same wide string.
    const KOV_T_NMT::CKOVSharedBuffer native = text.NativePath();
    const WCHAR* wide = SharedText::AsNative(native);
    EXPECT_EQ(std::basic_string<WCHAR>(wide), std::basic_string<WCHAR>(PLATFORM_TEXT("A\u4E2D")));
}

TEST_F(SharedTextTest, RoundTripsThroughEveryFormItHandsOut) {
    const SharedText text = SharedText::FromUtf8("Orlix PDF \xC3\xA9\xF0\x9D\x84\x9E");
    ASSERT_EQ(text.UnitCount(), 13u);
    EXPECT_EQ(text.UnitAt(10), 0x00E9);
    EXPECT_EQ(text.UnitAt(11), 0xD834) << "a surrogate pair above the basic plane";
    EXPECT_EQ(text.UnitAt(12), 0xDD1E);
    for (ByteOrder order : {ByteOrder::kBigEndian, ByteOrder::kLittleEndian}) {
        for (bool mark : {false, true}) {
            // Little-endian bytes without a mark read as big-endian: not this text.
            if (!mark && order == ByteOrder::kLittleEndian) continue;
            const KOV_T_NMT::CKOVSharedBuffer bytes = text.GetBytes(order, true, mark);
            EXPECT_TRUE(SharedText::FromBytes(bytes.Bytes(), bytes.Size()).Equals(text));
        }
    }
}

TEST_F(SharedTextTest, AppendSliceAndCompare) {
    const SharedText folder = SharedText::FromUtf8("Settings");
    const SharedText name = SharedText::FromUtf8("Standard");
    const SharedText joined = folder.Append(SharedText::FromUtf8("/")).Append(name);
    EXPECT_EQ(joined.UnitCount(), 17u);
    EXPECT_TRUE(joined.Slice(9, 8).Equals(name));
    EXPECT_TRUE(joined.Slice(9, 100).Equals(name)) << "a slice stops at the end";
    EXPECT_TRUE(joined.Slice(17, 1).IsEmpty());
    EXPECT_TRUE(joined.EndsWithUnit(u'd'));
    EXPECT_FALSE(SharedText().EndsWithUnit(0));
    EXPECT_FALSE(name.Equals(SharedText::FromUtf8("standard"))) << "case matters";
    EXPECT_FALSE(name.Equals(SharedText::FromUtf8("Standar")));
    EXPECT_TRUE(SharedText().Equals(SharedText::FromUtf8("")));
    EXPECT_TRUE(SharedText().Append(name).Equals(name));
    EXPECT_EQ(joined.UnitAt(17), 0) << "past the end";
}

TEST_F(SharedTextTest, CopiesShareOneBufferAndReleaseItExactly) {
    const int64_t before = kovhost::GetBooks().sharedBuffers;
    {
        const SharedText text = SharedText::FromUtf8("abc");
        EXPECT_EQ(kovhost::GetBooks().sharedBuffers, before + 1);
        SharedText copy = text;
        SharedText assigned;
        assigned = copy;
        EXPECT_EQ(kovhost::GetBooks().sharedBuffers, before + 1) << "copies share the buffer";
        EXPECT_EQ(copy.Handle(), text.Handle());
        copy.Reset();
        EXPECT_TRUE(assigned.Equals(text));
    }
    EXPECT_EQ(kovhost::GetBooks().sharedBuffers, before);
}

TEST_F(SharedTextTest, FailingBufferRaisesOutOfMemoryAndLeaksNothing) {
    kovhost::FailNth(kovhost::Fault::NewBuffer, 1);
    EXPECT_EQ(test_support::RaisedBy([] { SharedText::FromUtf8("abc"); }).text, "bad allocation");
    const SharedText text = SharedText::FromUtf8("abc");
    kovhost::FailNth(kovhost::Fault::NewBuffer, 1);
    EXPECT_EQ(
        test_support::RaisedBy([&] { text.GetBytes(ByteOrder::kBigEndian, true, true); }).text,
        "bad allocation");
}

}  // namespace
