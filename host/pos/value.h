// The object model's values: containers whose signature names the interface
// of their value methods. A value made here carries no reference; whoever
// keeps it calls AddRef. Arrays and dictionaries hold one reference to each
// member.
#ifndef KOVHOST_POS_VALUE_H
#define KOVHOST_POS_VALUE_H

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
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
    POSType Type() const { return static_cast<POSType>(spare_); }
    // The live value behind a handle; nullptr for none, a dead handle or a
    // container of another kind.
    static Value* FromHandle(KOVContainer handle) {
        Container* container = Container::FromHandle(handle);
        return container != nullptr && container->IsValue() ? static_cast<Value*>(container)
                                                            : nullptr;
    }

    // How many arrays and dictionaries hold this value. A value that none
    // holds cannot lie inside another one, which spares putting it the walk
    // that looks for a cycle.
    uint32_t HolderCount() const { return holders_; }
    void AddHolder() { ++holders_; }
    void DropHolder() { --holders_; }

protected:
    explicit Value(POSType type) : Container(Kind::Value, NamesOf(type), this) {
        spare_ = static_cast<uint8_t>(type);
    }

private:
    // The signature of each kind, which is also its instance name.
    static const KindNames& NamesOf(POSType type);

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
    explicit Number(double value) : Value(kType), value_(value) {}
    double Get() const { return value_; }

private:
    double value_;
};

// The text follows the object in its slot.
class String final : public Value {
public:
    static constexpr POSType kType = POS_TYPE_STRING;
    // nullptr when an injected fault says so; may throw std::bad_alloc.
    static String* Make(std::string_view text);
    std::string_view Text() const { return std::string_view(CText(), length_); }
    const char* CText() const { return reinterpret_cast<const char*>(this + 1); }

private:
    explicit String(std::string_view text);
    uint32_t length_;
};

class UnicodeString final : public Value {
public:
    static constexpr POSType kType = POS_TYPE_UNICODE_STRING;
    // units: native order, starting with 0xFEFF and ending with a zero unit.
    explicit UnicodeString(std::vector<uint16_t> units) : Value(kType), units_(std::move(units)) {}
    // Reads a byte-order mark (big-endian when there is none) and the units up
    // to the zero unit.
    static std::vector<uint16_t> UnitsFromBytes(const uint8_t* bytes);
    const std::vector<uint16_t>& Units() const { return units_; }

private:
    std::vector<uint16_t> units_;
};

// The type name and the bytes follow the object in its slot; bytes too many
// for a slot get a block of their own.
class BinData final : public Value {
public:
    static constexpr POSType kType = POS_TYPE_BIN_DATA;
    // nullptr when an injected fault says so; may throw std::bad_alloc.
    static BinData* Make(std::string_view typeName, const uint8_t* bytes, uint32_t size);
    ~BinData() override;
    std::string_view TypeName() const { return std::string_view(CTypeName(), typeNameLength_); }
    const char* CTypeName() const { return reinterpret_cast<const char*>(this + 1); }
    // Followed by a zero byte the size leaves out: even empty data has an
    // address, and text-like data can be read as a C text.
    const uint8_t* Bytes() const { return bytes_; }
    uint32_t Size() const { return size_; }

private:
    BinData(std::string_view typeName, const uint8_t* bytes, uint32_t size, bool inlineBytes);
    uint32_t typeNameLength_;
    uint32_t size_;
    uint8_t* bytes_;  // behind the type name, or a block of its own
};

// Members up to a handful stay inside the object.
class Array final : public Value {
public:
    static constexpr POSType kType = POS_TYPE_ARRAY;
    Array() : Value(kType) {}
    ~Array() override;
    uint32_t Count() const { return count_; }
    Value* At(uint32_t index) const { return index < count_ ? members_[index] : nullptr; }
    void Append(Value* value);
    // Replaces the member at index; index == Count appends. false outside.
    bool SetAt(uint32_t index, Value* value);
    void Remove(uint32_t index);

private:
    static constexpr uint32_t kInlineMembers = 4;
    void Grow();

    Value** members_ = inline_;  // one reference each
    uint32_t count_ = 0;
    uint32_t capacity_ = kInlineMembers;
    Value* inline_[kInlineMembers];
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
