#include <gtest/gtest.h>
#include <ostream>

#include <cstring>
#include <string>
#include <vector>

#include "container.h"
#include "frame/lifecycle.h"
#include "kovhost.h"
#include "pos/pos_wrappers.h"

using namespace KOV_T_NMT;

namespace {

// The component started against the reference host; every test ends with
// the host's books at zero.
class Wrappers : public ::testing::Test {
protected:
    void SetUp() override {
        kovhost::ClearFaults();
        ASSERT_EQ(PDFSettingsInitialize(&KOVHostBootstrap), 1);
    }
    void TearDown() override {
        kovhost::ClearFaults();
        PDFSettingsTerminate();
        const kovhost::Books books = kovhost::GetBooks();
        EXPECT_TRUE(books.AllZero()) << "containers " << books.containers << " atoms "
                                     << books.atoms << " errors " << books.errors << " buffers "
                                     << books.sharedBuffers << " blocks " << books.memoryBlocks;
    }
};

int32_t Refs(const CPOSObject& value) {
    return kovhost::Container::FromHandle(value.Handle())->RefCount();
}

template <typename Call>
std::string ErrorText(Call call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing raised)";
}

CPOSDict Parse(const char* text) {
    const char* message = nullptr;
    KOVContainer parsed = POSObjectStatics::CreateFromText(text, &message);
    EXPECT_NE(parsed, nullptr) << (message != nullptr ? message : "");
    return CPOSDict(CPOSObject(parsed), false);
}

std::vector<std::string> gFindings;
void CollectFinding(const char* finding) {
    gFindings.emplace_back(finding);
}

int32_t gCallbackCalls = 0;
int32_t RejectEverything(KOVContainer, void*, KOVSharedBuff) {
    ++gCallbackCalls;
    return 0;
}

}  // namespace

TEST_F(Wrappers, EachWrapperOwnsExactlyOneReference) {
    CPOSNumber number = CPOSNumber::New(2.5);
    EXPECT_EQ(Refs(number), 1);
    EXPECT_EQ(number.Get(), 2.5);
    {
        CPOSObject copy = number;
        EXPECT_EQ(Refs(number), 2);
        CPOSObject moved = std::move(copy);
        EXPECT_EQ(Refs(number), 2);
        EXPECT_TRUE(copy.IsEmpty());  // NOLINT(bugprone-use-after-move): what a move leaves
        CPOSString other = CPOSString::New("name");
        moved = other;
        EXPECT_EQ(Refs(number), 1);
        EXPECT_EQ(Refs(other), 2);
    }
    CPOSObject empty;
    CPOSObject emptyCopy = empty;  // NOLINT(performance-unnecessary-copy-initialization)
    EXPECT_TRUE(emptyCopy.IsEmpty());
    EXPECT_EQ(ErrorText([] { CPOSObject none(nullptr); }), "invalid container");
    EXPECT_EQ(ErrorText([] { CPOSDict none(nullptr); }), "invalid container");
}

TEST_F(Wrappers, HandOverLeavesTheValueAliveWithoutReference) {
    CPOSDict dict = CPOSDict::New();
    KOVContainer handle = dict.HandOver();
    EXPECT_TRUE(dict.IsEmpty());
    ASSERT_NE(kovhost::Container::FromHandle(handle), nullptr);
    EXPECT_EQ(kovhost::Container::FromHandle(handle)->RefCount(), 0);
    CPOSDict again(handle);  // the new owner, as the host would be
    EXPECT_EQ(Refs(again), 1);
}

struct DowncastCase {
    const char* kind;
    std::string (*strictOnNumber)();
    bool (*lenientOnNumberIsEmpty)(const CPOSObject&);
    const char* message;
};

void PrintTo(const DowncastCase& c, std::ostream* os) {
    *os << c.kind;
}

template <typename Kind>
std::string StrictFromString() {
    CPOSObject value = CPOSString::New("not this kind");
    return ErrorText([&] { Kind kind(value, false); });
}
template <typename Kind>
bool LenientIsEmpty(const CPOSObject& value) {
    return Kind(value, true).IsEmpty();
}

class Downcast : public Wrappers, public ::testing::WithParamInterface<DowncastCase> {};

TEST_P(Downcast, StrictRaisesTheKindsMessageAndLenientLeavesNothingHeld) {
    const DowncastCase& c = GetParam();
    EXPECT_EQ(c.strictOnNumber(), c.message);
    CPOSString value = CPOSString::New("not this kind");
    EXPECT_TRUE(c.lenientOnNumberIsEmpty(value));
    EXPECT_EQ(Refs(value), 1);
    EXPECT_TRUE(c.lenientOnNumberIsEmpty(CPOSObject()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Downcast,
    ::testing::Values(
        DowncastCase{"Number", &StrictFromString<CPOSNumber>, &LenientIsEmpty<CPOSNumber>,
                     "downcast from CPOSObject to CPOSNumber failed"},
        DowncastCase{"UnicodeString", &StrictFromString<CPOSUnicodeString>,
                     &LenientIsEmpty<CPOSUnicodeString>,
                     "downcast from CPOSObject to CPOSUnicodeString failed"},
        DowncastCase{"BinData", &StrictFromString<CPOSBinData>, &LenientIsEmpty<CPOSBinData>,
                     "downcast from CPOSObject to CPOSBinData failed"},
        DowncastCase{"Array", &StrictFromString<CPOSArray>, &LenientIsEmpty<CPOSArray>,
                     "downcast from CPOSObject to CPOSArray failed"},
        DowncastCase{"Dict", &StrictFromString<CPOSDict>, &LenientIsEmpty<CPOSDict>,
                     "downcast from CPOSObject to CPOSDict failed"}),
    [](const auto& param) { return std::string(param.param.kind); });

TEST_F(Wrappers, DowncastKeepsAValueOfTheKind) {
    CPOSObject value = CPOSNumber::New(7);
    CPOSNumber number(value, false);
    EXPECT_EQ(Refs(value), 2);
    EXPECT_EQ(number.Get(), 7.0);
    CPOSString word(CPOSString::New("true"), true);
    EXPECT_STREQ(word.Get(), "true");
}

TEST_F(Wrappers, DictionaryAccessByName) {
    CPOSDict dict = CPOSDict::New();
    EXPECT_EQ(dict.KeyCount(), 0u);
    dict.Put("Array", CPOSArray::New());
    dict.Put("Sub", CPOSDict::New());
    CPOSNumber number = CPOSNumber::New(1);
    dict.Put("Number", number);
    EXPECT_EQ(Refs(number), 2) << "the dictionary takes its own reference";
    EXPECT_EQ(dict.KeyCount(), 3u);

    EXPECT_TRUE(dict.Known("Number"));
    EXPECT_FALSE(dict.Known("Missing"));
    EXPECT_EQ(Refs(number), 2) << "Known takes no reference";

    EXPECT_EQ(ErrorText([&] { dict.Get("Missing", false); }), "CPOSDict::Get failed");
    EXPECT_TRUE(dict.Get("Missing", true).IsEmpty());
    EXPECT_EQ(ErrorText([&] { dict.GetArray("Missing", false); }), "CPOSDict::Get failed");
    EXPECT_EQ(ErrorText([&] { dict.GetArray("Number", false); }),
              "downcast from CPOSObject to CPOSArray failed");
    EXPECT_TRUE(dict.GetDict("Number", true).IsEmpty());
    EXPECT_EQ(Refs(number), 2) << "the lenient downcast released what it took";
    EXPECT_FALSE(dict.GetArray("Array", false).IsEmpty());
    EXPECT_FALSE(dict.GetDict("Sub", true).IsEmpty());
    {
        CPOSObject got = dict.Get("Number", false);
        EXPECT_EQ(got.Handle(), number.Handle());
        EXPECT_EQ(Refs(number), 3);
    }

    dict.Remove("Number");
    EXPECT_EQ(Refs(number), 1);
    EXPECT_EQ(dict.KeyCount(), 2u);
    dict.Remove("Array");  // a key before others: KeyCount must not count the gap
    EXPECT_EQ(dict.KeyCount(), 1u);
    EXPECT_FALSE(dict.Known("Array"));
}

TEST_F(Wrappers, KeyAtomsLiveOnlyForTheCall) {
    CPOSDict dict = CPOSDict::New();
    dict.Put("Key", CPOSNumber::New(1));
    const int64_t atoms = kovhost::GetBooks().atoms;  // the dictionary's own key
    dict.Get("Key", false);
    dict.Known("Other");
    EXPECT_EQ(ErrorText([&] { dict.Get("Other", false); }), "CPOSDict::Get failed");
    dict.Remove("Other");
    EXPECT_EQ(kovhost::GetBooks().atoms, atoms);
}

TEST_F(Wrappers, KeyAtomThatCannotBeMadeIsOutOfMemory) {
    CPOSDict dict = CPOSDict::New();
    dict.Put("Key", CPOSNumber::New(1));
    kovhost::FailNth(kovhost::Fault::NewStringAtom, 1);
    EXPECT_EQ(ErrorText([&] { dict.Get("Key", false); }), "bad allocation");
    EXPECT_TRUE(dict.Known("Key"));
}

TEST_F(Wrappers, IteratorGivesKeysInTheOrderPut) {
    CPOSDict dict = CPOSDict::New();
    for (const char* key : {"b", "a", "c"}) dict.Put(key, CPOSNumber::New(0));
    std::vector<std::string> keys;
    CPOSDictIterator it(dict);
    for (it.Begin(); !it.IsDone(); it.Next()) keys.emplace_back(it.CurKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(ErrorText([] { CPOSDictIterator none{CPOSDict()}; }), "invalid container");
}

TEST_F(Wrappers, ArrayAccess) {
    CPOSArray array = CPOSArray::New();
    CPOSString member = CPOSString::New("x");
    array.Append(member);
    array.Append(CPOSNumber::New(2));
    EXPECT_EQ(array.Count(), 2u);
    EXPECT_EQ(Refs(member), 2);
    {
        CPOSObject first = array.GetAt(0);
        EXPECT_EQ(first.Handle(), member.Handle());
        EXPECT_EQ(Refs(member), 3);
    }
    EXPECT_EQ(ErrorText([&] { array.GetAt(2); }), "CPOSArray::GetAt subscript failed");
    array.Remove(0);
    EXPECT_EQ(array.Count(), 1u);
    EXPECT_EQ(Refs(member), 1);
}

TEST_F(Wrappers, ScalarKinds) {
    const uint8_t bytes[] = {'a', 0, 'b'};
    CPOSBinData data = CPOSBinData::New("JoboptionsString", bytes, 3);
    EXPECT_STREQ(data.GetTypeName(), "JoboptionsString");
    ASSERT_EQ(data.GetSize(), 3u);
    EXPECT_EQ(std::memcmp(data.GetBinData(), bytes, 3), 0);

    const uint8_t text[] = {0xFE, 0xFF, 0x00, 'H', 0x00, 'i', 0x00, 0x00};
    CPOSUnicodeString unicode = CPOSUnicodeString::New(text);
    const uint16_t* units = unicode.Get();
    EXPECT_EQ(units[0], 0xFEFF);
    EXPECT_EQ(units[1], u'H');
    EXPECT_EQ(units[2], u'i');
    EXPECT_EQ(units[3], 0);
}

TEST_F(Wrappers, CloneAndEquality) {
    CPOSDict dict = CPOSDict::New();
    dict.Put("K", CPOSNumber::New(3));
    CPOSObject copy = dict.Clone();
    EXPECT_NE(copy.Handle(), dict.Handle());
    EXPECT_TRUE(copy.IsEqual(dict));
    CPOSDict(copy, false).Put("K", CPOSNumber::New(4));
    EXPECT_FALSE(copy.IsEqual(dict));
}

TEST_F(Wrappers, ValueTheHostCannotMakeHoldsNothing) {
    kovhost::FailNth(kovhost::Fault::NewValue, 1);
    EXPECT_EQ(ErrorText([] { CPOSNumber::New(1); }), "invalid container");
    CPOSDict dict = CPOSDict::New();
    kovhost::FailNth(kovhost::Fault::NewValue, 1);
    EXPECT_EQ(ErrorText([&] { dict.Clone(); }), "CPOSObject::Clone failed");
}

TEST_F(Wrappers, ValuesOfOneSignatureShareOneCacheEntry) {
    KOVVTabListGeneric& cache = POSObjectMethodCache();
    ASSERT_EQ(cache.EntryCount(), 0);
    CPOSNumber a = CPOSNumber::New(1);
    CPOSNumber b = CPOSNumber::New(2);
    EXPECT_EQ(cache.EntryCount(), 1);
    CPOSString s = CPOSString::New("s");
    EXPECT_EQ(cache.EntryCount(), 2);
}

TEST_F(Wrappers, StructValidatorFindsAndCallsRegisteredChecks) {
    CPOSDict schema = Parse(
        "< Pct < category int min 0 max 100 > Word < category string > "
        "Root < category dict required < P Pct > optional < W Word > > >");
    CPOSDict settings = CPOSDict::New();
    settings.Put("P", CPOSNumber::New(150));
    gFindings.clear();
    {
        CPOSStructValidator validator(schema);
        EXPECT_FALSE(validator.Validate(settings, "Root", &CollectFinding));
        ASSERT_EQ(gFindings.size(), 1u);
        EXPECT_EQ(gFindings[0].rfind("P ", 0), 0u) << gFindings[0];

        settings.Put("P", CPOSNumber::New(50));
        settings.Put("W", CPOSString::New("word"));
        gFindings.clear();
        EXPECT_TRUE(validator.Validate(settings, "Root", &CollectFinding));
        EXPECT_TRUE(gFindings.empty());

        gCallbackCalls = 0;
        validator.RegisterCallbackProc("Word", &RejectEverything);
        EXPECT_FALSE(validator.Validate(settings, "Root", &CollectFinding));
        EXPECT_EQ(gCallbackCalls, 1);
    }
    EXPECT_EQ(POSValidatorMethodCache().EntryCount(), 1);
    EXPECT_EQ(ErrorText([] { CPOSStructValidator none{CPOSDict()}; }), "invalid container");
}
