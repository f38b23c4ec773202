/*
 * Implements a host that runs inside the test process and answers by name lookup.
 * Broker::Bootstrap turns an interface, method and type name into a function pointer from
 * Impl::Table(). Those functions carry no context argument, so they reach the broker's state
 * through gActive, which means a Broker must exist before a procedure is called. A procedure
 * typically records its name with Count, applies any scripted failure, and then works on
 * containers, errors, atoms, blocks or buffers held by the Broker. Handles are the addresses of
 * those records, and the query methods at the end read the same records to report counts and
 * leaks.
 */
#include "scripted_broker.h"

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

namespace scripted {

namespace {
// The broker that the static procedures act on. The constructor sets it and the destructor clears
// it only if it still points to the broker being destroyed.
Broker* gActive = nullptr;
// Every broker starts at a counter no other broker of the process used, so
// tables bound against an earlier broker are never taken as current.
int32_t gNextCounter = 1000000;
}  // namespace

// One record per distinct text, so equal texts give equal handles. The record stays in atoms_
// after its references are deleted, which keeps pointers from GetCString usable for as long as the
// broker lives.
struct Broker::Atom {
    std::string text;
};

// A record keeps its place in errors_ when refs reaches 0, so its message and count can still be
// read by handle.
struct Broker::Error {
    KOVStringAtom message;
    KOVStringAtom component;
    int32_t number;
    int32_t refs;
    // Marks the errors the broker creates for itself, which LiveErrors leaves out because the
    // broker keeps a reference to them.
    bool core;
};

// Holds both plain containers and streams. Clients see only the address of core, never of the
// Container itself, so the handle comparisons use &core.
struct Broker::Container {
    // The part a client may read directly. The two leading words place the header at least 16
    // bytes past the handle, so a client has to apply GetOffsetToPrimaryInstance instead of
    // assuming offset zero.
    struct Core {
        uint64_t leading[2];
        KOVInstanceHeader header;
    } core;
    // A new container has no owner yet; the first AddRef takes it to 1.
    int32_t refs = 0;
    // Cleared instead of erasing the record, so a stale handle can be recognised and RefCount
    // still answers for it.
    bool alive = true;
    std::string signature;
    // Instances added by name after creation. The primary instance is kept in core.header and is
    // not repeated here.
    std::map<std::string, void*> instances;
    std::string bytes;
    // Stays between 0 and bytes.size(): Read and Write stop at the end of the data and Seek
    // clamps. The size subtraction in Read depends on this.
    int64_t position = 0;
};

// The bytes come either from own, allocated and zeroed here, or from block, which the client
// supplied along with the procedure that frees it.
struct Broker::Buffer {
    std::vector<uint8_t> own;
    void* block = nullptr;
    KOVSharedBuffFreeProc freeProc = nullptr;
    uint32_t size = 0;
    int32_t refs = 0;
    uint8_t* Bytes() { return block != nullptr ? static_cast<uint8_t*>(block) : own.data(); }
};

// Groups the procedures as static members because they must convert to plain function pointers,
// while nesting gives them access to the Broker's private state.
struct Broker::Impl {
    // Aborts when no broker is alive, so callers can use the reference without a check.
    static Broker& B() {
        if (gActive == nullptr) {
            std::fprintf(stderr, "scripted broker called with none alive\n");
            std::abort();
        }
        return *gActive;
    }

    // Null text is treated as empty text, so the result is never null. atomRefs_ is left alone
    // here: only the String procedures count references, and atoms made for signatures or error
    // texts do not look like client leaks.
    static KOVStringAtom Intern(const char* text) {
        Broker& b = B();
        auto& slot = b.atoms_[text != nullptr ? text : ""];
        if (!slot) slot = std::make_unique<Atom>(Atom{text != nullptr ? text : ""});
        return reinterpret_cast<KOVStringAtom>(slot.get());
    }
    // The pointer belongs to the atom and is not a copy. A null atom gives a null pointer, which
    // NewFullContainer relies on to pass on a missing name.
    static const char* Text(KOVStringAtom atom) {
        return atom != nullptr ? reinterpret_cast<Atom*>(atom)->text.c_str() : nullptr;
    }

    // Compares addresses without dereferencing the handle, so an unknown or dead handle yields
    // null instead of touching memory.
    static Container* Find(KOVContainer handle) {
        for (auto& c : B().containers_) {
            if (reinterpret_cast<KOVContainer>(&c->core) == handle && c->alive) return c.get();
        }
        return nullptr;
    }
    // Does not look at refs, unlike FindBuffer, so a fully released error is still found.
    static Error* FindError(KOVError handle) {
        for (auto& e : B().errors_) {
            if (reinterpret_cast<KOVError>(e.get()) == handle) return e.get();
        }
        return nullptr;
    }
    // A buffer whose count has dropped to 0 is treated as unknown, even though its record is still
    // stored.
    static Buffer* FindBuffer(KOVSharedBuff handle) {
        for (auto& buffer : B().buffers_) {
            if (reinterpret_cast<KOVSharedBuff>(buffer.get()) == handle && buffer->refs > 0) {
                return buffer.get();
            }
        }
        return nullptr;
    }
    // The single reference it starts with belongs to the caller. An error that is not core counts
    // in LiveErrors until that reference is released.
    static KOVError MakeError(const char* message, const char* component, int32_t number,
                              bool core) {
        Broker& b = B();
        b.errors_.push_back(
            std::make_unique<Error>(Error{Intern(message), Intern(component), number, 1, core}));
        return reinterpret_cast<KOVError>(b.errors_.back().get());
    }
    // Makes a new error on each call, so a client must release every failure it receives. Number 2
    // keeps it distinct from core errors 0 and 1.
    static KOVError NotFound() { return MakeError("not found", "KOV", 2, false); }

    // Core.
    static int32_t RegisterProcAddress(const char* interfaceName, const char* methodName,
                                       const char*, KOVProc) {
        Broker& b = B();
        b.Count("RegisterProcAddress");
        // Refusal goes by method name alone, whatever the interface. A refused registration
        // returns 0 and is not added to registered_.
        if (b.refused_.count(methodName) != 0) return 0;
        b.registered_.push_back(std::string(interfaceName) + "." + methodName);
        return 1;
    }
    static void ReportError(const char* text) {
        B().Count("ReportError");
        B().reports_.push_back(text);
    }
    // Records the name and then moves the counter, which tells a client that tables bound at the
    // old value are out of date.
    static void UnregisterInterface(const char* interfaceName) {
        B().Count("UnregisterInterface");
        B().unregistered_.push_back(interfaceName);
        B().MoveCounter();
    }
    // Hands out the address of the member itself, so a client sees later counter moves without
    // another call. The address is valid only while this broker exists.
    static const int32_t* GetUnregisterCountAddr() {
        B().Count("GetUnregisterCountAddr");
        return &B().counter_;
    }
    static int32_t IsMultiThreaded() {
        B().Count("IsMultiThreaded");
        return 0;
    }

    // Containers.
    static KOVError NewFullContainer(KOVContainer* out, void* data, KOVStringAtom name,
                                     KOVDestroyProc, KOVStringAtom iface, int32_t, int32_t,
                                     int32_t) {
        // The destroy procedure and the last three arguments are ignored, so the end of the
        // container never calls back into the client to free data.
        B().Count("Container.NewFullContainer");
        *out = B().NewContainer(Text(iface), Text(name), data);
        return nullptr;
    }
    static KOVError NewContainerProc(KOVContainer* out, KOVStringAtom iface) {
        B().Count("Container.NewContainer");
        *out = B().NewContainer(Text(iface));
        return nullptr;
    }
    // Cloning always fails, with the output set to null and a new error the caller must release.
    static KOVError CloneContainer(KOVContainer* out, KOVContainer) {
        B().Count("Container.CloneContainer");
        *out = nullptr;
        return NotFound();
    }
    // Returns the count after the increment, or 0 if the handle is unknown or dead, so a container
    // that has died cannot be revived.
    static int32_t AddRef(KOVContainer c) {
        B().Count("Container.AddRef");
        Container* found = Find(c);
        return found != nullptr ? ++found->refs : 0;
    }
    // A count of 1 drops to 0 and the container dies. Releasing one that was never referenced
    // gives -1 and also ends it, because the test is for zero or below.
    static void Release(KOVContainer c) {
        B().Count("Container.Release");
        Container* found = Find(c);
        if (found != nullptr && --found->refs <= 0) found->alive = false;
    }
    // Going from 1 to 0 here leaves the container alive and findable, so it can be returned to a
    // caller who then takes the first reference.
    static void DecrementWithoutDelete(KOVContainer c) {
        B().Count("Container.DecrementWithoutDelete");
        Container* found = Find(c);
        if (found != nullptr) --found->refs;
    }
    // Ends the container directly and leaves refs unchanged, so RefCount still shows the count it
    // had at that moment.
    static void DeleteUnowned(KOVContainer c) {
        B().Count("Container.DeleteUnownedContainer");
        Container* found = Find(c);
        if (found != nullptr) found->alive = false;
    }
    static KOVError RegisterInterface(KOVContainer, KOVStringAtom) {
        B().Count("Container.RegisterInterface");
        return nullptr;
    }
    // Registering a name again replaces the earlier pointer. Only the pointer is stored; the data
    // stays with the client.
    static KOVError RegisterInstance(KOVContainer c, KOVStringAtom name, void* data) {
        B().Count("Container.RegisterInstance");
        Container* found = Find(c);
        if (found == nullptr) return NotFound();
        found->instances[Text(name)] = data;
        return nullptr;
    }
    static KOVError GetMethod(KOVProc* out, KOVContainer c, KOVStringAtom method,
                              KOVStringAtom type, int32_t optional) {
        Broker& b = B();
        b.Count("Container.GetMethod");
        *out = nullptr;
        // A scripted error is delivered once: the exchange clears it, so the next GetMethod
        // behaves normally. It comes before the handle check and therefore fires for unknown
        // handles too.
        if (b.getMethodError_ != nullptr) return std::exchange(b.getMethodError_, nullptr);
        Container* found = Find(c);
        if (found == nullptr) return NotFound();
        *out = StreamMethod(found->signature, Text(method), Text(type));
        // A missing method is an error only when the caller did not mark it optional. With
        // noneForMissing_ set, the caller gets success and a null procedure even for a required
        // method.
        if (*out == nullptr && optional == 0 && !b.noneForMissing_) return NotFound();
        return nullptr;
    }
    // Containers have no parents here, so this answers from the same table, and the call is
    // counted under Container.GetMethod.
    static KOVError GetParentMethod(KOVProc* out, KOVContainer c, KOVStringAtom m, KOVStringAtom t,
                                    int32_t o) {
        return GetMethod(out, c, m, t, o);
    }
    // Searches only the added instances, not the primary one in the header, and reports a miss as
    // null. NGetInstance covers both and reports a miss as an error.
    static void* GetInstance(KOVContainer c, KOVStringAtom name) {
        B().Count("Container.GetInstance");
        Container* found = Find(c);
        if (found == nullptr) return nullptr;
        auto it = found->instances.find(Text(name));
        return it != found->instances.end() ? it->second : nullptr;
    }
    static KOVError NGetInstance(void** out, KOVContainer c, KOVStringAtom name) {
        B().Count("Container.NGetInstance");
        *out = nullptr;
        Container* found = Find(c);
        if (found == nullptr) return NotFound();
        // The primary instance is checked first, so it wins over an added instance of the same
        // name. A header without a name is skipped because strcmp needs a real string.
        if (found->core.header.instanceName != nullptr &&
            std::strcmp(found->core.header.instanceName, Text(name)) == 0) {
            *out = found->core.header.instanceData;
            return nullptr;
        }
        auto it = found->instances.find(Text(name));
        if (it == found->instances.end()) return NotFound();
        *out = it->second;
        return nullptr;
    }
    // The atom is not added to atomRefs_, so the caller owes no DeleteStringAtom for it; an extra
    // delete would push the tally below its true value.
    static KOVStringAtom GetSignature(KOVContainer c) {
        B().Count("Container.GetSignature");
        Container* found = Find(c);
        return found != nullptr ? Intern(found->signature.c_str()) : nullptr;
    }
    // Points at the live count, so reads through it follow later AddRef and Release calls.
    static int32_t* GetRefCountAddr(KOVContainer c) {
        B().Count("Container.DebugGetRefCountAddr");
        Container* found = Find(c);
        return found != nullptr ? &found->refs : nullptr;
    }
    // Computed from the real layout, so it stays right if the words ahead of the header change.
    static int32_t GetOffsetToPrimaryInstance() {
        B().Count("Container.GetOffsetToPrimaryInstance");
        return static_cast<int32_t>(offsetof(Container::Core, header));
    }

    // Errors.
    static KOVError NewErrorProc(const char* message, const char* component, int32_t number,
                                 KOVError, void*) {
        // The parent error and the extra info are dropped, which is why ErrorInfo has nothing but
        // null to return.
        B().Count("Error.NewError");
        return MakeError(message, component, number, false);
    }
    static KOVError GetCoreError(int32_t number) {
        Broker& b = B();
        b.Count("Error.GetCoreError");
        // Only 0 and 1 exist, so 2 or -1 gives null. Number 0 is also null unless coreError0_ is
        // set, which lets a test choose how the host reports it.
        if (number < 0 || number > 1 || (number == 0 && !b.coreError0_)) return nullptr;
        Error* e = FindError(b.coreErrors_[number]);
        // The caller gets its own reference on top of the one the broker holds, so a matching
        // Release brings the count back to 1.
        ++e->refs;
        return b.coreErrors_[number];
    }
    // Returns the handle it was given, even an unknown one, so the call can be used inside an
    // expression.
    static KOVError ErrorAddRef(KOVError e) {
        B().Count("Error.AddRef");
        Error* found = FindError(e);
        if (found != nullptr) ++found->refs;
        return e;
    }
    static void ErrorRelease(KOVError e) {
        B().Count("Error.Release");
        Error* found = FindError(e);
        // The count stops at 0, so surplus releases do not show as negative numbers in ErrorRefs.
        if (found != nullptr && found->refs > 0) --found->refs;
    }
    // The handle must come from this broker. The returned atom adds nothing to atomRefs_, so the
    // caller must not delete it; the component atom works the same way.
    static KOVStringAtom ErrorMessage(KOVError e) {
        B().Count("Error.GetErrorMessage");
        return FindError(e)->message;
    }
    static KOVStringAtom ErrorComponent(KOVError e) {
        B().Count("Error.GetComponent");
        return FindError(e)->component;
    }
    static int32_t ErrorID(KOVError e) {
        B().Count("Error.GetID");
        return FindError(e)->number;
    }
    static void* ErrorInfo(KOVError) {
        B().Count("Error.GetErrorInfo");
        return nullptr;
    }

    // Strings.
    static KOVStringAtom NewStringAtom(const char* text) {
        Broker& b = B();
        b.Count("String.NewStringAtom");
        if (b.failNewAtom_) return nullptr;
        // The tally covers all atoms together. Two calls with the same text return one handle but
        // add 2, and need two deletes to balance.
        ++b.atomRefs_;
        return Intern(text);
    }
    // Only lowers the tally. The atom itself stays interned, so other holders of the same text are
    // unaffected.
    static void DeleteStringAtom(KOVStringAtom atom) {
        B().Count("String.DeleteStringAtom");
        if (atom != nullptr) --B().atomRefs_;
    }
    static const char* GetCString(KOVStringAtom atom) {
        B().Count("String.GetCString");
        return Text(atom);
    }
    static KOVStringAtom StringAddRef(KOVStringAtom atom) {
        B().Count("String.AddRef");
        if (atom != nullptr) ++B().atomRefs_;
        return atom;
    }

    // Memory.
    static void* Alloc(uint32_t size) {
        Broker& b = B();
        b.Count("Memory.Alloc");
        if (b.failAllocs_) return nullptr;
        // A request for zero bytes still allocates one, because malloc(0) may return null and that
        // would look like a failed allocation. The recorded size remains 0.
        void* block = std::malloc(size == 0 ? 1 : size);
        b.blocks_[block] = size;
        return block;
    }
    static void* Realloc(void*, uint32_t) {
        B().Count("Memory.Realloc");
        return nullptr;
    }
    static void Free(void* block) {
        B().Count("Memory.Free");
        // Frees only blocks still recorded in blocks_. A second Free of the same pointer, or one
        // that did not come from Alloc, finds no record and does nothing.
        if (block != nullptr && B().blocks_.erase(block) == 1) std::free(block);
    }
    // Gives the size that was asked for, so a zero-byte block reports 0, the same as an unknown
    // pointer.
    static uint32_t GetBlockSize(void* block) {
        B().Count("Memory.GetBlockSize");
        auto it = B().blocks_.find(block);
        return it != B().blocks_.end() ? it->second : 0;
    }

    // Shared buffers.
    static KOVSharedBuff NewBuffer(uint32_t size, void* block, KOVSharedBuffFreeProc freeProc,
                                   int32_t, int32_t) {
        Broker& b = B();
        b.Count("SharedBuff.NewBuffer");
        if (b.failNewBuffer_) return nullptr;
        auto buffer = std::make_unique<Buffer>();
        buffer->size = size;
        buffer->refs = 1;
        // A supplied block is adopted without copying and is later passed to freeProc. With no
        // block, the buffer provides size zeroed bytes of its own.
        if (block != nullptr) {
            buffer->block = block;
            buffer->freeProc = freeProc;
        } else {
            buffer->own.assign(size, 0);
        }
        b.buffers_.push_back(std::move(buffer));
        return reinterpret_cast<KOVSharedBuff>(b.buffers_.back().get());
    }
    static void DeleteUnownedBuffer(KOVSharedBuff) { B().Count("SharedBuff.DeleteUnowned"); }
    static int32_t BufferAddRef(KOVSharedBuff handle) {
        B().Count("SharedBuff.AddRef");
        Buffer* buffer = FindBuffer(handle);
        return buffer != nullptr ? ++buffer->refs : 0;
    }
    static void BufferRelease(KOVSharedBuff handle) {
        B().Count("SharedBuff.Release");
        Buffer* buffer = FindBuffer(handle);
        // The last release gives an adopted block back to the client. Setting block to null in the
        // same step keeps the destructor from freeing it a second time.
        if (buffer != nullptr && --buffer->refs == 0 && buffer->freeProc != nullptr) {
            buffer->freeProc(std::exchange(buffer->block, nullptr));
        }
    }
    static uint8_t* BufferBytes(KOVSharedBuff handle) {
        B().Count("SharedBuff.GetBuffer");
        Buffer* buffer = FindBuffer(handle);
        return buffer != nullptr ? buffer->Bytes() : nullptr;
    }
    static uint32_t BufferSize(KOVSharedBuff handle) {
        B().Count("SharedBuff.GetSize");
        Buffer* buffer = FindBuffer(handle);
        return buffer != nullptr ? buffer->size : 0;
    }

    // Streams.
    static KOVError StreamFault() { return std::exchange(B().streamError_, nullptr); }
    // Returns what is left when less than size remains: with 10 bytes, position 8 and size 5, it
    // copies 2 and moves to 10. A further read succeeds with a count of 0, which is how the end of
    // the data shows. A scripted fault returns before count, dest or the position is changed.
    static KOVError Read(KOVContainer s, uint32_t* count, void* dest, uint32_t size) {
        B().Count("Stream.Read");
        if (KOVError e = StreamFault()) return e;
        Container* c = Find(s);
        size_t available = c->bytes.size() - static_cast<size_t>(c->position);
        size_t n = std::min<size_t>(available, size);
        std::memcpy(dest, c->bytes.data() + c->position, n);
        c->position += static_cast<int64_t>(n);
        *count = static_cast<uint32_t>(n);
        return nullptr;
    }
    static KOVError Write(KOVContainer s, const void* bytes, uint32_t count) {
        B().Count("Stream.Write");
        if (KOVError e = StreamFault()) return e;
        Container* c = Find(s);
        // Overwrites from the position and grows the data when the write runs past the end.
        // Writing "XY" at position 3 of "abcd" replaces only the "d", giving "abcXY" with the
        // position at 5.
        c->bytes.replace(static_cast<size_t>(c->position), count, static_cast<const char*>(bytes),
                         count);
        c->position += count;
        return nullptr;
    }
    static KOVError CreateIndependent(KOVContainer, KOVContainer* out) {
        B().Count("Stream.CreateIndependent");
        *out = nullptr;
        return NotFound();
    }
    // Leaves a pending scripted error in place for the next call that checks for one.
    static KOVError Rewind(KOVContainer s) {
        B().Count("Stream.Rewind");
        Find(s)->position = 0;
        return nullptr;
    }
    static KOVError Mark(KOVContainer s, int64_t* position) {
        B().Count("Stream.Mark");
        if (KOVError e = StreamFault()) return e;
        *position = Find(s)->position;
        return nullptr;
    }
    static KOVError Seek(KOVContainer s, int64_t offset, int32_t origin) {
        B().Count("Stream.Seek");
        if (KOVError e = StreamFault()) return e;
        Container* c = Find(s);
        // An origin other than end or current counts from the start.
        int64_t base = origin == KOV_SEEK_END       ? static_cast<int64_t>(c->bytes.size())
                       : origin == KOV_SEEK_CURRENT ? c->position
                                                    : 0;
        // Targets out of range are clamped, not rejected. With 10 bytes, end -3 gives 7, end +5
        // gives 10, and current -5 from position 2 gives 0.
        c->position = std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(c->bytes.size()));
        return nullptr;
    }

    // Only the two stream signatures offer methods, and both get the same procedures. Method name
    // and type name must both match; otherwise the null result lets GetMethod decide whether that
    // is an error.
    static KOVProc StreamMethod(const std::string& signature, const char* method,
                                const char* type) {
        if (signature != kStreamSignature && signature != kOtherStreamSignature) return nullptr;
        static const struct {
            const char* method;
            const char* type;
            KOVProc proc;
        } kMethods[] = {
            {KOV_STREAM_READ, KOV_STREAM_READ_PROC, reinterpret_cast<KOVProc>(&Read)},
            {KOV_STREAM_WRITE, KOV_STREAM_WRITE_PROC, reinterpret_cast<KOVProc>(&Write)},
            {KOV_STREAM_CREATE_REWINDABLE, KOV_STREAM_CREATE_REWINDABLE_PROC,
             reinterpret_cast<KOVProc>(&CreateIndependent)},
            {KOV_STREAM_REWIND, KOV_STREAM_REWIND_PROC, reinterpret_cast<KOVProc>(&Rewind)},
            {KOV_STREAM_CREATE_POSITIONABLE, KOV_STREAM_CREATE_POSITIONABLE_PROC,
             reinterpret_cast<KOVProc>(&CreateIndependent)},
            {KOV_STREAM_MARK, KOV_STREAM_MARK_PROC, reinterpret_cast<KOVProc>(&Mark)},
            {KOV_STREAM_SEEK, KOV_STREAM_SEEK_PROC, reinterpret_cast<KOVProc>(&Seek)},
        };
        for (const auto& m : kMethods) {
            if (std::strcmp(m.method, method) == 0 && std::strcmp(m.type, type) == 0) {
                return m.proc;
            }
        }
        return nullptr;
    }

    // Stream factory.
    static KOVError NewMemoryStream(KOVContainer* out) {
        B().Count("Factory.NewPositionableMemoryStream");
        *out = B().NewStream(kStreamSignature);
        return nullptr;
    }
    static KOVError NewBufferStream(KOVContainer* out, KOVSharedBuff handle) {
        B().Count("Factory.NewPositionableBufferStream");
        // The stream gets a copy of the bytes and takes no reference on the buffer, so releasing
        // the buffer afterwards does not affect the stream.
        Buffer* buffer = FindBuffer(handle);
        if (buffer == nullptr) return NotFound();
        *out = B().NewStream(kStreamSignature,
                             std::string(reinterpret_cast<char*>(buffer->Bytes()), buffer->size));
        return nullptr;
    }
    // Common failure for the factory calls below. It does not go through Count, so those calls do
    // not appear in Calls.
    static KOVError Unsupported() { return NotFound(); }
    static KOVError NewFileStream(KOVContainer*, const char*, const char*) { return Unsupported(); }
    // Serves three table entries. Binding the factory interface therefore succeeds in full, and
    // the failure appears only when a client stream is requested.
    static KOVError NewClientStream() { return Unsupported(); }

    // The three names form the lookup key. The type name tells the client which function type to
    // cast proc back to, since KOVProc itself does not carry the signature.
    struct Entry {
        const char* interfaceName;
        const char* methodName;
        const char* procTypeName;
        KOVProc proc;
    };
    // Built on first use and shared by all brokers, so it holds only fixed data; omissions
    // particular to one broker are applied in Bootstrap. The names here are the ones clients look
    // up, while Calls expects the strings passed to Count, such as "Memory.Alloc".
    static const std::vector<Entry>& Table() {
        static const std::vector<Entry> kTable = {
            {"KOV", KOV_REGISTER_PROC_ADDRESS, KOV_REGISTER_PROC_ADDRESS,
             reinterpret_cast<KOVProc>(&RegisterProcAddress)},
            {"KOV", KOV_REPORT_ERROR, KOV_REPORT_ERROR, reinterpret_cast<KOVProc>(&ReportError)},
            {"KOV", KOV_UNREGISTER_INTERFACE, KOV_UNREGISTER_INTERFACE,
             reinterpret_cast<KOVProc>(&UnregisterInterface)},
            {"KOV", KOV_GET_UNREGISTER_COUNT_ADDR, KOV_GET_UNREGISTER_COUNT_ADDR,
             reinterpret_cast<KOVProc>(&GetUnregisterCountAddr)},
            {"KOV", KOV_IS_MULTI_THREADED, KOV_IS_MULTI_THREADED,
             reinterpret_cast<KOVProc>(&IsMultiThreaded)},
            {KOV_CONTAINER_INTERFACE, "NewFullContainer", KOV_NEW_FULL_CONTAINER_PROC,
             reinterpret_cast<KOVProc>(&NewFullContainer)},
            {KOV_CONTAINER_INTERFACE, "NewContainer", KOV_NEW_CONTAINER_PROC,
             reinterpret_cast<KOVProc>(&NewContainerProc)},
            {KOV_CONTAINER_INTERFACE, "CloneContainer", KOV_CLONE_CONTAINER_PROC,
             reinterpret_cast<KOVProc>(&CloneContainer)},
            {KOV_CONTAINER_INTERFACE, "AddRef", KOV_ADD_REF_CONTAINER_PROC,
             reinterpret_cast<KOVProc>(&AddRef)},
            {KOV_CONTAINER_INTERFACE, "Release", KOV_RELEASE_CONTAINER_PROC,
             reinterpret_cast<KOVProc>(&Release)},
            {KOV_CONTAINER_INTERFACE, "DecrementWithoutDelete", KOV_DECREMENT_WITHOUT_DELETE_PROC,
             reinterpret_cast<KOVProc>(&DecrementWithoutDelete)},
            {KOV_CONTAINER_INTERFACE, "DeleteUnownedContainer", KOV_DELETE_UNOWNED_CONTAINER_PROC,
             reinterpret_cast<KOVProc>(&DeleteUnowned)},
            {KOV_CONTAINER_INTERFACE, "RegisterInterface", KOV_REGISTER_INTERFACE_PROC,
             reinterpret_cast<KOVProc>(&RegisterInterface)},
            {KOV_CONTAINER_INTERFACE, "RegisterInstance", KOV_REGISTER_INSTANCE_PROC,
             reinterpret_cast<KOVProc>(&RegisterInstance)},
            {KOV_CONTAINER_INTERFACE, "GetMethod", KOV_GET_METHOD_PROC,
             reinterpret_cast<KOVProc>(&GetMethod)},
            {KOV_CONTAINER_INTERFACE, "GetParentMethod", KOV_GET_PARENT_METHOD_PROC,
             reinterpret_cast<KOVProc>(&GetParentMethod)},
            {KOV_CONTAINER_INTERFACE, "GetInstance", KOV_GET_INSTANCE_PROC,
             reinterpret_cast<KOVProc>(&GetInstance)},
            {KOV_CONTAINER_INTERFACE, "NGetInstance", KOV_N_GET_INSTANCE_PROC,
             reinterpret_cast<KOVProc>(&NGetInstance)},
            {KOV_CONTAINER_INTERFACE, "GetSignature", KOV_GET_SIGNATURE_PROC,
             reinterpret_cast<KOVProc>(&GetSignature)},
            {KOV_CONTAINER_INTERFACE, "DebugGetRefCountAddr", KOV_GET_REF_COUNT_ADDR_PROC,
             reinterpret_cast<KOVProc>(&GetRefCountAddr)},
            {KOV_CONTAINER_INTERFACE, "GetOffsetToPrimaryInstance",
             KOV_GET_OFFSET_TO_PRIMARY_INST_PROC,
             reinterpret_cast<KOVProc>(&GetOffsetToPrimaryInstance)},
            {KOV_ERROR_INTERFACE, "NewError", KOV_NEW_ERROR_PROC,
             reinterpret_cast<KOVProc>(&NewErrorProc)},
            {KOV_ERROR_INTERFACE, "GetCoreError", KOV_GET_CORE_ERROR_PROC,
             reinterpret_cast<KOVProc>(&GetCoreError)},
            {KOV_ERROR_INTERFACE, "AddRef", KOV_ERROR_ADD_REF_PROC,
             reinterpret_cast<KOVProc>(&ErrorAddRef)},
            {KOV_ERROR_INTERFACE, "Release", KOV_ERROR_RELEASE_PROC,
             reinterpret_cast<KOVProc>(&ErrorRelease)},
            {KOV_ERROR_INTERFACE, "GetErrorMessage", KOV_ERROR_GET_MESSAGE_PROC,
             reinterpret_cast<KOVProc>(&ErrorMessage)},
            {KOV_ERROR_INTERFACE, "GetComponent", KOV_ERROR_GET_COMPONENT_PROC,
             reinterpret_cast<KOVProc>(&ErrorComponent)},
            {KOV_ERROR_INTERFACE, "GetID", KOV_ERROR_GET_ID_PROC,
             reinterpret_cast<KOVProc>(&ErrorID)},
            {KOV_ERROR_INTERFACE, "GetErrorInfo", KOV_GET_ERROR_INFO_PROC,
             reinterpret_cast<KOVProc>(&ErrorInfo)},
            {KOV_STRING_INTERFACE, "NewStringAtom", KOV_NEW_STRING_ATOM_PROC,
             reinterpret_cast<KOVProc>(&NewStringAtom)},
            {KOV_STRING_INTERFACE, "DeleteStringAtom", KOV_DELETE_STRING_ATOM_PROC,
             reinterpret_cast<KOVProc>(&DeleteStringAtom)},
            {KOV_STRING_INTERFACE, "GetCString", KOV_GET_C_STRING_PROC,
             reinterpret_cast<KOVProc>(&GetCString)},
            {KOV_STRING_INTERFACE, "AddRef", KOV_ADD_REF_STRING_ATOM_PROC,
             reinterpret_cast<KOVProc>(&StringAddRef)},
            {KOV_MEMORY_INTERFACE, "Alloc", KOV_MEM_ALLOC_PROC, reinterpret_cast<KOVProc>(&Alloc)},
            {KOV_MEMORY_INTERFACE, "Realloc", KOV_MEM_REALLOC_PROC,
             reinterpret_cast<KOVProc>(&Realloc)},
            {KOV_MEMORY_INTERFACE, "Free", KOV_MEM_FREE_PROC, reinterpret_cast<KOVProc>(&Free)},
            {KOV_MEMORY_INTERFACE, "GetBlockSize", KOV_MEM_GET_BLOCK_SIZE_PROC,
             reinterpret_cast<KOVProc>(&GetBlockSize)},
            {KOV_SHARED_BUFF_INTERFACE, "NewBuffer", KOV_SHARED_BUFF_NEW_BUFFER_PROC,
             reinterpret_cast<KOVProc>(&NewBuffer)},
            {KOV_SHARED_BUFF_INTERFACE, "DeleteUnowned", KOV_SHARED_BUFF_DEL_UNOWNED_PROC,
             reinterpret_cast<KOVProc>(&DeleteUnownedBuffer)},
            {KOV_SHARED_BUFF_INTERFACE, "AddRef", KOV_SHARED_BUFF_ADD_REF_PROC,
             reinterpret_cast<KOVProc>(&BufferAddRef)},
            {KOV_SHARED_BUFF_INTERFACE, "Release", KOV_SHARED_BUFF_RELEASE_PROC,
             reinterpret_cast<KOVProc>(&BufferRelease)},
            {KOV_SHARED_BUFF_INTERFACE, "GetBuffer", KOV_SHARED_BUFF_GET_BUFFER_PROC,
             reinterpret_cast<KOVProc>(&BufferBytes)},
            {KOV_SHARED_BUFF_INTERFACE, "GetSize", KOV_SHARED_BUFF_GET_SIZE_PROC,
             reinterpret_cast<KOVProc>(&BufferSize)},
            {KOV_STREAM_FACTORY_INTERFACE, "NewPositionableMemoryStream",
             KOV_NEW_POSITIONABLE_MEMORY_STREAM_PROC, reinterpret_cast<KOVProc>(&NewMemoryStream)},
            {KOV_STREAM_FACTORY_INTERFACE, "NewPositionableBufferStream",
             KOV_NEW_POSITIONABLE_BUFFER_STREAM_PROC, reinterpret_cast<KOVProc>(&NewBufferStream)},
            {KOV_STREAM_FACTORY_INTERFACE, "NewPositionableFileStream",
             KOV_NEW_POSITIONABLE_FILE_STREAM_PROC, reinterpret_cast<KOVProc>(&NewFileStream)},
            {KOV_STREAM_FACTORY_INTERFACE, "NewClientSimpleStream",
             KOV_NEW_CLIENT_SIMPLE_STREAM_PROC, reinterpret_cast<KOVProc>(&NewClientStream)},
            {KOV_STREAM_FACTORY_INTERFACE, "NewClientRewindableStream",
             KOV_NEW_CLIENT_REWINDABLE_STREAM_PROC, reinterpret_cast<KOVProc>(&NewClientStream)},
            {KOV_STREAM_FACTORY_INTERFACE, "NewClientPositionableStream",
             KOV_NEW_CLIENT_POSITIONABLE_STREAM_PROC, reinterpret_cast<KOVProc>(&NewClientStream)},
        };
        return kTable;
    }
};

Broker::Broker() : counter_(gNextCounter) {
    // The first broker starts at 1000000 and the second at 1001000, which leaves room for the
    // counter to move during a broker's life.
    gNextCounter += 1000;
    // Must come before the core errors are made, because MakeError and Intern reach the broker
    // through gActive and would abort without it.
    gActive = this;
    coreErrors_[0] = Impl::MakeError("core error 0", "KOV", 0, true);
    coreErrors_[1] = Impl::MakeError("core error 1", "KOV", 1, true);
}

// Cleans up whatever clients left behind. The buffers go first because a freeProc may be the
// host's own Free, which needs gActive and removes the block from blocks_; freeing blocks_ first
// would release such a block twice.
Broker::~Broker() {
    for (auto& buffer : buffers_) {
        if (buffer->block != nullptr && buffer->freeProc != nullptr) {
            buffer->freeProc(std::exchange(buffer->block, nullptr));
        }
    }
    for (auto& block : blocks_) std::free(block.first);
    if (gActive == this) gActive = nullptr;
}

// With dieOnCall_ set, a host call ends the process, so a test can prove that a path makes none.
// _exit skips exit handlers and static destructors, which might call the host again; status 3 and
// the printed name identify the cause.
void Broker::Count(const char* name) {
    if (dieOnCall_) {
        std::fprintf(stderr, "host procedure %s called\n", name);
        _exit(3);
    }
    ++calls_[name];
    ++totalCalls_;
}

KOVProc Broker::Bootstrap(const char* interfaceName, const char* methodName,
                          const char* procTypeName) {
    Broker& b = Impl::B();
    b.Count("Bootstrap");
    // Recorded before the omission check, so LookupsOf also counts lookups that end in null.
    b.lookups_.push_back(std::string(interfaceName) + "." + methodName);
    if (b.omitted_.count(std::string(interfaceName) + "." + methodName) != 0) return nullptr;
    for (const auto& e : Impl::Table()) {
        if (std::strcmp(e.interfaceName, interfaceName) == 0 &&
            std::strcmp(e.methodName, methodName) == 0 &&
            std::strcmp(e.procTypeName, procTypeName) == 0) {
            return e.proc;
        }
    }
    return nullptr;
}

// Affects later lookups only; a pointer already handed out keeps working.
void Broker::Omit(const std::string& interfaceName, const std::string& methodName) {
    omitted_.insert(interfaceName + "." + methodName);
}

int Broker::LookupsOf(const std::string& interfaceName) const {
    // The dot keeps one interface from matching another whose name merely starts the same way:
    // "KOV." matches "KOV.X" but not "KOVX.Y".
    const std::string prefix = interfaceName + ".";
    return static_cast<int>(std::count_if(lookups_.begin(), lookups_.end(), [&](const auto& l) {
        return l.compare(0, prefix.size(), prefix) == 0;
    }));
}

// Looks the name up without inserting it, and a name never counted gives 0.
int Broker::Calls(const std::string& name) const {
    auto it = calls_.find(name);
    return it != calls_.end() ? it->second : 0;
}

KOVContainer Broker::NewContainer(const char* signature, const char* instanceName,
                                  void* instanceData) {
    auto c = std::make_unique<Container>();
    c->signature = signature != nullptr ? signature : "";
    // The header points into interned atoms, not into the Container's own string, so these
    // pointers last as long as the broker. A null signature stays null in the header but is stored
    // as empty text in signature.
    c->core.header.signature = signature != nullptr ? Impl::Text(Impl::Intern(signature)) : nullptr;
    c->core.header.instanceName =
        instanceName != nullptr ? Impl::Text(Impl::Intern(instanceName)) : nullptr;
    c->core.header.instanceData = instanceData;
    containers_.push_back(std::move(c));
    // Each Container is a separate heap object, so this address stays the same when containers_
    // grows.
    return reinterpret_cast<KOVContainer>(&containers_.back()->core);
}

KOVContainer Broker::NewStream(const char* signature, const std::string& bytes) {
    KOVContainer s = NewContainer(signature);
    // The position is left at 0, so a new stream reads from its first byte.
    Impl::Find(s)->bytes = bytes;
    return s;
}

// Includes dead containers, unlike Find, so a test can tell a released container (usually 0) from
// a handle this broker never issued (-1).
int32_t Broker::RefCount(KOVContainer c) const {
    for (const auto& each : containers_) {
        if (reinterpret_cast<KOVContainer>(&each->core) == c) return each->refs;
    }
    return -1;
}

bool Broker::IsLive(KOVContainer c) const {
    for (const auto& each : containers_) {
        if (reinterpret_cast<KOVContainer>(&each->core) == c) return each->alive;
    }
    return false;
}

// Returns the whole content whatever the current position. The stream must still be alive, because
// Find skips dead ones.
std::string Broker::StreamBytes(KOVContainer c) const {
    return Impl::Find(c)->bytes;
}

// Fills the same map as RegisterInstance but adds nothing to the call counts, so test setup does
// not disturb them.
void Broker::AddInstance(KOVContainer c, const char* name, void* data) {
    Impl::Find(c)->instances[name] = data;
}

// Gives the caller one reference without counting a host call, ready to be used as a scripted
// failure.
KOVError Broker::NewError(const char* message, const char* component, int32_t number) {
    return Impl::MakeError(message, component, number, false);
}

int32_t Broker::ErrorRefs(KOVError e) const {
    return Impl::FindError(e)->refs;
}

// Needs both conditions: a container nobody has referenced yet is not a leak, and neither is one
// ended by DeleteUnowned while its count was still above 0.
int Broker::LiveContainers() const {
    return static_cast<int>(std::count_if(containers_.begin(), containers_.end(),
                                          [](const auto& c) { return c->alive && c->refs > 0; }));
}

int Broker::LiveErrors() const {
    return static_cast<int>(std::count_if(errors_.begin(), errors_.end(),
                                          [](const auto& e) { return !e->core && e->refs > 0; }));
}

int Broker::LiveBuffers() const {
    return static_cast<int>(
        std::count_if(buffers_.begin(), buffers_.end(), [](const auto& b) { return b->refs > 0; }));
}

// The atom tally must be exactly 0, so one delete too many fails this check just as a missing
// delete does.
bool Broker::AllReleased() const {
    return LiveContainers() == 0 && LiveErrors() == 0 && atomRefs_ == 0 && blocks_.empty() &&
           LiveBuffers() == 0;
}

}  // namespace scripted
