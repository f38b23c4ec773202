// A small W3C WebDriver client for chromedriver, over cpp-httplib: enough to
// start a headless Chromium, load pages, find, click and type into elements,
// run a script and take screenshots.
#ifndef EDITOR_WEBDRIVER_H
#define EDITOR_WEBDRIVER_H

#include <sys/types.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace httplib {
class Client;
}

namespace editor_test {

// The first program of the name found on PATH; empty when there is none.
std::string FindProgram(const std::string& name);

class WebDriver {
public:
    // Starts chromedriver and, through it, the browser with a fresh profile
    // in profileFolder; throws with the reason when either does not start.
    WebDriver(const std::string& chromedriver, const std::string& chromium,
              const std::string& profileFolder);
    // Ends the browser session and chromedriver.
    ~WebDriver();
    WebDriver(const WebDriver&) = delete;
    WebDriver& operator=(const WebDriver&) = delete;

    void Go(const std::string& address);
    // The element's WebDriver id, or empty when no element matches.
    std::string Find(const std::string& css);
    void Click(const std::string& css);
    void Type(const std::string& css, const std::string& text, bool clearFirst = true);
    std::string Text(const std::string& css);
    nlohmann::json Script(const std::string& body);
    // Writes a PNG of the window.
    void Screenshot(const std::string& path);

private:
    nlohmann::json Command(const std::string& method, const std::string& path,
                           const nlohmann::json& body = nullptr);
    std::string Required(const std::string& css);

    pid_t pid_ = -1;
    std::unique_ptr<httplib::Client> client_;
    std::string session_;
};

}  // namespace editor_test

#endif
