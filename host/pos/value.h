// The object model's values: containers whose signature names the interface
// of their value methods. A value made here carries no reference; whoever
// keeps it calls AddRef. Arrays and dictionaries hold one reference to each
// member.
#ifndef KOVHOST_POS_VALUE_H
#define KOVHOST_POS_VALUE_H

#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "books.h"
#include "container.h"
#include "kov/pos.h"

namespace kovhost::pos {

// How deep values may nest for the parser, Clone, IsEqual and the validator.
// Deeper input is refused rather than risking the stack.
inline constexpr int kMaxDepth = 512;

class Value : public Container {
public:
    POSType Type() const { return type_; }
    // The live value behind a handle; nullptr for none, a dead handle or a
    // container of another kind.
    static Value* FromHandle(KOVContainer handle);

    // How many arrays and dictionaries hold this value. A value that none
    // holds cannot lie inside another one, which spares putting it the walk
    // that looks for a cycle.
    uint32_t HolderCount() const { return holders_; }
    void AddHolder() { ++holders_; }
    void DropHolder() { --holders_; }

protected:
    Value(POSType type, const char* signature)
        : Container(signature, signature, this), type_(type) {
        MarkAsValue();
    }

private:
    POSType type_;
    uint32_t holders_ = 0;
};

// The kind behind a handle, or nullptr.
template <typename T>
T* As(KOVContainer handle) {
    Value* value = Value::FromHandle(handle);
    return value != nullptr && value->Type() == T::kType ? static_cast<T*>(value) : nullptr;
}

// Every value, iterator and validator is made through here, so that an
// injected fault makes any of them answer none. May throw std::bad_alloc.
template <typename T, typename... Args>
T* Make(Args&&... args) {
    if (ShouldFail(Fault::NewValue)) return nullptr;
    return new T(std::forward<Args>(args)...);
}

class Number final : public Value {
public:
    static constexpr POSType kType = POS_TYPE_NUMBER;
    explicit Number(double value) : Value(kType, POS_NUMBER_SIGNATURE), value_(value) {}
    double Get() const { return value_; }

private:
    double value_;
};

class String final : public Value {
public:
    static constexpr POSType kType = POS_TYPE_STRING;
    explicit String(std::string text)
        : Value(kType, POS_STRING_SIGNATURE), text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

class UnicodeString final : public Value {
public:
    static constexpr POSType kType = POS_TYPE_UNICODE_STRING;
    // units: native order, starting with 0xFEFF and ending with a zero unit.
    explicit UnicodeString(std::vector<uint16_t> units)
        : Value(kType, POS_UNICODE_STRING_SIGNATURE), units_(std::move(units)) {}
    // Reads a byte-order mark (big-endian when there is none) and the units up
    // to the zero unit.
    static std::vector<uint16_t> UnitsFromBytes(const uint8_t* bytes);
    const std::vector<uint16_t>& Units() const { return units_; }

private:
    std::vector<uint16_t> units_;
};

class BinData final : public Value {
public:
    static constexpr POSType kType = POS_TYPE_BIN_DATA;
    BinData(std::string typeName, std::vector<uint8_t> bytes)
        : Value(kType, POS_BIN_DATA_SIGNATURE),
          typeName_(std::move(typeName)),
          bytes_(std::move(bytes)) {
        // A trailing zero the size leaves out: even empty data has an address,
        // and text-like data can be read as a C text.
        bytes_.push_back(0);
    }
    const std::string& TypeName() const { return typeName_; }
    const uint8_t* Bytes() const { return bytes_.data(); }
    uint32_t Size() const { return static_cast<uint32_t>(bytes_.size() - 1); }

private:
    std::string typeName_;
    std::vector<uint8_t> bytes_;
};

class Array final : public Value {
public:
    static constexpr POSType kType = POS_TYPE_ARRAY;
    Array() : Value(kType, POS_ARRAY_SIGNATURE) {}
    ~Array() override;
    uint32_t Count() const { return static_cast<uint32_t>(members_.size()); }
    Value* At(uint32_t index) const { return index < members_.size() ? members_[index] : nullptr; }
    void Append(Value* value);
    // Replaces the member at index; index == Count appends. false outside.
    bool SetAt(uint32_t index, Value* value);
    void Remove(uint32_t index);

private:
    std::vector<Value*> members_;  // one reference each
};

// Releases a reference that a value held. Releases that would destroy a
// member of a member of ... run one after another rather than nested, so
// that dropping a deeply nested value cannot exhaust the stack.
void ReleaseMember(Container* member);

// An array's or dictionary's member: taken and let go of with its reference
// and as one of its holders.
void AdoptMember(Value* member);
void DropMember(Value* member);

// Keeps one reference for as long as it lives; Give hands the value on
// without a reference (the convention for values a procedure answers).
template <typename T>
class Held {
public:
    explicit Held(T* value = nullptr) : value_(value) {
        if (value_ != nullptr) value_->AddRef();
    }
    ~Held() {
        if (value_ != nullptr) value_->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Held(Held&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
    Held& operator=(Held&& other) noexcept {
        if (this != &other) {
            if (value_ != nullptr) value_->Release();
            value_ = std::exchange(other.value_, nullptr);
        }
        return *this;
    }

    T* Get() const { return value_; }
    T* operator->() const { return value_; }
    T* Give() {
        T* value = std::exchange(value_, nullptr);
        if (value != nullptr) value->DecrementWithoutDelete();
        return value;
    }

private:
    T* value_;
};

// A deep copy with no reference, or nullptr (fault, no memory, too deep).
Value* Clone(const Value& value);
// Same kind and content; dictionaries compare as maps, whatever their order.
bool IsEqual(const Value& a, const Value& b);
// Whether target is value itself or nested anywhere inside it.
bool Contains(const Value& value, const Value& target);

}  // namespace kovhost::pos

#endif
