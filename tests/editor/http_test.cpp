// The editor's HTTP interface end to end: a table of requests it must refuse
// (each answered with a JSON error and leaving every settings file as it
// was), and the paths that open, validate, compare and write files.
#include <sys/file.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "editor_fixture.h"

namespace {

using nlohmann::json;

// Every settings file's bytes by path.
std::map<std::string, std::string> Snapshot(const tool_test::TempFolders& folders) {
    // Comparing two of these maps shows changed bytes as well as files that were added or removed,
    // since the paths are the keys. Subfolders are not searched.
    std::map<std::string, std::string> files;
    for (const std::string& folder : {folders.UserSettings(), folders.SharedSettings()}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files[entry.path().string()] = tool_test::ReadFile(entry.path().string());
        }
    }
    return files;
}

// Only Right and Wrong put a token header on the request. InQueryOnly marks the row whose path
// carries the real token, which must count for nothing there.
enum class Token { Right, Wrong, Missing, InQueryOnly };

// One request and the refusal it must meet. The status and a fragment of the error text are both
// given, because several refusals share a status: 404 covers an unknown identifier as well as an
// unknown call.
struct Refused {
    const char* name;
    const char* method;
    std::string path;  // {Mine}, {Standard} stand for identifiers
    std::string body;  // the same
    Token token;
    int status;
    const char* host;      // nullptr: the client's own; "{port}" stands for the port
    const char* origin;    // nullptr: none
    const char* fragment;  // in the error text
};

// GoogleTest finds this function by argument-dependent lookup and prints the row's name for the
// parameter instead of the bytes of the struct.
void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

// Identifiers, port and token exist only once an editor runs, so the rows hold placeholders that
// each test expands. A row keeps the rest of its request in order so that the intended check is
// the one that answers: "foreign Host" carries the right token, for example, so its 421 cannot
// stem from the token.
const Refused kRefused[] = {
    {"no token", "GET", "/api/catalogue", "", Token::Missing, 401, nullptr, nullptr, "carries no"},
    {"wrong token", "GET", "/api/settings/{Mine}", "", Token::Wrong, 401, nullptr, nullptr,
     "not this editor's"},
    {"token only in the query", "GET", "/api/catalogue?token={token}", "", Token::InQueryOnly, 401,
     nullptr, nullptr, "carries no"},
    {"wrong token on save", "POST", "/api/save", R"({"id":"{Mine}"})", Token::Wrong, 401, nullptr,
     nullptr, "not this editor's"},
    {"foreign Host", "GET", "/api/catalogue", "", Token::Right, 421, "attacker.example:{port}",
     nullptr, "answers only to the Host"},
    {"foreign Host on the page", "GET", "/", "", Token::Missing, 421, "attacker.example", nullptr,
     "answers only to the Host"},
    {"loopback Host with another port", "GET", "/api/catalogue", "", Token::Right, 421,
     "127.0.0.1:1", nullptr, "answers only to the Host"},
    {"foreign Origin", "POST", "/api/save", R"({"id":"{Mine}"})", Token::Right, 403, nullptr,
     "http://attacker.example", "another site"},
    {"opaque Origin", "POST", "/api/new", R"({"name":"x"})", Token::Right, 403, nullptr, "null",
     "another site"},
    {"id not in the listing", "GET", "/api/settings/s999", "", Token::Right, 404, nullptr, nullptr,
     "no installed setting"},
    {"path as id", "POST", "/api/save", R"({"id":"/etc/passwd","changes":{}})", Token::Right, 404,
     nullptr, nullptr, "no installed setting"},
    {"relative path as id", "GET", "/api/settings/..", "", Token::Right, 404, nullptr, nullptr,
     "no installed setting"},
    {"encoded path in the address", "GET", "/api/settings/..%2F..%2Fetc%2Fpasswd", "", Token::Right,
     404, nullptr, nullptr, "no such"},
    {"body not JSON", "POST", "/api/validate", "{\"id\":", Token::Right, 400, nullptr, nullptr,
     "not a JSON object"},
    {"value of no joboptions form", "POST", "/api/save",
     R"({"id":"{Mine}","changes":{"Binding":"Left"}})", Token::Right, 400, nullptr, nullptr,
     "Binding: a value is written"},
    {"nested too deep", "POST", "/api/validate",
     R"({"id":"{Mine}","changes":{"X":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}})",
     Token::Right, 400, nullptr, nullptr, "nested deeper"},
    {"the trailer is not a key to change", "POST", "/api/validate",
     R"J({"id":"{Mine}","changes":{"TarvekData":"(x)"}})J", Token::Right, 400, nullptr, nullptr,
     "not a settings key"},
    {"save before opening", "POST", "/api/save", R"({"id":"{Mine}","changes":{}})", Token::Right,
     409, nullptr, nullptr, "open the setting"},
    {"save into the shared folder", "POST", "/api/save",
     R"({"id":"{Standard}","changes":{"ColorImageResolution":100}})", Token::Right, 403, nullptr,
     nullptr, "read-only"},
    {"save into a read-only user file", "POST", "/api/save",
     R"({"id":"{Locked Down}","changes":{"ColorImageResolution":100}})", Token::Right, 403, nullptr,
     nullptr, "read-only"},
    {"new with a path as name", "POST", "/api/new", R"({"name":"../../escaped"})", Token::Right,
     400, nullptr, nullptr, "a name"},
    {"new with a separator in the name", "POST", "/api/new", R"({"name":"sub/escaped"})",
     Token::Right, 400, nullptr, nullptr, "a name holds none of"},
    {"copy over an existing file", "POST", "/api/copy", R"({"id":"{Standard}","name":"Mine"})",
     Token::Right, 409, nullptr, nullptr, "choose another name"},
    {"unknown call", "POST", "/api/delete", R"({"id":"{Mine}"})", Token::Right, 404, nullptr,
     nullptr, "no such page or call"},
};

// Runs one test for each row of the table, each with a fresh editor and fresh folders from
// EditorTest. Expanded turns the placeholders of a row into the values of that editor.
class RefusedRequests : public EditorTest, public ::testing::WithParamInterface<Refused> {
protected:
    // Replaces {name} by the identifier the catalogue gave that setting, then {token} and {port}.
    // A name the catalogue did not list would stay in the text as it stands.
    std::string Expanded(std::string text) const {
        for (const auto& id : ids) {
            const std::string marker = "{" + id.first + "}";
            // The search starts from the beginning after each replacement, so repeated markers are
            // handled too. It ends because the inserted identifier does not contain the marker.
            for (size_t at; (at = text.find(marker)) != std::string::npos;) {
                text.replace(at, marker.size(), id.second);
            }
        }
        for (size_t at; (at = text.find("{token}")) != std::string::npos;) {
            // 7 is the length of "{token}", and 6 below that of "{port}".
            text.replace(at, 7, editor->Token());
        }
        for (size_t at; (at = text.find("{port}")) != std::string::npos;) {
            text.replace(at, 6, std::to_string(editor->Port()));
        }
        return text;
    }
};

TEST_P(RefusedRequests, AnswerAnErrorAndChangeNothing) {
    // Only Mine is opened beforehand. The rows that save into Standard and Locked Down name
    // settings that are not open, yet expect 403, so being read-only has to be noticed before the
    // want of an open file, which would give 409.
    const Refused& c = GetParam();
    // The save rows are refused for their own reason, not for want of an open file.
    if (c.status != 409) Get("/api/settings/" + ids["Mine"]);
    // Taken after the setting has been opened and before the request, so a difference at the end
    // can only come from the refused request.
    const auto before = Snapshot(folders);

    httplib::Headers headers;
    if (c.token == Token::Right) headers.emplace("X-PDFSettings-Token", editor->Token());
    if (c.token == Token::Wrong) headers.emplace("X-PDFSettings-Token", std::string(64, '0'));
    if (c.host != nullptr) headers.emplace("Host", Expanded(c.host));
    if (c.origin != nullptr) headers.emplace("Origin", c.origin);
    const std::string path = Expanded(c.path);
    const httplib::Result result =
        std::string(c.method) == "GET"
            ? client->Get(path.c_str(), headers)
            : client->Post(path.c_str(), headers, Expanded(c.body), "application/json");

    // Without an answer the result holds no response, and the lines below would read through a
    // null pointer; hence ASSERT and not EXPECT.
    ASSERT_TRUE(result) << "no answer";
    EXPECT_EQ(result->status, c.status) << result->body;
    // With exceptions turned off, a body that is not JSON gives a discarded value. That is no
    // object, so the next line reports the body instead of the test ending in an exception.
    const json body = json::parse(result->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << result->body;
    // A missing error member reads as an empty text, in which the fragment is not found, so the
    // absence fails the test as well.
    EXPECT_NE(body.value("error", "").find(c.fragment), std::string::npos) << result->body;
    EXPECT_EQ(Snapshot(folders), before);
}

// ValuesIn makes one test of each row, so a new row needs no further code.
INSTANTIATE_TEST_SUITE_P(Table, RefusedRequests, ::testing::ValuesIn(kRefused));

using Editing = EditorTest;

// The whole answer to a request written as it stands on a new connection.
std::string RawExchange(int port, const std::string& request) {
    // A plain socket sends the bytes exactly as given. An HTTP client would work out
    // Content-Length from the body, and the tests below need a length that does not agree with
    // what is sent.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // A failed connection or a short write leaves the answer empty, and the callers then fail on
    // the missing status line.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
        char piece[4096];
        ssize_t n = 0;
        // Reads until the other side closes, so this suits requests after which the editor ends
        // the connection. On one kept open it would block.
        while ((n = read(fd, piece, sizeof piece)) > 0)
            answer.append(piece, static_cast<size_t>(n));
    }
    close(fd);
    return answer;
}

// A body over the bound is refused on its declared length, before any of it
// is read, and the connection closes so that no part of it is taken for a
// request of its own.
TEST_F(Editing, RefusesAnOversizedBodyUnreadAndClosesTheConnection) {
    const auto before = Snapshot(folders);
    const std::string port = std::to_string(editor->Port());
    // The header declares 2097152 bytes, which is 2048 KiB and twice the bound, while only the 14
    // bytes of the small JSON text follow. An answer therefore shows that the editor did not wait
    // for the rest.
    const std::string answer = RawExchange(
        editor->Port(), "POST /api/new HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                            "\r\nX-PDFSettings-Token: " + editor->Token() +
                            "\r\nContent-Type: application/json\r\nContent-Length: 2097152\r\n\r\n"
                            "{\"name\":\"Big\"}");
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer;
    EXPECT_NE(answer.find("larger than 1024 KiB"), std::string::npos) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;

    // A chunked body has no length to bound it before it is read.
    const std::string chunked = RawExchange(
        editor->Port(),
        "POST /api/new HTTP/1.1\r\nHost: 127.0.0.1:" + port +
            "\r\nX-PDFSettings-Token: " + editor->Token() +
            "\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n{\"name\":\"Big\"} \r\n0\r\n\r\n");
    // 411 is the HTTP status for a missing length. The JSON in the chunk would make a valid
    // request, so the refusal is due to the transfer coding.
    EXPECT_EQ(chunked.rfind("HTTP/1.1 411", 0), 0u) << chunked;
    // Neither request may have made a file named Big.
    EXPECT_EQ(Snapshot(folders), before);
}

// A second editor cannot take a port that one listens on (and so cannot
// share its requests with it).
TEST_F(Editing, RefusesAPortAnotherEditorListensOn) {
    // Tool returns when the second editor has ended, so this also relies on that editor giving up
    // instead of listening.
    const tool_test::Outcome second =
        Tool({"edit", "--no-browser", "--port", std::to_string(editor->Port())});
    EXPECT_EQ(second.status, 2) << second.out;
    EXPECT_NE(second.err.find("is the port taken?"), std::string::npos) << second.err;
    // The first editor must still answer on its port after the other one's attempt.
    EXPECT_EQ(Get("/api/catalogue").first, 200);
}

TEST_F(Editing, OpensWithSchemaAndKeepsUndeclaredKeysAndTrailerThroughASave) {
    // Reading a setting is also what opens it: a save without this request is answered with 409,
    // as the table above checks.
    const auto opened = Get("/api/settings/" + ids["Mine"]);
    ASSERT_EQ(opened.first, 200);
    EXPECT_EQ(opened.second["settings"]["ColorImageResolution"], 96);
    EXPECT_EQ(opened.second["undeclared"], json::array({"MyOwnKey"}));
    EXPECT_FALSE(opened.second["trailer"].is_null());
    json resolution;
    // The schema arrives as a list, so the key is searched for. If it were missing, resolution
    // would stay null and both expectations below would fail.
    for (const json& key : opened.second["schema"]) {
        if (key["key"] == "ColorImageResolution") resolution = key;
    }
    EXPECT_EQ(resolution["min"], 9);
    EXPECT_EQ(resolution["default"], 150);

    // The same change goes to validate and to save. Validation answers 200 and lists the finding,
    // while the save answers 422, so findings are a normal result for one call and a refusal for
    // the other.
    const json change = {{"id", ids["Mine"]}, {"changes", {{"ColorImageResolution", 5}}}};
    const auto findings = Post("/api/validate", change);
    ASSERT_EQ(findings.first, 200);
    ASSERT_EQ(findings.second["findings"].size(), 1u);
    EXPECT_EQ(findings.second["findings"][0]["Key"], "ColorImageResolution");
    EXPECT_EQ(findings.second["findings"][0]["ErrorMsg"],
              "expected at least 9, found the number 5");
    EXPECT_EQ(Post("/api/save", change).first, 422);

    // A name value is written with its slash, as in "/Right". Without it the value has no
    // joboptions form and the answer is 400, as the row with "Left" shows.
    const json fixed = {{"id", ids["Mine"]},
                        {"changes", {{"ColorImageResolution", 120}, {"Binding", "/Right"}}}};
    EXPECT_EQ(Post("/api/validate", fixed).second["findings"], json::array());
    const auto saved = Post("/api/save", fixed);
    ASSERT_EQ(saved.first, 200) << saved.second;

    const tool_test::Outcome shown = Tool({"show", "--json", UserFile("Mine")});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const json settings = json::parse(shown.out);
    EXPECT_EQ(settings["ColorImageResolution"], 120);
    EXPECT_EQ(settings["Binding"], "/Right");
    EXPECT_EQ(settings["MyOwnKey"], "(kept)");
    // show --json is not asked about the trailer; the file's own text is searched for the operator
    // that ends it.
    EXPECT_NE(tool_test::ReadFile(UserFile("Mine")).find("setpagedevice"), std::string::npos);
    // Saved again from what was saved: the editor read the new file back.
    EXPECT_EQ(Post("/api/save", {{"id", ids["Mine"]}, {"changes", json::object()}}).first, 200);
}

TEST_F(Editing, RefusesToOverwriteAFileChangedOnDiskSinceItWasOpened) {
    ASSERT_EQ(Get("/api/settings/" + ids["Mine"]).first, 200);
    // Written behind the editor's back after the opening, so the bytes on disk no longer match
    // what the editor read.
    const std::string theirs = "<< /ColorImageResolution 300 >> settarvekparams\n";
    tool_test::WriteFile(UserFile("Mine"), theirs);

    const json change = {{"id", ids["Mine"]}, {"changes", {{"ColorImageResolution", 120}}}};
    const auto refused = Post("/api/save", change);
    EXPECT_EQ(refused.first, 409);
    // The reason separates this 409 from the one for a locked file, so that a caller can tell the
    // two apart without reading the error text.
    EXPECT_EQ(refused.second["reason"], "changed");
    EXPECT_NE(refused.second["error"].get<std::string>().find("changed on disk"),
              std::string::npos);
    // The other writer's 300 must survive the refusal byte for byte.
    EXPECT_EQ(tool_test::ReadFile(UserFile("Mine")), theirs);

    // The way out the page offers: a copy, or a reload and then a save.
    const auto copied = Post("/api/copy", {{"id", ids["Mine"]},
                                           {"name", "Mine (kept)"},
                                           {"changes", {{"ColorImageResolution", 120}}}});
    // The copy takes the pending changes along, so the 120 that could not be saved is found in the
    // new setting. The source file is left alone.
    ASSERT_EQ(copied.first, 201) << copied.second;
    EXPECT_EQ(Get("/api/settings/" + copied.second["id"].get<std::string>())
                  .second["settings"]["ColorImageResolution"],
              120);
    // Opening again makes the changed file the new starting point. The identical change is then
    // accepted, and 120 replaces the 300.
    ASSERT_EQ(Get("/api/settings/" + ids["Mine"]).first, 200);
    EXPECT_EQ(Post("/api/save", change).first, 200);
}

TEST_F(Editing, SavesNothingWhileAnotherRunHoldsTheFilesLock) {
    ASSERT_EQ(Get("/api/settings/" + ids["Mine"]).first, 200);
    const std::string before = tool_test::ReadFile(UserFile("Mine"));
    // A read-only descriptor is enough, since flock does not depend on the mode in which the file
    // was opened.
    const int fd = open(UserFile("Mine").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The lock belongs to this open file description. The editor opens the file for itself in
    // another process, so it meets the lock as it would that of a separate run.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    const json change = {{"id", ids["Mine"]}, {"changes", {{"ColorImageResolution", 120}}}};
    const auto refused = Post("/api/save", change);
    EXPECT_EQ(refused.first, 409);
    EXPECT_EQ(refused.second["reason"], "locked");
    EXPECT_EQ(tool_test::ReadFile(UserFile("Mine")), before);
    // Closing the only descriptor releases the lock. The file was not changed meanwhile, so the
    // same save succeeds without opening the setting again.
    close(fd);
    EXPECT_EQ(Post("/api/save", change).first, 200);
}

TEST_F(Editing, DiffersAgainstTheFileOnDiskAndAnotherSettingAsDiffDoes) {
    ASSERT_EQ(Get("/api/settings/" + ids["Mine"]).first, 200);
    // Mine holds 96 on disk and the change says 120, so exactly one difference is expected, with
    // the disk as the old side.
    const json request = {
        {"id", ids["Mine"]}, {"changes", {{"ColorImageResolution", 120}}}, {"against", "disk"}};
    const auto disk = Post("/api/diff", request);
    ASSERT_EQ(disk.first, 200);
    EXPECT_EQ(
        disk.second["differences"],
        json::parse(R"([{"Key":"ColorImageResolution","change":"changed","old":96,"new":120}])"));

    // The same pending change is now compared with Standard; an identifier takes the place of the
    // word "disk".
    json against = request;
    against["against"] = ids["Standard"];
    const auto other = Post("/api/diff", against);
    ASSERT_EQ(other.first, 200);
    // The same list as `pdfsettings diff` of the two files, once the change is saved.
    ASSERT_EQ(Post("/api/save", request).first, 200);
    // Standard comes first so that it is the old side here as well. With the files the other way
    // round, old and new would be exchanged and the lists would not agree.
    const tool_test::Outcome diff = Tool(
        {"diff", "--json", folders.SharedSettings() + "/Standard.joboptions", UserFile("Mine")});
    // Status 1 means that differences were found, not that the run failed; two equal files give 0,
    // as the test below relies on.
    EXPECT_EQ(diff.status, 1) << diff.err;
    EXPECT_EQ(other.second["differences"], json::parse(diff.out));
}

TEST_F(Editing, MakesNewSettingsFromTheDefaultsAndCopiesIntoTheUsersFolder) {
    const auto made = Post("/api/new", {{"name", "Fresh"}});
    ASSERT_EQ(made.first, 201) << made.second;
    EXPECT_EQ(made.second["path"], UserFile("Fresh"));
    // The second request has the same name and must not replace the file just made.
    const auto again = Post("/api/new", {{"name", "Fresh"}});
    EXPECT_EQ(again.first, 409);

    const auto copied = Post("/api/copy", {{"id", ids["Standard"]}, {"name", "My Standard"}});
    ASSERT_EQ(copied.first, 201) << copied.second;
    const auto catalogue = Get("/api/catalogue");
    // Collects the folder of each setting by name. A setting missing from the catalogue would read
    // as an empty text and fail the comparison.
    std::map<std::string, std::string> folderOf;
    for (const json& entry : catalogue.second["entries"]) {
        folderOf[entry["SettingsName"]] = entry["folder"];
    }
    EXPECT_EQ(folderOf["Fresh"], "user");
    EXPECT_EQ(folderOf["My Standard"], "user");
    EXPECT_EQ(folderOf["Standard"], "shared");

    const tool_test::Outcome checked = Tool({"check", UserFile("Fresh"), UserFile("My Standard")});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    // Status 0 from diff means no difference, so the copy holds the same settings as the shared
    // file it came from.
    const tool_test::Outcome same =
        Tool({"diff", folders.SharedSettings() + "/Standard.joboptions", UserFile("My Standard")});
    EXPECT_EQ(same.status, 0) << same.out << same.err;
}

TEST_F(Editing, ServesThePageWithoutTheTokenAndNothingElseWithoutIt) {
    // The request is made on the client directly, because the fixture's Get would add the token
    // header.
    const httplib::Result page = client->Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<script type=\"module\" src=\"/main.js\">"), std::string::npos);
    // The address that opens the page has the token in its query. With this policy the browser
    // does not pass that address on in a Referer header.
    EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer");
    const httplib::Result script = client->Get("/form.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->status, 200);
    EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
    // A page file is found by name among the embedded ones, never on disk.
    EXPECT_EQ(client->Get("/../CMakeLists.txt")->status, 404);
}

// The browser is started with a page only this user can read, which
// forwards to the address: the token never stands in a program's arguments,
// which every user of the machine can see. The page goes when the editor does.
TEST_F(Editing, HandsTheBrowserThePrivatePageNotTheTokenedAddress) {
    const std::string bin = folders.Root() + "/bin";
    tool_test::MakeFolders(bin);
    const std::string seen = folders.Root() + "/xdg-open.seen";
    tool_test::WriteFile(bin + "/xdg-open",
                         "#!/bin/sh\nprintf '%s' \"$1\" > '" + seen +
                             "'\n"
                             "cp \"${1#file://}\" '" +
                             seen +
                             ".page'\n"
                             "stat -c %a \"${1#file://}\" \"$(dirname \"${1#file://}\")\" > '" +
                             seen + ".modes'\n");
    chmod((bin + "/xdg-open").c_str(), 0755);
    auto environment = folders.Environment();
    environment.emplace_back("PATH", bin + ":/usr/bin:/bin");
    environment.emplace_back("XDG_RUNTIME_DIR", folders.Root());
    editor_test::EditorProcess opened(environment, {}, true);
    ASSERT_TRUE(editor_test::Eventually([&] {
        // The shell creates the file before stat writes to it, so existence alone would be too
        // early a sign.
        return std::filesystem::exists(seen + ".modes") &&
               !tool_test::ReadFile(seen + ".modes").empty();
    }));
    const std::string argument = tool_test::ReadFile(seen);
    EXPECT_EQ(argument.find(opened.Token()), std::string::npos) << argument;
    EXPECT_EQ(argument.rfind("file://" + folders.Root() + "/pdfsettings-edit-", 0), 0u) << argument;
    // The page has to hold the whole address with its token. The closing quote in the search text
    // makes sure that nothing follows the address.
    EXPECT_NE(tool_test::ReadFile(seen + ".page").find("url=" + opened.Address() + "\""),
              std::string::npos);
    // 600 for the page and 700 for its folder: the owner alone can read the one and enter the
    // other.
    EXPECT_EQ(tool_test::ReadFile(seen + ".modes"), "600\n700\n");
    EXPECT_EQ(opened.QuitAndWait(), 0);
    EXPECT_FALSE(std::filesystem::exists(argument.substr(7)));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(argument.substr(7)).parent_path()));
}

// Every key of the standard schema stands in exactly one section of the
// form, and none is left to "Other keys", where only keys the sections do
// not know would go.
TEST_F(Editing, PutsEverySchemaKeyInOneSectionOfItsSubject) {
    const auto opened = Get("/api/settings/" + ids["Mine"]);
    ASSERT_EQ(opened.first, 200);
    std::vector<std::string> order;
    for (const json& group : opened.second["groups"]) order.push_back(group["id"]);
    const std::vector<std::string> expected = {"general",   "images",     "fonts",        "colour",
                                               "standards", "postscript", "applications", "other"};
    EXPECT_EQ(order, expected);

    std::map<std::string, std::string> groupOf;
    for (const json& key : opened.second["schema"]) {
        // emplace gives false for a key already present, so a key listed twice is reported here.
        EXPECT_TRUE(groupOf.emplace(key["key"], key["group"]).second) << key["key"];
    }
    // The tool's own list of keys is the measure, so a key the editor left out cannot go
    // unnoticed.
    const tool_test::Outcome schema = Tool({"schema", "--json"});
    ASSERT_EQ(schema.status, 0) << schema.err;
    size_t keys = 0;
    for (const json& key : json::parse(schema.out)) {
        ++keys;
        const auto found = groupOf.find(key["key"]);
        ASSERT_NE(found, groupOf.end()) << key["key"];
        EXPECT_NE(std::find(order.begin(), order.end(), found->second), order.end());
        EXPECT_NE(found->second, "other") << key["key"];
    }
    // Each key of the tool was found above. Equal counts then mean that the editor lists no key
    // beyond them.
    EXPECT_EQ(groupOf.size(), keys);
    // One or more keys from each section but "other", to show that a key stands under its subject
    // and not just somewhere.
    const std::map<std::string, std::string> samples = {
        {"CompatibilityLevel", "general"},  {"ColorImageResolution", "images"},
        {"MonoImageDict", "images"},        {"GrayImageMinResolutionPolicy", "images"},
        {"EmbedAllFonts", "fonts"},         {"ColorConversionStrategy", "colour"},
        {"PDFXTrapped", "standards"},       {"CheckCompliance", "standards"},
        {"ParseDSCComments", "postscript"}, {"OtherNamespaces", "applications"}};
    for (const auto& sample : samples) EXPECT_EQ(groupOf[sample.first], sample.second);
}

// The page draws a control for any member of an array or dictionary from
// the types it is sent: every type a key or a member refers to is among them.
TEST_F(Editing, DescribesEveryTypeAKeyOrAMemberOfItCanHave) {
    const auto opened = Get("/api/settings/" + ids["Mine"]);
    ASSERT_EQ(opened.first, 200);
    const json& types = opened.second["types"];
    ASSERT_TRUE(types.is_object());
    // int and real count as known without an entry in types; another name must have a definition
    // there. A name that is not a text would make get throw, unless it has already matched.
    const auto known = [&](const json& name) {
        return name == "int" || name == "real" || types.contains(name.get<std::string>());
    };
    for (const json& key : opened.second["schema"]) EXPECT_TRUE(known(key["type"])) << key["key"];
    for (const auto& type : types.items()) {
        const json& definition = type.value();
        // membertype and set may hold one type name or a list of them. The inner loop wraps a
        // single name in an array so that both are treated alike.
        for (const char* list : {"membertype", "set"}) {
            if (!definition.contains(list)) continue;
            const json& names = definition[list];
            for (const json& name : names.is_array() ? names : json::array({names})) {
                EXPECT_TRUE(known(name)) << type.key() << " " << name;
            }
        }
        for (const char* keys : {"required", "optional"}) {
            // required and optional map member names to type names. A type without them gets an
            // empty object, and the loop then does nothing.
            const json declared = definition.value(keys, json::object());
            for (const auto& member : declared.items()) {
                EXPECT_TRUE(known(member.value())) << type.key() << "." << member.key();
            }
        }
    }
    // A fixed-length array names a type for each position, so four entries describe a rectangle of
    // four coordinates.
    EXPECT_EQ(types["Rect"]["membertype"], json::array({"Coord", "Coord", "Coord", "Coord"}));
    EXPECT_EQ(types["OtherNamespacesBaseElem"]["set"].size(), 4u);
    // The text flag tells which types hold typed text; a Boolean must not be among them.
    EXPECT_EQ(types["JoboptionsUniversalStringType"]["text"], true);
    EXPECT_EQ(types["NamespaceBaseElem"]["text"], true);
    EXPECT_EQ(types["Boolean"]["text"], false);
}

// Text typed on the page, in any language, is stored exactly as `set`
// stores the same typed text: ASCII as a literal string with the escapes it
// needs, anything beyond as the UTF-16 string. Opened again, it is the same
// text. A string that holds no text (bytes that are not UTF-8) stays in its
// stored form and is kept byte for byte.
TEST_F(Editing, StoresTextInAnyLanguageAsSetDoesAndShowsItBackAsText) {
    // Octal 351 is the byte E9, é in Latin-1. Alone it is no valid UTF-8, so this string has to
    // stay in its stored form.
    const std::string latin1 = "/PDFXOutputIntentProfile (caf\\351)";
    tool_test::WriteFile(UserFile("Mine"),
                         "<< /ColorImageResolution 96 " + latin1 + " >> settarvekparams\n");
    // Copied before either file is edited, so the editor and the set command start from the same
    // bytes.
    tool_test::CopyFile(UserFile("Mine"), UserFile("By Set"));
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"Description.JPN", "日本語の設定（高画質）"},
        {"Description.ARA", "إعدادات الطباعة للعرض"},
        {"Description.ENU", "Slides \xF0\x9F\x8E\x9E\xEF\xB8\x8F for the team"},  // beyond the BMP
        {"Description.DEU", R"(a (b) \c\ (( ) \n)"},
        {"PDFXOutputCondition", "مطبعة (٢)"},
    };
    json description = json::object();
    std::vector<std::string> setArguments = {"set", UserFile("By Set")};
    for (const auto& text : texts) {
        // The 12 characters of "Description." are cut off to get the language. The editor receives
        // these texts as one dictionary, while set receives one path=text argument for each.
        if (text.first.rfind("Description.", 0) == 0) {
            // An object with a text member stands for text as typed. A bare string would be taken
            // as a value already in its stored form.
            description[text.first.substr(12)] = {{"text", text.second}};
        }
        setArguments.push_back(text.first + "=" + text.second);
    }
    ASSERT_EQ(Get("/api/settings/" + ids["Mine"]).first, 200);
    // texts.back() is taken for PDFXOutputCondition, so that entry must stay the last one in the
    // list.
    const json changes = {{"Description", description},
                          {"PDFXOutputCondition", {{"text", texts.back().second}}}};
    const auto saved = Post("/api/save", {{"id", ids["Mine"]}, {"changes", changes}});
    ASSERT_EQ(saved.first, 200) << saved.second;
    const tool_test::Outcome set = Tool(setArguments);
    ASSERT_EQ(set.status, 0) << set.err;

    const tool_test::Outcome mine = Tool({"show", "--json", UserFile("Mine")});
    const tool_test::Outcome bySet = Tool({"show", "--json", UserFile("By Set")});
    ASSERT_EQ(mine.status, 0) << mine.err;
    ASSERT_EQ(bySet.status, 0) << bySet.err;
    const json stored = json::parse(mine.out);
    EXPECT_EQ(stored["Description"], json::parse(bySet.out)["Description"]);
    EXPECT_EQ(stored["PDFXOutputCondition"], json::parse(bySet.out)["PDFXOutputCondition"]);
    // Parentheses and backslashes each gain a backslash. The typed text holds a backslash followed
    // by n, not a line break, so it is stored as two backslashes and n.
    EXPECT_EQ(stored["Description"]["DEU"], R"((a \(b\) \\c\\ \(\( \) \\n))");
    // After the byte order mark FEFF come 65E5, 672C and 8A9E, the codes of 日本語.
    EXPECT_EQ(stored["Description"]["JPN"].get<std::string>().rfind("<FEFF65E5672C8A9E", 0), 0u);
    // The film symbol is U+1F39E, beyond the reach of one UTF-16 unit. Less 10000 it is F39E,
    // which splits into the surrogates D83C and DF9E.
    EXPECT_NE(stored["Description"]["ENU"].get<std::string>().find("D83CDF9E"), std::string::npos);
    // Searched for in the file itself, because the untouched key must keep its escape exactly as
    // it was written.
    EXPECT_NE(tool_test::ReadFile(UserFile("Mine")).find(latin1), std::string::npos);

    const auto reopened = Get("/api/settings/" + ids["Mine"]);
    ASSERT_EQ(reopened.first, 200);
    for (const auto& text : texts) {
        const json& settings = reopened.second["settings"];
        const json& value = text.first.rfind("Description.", 0) == 0
                                ? settings["Description"][text.first.substr(12)]
                                : settings[text.first];
        // Reading gives back the same object form that was sent, so what the page receives can be
        // posted again unchanged.
        EXPECT_EQ(value, json({{"text", text.second}})) << text.first;
    }
    EXPECT_EQ(reopened.second["settings"]["PDFXOutputIntentProfile"], "(caf\\351)");
}

// The writer keeps single precision and five decimals: a number that would
// not read back as typed is a finding at its key path, as `set` refuses it,
// and nothing is saved; nothing else in the same dictionary is reported.
TEST_F(Editing, RefusesNumbersThatWouldNotReadBackAsTyped) {
    ASSERT_EQ(Get("/api/settings/" + ids["Mine"]).first, 200);
    const std::string before = tool_test::ReadFile(UserFile("Mine"));
    // Only QFactor has too many decimals. The sample arrays are valid and must cause no finding of
    // their own.
    const json dict = {
        {"QFactor", 0.123456789}, {"HSamples", {2, 1, 1, 2}}, {"VSamples", {2, 1, 1, 2}}};
    const json change = {{"id", ids["Mine"]},
                         {"changes",
                          {{"ColorImageDownsampleThreshold", 1.123456789},
                           {"ColorImageDict", dict},
                           {"ColorImageResolution", 120}}}};
    // In the order of the changes as sent (this client sends keys sorted).
    const auto validated = Post("/api/validate", change);
    ASSERT_EQ(validated.first, 200);
    const std::string note = " (numbers are stored in single precision with at most five decimals)";
    // 0.123456789 rounds to 0.12346 at the fifth decimal, and 1.123456789 to 1.12346.
    // ColorImageDict comes first because the keys are sorted and "Di" stands before "Do". The
    // resolution of 120 is stored exactly and is not listed.
    const json expected = {
        {{"Key", "ColorImageDict.QFactor"},
         {"ErrorMsg", "cannot be stored as typed: it would read back as 0.12346" + note}},
        {{"Key", "ColorImageDownsampleThreshold"},
         {"ErrorMsg", "cannot be stored as typed: it would read back as 1.12346" + note}}};
    EXPECT_EQ(validated.second["findings"], expected);
    // One number that cannot be kept refuses the whole save, including the valid resolution sent
    // along with it.
    EXPECT_EQ(Post("/api/save", change).first, 422);
    EXPECT_EQ(tool_test::ReadFile(UserFile("Mine")), before);

    json fine = change;
    // This is the value the finding said would be read back, so entering it as typed must now
    // raise no finding.
    fine["changes"]["ColorImageDownsampleThreshold"] = 1.12346;
    fine["changes"]["ColorImageDict"]["QFactor"] = 0.5;
    EXPECT_EQ(Post("/api/validate", fine).second["findings"], json::array());
    EXPECT_EQ(Post("/api/save", fine).first, 200);
}

// Started for one file named on the command line, outside both folders.
class EditingOneFile : public EditorTest {
protected:
    // SetUp calls this while it builds the editor's arguments, so the file is in place before the
    // process starts. The path returned becomes the argument after "edit --no-browser".
    std::vector<std::string> Args() const override {
        tool_test::MakeFolders(folders.Root() + "/elsewhere");
        tool_test::CopyFile(Sample("Standard"), folders.Root() + "/elsewhere/Given.joboptions");
        return {folders.Root() + "/elsewhere/Given.joboptions"};
    }
};

TEST_F(EditingOneFile, OpensTheNamedFileFirstAndSavesIt) {
    const auto catalogue = Get("/api/catalogue");
    // The catalogue names the given file by an identifier like other settings, and the calls below
    // use it in the same way although the file lies in neither folder.
    const std::string initial = catalogue.second["initial"];
    ASSERT_FALSE(initial.empty());
    const auto opened = Get("/api/settings/" + initial);
    ASSERT_EQ(opened.first, 200);
    EXPECT_EQ(opened.second["path"], folders.Root() + "/elsewhere/Given.joboptions");
    EXPECT_EQ(
        Post("/api/save", {{"id", initial}, {"changes", {{"ColorImageResolution", 200}}}}).first,
        200);
    // The file's own text is searched, which shows that the save went to the given path and not to
    // a copy in the user's folder.
    EXPECT_NE(tool_test::ReadFile(folders.Root() + "/elsewhere/Given.joboptions")
                  .find("/ColorImageResolution 200"),
              std::string::npos);
}

}  // namespace
