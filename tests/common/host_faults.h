// The reference host's fault kinds that make a host call fail, by name, for
// fault walks that go through every one of them.
#ifndef PDFSETTINGS_TESTS_COMMON_HOST_FAULTS_H
#define PDFSETTINGS_TESTS_COMMON_HOST_FAULTS_H

#include "host/books.h"

namespace test_support {

struct NamedFault {
    kovhost::Fault kind;
    const char* name;
};

// Every kind but refused registrations, which only a start-up meets.
inline constexpr NamedFault kHostCallFaults[] = {
    {kovhost::Fault::Alloc, "Alloc"},           {kovhost::Fault::NewStringAtom, "NewStringAtom"},
    {kovhost::Fault::NewBuffer, "NewBuffer"},   {kovhost::Fault::NewContainer, "NewContainer"},
    {kovhost::Fault::NewValue, "NewValue"},     {kovhost::Fault::NewStream, "NewStream"},
    {kovhost::Fault::StreamRead, "StreamRead"}, {kovhost::Fault::StreamWrite, "StreamWrite"},
    {kovhost::Fault::StreamSeek, "StreamSeek"}, {kovhost::Fault::StreamMark, "StreamMark"},
};

}  // namespace test_support

#endif
