// The structure validator: checks a value against a type of a schema, a
// dictionary of type definitions such as
//   < Percent < category int min 0 max 100 >
//     Box < category dict required < Width Percent > optional < Note string > >
//     Either < category union set [ Percent Box ] > >
// Categories and their keywords:
//   int, real   min, max (inclusive), minexcl (exclusive), oneof [ numbers ]
//               int takes numbers without fraction, real any number
//   string      oneof [ words ]; texts compare byte for byte
//   bindata     oneof [ binary-data type names ]
//   array       membertype [ T1 ... Tn ]: exactly n members of those types
//               membertype T: any number of members of type T
//   dict        required < key T ... >, optional < key T ... >; any other key
//               is a finding
//   union       set [ T1 ... ]: the first type the value satisfies wins; when
//               none does, the findings are those of the type with fewest
// A type is named by its definition's key, or by the bare words int, real,
// string and bindata (any value of that kind) where the schema defines no
// type of that name.
//
// A finding is "key-path message". The path has no blanks: dictionary keys
// joined by '.', array members as [i], blanks and '%' inside keys written as
// %20, %09, %0D, %0A and %25; a finding about the validated value itself has
// the validated type's name as its path.
#ifndef KOVHOST_POS_STRUCT_VALIDATOR_H
#define KOVHOST_POS_STRUCT_VALIDATOR_H

#include <string>
#include <unordered_map>
#include <vector>

#include "container.h"
#include "kov/pos.h"
#include "pos/dict.h"

namespace kovhost::pos {

struct TypeCheck {
    POSValidatorCallbackProc proc;
    void* clientData;
};
using TypeChecks = std::unordered_map<std::string, TypeCheck>;

class StructValidator final : public Container {
public:
    // Holds a reference to the schema.
    explicit StructValidator(Dict& schema);
    ~StructValidator() override;
    static StructValidator* FromHandle(KOVContainer handle);

    // A registered check replaces the validator's own test for that type
    // name; a null procedure takes the registration away.
    void Register(const std::string& typeName, POSValidatorCallbackProc proc, void* clientData);

    // The finding texts for value (nullptr: no value) as a typeName, in the
    // order of the value's keys and members, a dictionary's missing required
    // keys after its present ones. Registered checks are called during the
    // walk; whatever they throw passes through. They must not change the
    // value under validation.
    std::vector<std::string> Validate(const Value* value, const std::string& typeName) const;
    // Findings about the schema's own shape.
    std::vector<std::string> CheckSchema() const;

private:
    Dict* schema_;  // one reference
    TypeChecks checks_;
};

// A key as it stands in a key path.
std::string PathKey(std::string_view key);
void AppendPathKey(std::string& out, std::string_view key);
// A value as messages name it: "the number 3", "the string 'Left'", ...
std::string Describe(const Value* value);

}  // namespace kovhost::pos

#endif
