/*
 * Ties each host reference to the lifetime of a C++ object. Hold counts a container up itself,
 * while buffers, errors and atoms arrive already owned and are just given back.
 */
#include "host/host_refs.h"

#include "base/tool_error.h"
#include "host/host_api.h"

namespace pdfsettings_tool {

// The throw comes before a HostRef exists, so a container whose addRef answered 0 is never
// released here.
HostRef HostRef::Hold(KOVContainer container, const char* whatFailed) {
    if (container == nullptr || Host().addRef(container) == 0) throw ToolError(whatFailed);
    HostRef ref;
    ref.container_ = container;
    return ref;
}

HostRef& HostRef::operator=(HostRef&& other) noexcept {
    if (this != &other) {
        // The old reference goes first. Without the self test, moving an object onto itself would
        // release its container and leave it empty.
        Reset();
        container_ = std::exchange(other.container_, nullptr);
    }
    return *this;
}

void HostRef::Reset() {
    if (container_ != nullptr) Host().release(std::exchange(container_, nullptr));
}

BufferRef::~BufferRef() {
    if (buffer_ != nullptr) Host().releaseBuffer(buffer_);
}

std::string BufferRef::Bytes() const {
    if (buffer_ == nullptr) return {};
    const uint8_t* bytes = Host().bufferBytes(buffer_);
    const uint32_t size = Host().bufferSize(buffer_);
    if (bytes == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

ErrorRef::~ErrorRef() {
    if (error_ != nullptr) Host().releaseError(error_);
}

std::string ErrorRef::Message() const {
    if (error_ == nullptr) return {};
    KOVStringAtom message = Host().errorMessage(error_);
    // The text is copied into the returned string, so it outlives the error.
    const char* text = message != nullptr ? Host().atomText(message) : nullptr;
    return text != nullptr ? text : "";
}

Atom::Atom(const std::string& text) : atom_(Host().newAtom(text.c_str())) {
    if (atom_ == nullptr) throw ToolError("out of memory");
}

Atom::~Atom() {
    Host().deleteAtom(atom_);
}

void ThrowIfError(KOVError error, const char* whatFailed) {
    // Owning the error before testing it releases it on the throwing path too.
    const ErrorRef owned(error);
    if (owned) {
        const std::string message = owned.Message();
        throw ToolError(message.empty() ? whatFailed : message);
    }
}

}  // namespace pdfsettings_tool
