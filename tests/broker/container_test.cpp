#include <cstring>

#include "broker_fixture.h"
#include "container.h"
#include "registry.h"

namespace {

int destroyed = 0;
void* destroyedData = nullptr;
void CountDestroy(void* data) {
    ++destroyed;
    destroyedData = data;
}

// A destroy procedure that lets go of its own container once more, as a
// careless component might.
KOVReleaseContainerProc reentrantRelease = nullptr;
KOVContainer reentrantSelf = nullptr;
void ReleaseSelfAgain(void*) {
    ++destroyed;
    reentrantRelease(reentrantSelf);
}

int32_t Marker() {
    return 42;
}

class ContainerTest : public BrokerTest {
protected:
    void SetUp() override {
        BrokerTest::SetUp();
        destroyed = 0;
        destroyedData = nullptr;
    }

    KOVContainer MakeFull(const char* signature, const char* name, void* data,
                          KOVDestroyProc destroy = &CountDestroy) {
        KOVStringAtom sig = strings.newAtom(signature);
        KOVStringAtom inst = strings.newAtom(name);
        KOVContainer c = nullptr;
        EXPECT_EQ(Take(containers.newFull(&c, data, inst, destroy, sig, 0, 0, 0)), "none");
        strings.deleteAtom(sig);
        strings.deleteAtom(inst);
        return c;
    }

    const KOVInstanceHeader& HeaderOf(KOVContainer c) {
        return *reinterpret_cast<const KOVInstanceHeader*>(reinterpret_cast<const char*>(c) +
                                                           containers.offset());
    }
};

TEST_F(ContainerTest, DestroyProcRunsOnceWhenTheLastReferenceGoes) {
    int data = 0;
    KOVContainer c = MakeFull("TestSignature", "TestImpl", &data);
    EXPECT_EQ(*containers.refCountAddr(c), 0) << "a new container carries no reference";
    EXPECT_EQ(containers.addRef(c), 1);
    EXPECT_EQ(containers.addRef(c), 2);
    containers.release(c);
    EXPECT_EQ(destroyed, 0);
    containers.decrement(c);
    ASSERT_EQ(destroyed, 0) << "DecrementWithoutDelete never destroys";
    ASSERT_NE(containers.refCountAddr(c), nullptr);
    EXPECT_EQ(*containers.refCountAddr(c), 0);
    EXPECT_EQ(containers.addRef(c), 1);
    containers.release(c);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(destroyedData, &data);
    // The handle is stale now: every procedure must recognise that.
    EXPECT_EQ(containers.addRef(c), 0);
    containers.release(c);
    containers.decrement(c);
    EXPECT_EQ(containers.refCountAddr(c), nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ContainerTest, ReleaseOfAnUnheldContainerDestroysIt) {
    KOVContainer c = MakeFull("TestSignature", "TestImpl", nullptr);
    containers.release(c);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ContainerTest, DestroyProcThatReleasesAgainStillRunsOnce) {
    reentrantRelease = containers.release;
    reentrantSelf = MakeFull("TestSignature", "TestImpl", nullptr, &ReleaseSelfAgain);
    containers.addRef(reentrantSelf);
    containers.release(reentrantSelf);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ContainerTest, NoneAndForeignPointersAreRefusedQuietly) {
    int foreign[16] = {};
    auto* notContainer = reinterpret_cast<KOVContainer>(foreign);
    for (KOVContainer c : {static_cast<KOVContainer>(nullptr), notContainer}) {
        EXPECT_EQ(containers.addRef(c), 0);
        containers.release(c);
        containers.decrement(c);
        containers.deleteUnowned(c);
        EXPECT_EQ(containers.getSignature(c), nullptr);
        EXPECT_EQ(containers.getInstance(c, nullptr), nullptr);
        void* data = &foreign;
        EXPECT_NE(Take(containers.nGetInstance(&data, c, nullptr)), "none");
        EXPECT_EQ(data, nullptr);
    }
    for (int word : foreign) EXPECT_EQ(word, 0) << "the host wrote into memory it does not own";
}

TEST_F(ContainerTest, HeaderAtTheOffsetHoldsInternedTexts) {
    int data = 0;
    KOVContainer a = MakeFull("TestSignature", "TestImpl", &data);
    KOVContainer b = MakeFull("TestSignature", "OtherImpl", nullptr);
    const KOVInstanceHeader& header = HeaderOf(a);
    EXPECT_STREQ(header.signature, "TestSignature");
    EXPECT_STREQ(header.instanceName, "TestImpl");
    EXPECT_EQ(header.instanceData, &data);
    EXPECT_EQ(header.signature, HeaderOf(b).signature) << "equal signatures share one text";
    KOVStringAtom atom = strings.newAtom("TestImpl");
    EXPECT_EQ(strings.text(atom), header.instanceName) << "header texts are atom texts";
    EXPECT_EQ(strings.text(containers.getSignature(a)), header.signature);
    strings.deleteAtom(atom);
    containers.release(a);
    containers.release(b);
}

TEST_F(ContainerTest, FurtherInstancesAreFoundByName) {
    // A container whose primary instance belongs to someone else.
    int primary = 1, second = 2, replaced = 3;
    KOVContainer c = MakeFull("ForeignSignature", "ForeignImpl", &primary);
    KOVStringAtom name = strings.newAtom("PDFSettingsImpl");
    KOVStringAtom missing = strings.newAtom("Missing");
    void* found = nullptr;
    EXPECT_NE(Take(containers.nGetInstance(&found, c, name)), "none");
    EXPECT_EQ(Take(containers.registerInstance(c, name, &second)), "none");
    EXPECT_EQ(Take(containers.nGetInstance(&found, c, name)), "none");
    EXPECT_EQ(found, &second);
    EXPECT_EQ(Take(containers.registerInstance(c, name, &replaced)), "none");
    EXPECT_EQ(containers.getInstance(c, name), &replaced);
    EXPECT_EQ(HeaderOf(c).instanceData, &primary) << "the primary instance stays";
    EXPECT_EQ(containers.getInstance(c, missing), nullptr);
    found = &primary;
    EXPECT_EQ(Take(containers.nGetInstance(&found, c, missing)),
              "KOV 2: no instance named Missing");
    EXPECT_EQ(found, nullptr);
    strings.deleteAtom(name);
    strings.deleteAtom(missing);
    containers.release(c);
    EXPECT_EQ(destroyedData, &primary);
}

TEST_F(ContainerTest, GetMethodFindsBySignatureAndChecksTheType) {
    ASSERT_TRUE(kovhost::RegisterTyped("TestMethods", "Marker", "TestMarkerProc", &Marker));
    KOVContainer c = MakeFull("TestMethods", "TestImpl", nullptr);
    KOVContainer other = MakeFull("OtherMethods", "TestImpl", nullptr);
    KOVStringAtom method = strings.newAtom("Marker");
    KOVStringAtom type = strings.newAtom("TestMarkerProc");
    KOVStringAtom wrongType = strings.newAtom("TestOtherProc");

    KOVProc proc = nullptr;
    EXPECT_EQ(Take(containers.getMethod(&proc, c, method, type, 0)), "none");
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(reinterpret_cast<int32_t (*)()>(proc)(), 42);

    struct Miss {
        KOVContainer container;
        KOVStringAtom type;
    };
    for (Miss miss : {Miss{c, wrongType}, Miss{other, type}}) {
        proc = reinterpret_cast<KOVProc>(&Marker);
        EXPECT_EQ(Take(containers.getMethod(&proc, miss.container, method, miss.type, 1)), "none")
            << "optional: no error";
        EXPECT_EQ(proc, nullptr);
        proc = reinterpret_cast<KOVProc>(&Marker);
        EXPECT_NE(Take(containers.getMethod(&proc, miss.container, method, miss.type, 0)), "none");
        EXPECT_EQ(proc, nullptr);
    }

    // Interfaces added to a container are searched by GetParentMethod only.
    KOVStringAtom parent = strings.newAtom("TestMethods");
    EXPECT_EQ(Take(containers.registerInterface(other, parent)), "none");
    EXPECT_EQ(Take(containers.getMethod(&proc, other, method, type, 1)), "none");
    EXPECT_EQ(proc, nullptr);
    EXPECT_EQ(Take(containers.getParentMethod(&proc, other, method, type, 0)), "none");
    EXPECT_EQ(proc, reinterpret_cast<KOVProc>(&Marker));

    for (KOVStringAtom atom : {method, type, wrongType, parent}) strings.deleteAtom(atom);
    containers.release(c);
    containers.release(other);
    kovhost::UnregisterInterface("TestMethods");
}

TEST_F(ContainerTest, CloneCopiesSignatureAndInstancesWithoutTheDestroyProc) {
    int primary = 1, second = 2;
    KOVContainer c = MakeFull("TestSignature", "TestImpl", &primary);
    KOVStringAtom name = strings.newAtom("SecondImpl");
    EXPECT_EQ(Take(containers.registerInstance(c, name, &second)), "none");
    KOVContainer copy = nullptr;
    EXPECT_EQ(Take(containers.clone(&copy, c)), "none");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(HeaderOf(copy).signature, HeaderOf(c).signature);
    EXPECT_EQ(HeaderOf(copy).instanceData, &primary);
    EXPECT_EQ(containers.getInstance(copy, name), &second);
    containers.deleteUnowned(copy);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(containers.addRef(copy), 0) << "DeleteUnownedContainer destroyed it";
    // One that is held is left alone.
    containers.addRef(c);
    containers.deleteUnowned(c);
    EXPECT_EQ(containers.addRef(c), 2);
    containers.release(c);
    containers.release(c);
    EXPECT_EQ(destroyed, 1);
    strings.deleteAtom(name);
}

TEST_F(ContainerTest, NewContainerFaultAnswersOutOfMemory) {
    KOVStringAtom sig = strings.newAtom("TestSignature");
    KOVContainer c = reinterpret_cast<KOVContainer>(&destroyed);
    kovhost::FailNth(kovhost::Fault::NewContainer, 2);
    EXPECT_EQ(Take(containers.newContainer(&c, sig)), "none");
    containers.release(c);
    EXPECT_EQ(Take(containers.newContainer(&c, sig)), "ZUL 1: out of memory");
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(Take(containers.newContainer(&c, sig)), "none") << "one failure, then disarmed";
    containers.release(c);
    strings.deleteAtom(sig);
}

TEST_F(ContainerTest, HostObjectsAreContainersToo) {
    // The object model derives its values from Container; the handle is the object.
    struct Value : kovhost::Container {
        Value() : Container("TestValue", "TestValueImpl", this) {}
    };
    auto* value = new Value;
    KOVContainer handle = value->Handle();
    EXPECT_EQ(kovhost::Container::FromHandle(handle), value);
    EXPECT_EQ(HeaderOf(handle).instanceData, value);
    EXPECT_EQ(containers.addRef(handle), 1);
    EXPECT_EQ(kovhost::GetBooks().containers, 1);
    containers.release(handle);
    EXPECT_EQ(kovhost::Container::FromHandle(handle), nullptr);
}

}  // namespace
