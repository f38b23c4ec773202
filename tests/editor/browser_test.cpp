// The editor in a real browser: headless Chromium driven through
// chromedriver. Skipped, with the reason, where either is not installed.
#include <filesystem>

#include "editor_fixture.h"
#include "webdriver.h"

namespace {

using editor_test::WebDriver;
using nlohmann::json;

class InTheBrowser : public EditorTest {
protected:
    void SetUp() override {
        const std::string chromium = editor_test::FindProgram("chromium");
        const std::string chromedriver = editor_test::FindProgram("chromedriver");
        if (chromium.empty() || chromedriver.empty()) {
            GTEST_SKIP() << "chromium or chromedriver is not installed (scripts/setup-debian.sh "
                            "installs both)";
        }
        EditorTest::SetUp();
        if (HasFatalFailure()) return;
        tool_test::MakeFolders(folders.Root() + "/browser-profile");
        browser = std::make_unique<WebDriver>(chromedriver, chromium,
                                              folders.Root() + "/browser-profile");
        std::filesystem::create_directories(PDFSETTINGS_SCREENSHOTS);
    }
    void TearDown() override {
        browser.reset();  // the browser closes its connections before the editor stops
        EditorTest::TearDown();
    }
    void Screenshot(const std::string& name) {
        browser->Screenshot(std::string(PDFSETTINGS_SCREENSHOTS) + "/" + name + ".png");
    }
    std::string Text(const std::string& css) { return browser->Text(css); }
    bool Appears(const std::string& css) {
        return editor_test::Eventually([&] { return !browser->Find(css).empty(); });
    }
    bool Disabled(const std::string& css) {
        return browser->Script("return document.querySelector('" + css + "').disabled;") == true;
    }

    std::unique_ptr<WebDriver> browser;
};

TEST_F(InTheBrowser, ChangesASettingWithTheComponentsFindingsAndSavesIt) {
    browser->Go(editor->Address());
    ASSERT_TRUE(Appears("tr.entry[data-name='Mine']"));
    // The token left the address as soon as the page took it.
    EXPECT_EQ(browser->Script("return location.search;"), "");
    Screenshot("catalogue");
    browser->Type("#search", "scre");
    EXPECT_TRUE(editor_test::Eventually([&] {
        return browser->Script(
                   "return document.querySelector(\"tr.entry[data-name='Mine']\").hidden;") ==
                   true &&
               browser->Script(
                   "return document.querySelector(\"tr.entry[data-name='Screen "
                   "Slides']\").hidden;") == false;
    }));
    browser->Type("#search", "mine");
    EXPECT_TRUE(editor_test::Eventually([&] {
        return browser->Script(
                   "return document.querySelector(\"tr.entry[data-name='Mine']\").hidden;") ==
               false;
    }));

    browser->Click("tr.entry[data-name='Mine'] button.open");
    const std::string resolution = "input[data-key='ColorImageResolution']";
    ASSERT_TRUE(Appears(resolution));
    browser->Type(resolution, "5");
    EXPECT_TRUE(editor_test::Eventually([&] {
        return Text("#finding-ColorImageResolution") == "expected at least 9, found the number 5";
    })) << Text("#finding-ColorImageResolution");
    EXPECT_TRUE(Disabled("#save"));
    Screenshot("editor-finding");

    browser->Type(resolution, "120");
    EXPECT_TRUE(editor_test::Eventually(
        [&] { return Text("#finding-ColorImageResolution").empty() && !Disabled("#save"); }));
    browser->Click("#save");
    EXPECT_TRUE(Appears("#saved"))
        << browser->Script("return document.body.innerText.slice(0, 600);");
    Screenshot("editor-saved");

    const tool_test::Outcome shown = Tool({"show", "--json", UserFile("Mine")});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(json::parse(shown.out)["ColorImageResolution"], 120);
    EXPECT_EQ(json::parse(shown.out)["MyOwnKey"], "(kept)");
}

TEST_F(InTheBrowser, MakesANewSettingFromTheDefaults) {
    browser->Go(editor->Address());
    browser->Type("#new-name", "Fresh From Defaults");
    browser->Click("#new-button");
    EXPECT_TRUE(editor_test::Eventually([&] {
        return Appears("#setting-name") && Text("#setting-name") == "Fresh From Defaults";
    }));
    Screenshot("new-from-defaults");
    const tool_test::Outcome checked = Tool({"check", UserFile("Fresh From Defaults")});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

}  // namespace
