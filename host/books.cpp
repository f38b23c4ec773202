#include "books.h"

#include <array>
#include <cstddef>

namespace kovhost {
namespace {

struct FaultState {
    // Calls still to go before the armed call; 0 when the kind is disarmed.
    std::array<int64_t, static_cast<std::size_t>(Fault::Count_)> countdown{};
    std::array<int64_t, static_cast<std::size_t>(Fault::Count_)> fired{};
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
    Faults().fired.fill(0);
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
    const auto index = static_cast<std::size_t>(kind);
    int64_t& left = Faults().countdown[index];
    if (left == 0) return false;
    // One call fails, then the kind is disarmed again.
    if (--left != 0) return false;
    ++Faults().fired[index];
    return true;
}

bool FaultArmed(Fault kind) {
    return kind < Fault::Count_ && Faults().countdown[static_cast<std::size_t>(kind)] != 0;
}

int64_t FaultsFired(Fault kind) {
    return kind < Fault::Count_ ? Faults().fired[static_cast<std::size_t>(kind)] : 0;
}

}  // namespace kovhost
