#include "editor_server.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "base/tool_error.h"
#include "editor_platform.h"
#include "page_files.h"

namespace pdfsettings_tool {
namespace {

std::optional<std::string> Header(const httplib::Request& request, const char* name) {
    if (!request.has_header(name)) return std::nullopt;
    return request.get_header_value(name);
}

void Answer(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(body.dump(-1, ' ', true), "application/json; charset=utf-8");
}

void Answer(httplib::Response& response, const ApiAnswer& answer) {
    Answer(response, answer.status, answer.body);
}

const char* ContentType(const std::string& name) {
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0) {
        return "text/html; charset=utf-8";
    }
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".css") == 0) {
        return "text/css; charset=utf-8";
    }
    return "text/javascript; charset=utf-8";
}

// The most connections served at once; more wait until one ends.
constexpr int kMaxConnections = 64;

// Each connection on a thread of its own, up to kMaxConnections. The
// library's own pool has about one thread per core, and a connection holds
// its thread for as long as the client keeps it open: a browser keeps
// several idle ones, and a local program that opens a few and sends slowly
// would leave none for the page.
class ConnectionThreads : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> connection) override {
        const std::lock_guard<std::mutex> guard(mutex_);
        waiting_.push_back(std::move(connection));
        if (running_ < kMaxConnections) {
            ++running_;
            std::thread([this] { Work(); }).detach();
        }
    }

    // Serves what is still waiting (each closes its connection), then
    // returns once every thread has ended.
    void shutdown() override {
        std::unique_lock<std::mutex> lock(mutex_);
        ended_.wait(lock, [this] { return running_ == 0; });
    }

private:
    void Work() {
        for (;;) {
            std::function<void()> connection;
            {
                const std::lock_guard<std::mutex> guard(mutex_);
                if (waiting_.empty()) {
                    --running_;
                    // Nothing of this object is touched after the lock is
                    // let go: shutdown may destroy it then.
                    ended_.notify_all();
                    return;
                }
                connection = std::move(waiting_.front());
                waiting_.pop_front();
            }
            connection();
        }
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    std::deque<std::function<void()>> waiting_;
    int running_ = 0;
};

// A connection carries one request, so one that stays open longer than this
// or sends more than a request can hold belongs to a client that sends
// slowly or without end (the library bounds neither the time a request
// takes to arrive nor the number of its header lines): it is cut, and its
// thread goes on to the next connection.
constexpr auto kMaxConnectionAge = std::chrono::seconds(10);
constexpr uint64_t kMaxConnectionBytes = kMaxRequestBody + uint64_t{64} * 1024;
constexpr auto kWatchInterval = std::chrono::milliseconds(250);

// Looks at the open connections until Stop and cuts the ones over the bounds.
class ConnectionWatch {
public:
    explicit ConnectionWatch(int port) : port_(port), thread_([this] { Watch(); }) {}
    ~ConnectionWatch() {
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    ConnectionWatch(const ConnectionWatch&) = delete;
    ConnectionWatch& operator=(const ConnectionWatch&) = delete;

private:
    void Watch() {
        std::map<uint64_t, std::chrono::steady_clock::time_point> firstSeen;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, kWatchInterval, [this] { return stopping_; })) {
            const auto now = std::chrono::steady_clock::now();
            std::map<uint64_t, std::chrono::steady_clock::time_point> seen;
            for (const OpenConnection& connection : OpenConnections(port_)) {
                const auto known = firstSeen.find(connection.identity);
                const auto since = known != firstSeen.end() ? known->second : now;
                seen[connection.identity] = since;
                if (now - since > kMaxConnectionAge ||
                    connection.bytesReceived > kMaxConnectionBytes) {
                    CutConnection(connection);
                }
            }
            firstSeen = std::move(seen);
        }
    }

    int port_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

EditorServer::EditorServer(EditorApi& api)
    : api_(api), server_(std::make_unique<httplib::Server>()) {
    server_->new_task_queue = [] { return new ConnectionThreads; };
}

EditorServer::~EditorServer() = default;

int EditorServer::Bind(int port) {
    const char* loopback = "127.0.0.1";
    server_->set_socket_options([](socket_t socket) { UseExclusivePort(socket); });
    int bound = port;
    if (port == 0) {
        bound = server_->bind_to_any_port(loopback);
    } else if (!server_->bind_to_port(loopback, port)) {
        bound = -1;
    }
    if (bound <= 0) {
        throw ToolError("cannot answer on " + std::string(loopback) + ":" + std::to_string(port) +
                        (port == 0 ? "" : " (is the port taken?)"));
    }
    guard_.emplace(bound, NewToken());
    Route();
    return bound;
}

bool EditorServer::Serve() {
    const ConnectionWatch watch(guard_->Port());
    return server_->listen_after_bind();
}

void EditorServer::Stop() {
    server_->stop();
}

void EditorServer::Route() {
    httplib::Server& s = *server_;
    s.set_payload_max_length(kMaxRequestBody);
    // One request per connection: a connection that lasts is then a fault
    // (ConnectionWatch), and an idle one holds no thread.
    s.set_keep_alive_max_count(1);
    s.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                           {"Referrer-Policy", "no-referrer"},
                           {"X-Frame-Options", "DENY"},
                           {"Content-Security-Policy",
                            "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'; "
                            "form-action 'none'; base-uri 'none'"}});
    s.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        RequestFacts facts;
        facts.path = request.path;
        facts.host = Header(request, "Host");
        facts.origin = Header(request, "Origin");
        facts.token = Header(request, kTokenHeader);
        facts.chunked = request.has_header("Transfer-Encoding");
        if (request.has_header("Content-Length")) {
            facts.contentLength = static_cast<size_t>(
                std::strtoull(request.get_header_value("Content-Length").c_str(), nullptr, 10));
        }
        const std::optional<Refusal> refusal = guard_->Check(facts);
        if (!refusal) return httplib::Server::HandlerResponse::Unhandled;
        // The body of a refused request is never read, so nothing more on
        // this connection can be told apart from it.
        response.set_header("Connection", "close");
        Answer(response, refusal->status, Json{{"error", refusal->message}});
        return httplib::Server::HandlerResponse::Handled;
    });
    // What the library answers itself (an unknown route, a body over the
    // bound) gets a JSON body as well.
    s.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return;
        std::string message = "no such page or call";
        if (response.status == 413) message = "the request body is too large";
        if (response.status == 405) message = "that method is not answered here";
        if (response.status == 400) message = "the request is malformed";
        Answer(response, response.status, Json{{"error", message}});
    });
    s.set_exception_handler([](const httplib::Request&, httplib::Response& response,
                               const std::exception_ptr& failure) {
        std::string message = "unknown failure";
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            message = error.what();
        } catch (...) {
        }
        Answer(response, 500, Json{{"error", message}});
    });

    s.Get("/", [](const httplib::Request&, httplib::Response& response) {
        const PageFile* page = FindPageFile("index.html");
        response.set_content(page->bytes, page->size, ContentType("index.html"));
    });
    s.Get(R"(/([a-z]+\.(js|css)))",
          [](const httplib::Request& request, httplib::Response& response) {
              const PageFile* page = FindPageFile(request.matches[1]);
              if (page == nullptr) {
                  Answer(response, 404, Json{{"error", "no such page file"}});
                  return;
              }
              response.set_content(page->bytes, page->size, ContentType(page->name));
          });
    s.Get("/api/catalogue", [this](const httplib::Request&, httplib::Response& response) {
        Answer(response, api_.Catalogue());
    });
    s.Get(R"(/api/settings/([^/]+))",
          [this](const httplib::Request& request, httplib::Response& response) {
              Answer(response, api_.Open(request.matches[1]));
          });
    const auto post = [&s](const char* path, ApiAnswer (EditorApi::*call)(const std::string&),
                           EditorApi& api) {
        s.Post(path, [&api, call](const httplib::Request& request, httplib::Response& response) {
            Answer(response, (api.*call)(request.body));
        });
    };
    post("/api/validate", &EditorApi::Validate, api_);
    post("/api/diff", &EditorApi::Diff, api_);
    post("/api/save", &EditorApi::Save, api_);
    post("/api/copy", &EditorApi::Copy, api_);
    post("/api/new", &EditorApi::New, api_);
    s.Post("/api/quit", [this](const httplib::Request&, httplib::Response& response) {
        // The answer goes out first: the command's watcher stops the server.
        quitRequested_ = true;
        Answer(response, 200, Json{{"stopping", true}});
    });
}

}  // namespace pdfsettings_tool
