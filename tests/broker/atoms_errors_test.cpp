#include <cstring>
#include <string>

#include "atoms.h"
#include "broker_fixture.h"

namespace {

using AtomTest = BrokerTest;
using ErrorTest = BrokerTest;

TEST_F(AtomTest, EqualTextsShareOneAtomWhileAReferenceLives) {
    std::string text = "ColorImageDict";  // not a literal: interning must compare texts
    KOVStringAtom a = strings.newAtom("ColorImageDict");
    KOVStringAtom b = strings.newAtom(text.c_str());
    EXPECT_EQ(a, b);
    EXPECT_EQ(strings.text(a), strings.text(b));
    EXPECT_NE(strings.text(a), text.c_str()) << "the atom keeps its own copy";
    EXPECT_EQ(kovhost::GetBooks().atoms, 2) << "the books count references, not atoms";
    EXPECT_EQ(strings.addRef(a), a);
    EXPECT_EQ(kovhost::GetBooks().atoms, 3);
    strings.deleteAtom(a);
    strings.deleteAtom(b);
    EXPECT_STREQ(strings.text(a), "ColorImageDict") << "the AddRef keeps it alive";
    strings.deleteAtom(a);
    EXPECT_EQ(kovhost::GetBooks().atoms, 0);
    EXPECT_EQ(strings.text(a), nullptr) << "a dead atom is recognised";
    strings.deleteAtom(a);
    strings.deleteAtom(nullptr);
    EXPECT_EQ(strings.addRef(nullptr), nullptr);
}

TEST_F(AtomTest, DistinctTextsGiveDistinctAtoms) {
    KOVStringAtom a = strings.newAtom("Key");
    KOVStringAtom b = strings.newAtom("key");
    KOVStringAtom empty = strings.newAtom("");
    EXPECT_NE(a, b);
    EXPECT_NE(a, empty);
    EXPECT_STREQ(strings.text(empty), "");
    EXPECT_EQ(strings.newAtom(nullptr), nullptr);
    for (KOVStringAtom atom : {a, b, empty}) strings.deleteAtom(atom);
}

TEST_F(AtomTest, NewStringAtomFaultAnswersNoneOnce) {
    kovhost::FailNth(kovhost::Fault::NewStringAtom, 1);
    EXPECT_EQ(strings.newAtom("Key"), nullptr);
    KOVStringAtom atom = strings.newAtom("Key");
    EXPECT_NE(atom, nullptr);
    // The host's own atoms never fail.
    kovhost::FailNth(kovhost::Fault::NewStringAtom, 1);
    KOVStringAtom own = kovhost::InternAtom("Key");
    EXPECT_EQ(own, atom);
    kovhost::DeleteAtom(own);
    strings.deleteAtom(atom);
}

TEST_F(ErrorTest, NewErrorCarriesItsTextsAndOneReference) {
    int info = 0;
    KOVError cause = errors.newError("inner", "PDFSettings", 2, nullptr, nullptr);
    KOVError e = errors.newError("Write Failed", "PDFSettings", 7, cause, &info);
    errors.release(cause);  // the outer error keeps its own reference
    EXPECT_EQ(kovhost::GetBooks().errors, 2);
    EXPECT_STREQ(strings.text(errors.message(e)), "Write Failed");
    EXPECT_STREQ(strings.text(errors.component(e)), "PDFSettings");
    EXPECT_EQ(errors.id(e), 7);
    EXPECT_EQ(errors.info(e), &info);
    EXPECT_EQ(errors.addRef(e), e);
    errors.release(e);
    EXPECT_STREQ(strings.text(errors.message(e)), "Write Failed") << "still one reference";
    errors.release(e);
    EXPECT_EQ(kovhost::GetBooks().errors, 0);
    EXPECT_EQ(errors.message(e), nullptr) << "a dead error is recognised";
    errors.release(e);
    errors.release(nullptr);
    EXPECT_EQ(errors.addRef(nullptr), nullptr);
}

TEST_F(ErrorTest, CoreErrorsAnswerAReferenceAndStayOutOfTheBooks) {
    KOVError general = errors.coreError(0);
    KOVError outOfMemory = errors.coreError(1);
    ASSERT_NE(general, nullptr);
    ASSERT_NE(outOfMemory, nullptr);
    EXPECT_NE(general, outOfMemory);
    EXPECT_EQ(errors.coreError(0), general);
    EXPECT_STREQ(strings.text(errors.component(outOfMemory)), "ZUL");
    EXPECT_EQ(errors.id(outOfMemory), 1);
    EXPECT_EQ(errors.coreError(2), nullptr);
    EXPECT_TRUE(kovhost::GetBooks().AllZero()) << Describe();
    // Released more often than asked for, they still survive.
    for (int i = 0; i < 4; ++i) errors.release(general);
    errors.release(outOfMemory);
    EXPECT_EQ(errors.id(general), 0);
    EXPECT_NE(errors.message(general), nullptr);
}

}  // namespace
