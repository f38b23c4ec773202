// The editor's HTTP server: the page's files and the JSON interface of
// EditorApi, behind the RequestGuard, on the loopback address.
#ifndef PDFSETTINGS_EDITOR_EDITOR_SERVER_H
#define PDFSETTINGS_EDITOR_EDITOR_SERVER_H

#include <atomic>
#include <memory>
#include <optional>

#include "editor_api.h"
#include "request_guard.h"

namespace httplib {
class Server;
}

namespace pdfsettings_tool {

class EditorServer {
public:
    explicit EditorServer(EditorApi& api);
    ~EditorServer();
    EditorServer(const EditorServer&) = delete;
    EditorServer& operator=(const EditorServer&) = delete;

    // Binds 127.0.0.1 at the port (0: a free one) and answers the port;
    // ToolError when it cannot.
    int Bind(int port);
    const RequestGuard& Guard() const { return *guard_; }
    // Answers requests until Stop or POST /api/quit; false on a failure.
    bool Serve();
    void Stop();
    // Whether the page asked the server to stop.
    bool QuitRequested() const { return quitRequested_; }

private:
    void Route();
    EditorApi& api_;
    std::unique_ptr<httplib::Server> server_;
    std::optional<RequestGuard> guard_;
    std::atomic<bool> quitRequested_{false};
};

}  // namespace pdfsettings_tool

#endif
