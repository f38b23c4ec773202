#include "io/standard_output.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "platform/host_platform.h"

namespace pdfsettings_tool {

CheckedOutputBuffer::CheckedOutputBuffer() {
    setp(buffer_, buffer_ + sizeof buffer_);
}

bool CheckedOutputBuffer::Drain() {
    const size_t count = static_cast<size_t>(pptr() - pbase());
    // After a failure the rest is dropped: a later piece would leave a gap.
    if (failure_ == 0 && count > 0) failure_ = WriteStandardOutputBytes(pbase(), count);
    setp(buffer_, buffer_ + sizeof buffer_);
    return failure_ == 0;
}

CheckedOutputBuffer::int_type CheckedOutputBuffer::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize CheckedOutputBuffer::xsputn(const char* bytes, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        if (pptr() == epptr() && !Drain()) return done;
        const std::streamsize room = epptr() - pptr();
        const std::streamsize piece = count - done < room ? count - done : room;
        std::memcpy(pptr(), bytes + done, static_cast<size_t>(piece));
        pbump(static_cast<int>(piece));
        done += piece;
    }
    return done;
}

int CheckedOutputBuffer::sync() {
    return Drain() ? 0 : -1;
}

CheckedStandardOutput::CheckedStandardOutput() : previous_(std::cout.rdbuf(&buffer_)) {
    IgnoreBrokenPipeSignal();
}

CheckedStandardOutput::~CheckedStandardOutput() {
    if (!finished_) std::cout.flush();
    std::cout.rdbuf(previous_);
}

int CheckedStandardOutput::Finish(int status) {
    std::cout.flush();
    finished_ = true;
    int failure = buffer_.Failure();
    // Some file systems report a failed write only when the file is closed.
    const int closed = CloseStandardOutput();
    if (failure == 0) failure = closed;
    std::cout.clear();
    if (failure == 0) return status;
    if (failure != EPIPE) {
        std::cerr << "pdfsettings: cannot write to standard output: "
                  << StandardOutputFailureReason(failure) << "\n";
    }
    return 2;
}

}  // namespace pdfsettings_tool
