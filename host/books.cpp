#include "books.h"

#include <array>
#include <cstddef>

namespace kovhost {
namespace {

struct FaultState {
    // Calls still to go before the armed call; 0 when the kind is disarmed.
    std::array<int64_t, static_cast<std::size_t>(Fault::Count_)> countdown{};
    StreamFaultAnswer streamAnswer = StreamFaultAnswer::IoFailure;
};

Books& LiveBooks() {
    static Books books;
    return books;
}

FaultState& Faults() {
    static FaultState state;
    return state;
}

}  // namespace

Books GetBooks() {
    return LiveBooks();
}

void CountLive(int64_t Books::*field, int delta) {
    LiveBooks().*field += delta;
}

void FailNth(Fault kind, int64_t n) {
    if (kind >= Fault::Count_) return;
    Faults().countdown[static_cast<std::size_t>(kind)] = n > 0 ? n : 0;
}

void ClearFaults() {
    Faults().countdown.fill(0);
    Faults().streamAnswer = StreamFaultAnswer::IoFailure;
}

void SetStreamFaultAnswer(StreamFaultAnswer answer) {
    Faults().streamAnswer = answer;
}

StreamFaultAnswer GetStreamFaultAnswer() {
    return Faults().streamAnswer;
}

bool ShouldFail(Fault kind) {
    if (kind >= Fault::Count_) return false;
    int64_t& left = Faults().countdown[static_cast<std::size_t>(kind)];
    if (left == 0) return false;
    // One call fails, then the kind is disarmed again.
    return --left == 0;
}

}  // namespace kovhost
