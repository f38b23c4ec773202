// The checks every request to the editor passes before anything is read or
// changed. The server answers on the loopback address only, but any local
// program and any web page the user visits can reach that address; the
// checks keep both out.
#ifndef PDFSETTINGS_EDITOR_REQUEST_GUARD_H
#define PDFSETTINGS_EDITOR_REQUEST_GUARD_H

#include <cstddef>
#include <optional>
#include <string>

namespace pdfsettings_tool {

// The largest request body the editor reads: a whole settings set as JSON
// is a few dozen kilobytes.
inline constexpr size_t kMaxRequestBody = size_t{1024} * 1024;
// The header that carries the token on every /api request.
inline constexpr const char* kTokenHeader = "X-PDFSettings-Token";

struct Refusal {
    int status;
    std::string message;
};

struct RequestFacts {
    std::string path;
    std::optional<std::string> host;
    std::optional<std::string> origin;
    std::optional<std::string> token;  // the token header
    std::optional<size_t> contentLength;
    bool chunked = false;  // a body sent in chunks, of no declared length
};

class RequestGuard {
public:
    RequestGuard(int port, std::string token) : port_(port), token_(std::move(token)) {}

    // Nothing when the request may go on, else what to answer. The Host must
    // name this server (a page of another site that a rebinding name points
    // here names its own); an Origin, where a browser sends one, must be this
    // server's own; /api requests carry the token; bodies stay bounded.
    std::optional<Refusal> Check(const RequestFacts& request) const;

    const std::string& Token() const { return token_; }
    int Port() const { return port_; }
    // http://127.0.0.1:PORT
    std::string Origin() const;

private:
    bool IsOwnHost(const std::string& host) const;
    int port_;
    std::string token_;
};

// A new token: 32 bytes from the system's random source, as hexadecimal.
std::string NewToken();

// Compares in time independent of where the texts differ.
bool SameSecret(const std::string& a, const std::string& b);

}  // namespace pdfsettings_tool

#endif
