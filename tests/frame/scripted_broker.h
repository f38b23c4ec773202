// A small broker whose every answer the test decides: it can leave out any
// procedure, counts what it is asked, and lets the test move its unregister
// counter. Its containers put the instance header at a non-zero offset, so a
// client that assumes offset 0 fails here.
#ifndef PDFSETTINGS_TESTS_FRAME_SCRIPTED_BROKER_H
#define PDFSETTINGS_TESTS_FRAME_SCRIPTED_BROKER_H

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kov/kov.h"

namespace scripted {

// Signatures whose stream methods the broker knows.
inline constexpr const char* kStreamSignature = "ScriptedStream";
inline constexpr const char* kOtherStreamSignature = "OtherScriptedStream";

class Broker {
public:
    Broker();
    ~Broker();
    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    // The bootstrap procedure of whichever broker lives.
    static KOVProc Bootstrap(const char* interfaceName, const char* methodName,
                             const char* procTypeName);

    // The bootstrap procedure answers none for it from now on.
    void Omit(const std::string& interfaceName, const std::string& methodName);
    void Restore() {
        omitted_.clear();
        coreError0_ = true;
    }

    void SetCounter(int32_t value) { counter_ = value; }
    void MoveCounter() { ++counter_; }
    int32_t Counter() const { return counter_; }

    // Bootstrap look-ups, as "Interface.Method", in the order asked.
    const std::vector<std::string>& Lookups() const { return lookups_; }
    int LookupsOf(const std::string& interfaceName) const;
    void ClearLookups() { lookups_.clear(); }

    // Calls of the broker's procedures by name ("Container.Release", ...).
    int Calls(const std::string& name) const;
    int64_t TotalCalls() const { return totalCalls_; }
    // From now on every procedure call ends the process with status 3.
    void DieOnAnyCall() { dieOnCall_ = true; }

    // Objects.
    KOVContainer NewContainer(const char* signature, const char* instanceName = nullptr,
                              void* instanceData = nullptr);
    KOVContainer NewStream(const char* signature, const std::string& bytes = "");
    int32_t RefCount(KOVContainer c) const;
    bool IsLive(KOVContainer c) const;
    std::string StreamBytes(KOVContainer c) const;
    // Adds a further named instance to a container.
    void AddInstance(KOVContainer c, const char* name, void* data);

    KOVError NewError(const char* message, const char* component, int32_t number);
    int32_t ErrorRefs(KOVError e) const;

    // What is alive that a component was given.
    int LiveContainers() const;
    int LiveErrors() const;
    int64_t AtomReferences() const { return atomRefs_; }
    int LiveBlocks() const { return static_cast<int>(blocks_.size()); }
    int LiveBuffers() const;
    bool AllReleased() const;

    // Injections.
    void FailNextGetMethod(KOVError error) { getMethodError_ = error; }
    void FailNextStreamCall(KOVError error) { streamError_ = error; }
    void RefuseRegistration(const std::string& methodName) { refused_.insert(methodName); }
    void NoCoreError0() { coreError0_ = false; }
    // GetMethod answers none without an error for a missing required method.
    void AnswerNoneForMissingMethods() { noneForMissing_ = true; }
    void FailAllocs(bool fail) { failAllocs_ = fail; }
    void FailNewBuffer(bool fail) { failNewBuffer_ = fail; }
    void FailNewAtom(bool fail) { failNewAtom_ = fail; }

    const std::vector<std::string>& Registered() const { return registered_; }
    const std::vector<std::string>& Unregistered() const { return unregistered_; }
    const std::vector<std::string>& Reports() const { return reports_; }

    struct Impl;

private:
    friend struct Impl;
    void Count(const char* name);

    std::set<std::string> omitted_;
    std::vector<std::string> lookups_;
    std::map<std::string, int> calls_;
    int64_t totalCalls_ = 0;
    bool dieOnCall_ = false;
    int32_t counter_;

    struct Atom;
    struct Error;
    struct Container;
    struct Buffer;
    std::map<std::string, std::unique_ptr<Atom>> atoms_;
    int64_t atomRefs_ = 0;
    std::vector<std::unique_ptr<Error>> errors_;
    std::vector<std::unique_ptr<Container>> containers_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    std::map<void*, uint32_t> blocks_;
    KOVError coreErrors_[2] = {nullptr, nullptr};

    KOVError getMethodError_ = nullptr;
    KOVError streamError_ = nullptr;
    std::set<std::string> refused_;
    bool coreError0_ = true;
    bool noneForMissing_ = false;
    bool failAllocs_ = false;
    bool failNewBuffer_ = false;
    bool failNewAtom_ = false;
    std::vector<std::string> registered_;
    std::vector<std::string> unregistered_;
    std::vector<std::string> reports_;
};

}  // namespace scripted

#endif
