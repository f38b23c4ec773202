// The editor's JSON interface, apart from HTTP: each call takes the request
// body (or the identifier from the path) and answers a status and a JSON body.
// Files are reached only through identifiers that this object handed out for
// the entries of the component's own listing and for the file named on the
// command line; a path from the page is never opened.
#ifndef PDFSETTINGS_EDITOR_EDITOR_API_H
#define PDFSETTINGS_EDITOR_EDITOR_API_H

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "host/session.h"
#include "values/value_json.h"

namespace pdfsettings_tool {

struct ApiAnswer {
    int status = 200;
    Json body;
};

class EditorApi {
public:
    // commandLineFile: the file named on the command line, or empty.
    EditorApi(Session& session, const std::string& commandLineFile);

    ApiAnswer Catalogue();
    ApiAnswer Open(const std::string& id);
    ApiAnswer Validate(const std::string& body);
    ApiAnswer Diff(const std::string& body);
    ApiAnswer Save(const std::string& body);
    ApiAnswer Copy(const std::string& body);
    ApiAnswer New(const std::string& body);

    // The identifier of the file the editor was started for; empty for none.
    const std::string& InitialId() const { return initialId_; }

private:
    struct Known {
        std::string path;
        std::string name;
        std::string folder;  // "shared", "user" or "command line"
        bool readOnly = false;
    };

    // Every call runs under the one lock: the component and the reference
    // host are single-threaded, the server is not.
    template <typename Call>
    ApiAnswer Serialised(Call call);

    void Refresh();
    std::string IdOf(const std::string& path);
    const Known& Lookup(const std::string& id);
    const std::string& OpenedBytes(const std::string& id);
    std::string UserFilePath(const Json& request);
    Json SchemaJson();
    Json KnownJson(const std::string& id, const Known& known) const;
    HostRef Edited(const std::string& bytes, const Json& request, Json* findings);
    Json NotStoredAsTyped(const Value& changes);
    void WriteNewFile(const std::string& path, KOVContainer settings);
    void WriteSettings(KOVContainer settings, const std::string& path);

    Session& session_;
    std::mutex lock_;
    std::string initialId_;
    std::string userFolder_;
    int nextId_ = 1;
    std::map<std::string, std::string> idsByPath_;
    std::map<std::string, Known> known_;  // by identifier: the listing and the command-line file
    std::map<std::string, std::string> opened_;  // by identifier: the bytes read when opened
    // by identifier: the file the path named when it was read (FileIdentity)
    std::map<std::string, std::string> openedFile_;
    std::optional<Json> schemaJson_;
};

}  // namespace pdfsettings_tool

#endif
