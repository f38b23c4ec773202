#include "editor_server.h"

#include <httplib.h>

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

}  // namespace

EditorServer::EditorServer(EditorApi& api)
    : api_(api), server_(std::make_unique<httplib::Server>()) {}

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
    return server_->listen_after_bind();
}

void EditorServer::Stop() {
    server_->stop();
}

void EditorServer::Route() {
    httplib::Server& s = *server_;
    s.set_payload_max_length(kMaxRequestBody);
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
