/*
 * Makes the per-run token and turns each request's facts into a refusal or a pass. Check runs its
 * tests in a fixed order and returns at the first that fails, so one request gets one status even
 * when several things are wrong with it. The token is compared last, and only for paths under
 * /api/; other paths pass without one.
 */
#include "request_guard.h"

#include "editor_platform.h"

namespace pdfsettings_tool {

std::string NewToken() {
    static const char digits[] = "0123456789abcdef";
    std::string token;
    // Each byte gives two digits, high half first, so 32 bytes make 64 characters; byte 0xA7
    // becomes "a7". The cast to unsigned keeps the shift from producing a negative index where
    // char is signed.
    for (char c : SystemRandomBytes(32)) {
        const auto byte = static_cast<unsigned char>(c);
        token += digits[byte >> 4];
        token += digits[byte & 0x0F];
    }
    return token;
}

bool SameSecret(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    // Differing bits are gathered with OR and judged after the loop; returning at the first
    // mismatch would make the time depend on its position.
    for (size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

std::string RequestGuard::Origin() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

// The match is exact and includes the port: with port 8080, "localhost:8080" passes and a bare
// "localhost" does not.
bool RequestGuard::IsOwnHost(const std::string& host) const {
    const std::string port = ":" + std::to_string(port_);
    return host == "127.0.0.1" + port || host == "localhost" + port;
}

std::optional<Refusal> RequestGuard::Check(const RequestFacts& request) const {
    if (!request.host || !IsOwnHost(*request.host)) {
        return Refusal{421, "this server answers only to the Host 127.0.0.1:" +
                                std::to_string(port_) + " or localhost:" + std::to_string(port_)};
    }
    if (request.origin) {
        const std::string port = ":" + std::to_string(port_);
        if (*request.origin != "http://127.0.0.1" + port &&
            *request.origin != "http://localhost" + port) {
            return Refusal{403, "requests from another site are refused"};
        }
    }
    // A chunked body could only be bounded after it was read; the page never sends one.
    if (request.chunked) return Refusal{411, "a request body needs a Content-Length"};
    // The bound itself is allowed: 1048576 bytes pass, 1048577 are refused.
    if (request.contentLength && *request.contentLength > kMaxRequestBody) {
        return Refusal{413, "the request body is larger than " +
                                std::to_string(kMaxRequestBody / 1024) + " KiB"};
    }
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    if (request.path.rfind("/api/", 0) == 0) {
        if (!request.token) {
            return Refusal{401, std::string("the request carries no ") + kTokenHeader + " header"};
        }
        if (!SameSecret(*request.token, token_)) {
            return Refusal{401, "the token is not this editor's; open the address it printed"};
        }
    }
    return std::nullopt;
}

}  // namespace pdfsettings_tool
