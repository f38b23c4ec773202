// The object model as a component sees it: every procedure bound through the
// bootstrap procedure by interface, method and procedure-type name, and
// values held by a small owner. Every test must end with the books at zero.
#ifndef OBJECTMODEL_POS_FIXTURE_H
#define OBJECTMODEL_POS_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "books.h"
#include "bound_procs.h"
#include "kov/kov.h"
#include "kovhost.h"

template <typename T>
T Bind(const char* interfaceName, const char* methodName, const char* procTypeName) {
    T proc = kovhost::Proc<T>(interfaceName, methodName, procTypeName);
    EXPECT_NE(proc, nullptr) << interfaceName << "/" << methodName;
    return proc;
}

// The object model's procedures, and the core ones its tests call beside them.
struct Pos : kovhost::bound::ObjectModelProcs {
    kovhost::bound::ContainerProcs containers;
    kovhost::bound::StringProcs strings;
    kovhost::bound::SharedBufferProcs buffers;

    // "interface/method" of every procedure the broker lacks.
    std::vector<std::string> AllMissing() const {
        std::vector<std::string> all = Missing();
        for (const kovhost::bound::Table* table :
             std::initializer_list<const kovhost::bound::Table*>{&containers, &strings, &buffers})
            all.insert(all.end(), table->Missing().begin(), table->Missing().end());
        return all;
    }
};

inline const Pos& P() {
    static const Pos pos;
    return pos;
}

// The value methods, found by a value's signature as the component finds them.
template <typename T>
T Method(KOVContainer value, const char* method, const char* procType) {
    const auto getMethod = P().containers.getMethod;
    const auto newAtom = P().strings.newAtom;
    const auto deleteAtom = P().strings.deleteAtom;
    KOVStringAtom methodAtom = newAtom(method);
    KOVStringAtom typeAtom = newAtom(procType);
    KOVProc proc = nullptr;
    KOVError error = getMethod(&proc, value, methodAtom, typeAtom, 1);
    deleteAtom(methodAtom);
    deleteAtom(typeAtom);
    EXPECT_EQ(error, nullptr);
    return reinterpret_cast<T>(proc);
}

// Owns one reference to a container (none allowed).
class Ref {
public:
    Ref() = default;
    explicit Ref(KOVContainer c) : c_(c) {
        if (c_ != nullptr) {
            EXPECT_GT(P().containers.addRef(c_), 0);
        }
    }
    ~Ref() { P().containers.release(c_); }
    Ref(Ref&& other) noexcept : c_(std::exchange(other.c_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        std::swap(c_, other.c_);
        return *this;
    }
    KOVContainer get() const { return c_; }
    explicit operator bool() const { return c_ != nullptr; }

private:
    KOVContainer c_ = nullptr;
};

// An atom for the length of a call.
class Atom {
public:
    explicit Atom(const char* text) : atom_(P().strings.newAtom(text)) {}
    ~Atom() { P().strings.deleteAtom(atom_); }
    Atom(const Atom&) = delete;
    Atom& operator=(const Atom&) = delete;
    operator KOVStringAtom() const { return atom_; }

private:
    KOVStringAtom atom_;
};

class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kovhost::GetBooks().AllZero()) << Books();
        for (const std::string& missing : P().AllMissing()) ADD_FAILURE() << missing;
    }
    void TearDown() override {
        kovhost::ClearFaults();
        EXPECT_TRUE(kovhost::GetBooks().AllZero()) << Books();
    }

    static std::string Books() {
        kovhost::Books b = kovhost::GetBooks();
        return "containers " + std::to_string(b.containers) + ", atoms " + std::to_string(b.atoms) +
               ", errors " + std::to_string(b.errors) + ", shared buffers " +
               std::to_string(b.sharedBuffers) + ", memory blocks " +
               std::to_string(b.memoryBlocks);
    }

    // The value a text makes; a test failure (and none) when it does not parse.
    static Ref Parse(const char* text) {
        const char* error = nullptr;
        Ref value(P().createFromText(text, &error));
        EXPECT_TRUE(value) << text << ": " << (error != nullptr ? error : "(no message)");
        return value;
    }

    static KOVContainer Get(KOVContainer dict, const char* key) {
        Atom atom(key);
        return P().get(dict, atom);
    }
    static void Put(KOVContainer dict, const char* key, KOVContainer value) {
        Atom atom(key);
        P().put(dict, atom, value);
    }
    static std::vector<std::string> Keys(KOVContainer dict) {
        std::vector<std::string> keys;
        Ref it(P().newIterator(dict));
        for (P().begin(it.get()); !P().isDone(it.get()); P().next(it.get()))
            keys.emplace_back(P().curKey(it.get()));
        return keys;
    }
    static int32_t Equal(KOVContainer a, KOVContainer b) {
        return Method<POSObjectIsEqualProc>(a, POS_OBJECT_IS_EQUAL, POS_OBJECT_IS_EQUAL_PROC)(a, b);
    }
    static KOVContainer Clone(KOVContainer value) {
        return Method<POSObjectCloneProc>(value, POS_OBJECT_CLONE, POS_OBJECT_CLONE_PROC)(value);
    }
};

#endif
