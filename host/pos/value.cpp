#include "pos/value.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "pos/dict.h"

namespace kovhost::pos {

const Container::KindNames& Value::NamesOf(POSType type) {
    static const KindNames* const names = [] {
        auto* all = new KindNames[POS_TYPE_DICT + 1]{};
        const std::pair<POSType, const char*> kinds[] = {
            {POS_TYPE_NUMBER, POS_NUMBER_SIGNATURE},
            {POS_TYPE_STRING, POS_STRING_SIGNATURE},
            {POS_TYPE_UNICODE_STRING, POS_UNICODE_STRING_SIGNATURE},
            {POS_TYPE_BIN_DATA, POS_BIN_DATA_SIGNATURE},
            {POS_TYPE_ARRAY, POS_ARRAY_SIGNATURE},
            {POS_TYPE_DICT, POS_DICT_SIGNATURE}};
        for (const auto& [kind, signature] : kinds) all[kind] = PinnedNames(signature, signature);
        return all;
    }();
    return names[type];
}

namespace {

// Texts and data up to this size share the slot with their value.
constexpr size_t kInlineDataLimit = 2048;

}  // namespace

String* String::Make(std::string_view text) {
    if (ShouldFail(Fault::NewValue)) return nullptr;
    if (text.size() > UINT32_MAX - 1) throw std::bad_alloc();
    const bool inlineText = text.size() <= kInlineDataLimit;
    return new (TrailingBytes{inlineText ? text.size() + 1 : 0}) String(text, inlineText);
}

String::String(std::string_view text, bool inlineText)
    : Value(kType),
      length_(static_cast<uint32_t>(text.size())),
      text_(inlineText ? reinterpret_cast<char*>(this + 1) : new char[text.size() + 1]) {
    if (!text.empty()) std::memcpy(text_, text.data(), text.size());
    text_[text.size()] = 0;
}

String::~String() {
    if (text_ != reinterpret_cast<char*>(this + 1)) delete[] text_;
}

BinData* BinData::Make(std::string_view typeName, const uint8_t* bytes, uint32_t size) {
    if (ShouldFail(Fault::NewValue)) return nullptr;
    if (typeName.size() > kInlineDataLimit || size == UINT32_MAX) throw std::bad_alloc();
    const size_t nameBytes = typeName.size() + 1;
    const bool inlineBytes = size <= kInlineDataLimit;
    const size_t trailing = nameBytes + (inlineBytes ? size_t{size} + 1 : 0);
    return new (TrailingBytes{trailing}) BinData(typeName, bytes, size, inlineBytes);
}

BinData::BinData(std::string_view typeName, const uint8_t* bytes, uint32_t size, bool inlineBytes)
    : Value(kType), typeNameLength_(static_cast<uint32_t>(typeName.size())), size_(size) {
    auto* name = reinterpret_cast<char*>(this + 1);
    if (!typeName.empty()) std::memcpy(name, typeName.data(), typeName.size());
    name[typeName.size()] = 0;
    bytes_ = inlineBytes ? reinterpret_cast<uint8_t*>(name + typeName.size() + 1)
                         : new uint8_t[size_t{size} + 1];
    if (size != 0) std::memcpy(bytes_, bytes, size);
    bytes_[size] = 0;
}

BinData::~BinData() {
    if (bytes_ != reinterpret_cast<uint8_t*>(const_cast<char*>(CTypeName())) + typeNameLength_ + 1)
        delete[] bytes_;
}

std::vector<uint16_t> UnicodeString::UnitsFromBytes(const uint8_t* bytes) {
    bool bigEndian = true;
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
        bigEndian = false;
        bytes += 2;
    } else if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
        bytes += 2;
    }
    // Counted first, so that the units are stored in one allocation: paths
    // and names come through here for every file a listing finds.
    size_t count = 0;
    while (bytes[2 * count] != 0 || bytes[2 * count + 1] != 0) ++count;
    std::vector<uint16_t> units(count + 2);
    units[0] = 0xFEFF;
    for (size_t i = 0; i < count; ++i, bytes += 2) {
        units[i + 1] = bigEndian ? static_cast<uint16_t>(bytes[0] << 8 | bytes[1])
                                 : static_cast<uint16_t>(bytes[1] << 8 | bytes[0]);
    }
    return units;
}

Array::~Array() {
    for (uint32_t i = 0; i < count_; ++i) DropMember(members_[i]);
    if (members_ != inline_) delete[] members_;
}

void Array::Grow() {
    const uint32_t capacity = capacity_ * 2;
    auto* members = new Value*[capacity];
    std::copy(members_, members_ + count_, members);
    if (members_ != inline_) delete[] members_;
    members_ = members;
    capacity_ = capacity;
}

void Array::Append(Value* value) {
    if (count_ == capacity_) Grow();
    members_[count_++] = value;
    AdoptMember(value);
}

bool Array::SetAt(uint32_t index, Value* value) {
    if (index > count_) return false;
    if (index == count_) {
        Append(value);
        return true;
    }
    AdoptMember(value);
    DropMember(std::exchange(members_[index], value));
    return true;
}

void Array::Remove(uint32_t index) {
    if (index >= count_) return;
    Value* member = members_[index];
    std::copy(members_ + index + 1, members_ + count_, members_ + index);
    --count_;
    DropMember(member);
}

void ReleaseMember(Container* member) {
    static std::vector<Container*> pending;
    static bool draining = false;
    pending.push_back(member);
    if (draining) return;
    // The outermost release drains what the destructors it sets off queue.
    draining = true;
    while (!pending.empty()) {
        Container* next = pending.back();
        pending.pop_back();
        next->Release();
    }
    draining = false;
}

void AdoptMember(Value* member) {
    member->AddRef();
    member->AddHolder();
}

void DropMember(Value* member) {
    member->DropHolder();
    ReleaseMember(member);
}

namespace {

Value* CloneAt(const Value& value, int depth);

Value* CloneMembers(const Array& source, int depth) {
    Held<Array> copy(Make<Array>());
    if (copy.Get() == nullptr) return nullptr;
    for (uint32_t i = 0; i < source.Count(); ++i) {
        Value* member = CloneAt(*source.At(i), depth + 1);
        if (member == nullptr) return nullptr;
        Held<Value> hold(member);
        copy->Append(member);
    }
    return copy.Give();
}

Value* CloneEntries(const Dict& source, int depth) {
    Held<Dict> copy(Make<Dict>());
    if (copy.Get() == nullptr) return nullptr;
    copy->Reserve(source.KeyCount());
    bool failed = false;
    source.ForEachEntry([&](KOVStringAtom key, const Value& value) {
        if (failed) return;
        Value* member = CloneAt(value, depth + 1);
        if (member == nullptr) {
            failed = true;
            return;
        }
        Held<Value> hold(member);
        copy->Put(key, member);
    });
    return failed ? nullptr : copy.Give();
}

Value* CloneAt(const Value& value, int depth) {
    if (depth > kMaxDepth) return nullptr;
    switch (value.Type()) {
        case POS_TYPE_NUMBER:
            return Make<Number>(static_cast<const Number&>(value).Get());
        case POS_TYPE_STRING:
            return String::Make(static_cast<const String&>(value).Text());
        case POS_TYPE_UNICODE_STRING:
            return Make<UnicodeString>(static_cast<const UnicodeString&>(value).Units());
        case POS_TYPE_BIN_DATA: {
            const auto& data = static_cast<const BinData&>(value);
            return BinData::Make(data.TypeName(), data.Bytes(), data.Size());
        }
        case POS_TYPE_ARRAY:
            return CloneMembers(static_cast<const Array&>(value), depth);
        case POS_TYPE_DICT:
            return CloneEntries(static_cast<const Dict&>(value), depth);
        case POS_TYPE_NONE:
            break;
    }
    return nullptr;
}

bool EqualAt(const Value& a, const Value& b, int depth) {
    if (&a == &b) return true;
    if (a.Type() != b.Type() || depth > kMaxDepth) return false;
    switch (a.Type()) {
        case POS_TYPE_NUMBER:
            return static_cast<const Number&>(a).Get() == static_cast<const Number&>(b).Get();
        case POS_TYPE_STRING:
            return static_cast<const String&>(a).Text() == static_cast<const String&>(b).Text();
        case POS_TYPE_UNICODE_STRING:
            return static_cast<const UnicodeString&>(a).Units() ==
                   static_cast<const UnicodeString&>(b).Units();
        case POS_TYPE_BIN_DATA: {
            const auto& x = static_cast<const BinData&>(a);
            const auto& y = static_cast<const BinData&>(b);
            return x.TypeName() == y.TypeName() && x.Size() == y.Size() &&
                   std::memcmp(x.Bytes(), y.Bytes(), x.Size()) == 0;
        }
        case POS_TYPE_ARRAY: {
            const auto& x = static_cast<const Array&>(a);
            const auto& y = static_cast<const Array&>(b);
            if (x.Count() != y.Count()) return false;
            for (uint32_t i = 0; i < x.Count(); ++i)
                if (!EqualAt(*x.At(i), *y.At(i), depth + 1)) return false;
            return true;
        }
        case POS_TYPE_DICT: {
            const auto& x = static_cast<const Dict&>(a);
            const auto& y = static_cast<const Dict&>(b);
            if (x.KeyCount() != y.KeyCount()) return false;
            bool equal = true;
            x.ForEachEntry([&](KOVStringAtom key, const Value& value) {
                if (!equal) return;
                const Value* other = y.Get(key);
                equal = other != nullptr && EqualAt(value, *other, depth + 1);
            });
            return equal;
        }
        case POS_TYPE_NONE:
            break;
    }
    return false;
}

}  // namespace

Value* Clone(const Value& value) {
    return CloneAt(value, 0);
}

bool IsEqual(const Value& a, const Value& b) {
    return EqualAt(a, b, 0);
}

bool Contains(const Value& value, const Value& target) {
    // Without recursion: values built through the procedures may nest deeper
    // than any limit of ours.
    std::vector<const Value*> open{&value};
    std::unordered_set<const Value*> seen;  // shared members are walked once
    while (!open.empty()) {
        const Value* next = open.back();
        open.pop_back();
        if (next == &target) return true;
        if (!seen.insert(next).second) continue;
        if (next->Type() == POS_TYPE_ARRAY) {
            const auto& array = static_cast<const Array&>(*next);
            for (uint32_t i = 0; i < array.Count(); ++i) open.push_back(array.At(i));
        } else if (next->Type() == POS_TYPE_DICT) {
            static_cast<const Dict&>(*next).ForEach(
                [&](std::string_view, const Value& member) { open.push_back(&member); });
        }
    }
    return false;
}

}  // namespace kovhost::pos
