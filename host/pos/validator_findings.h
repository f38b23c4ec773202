// The findings of one validation while it runs, and how they are written
// out: "key-path message", the message written only when it is reported.
#ifndef KOVHOST_POS_VALIDATOR_FINDINGS_H
#define KOVHOST_POS_VALIDATOR_FINDINGS_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pos/struct_validator.h"

namespace kovhost::pos::validation {

struct Finding {
    Finding(std::string atPath, std::string text)
        : path(std::move(atPath)), message(std::move(text)) {}
    Finding(std::string atPath, const Value* value, std::string_view type)
        : path(std::move(atPath)), undeclared(value), undeclaredIn(type) {}

    std::string path;
    std::string message;
    // A key that the dictionary type does not declare, whose message is
    // written only when the finding is reported: inside unions most findings
    // are dropped again. The value and the type name's text outlive the walk.
    const Value* undeclared = nullptr;
    std::string_view undeclaredIn;

    std::string Message() const {
        if (undeclared == nullptr) return message;
        return "expected no key of this name in a " + std::string(undeclaredIn) + ", found " +
               Describe(undeclared);
    }
};
using Findings = std::vector<Finding>;

// A number as messages write it: the shortest text that reads back as it.
std::string FormatNumber(double value);

// The finding texts; a finding without a path is about the validated value
// and has rootPath as its path.
std::vector<std::string> Texts(Findings& findings, const std::string& rootPath);

}  // namespace kovhost::pos::validation

#endif
