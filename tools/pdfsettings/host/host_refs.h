// Owners of host references: each holds exactly one and releases it when it
// goes, also while an exception unwinds.
#ifndef PDFSETTINGS_TOOL_HOST_REFS_H
#define PDFSETTINGS_TOOL_HOST_REFS_H

#include <string>
#include <utility>

#include "kov/kov.h"

namespace pdfsettings_tool {

// One reference to a container.
class HostRef {
public:
    HostRef() = default;
    // Takes a reference of its own to a container that a procedure answered
    // (such answers carry none for the caller). None, or a container the host
    // refuses, raises ToolError with the given text.
    static HostRef Hold(KOVContainer container, const char* whatFailed);
    ~HostRef() { Reset(); }
    HostRef(HostRef&& other) noexcept : container_(std::exchange(other.container_, nullptr)) {}
    HostRef& operator=(HostRef&& other) noexcept;
    HostRef(const HostRef&) = delete;
    HostRef& operator=(const HostRef&) = delete;

    KOVContainer get() const { return container_; }
    explicit operator bool() const { return container_ != nullptr; }
    void Reset();

private:
    KOVContainer container_ = nullptr;
};

// One reference to a shared buffer, as NewBuffer and the component answer it.
class BufferRef {
public:
    explicit BufferRef(KOVSharedBuff buffer) : buffer_(buffer) {}
    ~BufferRef();
    BufferRef(const BufferRef&) = delete;
    BufferRef& operator=(const BufferRef&) = delete;
    KOVSharedBuff get() const { return buffer_; }
    std::string Bytes() const;

private:
    KOVSharedBuff buffer_;
};

// One reference to an error; none means success.
class ErrorRef {
public:
    explicit ErrorRef(KOVError error) : error_(error) {}
    ~ErrorRef();
    ErrorRef(const ErrorRef&) = delete;
    ErrorRef& operator=(const ErrorRef&) = delete;
    explicit operator bool() const { return error_ != nullptr; }
    std::string Message() const;

private:
    KOVError error_;
};

// One reference to a string atom.
class Atom {
public:
    explicit Atom(const std::string& text);
    ~Atom();
    Atom(const Atom&) = delete;
    Atom& operator=(const Atom&) = delete;
    KOVStringAtom get() const { return atom_; }

private:
    KOVStringAtom atom_;
};

// Raises ToolError with the error's message when a host procedure answered one.
void ThrowIfError(KOVError error, const char* whatFailed);

}  // namespace pdfsettings_tool

#endif
