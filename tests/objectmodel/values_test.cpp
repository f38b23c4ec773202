// Values: each kind and its procedures, the reference convention, deep Clone
// and IsEqual, and handles of the wrong kind, dead or none.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "pos_fixture.h"

namespace {

TEST_F(ObjectModelTest, ScalarsKeepWhatTheyWereMadeOf) {
    // -0.125 is a power of two and has an exact binary form, so the comparison needs no tolerance.
    Ref number(P().newNumber(-0.125));
    EXPECT_EQ(P().number(number.get()), -0.125);

    Ref string(P().newString("a text (with) punctuation"));
    EXPECT_STREQ(P().string(string.get()), "a text (with) punctuation");

    // The zero byte inside shows that the length comes from the size argument and not from a
    // terminator, and 0xFF shows that bytes above 127 survive.
    const uint8_t bytes[] = {'a', 0, 0xFF, 'b'};
    Ref data(P().newBinData("JoboptionsString", bytes, sizeof bytes));
    EXPECT_STREQ(P().binTypeName(data.get()), "JoboptionsString");
    // Fatal on a wrong size, so that the memcmp below can't read past the end of the stored data.
    ASSERT_EQ(P().binSize(data.get()), 4u);
    EXPECT_EQ(std::memcmp(P().binBytes(data.get()), bytes, 4), 0);
    // A null pointer is accepted when the size is 0, and the bytes still come back as a pointer
    // that isn't null. With size 1 the same null pointer is refused, as the last line checks.
    Ref empty(P().newBinData("JoboptionsString", nullptr, 0));
    EXPECT_EQ(P().binSize(empty.get()), 0u);
    EXPECT_NE(P().binBytes(empty.get()), nullptr);

    EXPECT_EQ(P().newString(nullptr), nullptr);
    EXPECT_EQ(P().newBinData(nullptr, bytes, 1), nullptr);
    EXPECT_EQ(P().newBinData("T", nullptr, 1), nullptr);
}

// Texts and data of any length: past the size that shares a value's slot,
// and past the largest slot there is.
TEST_F(ObjectModelTest, LongTextsAndDataKeepEveryByte) {
    // 2048 and 2049 differ by a single byte so that both sides of a size limit are covered, and
    // the last length is 1 048 576.
    for (size_t length : {size_t{2048}, size_t{2049}, size_t{40000}, size_t{1} << 20}) {
        std::string text(length, 'n');
        // The ends differ from the filler, so a lost first or last byte changes the text instead
        // of passing unnoticed among equal letters.
        text.front() = 'A';
        text.back() = 'Z';
        Ref string(P().newString(text.c_str()));
        ASSERT_TRUE(string) << length;
        EXPECT_EQ(std::string(P().string(string.get())), text) << length;
        Ref copy(Clone(string.get()));
        ASSERT_TRUE(copy) << length;
        EXPECT_EQ(Equal(string.get(), copy.get()), 1) << length;

        // Holds exactly length bytes without the terminator of the string, so data of the same
        // length is tested with no spare byte at its end.
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        Ref data(P().newBinData("JoboptionsString", bytes.data(), static_cast<uint32_t>(length)));
        ASSERT_TRUE(data) << length;
        ASSERT_EQ(P().binSize(data.get()), length);
        EXPECT_EQ(std::memcmp(P().binBytes(data.get()), bytes.data(), length), 0) << length;
    }
}

struct UnicodeCase {
    // Has to end in two zero bytes, since newUnicode is given a pointer and no length.
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> units;  // what Get answers
};

void PrintTo(const UnicodeCase& c, std::ostream* os) {
    *os << c.bytes.size() << " bytes";
}

// Runs the one test below for each byte order, on top of the plain object model fixture.
class UnicodeTest : public ObjectModelTest, public ::testing::WithParamInterface<UnicodeCase> {};

TEST_P(UnicodeTest, AnswersNativeUnitsAfterTheMark) {
    Ref value(P().newUnicode(GetParam().bytes.data()));
    const uint16_t* units = P().unicode(value.get());
    ASSERT_NE(units, nullptr);
    std::vector<uint16_t> got;
    // Copies up to and including the zero unit. The comparison then covers the length and the
    // terminator as well as the text.
    for (size_t i = 0;; ++i) {
        got.push_back(units[i]);
        if (units[i] == 0) break;
    }
    EXPECT_EQ(got, GetParam().units);
}

// The pair 0x20 0xAC in big-endian order and 0xAC 0x20 in little-endian order both become the unit
// 0x20AC. The letter A brings a single zero byte with it, so the end must be a whole zero unit at
// an even position. The answer begins with 0xFEFF even if the input had no mark, and a text of
// just the mark gives the mark and the end.
INSTANTIATE_TEST_SUITE_P(Orders, UnicodeTest,
                         ::testing::Values(UnicodeCase{{0xFE, 0xFF, 0x00, 'A', 0x20, 0xAC, 0, 0},
                                                       {0xFEFF, 'A', 0x20AC, 0}},
                                           UnicodeCase{{0xFF, 0xFE, 'A', 0x00, 0xAC, 0x20, 0, 0},
                                                       {0xFEFF, 'A', 0x20AC, 0}},
                                           // Without a mark the units are big-endian.
                                           UnicodeCase{{0x00, 'A', 0x20, 0xAC, 0, 0},
                                                       {0xFEFF, 'A', 0x20AC, 0}},
                                           UnicodeCase{{0xFE, 0xFF, 0, 0}, {0xFEFF, 0}}));

TEST_F(ObjectModelTest, EachKindAnswersOnlyForItselfAndNothingCrashes) {
    // Written as native units, so the mark tells the machine's own byte order and the text reads
    // correctly on either kind.
    const uint16_t text[] = {0xFEFF, 'x', 0};
    // The order matters: it matches the tests array below and the type numbers, which run from 1
    // for a number to 6 for a dictionary.
    Ref values[] = {Ref(P().newNumber(1)),     Ref(P().newString("s")),
                    Ref(P().newUnicode(text)), Ref(P().newBinData("T", "b", 1)),
                    Ref(P().newArray()),       Ref(P().newDict())};
    Ref iterator(P().newIterator(values[5].get()));
    Ref schema = Parse("< >");
    Ref validator(P().newValidator(schema.get()));
    using IsProc = int32_t (*)(KOVContainer);
    const IsProc tests[] = {P().isNumber,  P().isString, P().isUnicode,
                            P().isBinData, P().isArray,  P().isDict};
    for (int t = 0; t < 6; ++t) {
        // Covers all 36 pairs of kind and test. Only the pairs on the diagonal may answer 1.
        for (int v = 0; v < 6; ++v) EXPECT_EQ(tests[t](values[v].get()), t == v ? 1 : 0) << t << v;
        EXPECT_EQ(tests[t](iterator.get()), 0);
        EXPECT_EQ(tests[t](validator.get()), 0);
        EXPECT_EQ(tests[t](nullptr), 0);
    }
    for (int v = 0; v < 6; ++v) {
        auto getType = Method<POSObjectGetTypeProc>(values[v].get(), POS_OBJECT_GET_TYPE,
                                                    POS_OBJECT_GET_TYPE_PROC);
        // The type numbers start at 1, so the value at index v must answer v + 1. An iterator is a
        // handle too but no value, and answers POS_TYPE_NONE.
        EXPECT_EQ(getType(values[v].get()), v + 1);
        EXPECT_EQ(getType(iterator.get()), POS_TYPE_NONE);
    }

    // A dead handle: made, held and let go.
    KOVContainer dead = P().newDict();
    // A new value goes once its last reference is released, so taking one and giving it back ends
    // it. The handle is kept on purpose to be used afterwards.
    P().containers.addRef(dead);
    P().containers.release(dead);
    KOVContainer string = values[1].get();
    // The iterator is a wrong handle for the dictionary and array calls but a right one for
    // isDone, curKey, begin and next. It fits the same expectations because the dictionary it
    // walks is empty: it is done and has no key.
    for (KOVContainer wrong : {dead, string, iterator.get(), static_cast<KOVContainer>(nullptr)}) {
        EXPECT_EQ(P().isDict(wrong), 0);
        EXPECT_EQ(P().get(wrong, Atom("k")), nullptr);
        P().put(wrong, Atom("k"), values[0].get());
        P().remove(wrong, Atom("k"));
        EXPECT_EQ(P().getAt(wrong, 0), nullptr);
        EXPECT_EQ(P().count(wrong), 0u);
        P().append(wrong, values[0].get());
        P().removeAt(wrong, 0);
        EXPECT_EQ(P().newIterator(wrong), nullptr);
        // Done is the answer for a wrong handle, so a loop written as begin, isDone, next ends at
        // once instead of running on.
        EXPECT_NE(P().isDone(wrong), 0);
        EXPECT_EQ(P().curKey(wrong), nullptr);
        P().begin(wrong);
        P().next(wrong);
    }
    EXPECT_EQ(P().number(dead), 0.0);
    EXPECT_EQ(P().string(dead), nullptr);
    EXPECT_EQ(P().unicode(string), nullptr);
    EXPECT_EQ(P().binTypeName(string), nullptr);
    EXPECT_EQ(P().binBytes(string), nullptr);
    EXPECT_EQ(P().binSize(string), 0u);
    // A dead key atom or value changes nothing.
    KOVStringAtom deadAtom = P().strings.newAtom("gone-for-good");
    // Deletes the one reference from newAtom, which leaves a key handle that no longer names
    // anything.
    P().strings.deleteAtom(deadAtom);
    P().put(values[5].get(), deadAtom, values[0].get());
    P().put(values[5].get(), Atom("k"), dead);
    P().append(values[4].get(), dead);
    EXPECT_TRUE(Keys(values[5].get()).empty());
    EXPECT_EQ(P().count(values[4].get()), 0u);
}

TEST_F(ObjectModelTest, ArraysAppendReplaceAndRemoveByIndex) {
    Ref array = Parse("[ a b c ]");
    KOVContainer a = array.get();
    Ref x(P().newString("x"));
    // The array goes from [ a b c ] to [ a x c ], then to [ a x c x ] by the append at index 3.
    // Index 9 lies beyond the end and is refused without filling the gap. Removing index 0 leaves
    // [ x c x ].
    EXPECT_EQ(P().setAt(a, 1, x.get()), 1);
    EXPECT_EQ(P().setAt(a, 3, x.get()), 1);  // Count appends
    EXPECT_EQ(P().setAt(a, 9, x.get()), 0);
    P().removeAt(a, 0);
    P().removeAt(a, 7);  // outside: nothing
    ASSERT_EQ(P().count(a), 3u);
    EXPECT_EQ(P().getAt(a, 0), x.get());
    EXPECT_STREQ(P().string(P().getAt(a, 1)), "c");
    EXPECT_EQ(P().getAt(a, 2), x.get());
    EXPECT_EQ(P().getAt(a, 3), nullptr);
    // a, b and the removed one are gone; array, x and c remain.
    EXPECT_EQ(kovhost::GetBooks().containers, 3);
}

TEST_F(ObjectModelTest, RefusesToPutAValueInsideItself) {
    Ref outer = Parse("< inner < list [ 1 ] > >");
    KOVContainer inner = Get(outer.get(), "inner");
    KOVContainer list = Get(inner, "list");
    // Tries the direct cycle first and then one across two levels, since outer holds inner, which
    // holds list. append and Put give no answer here, so the refusals are read from the count and
    // the keys further down.
    P().append(list, list);
    P().append(list, outer.get());
    Put(inner, "again", outer.get());
    EXPECT_EQ(P().setAt(list, 0, inner), 0);
    EXPECT_EQ(P().count(list), 1u);
    EXPECT_EQ(Keys(inner), (std::vector<std::string>{"list"}));
    // The same value twice side by side is no cycle.
    P().append(list, Get(outer.get(), "inner") == inner ? P().newNumber(2) : nullptr);
    Ref shared(P().newArray());
    // Two keys may hold the same array because neither path leads from the array back to itself.
    // Refusing this would confuse sharing with a cycle.
    Put(outer.get(), "a", shared.get());
    Put(outer.get(), "b", shared.get());
    EXPECT_EQ(Keys(outer.get()), (std::vector<std::string>{"inner", "a", "b"}));
}

// Whether a value is held anywhere decides if a cycle is looked for; that
// must stay right across replacing, removing and dropping holders.
TEST_F(ObjectModelTest, CycleCheckFollowsWhoHoldsAValue) {
    // Names the atom so that it lives until remove has returned.
    const auto removeKey = [](KOVContainer dict, const char* key) {
        Atom atom(key);
        P().remove(dict, atom);
    };
    Ref outer(P().newDict());
    Ref inner(P().newDict());
    Ref list(P().newArray());
    Put(outer.get(), "inner", inner.get());
    Put(outer.get(), "inner", inner.get());  // replaced by itself: still held once
    // inner now has two holders, and the removal takes one away. outer must still count as a
    // holder afterwards: if replacing or removing dropped one too many, inner would seem free and
    // the put of outer into it would close a cycle.
    P().append(list.get(), inner.get());
    P().removeAt(list.get(), 0);  // one holder left
    Put(inner.get(), "outer", outer.get());
    EXPECT_EQ(Keys(inner.get()), std::vector<std::string>{});

    removeKey(outer.get(), "inner");  // held by nothing now
    // The same put that was refused above is accepted, since outer no longer holds inner.
    Put(inner.get(), "outer", outer.get());
    EXPECT_EQ(Keys(inner.get()), (std::vector<std::string>{"outer"}));
    // outer is held by inner now; inner may not go back into it, nor into
    // an array that outer holds.
    Put(outer.get(), "inner", inner.get());
    EXPECT_EQ(Keys(outer.get()), std::vector<std::string>{});
    // Sets up the longer cycle. With list inside outer, putting inner into list would lead from
    // inner to outer to list and back to inner.
    Put(outer.get(), "list", list.get());
    P().append(list.get(), inner.get());
    EXPECT_EQ(P().count(list.get()), 0u);

    // Once the holder is gone, the value may take its former holder.
    removeKey(inner.get(), "outer");
    // inner has let go of outer, so the chain from outer to list to inner now ends there, and the
    // append refused before succeeds.
    P().append(list.get(), inner.get());
    EXPECT_EQ(P().count(list.get()), 1u);
}

TEST_F(ObjectModelTest, CloneIsDeep) {
    Ref original = Parse("< a [ 1 < b (two) > ] c < d 4 > >");
    const uint8_t bytes[] = {1, 2, 3};
    // Added through a call because it must be kept as a value of its own in the copy too, which is
    // checked by comparing the two handles.
    Put(original.get(), "bin", P().newBinData("JoboptionsString", bytes, 3));
    Ref copy(Clone(original.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(Equal(original.get(), copy.get()), 1);
    EXPECT_EQ(Keys(copy.get()), (std::vector<std::string>{"a", "c", "bin"}));
    EXPECT_NE(Get(copy.get(), "bin"), Get(original.get(), "bin"));
    EXPECT_STREQ(P().binTypeName(Get(copy.get(), "bin")), "JoboptionsString");

    // Changing what the copy nests leaves the original as it was.
    KOVContainer nested = P().getAt(Get(copy.get(), "a"), 1);
    // Fatal if the nested dictionaries are one and the same, as the change below would then alter
    // the original and the last check would mean nothing.
    ASSERT_NE(nested, P().getAt(Get(original.get(), "a"), 1));
    Put(nested, "b", P().newNumber(9));
    EXPECT_EQ(Equal(original.get(), copy.get()), 0);
    EXPECT_STREQ(P().string(Get(P().getAt(Get(original.get(), "a"), 1), "b")), "two");
}

TEST_F(ObjectModelTest, CloneAnswersNoneAtAnyFault) {
    Ref original = Parse("< a [ 1 2 ] b < c 3 > >");
    // Moves the fault one value further each round and ends with the first copy that succeeds. The
    // six values are the outer dictionary, the array, 1, 2, the inner dictionary and 3.
    for (int n = 1;; ++n) {
        kovhost::FailNth(kovhost::Fault::NewValue, n);
        Ref copy(Clone(original.get()));
        // In the last round the seventh fault was never used. Clearing it keeps it from striking
        // something made later.
        kovhost::ClearFaults();
        if (copy) {
            EXPECT_EQ(n, 7);  // six values to make; the seventh call finds no fault left
            break;
        }
        // A copy that fails halfway has to let go of the values it had already made, or the books
        // would show more than six here.
        EXPECT_EQ(kovhost::GetBooks().containers, 6) << n;  // only the original
    }
}

// Two value texts and whether the values read from them are equal. The texts themselves may
// differ, as 1 and 1.0 do.
struct EqualCase {
    const char* a;
    const char* b;
    bool equal;
};

void PrintTo(const EqualCase& c, std::ostream* os) {
    *os << c.a << (c.equal ? " == " : " != ") << c.b;
}

class EqualTest : public ObjectModelTest, public ::testing::WithParamInterface<EqualCase> {};

TEST_P(EqualTest, ComparesKindAndContent) {
    Ref a = Parse(GetParam().a);
    Ref b = Parse(GetParam().b);
    // Compares both ways round. For < a 1 > and < a 1 b 2 >, looking up just the first
    // dictionary's keys in the second would wrongly find them equal.
    EXPECT_EQ(Equal(a.get(), b.get()), GetParam().equal ? 1 : 0);
    EXPECT_EQ(Equal(b.get(), a.get()), GetParam().equal ? 1 : 0);
}

// Kind counts before content: the number 1 is not the string (1), and an empty dictionary is not
// an empty array. Order matters in arrays, and two dictionaries of the same size still differ if
// one key does.
INSTANTIATE_TEST_SUITE_P(
    Pairs, EqualTest,
    ::testing::Values(EqualCase{"1", "1.0", true}, EqualCase{"1", "(1)", false},
                      EqualCase{"x", "(x)", true}, EqualCase{"x", "y", false},
                      EqualCase{"[ 1 2 ]", "[1 2]", true}, EqualCase{"[ 1 2 ]", "[ 2 1 ]", false},
                      EqualCase{"[ 1 ]", "[ 1 1 ]", false},
                      // A dictionary is a map: the order of its keys is no content.
                      EqualCase{"< a 1 b 2 >", "< b 2 a 1 >", true},
                      EqualCase{"< a 1 b 2 >", "< a 1 c 2 >", false},
                      EqualCase{"< a 1 >", "< a 1 b 2 >", false},
                      EqualCase{"< a < b [ 1 ] > >", "< a < b [ 2 ] > >", false},
                      EqualCase{"< >", "[ ]", false}));

TEST_F(ObjectModelTest, BinaryDataAndUnicodeCompareByAllTheyHold) {
    // The other values differ from this one in a single respect: type name, one byte, length or
    // kind.
    Ref a(P().newBinData("JoboptionsString", "Orlix", 5));
    Ref same(P().newBinData("JoboptionsString", "Orlix", 5));
    Ref otherType(P().newBinData("JoboptionsUnicodeString", "Orlix", 5));
    Ref otherBytes(P().newBinData("JoboptionsString", "Orlax", 5));
    Ref shorter(P().newBinData("JoboptionsString", "Orli", 4));
    Ref string(P().newString("Orlix"));
    EXPECT_EQ(Equal(a.get(), same.get()), 1);
    for (const Ref* other : {&otherType, &otherBytes, &shorter, &string})
        EXPECT_EQ(Equal(a.get(), other->get()), 0);

    // be and le spell the same text in the two byte orders, and they compare equal because the
    // stored units are native. other differs from be in its letter.
    const uint8_t be[] = {0xFE, 0xFF, 0, 'x', 0, 0};
    const uint8_t le[] = {0xFF, 0xFE, 'x', 0, 0, 0};
    const uint8_t other[] = {0xFE, 0xFF, 0, 'y', 0, 0};
    Ref x1(P().newUnicode(be)), x2(P().newUnicode(le)), y(P().newUnicode(other));
    EXPECT_EQ(Equal(x1.get(), x2.get()), 1);
    EXPECT_EQ(Equal(x1.get(), y.get()), 0);
    EXPECT_EQ(Equal(a.get(), nullptr), 0);
    Ref copy(Clone(x2.get()));
    EXPECT_EQ(Equal(copy.get(), x1.get()), 1);
}

TEST_F(ObjectModelTest, EveryConstructorAnswersNoneAtAFault) {
    Ref dict(P().newDict());
    Ref schema = Parse("< >");
    // Lambdas without captures convert to plain function pointers, so they fit one table. Both
    // arguments go to every maker, and the iterator and the validator are the ones that use them.
    const std::vector<std::pair<const char*, KOVContainer (*)(KOVContainer, KOVContainer)>> makers{
        {"number", [](KOVContainer, KOVContainer) { return P().newNumber(1); }},
        {"string", [](KOVContainer, KOVContainer) { return P().newString("s"); }},
        {"unicode",
         [](KOVContainer, KOVContainer) {
             static const uint8_t bytes[] = {0xFE, 0xFF, 0, 0};
             return P().newUnicode(bytes);
         }},
        {"bindata", [](KOVContainer, KOVContainer) { return P().newBinData("T", "x", 1); }},
        {"array", [](KOVContainer, KOVContainer) { return P().newArray(); }},
        {"dict", [](KOVContainer, KOVContainer) { return P().newDict(); }},
        {"iterator", [](KOVContainer d, KOVContainer) { return P().newIterator(d); }},
        {"validator", [](KOVContainer, KOVContainer s) { return P().newValidator(s); }},
    };
    for (const auto& [name, make] : makers) {
        // The fault strikes once. The first call must answer null and the second, with the same
        // arguments, must succeed, so a failure leaves nothing behind that blocks the next
        // attempt.
        kovhost::FailNth(kovhost::Fault::NewValue, 1);
        EXPECT_EQ(make(dict.get(), schema.get()), nullptr) << name;
        Ref made(make(dict.get(), schema.get()));
        EXPECT_TRUE(made) << name;
    }
}

// The end of the test is part of it: when root goes, 200 001 nested arrays go with it, and letting
// them go by one nested call per level could use up the stack.
TEST_F(ObjectModelTest, DeeplyNestedValuesGoWithoutExhaustingTheStack) {
    Ref root(P().newArray());
    KOVContainer at = root.get();
    for (int i = 0; i < 200000; ++i) {
        KOVContainer inner = P().newArray();
        // Appended before moving on, because the outer array is what keeps inner alive. From then
        // on at is a plain handle without a reference of its own.
        P().append(at, inner);
        at = inner;
    }
    // Too deep to copy or compare: refused, not overflowed.
    EXPECT_EQ(Clone(root.get()), nullptr);
    EXPECT_EQ(Equal(root.get(), root.get()), 1);  // the same value
    Ref other(P().newArray());
    EXPECT_EQ(Equal(root.get(), other.get()), 0);
    // Counts root, the 200 000 arrays inside it and other. The refused copy has left nothing on
    // the books.
    EXPECT_EQ(kovhost::GetBooks().containers, 200002);
}

}  // namespace
