// An editor started over temporary settings folders: two shared settings,
// a user setting and a read-only user setting, with their identifiers from
// the catalogue. The editor is stopped through Quit at the end of each test
// and must exit with status 0, which it does only with the books at zero.
#ifndef EDITOR_EDITOR_FIXTURE_H
#define EDITOR_EDITOR_FIXTURE_H

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "editor_process.h"
#include "tool_runner.h"

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool_test::MakeFolders(folders.SharedSettings());
        tool_test::MakeFolders(folders.UserSettings());
        tool_test::CopyFile(Sample("Standard"), folders.SharedSettings() + "/Standard.joboptions");
        tool_test::CopyFile(Sample("Screen Slides"),
                            folders.SharedSettings() + "/Screen Slides.joboptions");
        // A key the schema does not declare and a trailer, both to be kept.
        tool_test::WriteFile(UserFile("Mine"),
                             "<< /ColorImageResolution 96 /MyOwnKey (kept) /Binding /Left >> "
                             "settarvekparams\n<< /PageSize [612 792] >> setpagedevice\n");
        tool_test::CopyFile(Sample("Screen Slides"), UserFile("Locked Down"));
        chmod(UserFile("Locked Down").c_str(), 0444);
        editor = std::make_unique<editor_test::EditorProcess>(folders.Environment(), Args());
        client = std::make_unique<httplib::Client>("127.0.0.1", editor->Port());
        const auto answer = Get("/api/catalogue");
        ASSERT_EQ(answer.first, 200);
        for (const auto& entry : answer.second["entries"]) {
            ids[entry["SettingsName"].get<std::string>()] = entry["id"].get<std::string>();
        }
    }

    void TearDown() override {
        if (editor) {
            EXPECT_EQ(editor->QuitAndWait(), 0) << editor->Output();
        }
    }

    virtual std::vector<std::string> Args() const { return {}; }

    static std::string Sample(const std::string& name) {
        return std::string(PDFSETTINGS_SAMPLES) + "/" + name + ".joboptions";
    }
    std::string UserFile(const std::string& name) const {
        return folders.UserSettings() + "/" + name + ".joboptions";
    }

    // The tool run once in the same folders, as a user would beside the editor.
    tool_test::Outcome Tool(std::vector<std::string> args) const {
        tool_test::Invocation invocation;
        invocation.args = std::move(args);
        invocation.environment = folders.Environment();
        return tool_test::Run(invocation);
    }

    httplib::Headers WithToken() const { return {{"X-PDFSettings-Token", editor->Token()}}; }

    static std::pair<int, nlohmann::json> Parsed(const httplib::Result& result) {
        if (!result) return {-1, nullptr};
        return {result->status, nlohmann::json::parse(result->body, nullptr, false)};
    }
    std::pair<int, nlohmann::json> Get(const std::string& path) {
        return Parsed(client->Get(path.c_str(), WithToken()));
    }
    std::pair<int, nlohmann::json> Post(const std::string& path, const nlohmann::json& body) {
        return Parsed(client->Post(path.c_str(), WithToken(), body.dump(), "application/json"));
    }

    tool_test::TempFolders folders;
    std::unique_ptr<editor_test::EditorProcess> editor;
    std::unique_ptr<httplib::Client> client;
    std::map<std::string, std::string> ids;
};

#endif
