// The component's side of the host broker.
//
// Everything the component calls in the host goes through tables of
// procedures fetched by name. The four core tables (container, error,
// string, memory) are bound at start-up; every other table is described as
// data and bound on first use:
//
//   const KOVProcDescription kFactoryDesc[] = {{"NewPositionableMemoryStream",
//                                               "KOVNewPositionableMemoryStreamProc"}, ...};
//   KOVProc gFactorySlots[6];
//   KOVProcTable gFactory = {"KOVStreamFactoryInterface", kFactoryDesc, 6, gFactorySlots};
//   if (RefreshProcTable(gFactory))        // or RequireProcTable: raises "Missing Interface"
//       ProcAt<KOVNewPositionableMemoryStreamProc>(gFactory, 0)(&stream);
//
// A table is fetched again only when the broker's unregister counter has
// moved since it was last bound completely. Core procedures are reached
// through KOVContainerProcs, KOVErrorProcs and KOVStringProcs; memory through
// kov_client_base.h. CKOVStringAtom makes an atom for the length of a call.
#ifndef PDFSETTINGS_FRAME_KOV_BROKER_H
#define PDFSETTINGS_FRAME_KOV_BROKER_H

#include <cstdint>

#include "frame/kov_exceptions.h"
#include "kov/kov.h"

namespace KOV_T_NMT {

// One slot of a procedure table: method name and the procedure-type name
// under which the host registered it.
struct KOVProcDescription {
    const char* methodName;
    const char* procTypeName;
};

// A process-wide table of procedures, one slot per description entry.
struct KOVProcTable {
    const char* interfaceName;
    const KOVProcDescription* description;
    int32_t count;
    KOVProc* slots;
    // The unregister counter when the table was last bound completely.
    int32_t boundAt = 0;
    // A counter may read 0 at the first start-up; the flag alone tells a
    // table that was never bound.
    bool bound = false;
};

template <typename T>
T ProcAt(const KOVProcTable& table, int32_t slot) {
    return reinterpret_cast<T>(table.slots[slot]);
}

// Fills the slots from the last entry to the first. false when the bootstrap
// procedure is not held or the host lacks a procedure (slots filled so far
// keep their values); once the core tables are bound a missing procedure
// raises a CKOVError with an empty message instead.
bool BindProcTable(const KOVProcDescription* description, int32_t count, const char* interfaceName,
                   KOVProc* table);
// Whether the table was bound completely at the counter's present value.
bool IsCurrent(const KOVProcTable& table);
// Binds the table unless it is current; false when binding failed.
bool RefreshProcTable(KOVProcTable& table);
// As RefreshProcTable, raising "Missing Interface" when binding failed.
void RequireProcTable(KOVProcTable& table);

// A procedure that the component registers.
struct KOVRegisteredProc {
    const char* methodName;
    const char* procTypeName;
    KOVProc proc;
};

// Start-up, shut-down and process detach of the broker client.
bool StartUp(KOVBootstrapProc bootstrap);
void ShutDown();
// Forgets the caches and turns the release procedures into procedures that
// do nothing; calls no host procedure.
void DetachCleanUp();
// Whether a bootstrap procedure is held (the component counts as started).
bool IsStarted();
// Whether the four core tables were bound by the running start-up.
bool IsCoreBound();
// The broker's unregister counter, 0 before the first start-up.
int32_t UnregisterCount();
// The byte offset of the primary instance header inside every container.
int32_t PrimaryInstanceOffset();

// Registers the entries in order; false at the first refusal, without
// undoing what was registered.
bool RegisterProcs(const char* interfaceName, const KOVRegisteredProc* entries, int32_t count);
// Hands a failure text to the host; does nothing before start-up.
void ReportError(const char* text);
void UnregisterInterface(const char* interfaceName);

// The instance data of that name behind the container: the primary instance
// when its name is that text, else the broker's NGetInstance.
void* FindInstanceData(KOVContainer container, const char* instanceName);

// The broker's core errors 0 and 1, held from start-up to shut-down.
const CKOVError& CoreError(int32_t number);

// The core tables. Calls through an unbound slot raise "Missing Interface";
// the releasing calls do nothing instead.
struct KOVContainerProcs {
    static KOVError NewFullContainer(KOVContainer* out, void* instanceData,
                                     KOVStringAtom instanceName, KOVDestroyProc destroy,
                                     KOVStringAtom interfaceName);
    // The new count; 0 for none or a handle the broker refuses.
    static int32_t AddRef(KOVContainer c);
    static void Release(KOVContainer c) noexcept;
    static void DecrementWithoutDelete(KOVContainer c);
    static KOVError GetMethod(KOVProc* out, KOVContainer c, KOVStringAtom methodName,
                              KOVStringAtom procTypeName, int32_t optional);
    static KOVError NGetInstance(void** out, KOVContainer c, KOVStringAtom instanceName);
    // The primary instance header, or none for a none container.
    static const KOVInstanceHeader* Header(KOVContainer c);
};

struct KOVErrorProcs {
    static KOVError NewError(const char* message, const char* component, int32_t number);
    static KOVError GetCoreError(int32_t number);
    static KOVError AddRef(KOVError e) noexcept;
    static void Release(KOVError e) noexcept;
    static KOVStringAtom GetErrorMessage(KOVError e);
    static KOVStringAtom GetComponent(KOVError e);
    static int32_t GetID(KOVError e);
    // Whether errors can be made (the error table is bound).
    static bool CanMakeErrors();
};

struct KOVStringProcs {
    static KOVStringAtom NewStringAtom(const char* text);
    static void DeleteStringAtom(KOVStringAtom atom) noexcept;
    static const char* GetCString(KOVStringAtom atom);
    static KOVStringAtom AddRef(KOVStringAtom atom);
};

// A string atom held for the length of a call: made from a text (none raises
// the out-of-memory exception), deleted by the destructor.
class CKOVStringAtom {
public:
    explicit CKOVStringAtom(const char* text);
    ~CKOVStringAtom() { KOVStringProcs::DeleteStringAtom(atom_); }
    CKOVStringAtom(const CKOVStringAtom&) = delete;
    CKOVStringAtom& operator=(const CKOVStringAtom&) = delete;

    KOVStringAtom Get() const { return atom_; }
    const char* Text() const { return KOVStringProcs::GetCString(atom_); }

private:
    KOVStringAtom atom_;
};

}  // namespace KOV_T_NMT

#endif
