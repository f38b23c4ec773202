// Dictionaries: insertion order, replacement in place, removal, iterators
// that survive changes, and cost that grows linearly with the keys.
#include <cstdint>
#include <string>
#include <vector>

#include "pos/dict.h"
#include "pos_fixture.h"

namespace {

using Keys_ = std::vector<std::string>;

TEST_F(ObjectModelTest, KeepsInsertionOrderAndReplacesInPlace) {
    Ref dict(P().newDict());
    for (const char* key : {"zeta", "alpha", "mid", "beta"}) Put(dict.get(), key, P().newNumber(1));
    Ref replacement(P().newString("new"));
    Put(dict.get(), "alpha", replacement.get());
    EXPECT_EQ(Keys(dict.get()), (Keys_{"zeta", "alpha", "mid", "beta"}));
    EXPECT_EQ(Get(dict.get(), "alpha"), replacement.get());
    // The replaced value went: four numbers made, three left.
    EXPECT_EQ(kovhost::GetBooks().containers, 1 + 3 + 1);

    Atom mid("mid");
    P().remove(dict.get(), mid);
    P().remove(dict.get(), mid);  // absent: nothing happens
    EXPECT_EQ(Keys(dict.get()), (Keys_{"zeta", "alpha", "beta"}));
    EXPECT_EQ(P().get(dict.get(), mid), nullptr);
    Put(dict.get(), "mid", P().newNumber(2));
    EXPECT_EQ(Keys(dict.get()), (Keys_{"zeta", "alpha", "beta", "mid"}));

    // Putting the value a key already holds keeps it alive.
    KOVContainer held = Get(dict.get(), "zeta");
    Put(dict.get(), "zeta", held);
    EXPECT_EQ(P().number(Get(dict.get(), "zeta")), 1.0);
}

// A copy is made with room for all its keys at once; small and large ones
// (searched straight through, or through an index) keep every key in order
// and go on taking and dropping keys like any other dictionary.
TEST_F(ObjectModelTest, CopiesOfEverySizeKeepAndChangeTheirKeys) {
    for (int size : {0, 1, 7, 8, 9, 16, 17, 40}) {
        Ref dict(P().newDict());
        Keys_ keys;
        for (int i = 0; i < size; ++i) {
            keys.push_back("k" + std::to_string(i));
            Put(dict.get(), keys.back().c_str(), P().newNumber(i));
        }
        Ref copy(Clone(dict.get()));
        ASSERT_TRUE(copy) << size;
        EXPECT_EQ(Keys(copy.get()), keys) << size;
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(P().number(Get(copy.get(), keys[i].c_str())), i) << size << " " << keys[i];
        for (int i = size; i < size + 20; ++i) {
            keys.push_back("k" + std::to_string(i));
            Put(copy.get(), keys.back().c_str(), P().newNumber(i));
        }
        for (int i = 0; i < size + 20; i += 2) {
            Atom key(keys[i].c_str());
            P().remove(copy.get(), key);
        }
        Keys_ left;
        for (int i = 1; i < size + 20; i += 2) left.push_back(keys[i]);
        EXPECT_EQ(Keys(copy.get()), left) << size;
        for (int i = 0; i < size + 20; ++i) {
            Atom key(keys[i].c_str());
            EXPECT_EQ(P().get(copy.get(), key) != nullptr, i % 2 == 1) << size << " " << keys[i];
        }
        EXPECT_EQ(static_cast<int>(Keys(dict.get()).size()), size) << "the original stays";
    }
}

TEST_F(ObjectModelTest, PutTakesItsOwnReferenceAndGetLends) {
    Ref dict(P().newDict());
    KOVContainer value = P().newNumber(7);
    {
        Ref mine(value);
        Put(dict.get(), "k", value);
    }
    ASSERT_EQ(P().number(Get(dict.get(), "k")), 7.0);  // still alive through the dictionary
    EXPECT_EQ(P().containers.addRef(value), 2);        // Get took none
    P().containers.release(value);
    Atom k("k");
    P().remove(dict.get(), k);
    EXPECT_EQ(kovhost::GetBooks().containers, 1);
}

TEST_F(ObjectModelTest, IteratorsSurviveChangesUnderThem) {
    Ref dict(P().newDict());
    for (int i = 0; i < 100; ++i)
        Put(dict.get(), ("k" + std::to_string(i)).c_str(), P().newNumber(i));

    // Removing every key as it is reached (which also squeezes the holes out
    // underneath the iterator) still visits each once, in order.
    Ref it(P().newIterator(dict.get()));
    std::vector<std::string> seen;
    for (P().begin(it.get()); !P().isDone(it.get()); P().next(it.get())) {
        seen.emplace_back(P().curKey(it.get()));
        Atom key(seen.back().c_str());
        P().remove(dict.get(), key);
        if (seen.size() == 50) Put(dict.get(), "late", P().newNumber(0));
    }
    ASSERT_EQ(seen.size(), 101u);
    EXPECT_EQ(seen[0], "k0");
    EXPECT_EQ(seen[99], "k99");
    EXPECT_EQ(seen[100], "late");
    EXPECT_TRUE(Keys(dict.get()).empty());

    // Keys removed ahead of the iterator are skipped; the iterator keeps the
    // dictionary alive after its owner lets go.
    for (const char* key : {"a", "b", "c", "d"}) Put(dict.get(), key, P().newNumber(0));
    Ref walker(P().newIterator(dict.get()));
    dict = Ref();
    P().begin(walker.get());
    EXPECT_EQ(std::string(P().curKey(walker.get())), "a");
    P().next(walker.get());
    EXPECT_EQ(std::string(P().curKey(walker.get())), "b");
    P().next(walker.get());
    P().next(walker.get());
    P().next(walker.get());
    EXPECT_TRUE(P().isDone(walker.get()));
    EXPECT_EQ(P().curKey(walker.get()), nullptr);
    P().next(walker.get());  // past the end stays at the end
    EXPECT_TRUE(P().isDone(walker.get()));
}

TEST_F(ObjectModelTest, RemovingAheadOfTheIteratorSkipsThoseKeys) {
    Ref dict(P().newDict());
    for (const char* key : {"a", "b", "c", "d", "e"}) Put(dict.get(), key, P().newNumber(0));
    Ref it(P().newIterator(dict.get()));
    std::vector<std::string> seen;
    for (P().begin(it.get()); !P().isDone(it.get()); P().next(it.get())) {
        seen.emplace_back(P().curKey(it.get()));
        if (seen.back() == "b") {
            Atom c("c"), e("e");
            P().remove(dict.get(), c);
            P().remove(dict.get(), e);
        }
    }
    EXPECT_EQ(seen, (Keys_{"a", "b", "d"}));
}

TEST_F(ObjectModelTest, DeepGetFollowsDottedPaths) {
    Ref dict = Parse("< a < b < c 5 > > x 1 >");
    EXPECT_EQ(P().number(P().deepGet(dict.get(), "a.b.c")), 5.0);
    EXPECT_EQ(P().number(P().deepGet(dict.get(), "x")), 1.0);
    EXPECT_EQ(P().deepGet(dict.get(), "a.b.c.d"), nullptr);
    EXPECT_EQ(P().deepGet(dict.get(), "a.z"), nullptr);
    EXPECT_EQ(P().deepGet(dict.get(), nullptr), nullptr);
}

// The dictionary steps for n keys put, got, iterated and removed.
int64_t StepsFor(int n) {
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) names.push_back("key" + std::to_string(i * 7919 % n));
    const int64_t before = kovhost::pos::DictionarySteps();
    Ref dict(P().newDict());
    for (const std::string& name : names) {
        Atom key(name.c_str());
        P().put(dict.get(), key, P().newNumber(1));
    }
    for (const std::string& name : names) {
        Atom key(name.c_str());
        EXPECT_NE(P().get(dict.get(), key), nullptr);
    }
    size_t count = 0;
    Ref it(P().newIterator(dict.get()));
    for (P().begin(it.get()); !P().isDone(it.get()); P().next(it.get())) ++count;
    EXPECT_EQ(count, names.size());
    // Removing from the front is the worst case for a vector-backed order,
    // and the finished iterator still has to be moved along each time the
    // holes are squeezed out.
    for (const std::string& name : names) {
        Atom key(name.c_str());
        P().remove(dict.get(), key);
    }
    EXPECT_TRUE(P().isDone(it.get()));
    return kovhost::pos::DictionarySteps() - before;
}

TEST_F(ObjectModelTest, CostGrowsLinearlyWithTheKeys) {
    const int64_t small = StepsFor(10000);
    const int64_t large = StepsFor(100000);
    // Every key costs a few steps; how many more a larger index takes
    // depends on where the atoms lie, which the index hashes (14 to 16 a key
    // at 100 000 keys on Linux and Windows, against 13 at 10 000). Linear
    // work gives a ratio of 10 to 13, quadratic work anywhere (a scan per
    // key, holes squeezed on every removal) about 100.
    EXPECT_GT(small, 10000 * 4) << "put, get and remove each look at the key's place";
    EXPECT_LT(static_cast<double>(large) / static_cast<double>(small), 20.0)
        << "10 000 keys " << small << " steps, 100 000 keys " << large << " steps";
}

}  // namespace
