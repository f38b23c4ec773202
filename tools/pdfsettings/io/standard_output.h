// Standard output that knows whether its bytes arrived. Everything the tool
// prints goes through one buffer; a failed write (a full disk, a closed pipe)
// is remembered with the system's reason, so that the run can end with an
// error instead of a success that delivered nothing.
#ifndef PDFSETTINGS_TOOL_STANDARD_OUTPUT_H
#define PDFSETTINGS_TOOL_STANDARD_OUTPUT_H

#include <ostream>
#include <streambuf>
#include <string>

namespace pdfsettings_tool {

class CheckedOutputBuffer : public std::streambuf {
public:
    CheckedOutputBuffer();
    CheckedOutputBuffer(const CheckedOutputBuffer&) = delete;
    CheckedOutputBuffer& operator=(const CheckedOutputBuffer&) = delete;

    // The system's error number of the first failed write; 0 while none failed.
    int Failure() const { return failure_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;

private:
    bool Drain();
    char buffer_[65536];
    int failure_ = 0;
};

// Puts the checked buffer behind std::cout for the lifetime of the object.
class CheckedStandardOutput {
public:
    CheckedStandardOutput();
    ~CheckedStandardOutput();
    CheckedStandardOutput(const CheckedStandardOutput&) = delete;
    CheckedStandardOutput& operator=(const CheckedStandardOutput&) = delete;

    // Writes what is buffered and closes standard output. The exit status to
    // use: the given one when every byte arrived; else 2, with
    // "cannot write to standard output: REASON" on standard error. A reader
    // that closed its end of a pipe has stopped listening on purpose, so a
    // broken pipe ends the run without a message, but never with success.
    int Finish(int status);

private:
    CheckedOutputBuffer buffer_;
    std::streambuf* previous_;
    bool finished_ = false;
};

}  // namespace pdfsettings_tool

#endif
