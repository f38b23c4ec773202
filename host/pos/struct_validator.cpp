// The validator container, and one validation from the registrations to
// the finding texts. The walk over the value is in validator_walk.cpp, the
// schema lookups it makes in validator_schema.cpp, the findings and how they
// are written in validator_findings.cpp.
#include "pos/struct_validator.h"

#include <algorithm>

#include "pos/validator_findings.h"
#include "pos/validator_schema.h"
#include "pos/validator_walk.h"

namespace kovhost::pos {

using validation::CheckList;
using validation::Findings;
using validation::kMaxRetrySteps;
using validation::kRetriesPerPlainStep;
using validation::Texts;
using validation::Walker;

namespace {

const Container::KindNames& ValidatorNames() {
    static const Container::KindNames names =
        Container::PinnedNames(POS_STRUCT_VALIDATOR_SIGNATURE, POS_STRUCT_VALIDATOR_SIGNATURE);
    return names;
}

}  // namespace

StructValidator::StructValidator(Dict& schema)
    : Container(Kind::Validator, ValidatorNames(), this), schema_(&schema) {
    schema.AddRef();
}

StructValidator::~StructValidator() {
    ReleaseMember(schema_);
}

StructValidator* StructValidator::FromHandle(KOVContainer handle) {
    Container* c = Container::FromHandle(handle);
    return c != nullptr && c->GetKind() == Kind::Validator ? static_cast<StructValidator*>(c)
                                                           : nullptr;
}

void StructValidator::Register(const std::string& typeName, POSValidatorCallbackProc proc,
                               void* clientData) {
    if (proc == nullptr)
        checks_.erase(typeName);
    else
        checks_[typeName] = TypeCheck{proc, clientData};
}

std::vector<std::string> StructValidator::Validate(const Value* value,
                                                   const std::string& typeName) const {
    // The walk works on copies of the registrations and holds the schema, so
    // that a check which registers, or drops the validator, cannot pull
    // anything from under it.
    CheckList checks(checks_.begin(), checks_.end());
    std::sort(checks.begin(), checks.end(),
              [](const CheckList::value_type& a, const CheckList::value_type& b) {
                  return a.first < b.first;
              });
    Held<Dict> schema(schema_);
    Findings findings;
    std::string rootPath = PathKey(typeName);
    Walker walker(*schema.Get(), checks, rootPath);
    walker.Check(value, typeName, 0, findings);
    if (walker.Exhausted() == Walker::Exhaustion::kDecision)
        findings.push_back({"", "expected a schema whose unions can be decided in " +
                                    std::to_string(kMaxRetrySteps) +
                                    " retried type tests, found one that needs more"});
    else if (walker.Exhausted() == Walker::Exhaustion::kWalk)
        findings.push_back({"", "expected a schema whose unions can be decided in " +
                                    std::to_string(kRetriesPerPlainStep) +
                                    " retried type tests per value, found one that needs more"});
    return Texts(findings, rootPath);
}

}  // namespace kovhost::pos
