// The walk of one validation over a value, with its budgets: it checks the
// value against a type and every member against the types it declares,
// collecting findings at the key paths where they arise.
#ifndef KOVHOST_POS_VALIDATOR_WALK_H
#define KOVHOST_POS_VALIDATOR_WALK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pos/struct_validator.h"
#include "pos/validator_findings.h"
#include "pos/validator_schema.h"

namespace kovhost::pos::validation {

// Type tests one union decision may make while it, or the unions inside it,
// retry later member types. Unions of unions multiply that work, so a schema
// can ask for far more than any real one needs; past this the walk gives up
// with a finding rather than appear to hang. Each decision has the whole
// budget: a large value decides a union for every member of a long array,
// and many small decisions are no sign of a bad schema. Values without
// unions never count against it.
constexpr int64_t kMaxRetrySteps = 200'000;
// So that a value of many members, each deciding a union just within the
// budget, still ends in time linear in the value: retried tests over the
// whole walk may number one budget and this many for every test that was
// no retry.
constexpr int64_t kRetriesPerPlainStep = 64;

class Walker {
public:
    Walker(const Dict& schema, const CheckList& checks, std::string rootPath)
        : types_(schema, checks), rootPath_(std::move(rootPath)) {}

    // Which budget ran out, if one did: findings may then be missing, and
    // unions may have taken a branch they could not finish checking.
    enum class Exhaustion { kNone, kDecision, kWalk };
    Exhaustion Exhausted() const { return exhausted_; }

    // Checks value as a type at the current path (empty: the validated
    // value itself).
    void Check(const Value* value, std::string_view type, int depth, Findings& out);

private:
    struct PathStep {
        std::string_view key;
        uint32_t index;
        bool isIndex;
        size_t mark;  // the written path's length before this step, once written
    };

    // One step down from the current path for as long as it lives: a
    // dictionary key, or an array member. The path is only written out when
    // a finding needs it (most values have none), and then kept for the
    // findings further down.
    class Step {
    public:
        Step(Walker& walker, std::string_view key) : walker_(walker) {
            walker_.steps_.push_back({key, 0, false, 0});
        }
        Step(Walker& walker, uint32_t index) : walker_(walker) {
            walker_.steps_.push_back({{}, index, true, 0});
        }
        ~Step() {
            if (walker_.written_ == walker_.steps_.size()) {
                walker_.path_.resize(walker_.steps_.back().mark);
                --walker_.written_;
            }
            walker_.steps_.pop_back();
        }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        Walker& walker_;
    };

    // The key path of the value being checked. Members of the validated
    // array itself hang off the type's name, not off nothing.
    const std::string& Path();

    void Add(Findings& out, std::string message) { out.push_back({Path(), std::move(message)}); }

    // Counts one retried test; false once a budget has run out, for this
    // test and every retried one after it.
    bool Retry();

    void RunCheck(const Value* value, std::string_view type, const TypeCheck& check, Findings& out);

    void CheckBare(const Value& value, std::string_view type, Findings& out);

    // The value is a number of the right kind; false (and a finding) if not.
    bool CheckNumberKind(const Value& value, bool integer, Findings& out);

    void SchemaFault(std::string_view type, const char* keyword, const char* what, Findings& out);

    void CheckNumber(const Value& value, std::string_view type, const Dict& def, bool integer,
                     Findings& out);

    // Whether text is one of the strings of the type's oneof list (true when
    // there is no list); false with a finding when the list is malformed.
    bool InOneOf(std::string_view text, std::string_view type, const Dict& def, Findings& out);

    void CheckString(const Value& value, std::string_view type, const Dict& def, Findings& out);

    void CheckBinData(const Value& value, std::string_view type, const Dict& def, Findings& out);

    void CheckArray(const Value& value, std::string_view type, const Dict& def, int depth,
                    Findings& out);

    // The declaration dictionary under keyword, or nullptr; a finding when it
    // is there but no dictionary.
    const Dict* Declared(const Dict& def, Keywords::Word word, const char* keyword,
                         std::string_view type, Findings& out);

    void CheckDict(const Value& value, std::string_view type, const Dict& def, int depth,
                   Findings& out);

    void CheckUnion(const Value& value, std::string_view type, const Dict& def, int depth,
                    Findings& out);

    TypeNames types_;
    const Keywords keywords_;
    std::string rootPath_;
    // The steps from the validated value to the one being checked, grown
    // and shrunk by Steps; keys are texts of held atoms. The first written_
    // of them are written out in path_.
    std::vector<PathStep> steps_;
    std::string path_;
    size_t written_ = 0;
    int retrying_ = 0;           // unions up the walk that are trying a later member type
    int64_t plainSteps_ = 0;     // tests made while no union was retrying
    int64_t retrySteps_ = 0;     // retried tests of the whole walk
    int64_t decisionSteps_ = 0;  // retried tests of the outermost union being decided
    Exhaustion exhausted_ = Exhaustion::kNone;
    // Unions being decided, with the value they are decided for: a union that
    // reaches itself without descending into the value would never end. The
    // type names are texts of the held schema.
    std::vector<std::pair<const Value*, std::string_view>> unions_;
};

}  // namespace kovhost::pos::validation

#endif
