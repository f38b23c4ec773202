/*
 * Drives a headless Chromium through chromedriver, speaking the WebDriver protocol as JSON over
 * HTTP on the loopback address. The constructor starts chromedriver as a child process, waits
 * until it answers and opens one browser session, whose id goes into the path of the later
 * requests. Page actions turn a CSS selector into an element id and then send a command for that
 * id, and all of them pass through Command, which turns a failed reply into an exception. The
 * destructor ends the session first and the child process after it.
 */
#include "webdriver.h"

#include "editor_process.h"

#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace editor_test {
namespace {

using nlohmann::json;

// The key under which a WebDriver reply holds an element's id; Find reads the id from there.
constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";

// The port in the zeroed address stays 0, which makes the kernel pick a free one, and getsockname
// then reads which it was.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        throw std::runtime_error("no free port");
    }
    // Closed before returning, so that chromedriver can bind the port itself.
    close(fd);
    return ntohs(address.sin_port);
}

// Gathers six bits per character and emits a byte once eight are there. "TWE=" gives 19, 22 and 4:
// after two characters 1238 >> 4 is 77, 'M', with four bits left over; the third makes 'a'.
// Padding and line breaks have no value and are skipped, and leftover bits are dropped.
std::string Base64Decode(const std::string& text) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        int value = -1;
        if (c >= 'A' && c <= 'Z') value = c - 'A';
        if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
        if (c >= '0' && c <= '9') value = c - '0' + 52;
        if (c == '+') value = 62;
        if (c == '/') value = 63;
        if (value < 0) continue;
        bits = (bits << 6) | static_cast<unsigned>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

}  // namespace

// The first match in PATH order wins; an empty result means that no folder had an executable of
// that name.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        std::string candidate = folder;
        candidate += "/";
        candidate += name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

WebDriver::WebDriver(const std::string& chromedriver, const std::string& chromium,
                     const std::string& profileFolder) {
    const int port = FreePort();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const std::string portOption = "--port=" + std::to_string(port);
        execl(chromedriver.c_str(), chromedriver.c_str(), portOption.c_str(), "--silent",
              static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit keeps the child from running the exit handlers and
        // flushing the stdio buffers it copied from the test process.
        _exit(127);
    }
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port);
    client_->set_read_timeout(60, 0);
    // The child needs time before it listens; until then Get yields an empty result, which counts
    // as not up yet.
    const bool up = Eventually([this] {
        const auto status = client_->Get("/status");
        return status && status->status == 200;
    });
    if (!up) throw std::runtime_error("chromedriver does not answer");

    json args = {"--headless",
                 "--disable-gpu",
                 "--disable-quic",
                 "--no-first-run",
                 "--disable-background-networking",
                 "--disable-component-update",
                 "--disable-sync",
                 "--window-size=1280,1600",
                 "--user-data-dir=" + profileFolder};
    // The sandbox needs an unprivileged user; root has none to drop to.
    if (geteuid() == 0) args.push_back("--no-sandbox");
    const json capabilities = {
        {"capabilities",
         {{"alwaysMatch",
           {{"browserName", "chrome"},
            {"goog:chromeOptions", {{"binary", chromium}, {"args", args}}}}}}}};
    const json answer = Command("POST", "/session", capabilities);
    // Command has already unwrapped "value", so the session id is at the top level here.
    session_ = answer.value("sessionId", "");
    if (session_.empty()) throw std::runtime_error("no browser session: " + answer.dump());
}

WebDriver::~WebDriver() {
    if (!session_.empty()) {
        // An exception leaving a destructor would end the test program, and the child must still
        // be stopped below.
        try {
            Command("DELETE", "/session/" + session_);
        } catch (...) {
        }
    }
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        // Reaps the child, so that no zombie stays behind.
        waitpid(pid_, nullptr, 0);
    }
}

// Any method other than GET and DELETE is sent as POST, with a null body becoming an empty object.
// Returns the reply's "value", which may be null.
json WebDriver::Command(const std::string& method, const std::string& path, const json& body) {
    httplib::Result result =
        method == "GET" ? client_->Get(path.c_str())
        : method == "DELETE"
            ? client_->Delete(path.c_str())
            : client_->Post(path.c_str(), body.is_null() ? "{}" : body.dump(), "application/json");
    if (!result) throw std::runtime_error("chromedriver gave no answer to " + path);
    // Parsing without exceptions marks bad JSON as discarded, so the error below can quote the raw
    // reply.
    const json answer = json::parse(result->body, nullptr, false);
    if (answer.is_discarded() || !answer.contains("value")) {
        throw std::runtime_error("chromedriver: " + result->body);
    }
    const json& value = answer["value"];
    if (value.is_object() && value.contains("error")) {
        throw std::runtime_error("chromedriver: " + path + ": " + value.dump());
    }
    return value;
}

void WebDriver::Go(const std::string& address) {
    Command("POST", "/session/" + session_ + "/url", {{"url", address}});
}

// Looks once, without waiting, and returns an empty string when Command throws, which lets
// Required ask again.
std::string WebDriver::Find(const std::string& css) {
    json found;
    try {
        found = Command("POST", "/session/" + session_ + "/element",
                        {{"using", "css selector"}, {"value", css}});
    } catch (const std::runtime_error&) {
        return "";  // no such element (yet)
    }
    if (!found.is_object() || !found.contains(kElementKey)) return "";
    return found[kElementKey].get<std::string>();
}

std::string WebDriver::Required(const std::string& css) {
    std::string id;
    // The lambda stores each attempt's result in id, so the id that ended the wait is the one
    // returned.
    if (!Eventually([&] { return !(id = Find(css)).empty(); })) {
        throw std::runtime_error("no element " + css);
    }
    return id;
}

void WebDriver::Click(const std::string& css) {
    Command("POST", "/session/" + session_ + "/element/" + Required(css) + "/click",
            json::object());
}

void WebDriver::Type(const std::string& css, const std::string& text, bool clearFirst) {
    // Looked up once, so that clearing and typing reach the same element.
    const std::string id = Required(css);
    if (clearFirst) {
        Command("POST", "/session/" + session_ + "/element/" + id + "/clear", json::object());
    }
    Command("POST", "/session/" + session_ + "/element/" + id + "/value", {{"text", text}});
}

std::string WebDriver::Text(const std::string& css) {
    const json text =
        Command("GET", "/session/" + session_ + "/element/" + Required(css) + "/text");
    return text.is_string() ? text.get<std::string>() : "";
}

// The text runs as the body of a function, so it needs a return statement to hand back a value.
json WebDriver::Script(const std::string& body) {
    return Command("POST", "/session/" + session_ + "/execute/sync",
                   {{"script", body}, {"args", json::array()}});
}

void WebDriver::Screenshot(const std::string& path) {
    // The picture arrives as base64 text, hence the decoding and the binary stream.
    const json picture = Command("GET", "/session/" + session_ + "/screenshot");
    std::ofstream out(path, std::ios::binary);
    out << Base64Decode(picture.is_string() ? picture.get<std::string>() : "");
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace editor_test
