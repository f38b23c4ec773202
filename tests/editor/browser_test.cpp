// The editor in a real browser: headless Chromium driven through
// chromedriver. Skipped, with the reason, where either is not installed.
#include <filesystem>

#include "editor_fixture.h"
#include "webdriver.h"

namespace {

using editor_test::WebDriver;
using nlohmann::json;

// Puts a browser in front of the editor that the base fixture starts. A test drives the page
// through browser, then judges the outcome by running the tool on the saved file, so the
// expectations rest on the disk as well as on what the page shows.
class InTheBrowser : public EditorTest {
protected:
    void SetUp() override {
        const std::string chromium = editor_test::FindProgram("chromium");
        const std::string chromedriver = editor_test::FindProgram("chromedriver");
        if (chromium.empty() || chromedriver.empty()) {
            // GTEST_SKIP returns from SetUp at this point, but GoogleTest still calls TearDown.
            // Both browser and editor are null then, which reset() and the check in
            // EditorTest::TearDown allow for.
            GTEST_SKIP() << "chromium or chromedriver is not installed (scripts/setup-debian.sh "
                            "installs both)";
        }
        EditorTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only. Without this
        // check a browser would be started for an editor that may not be there.
        if (HasFatalFailure()) return;
        // The profile lies under the temporary root, so cookies and stored page state do not pass
        // from one test to the next.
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
        // With the default of 150 attempts and a pause of 100 ms after each, an element has at
        // least 15 seconds to appear before this gives false.
        return editor_test::Eventually([&] { return !browser->Find(css).empty(); });
    }
    bool Disabled(const std::string& css) {
        // The selector is pasted between single quotes, so it must hold none itself. It must also
        // match an element, because reading disabled from null throws in the page.
        return browser->Script("return document.querySelector('" + css + "').disabled;") == true;
    }

    // Null until SetUp has passed its checks, and null again once TearDown has begun.
    std::unique_ptr<WebDriver> browser;
};

TEST_F(InTheBrowser, ChangesASettingWithTheComponentsFindingsAndSavesIt) {
    browser->Go(editor->Address());
    ASSERT_TRUE(Appears("tr.entry[data-name='Mine']"));
    // The token left the address as soon as the page took it.
    EXPECT_EQ(browser->Script("return location.search;"), "");
    Screenshot("catalogue");
    browser->Type("#search", "scre");
    // Both rows are asked for in one condition, so it holds only when the filter has hidden one
    // and left the other. The match ignores case: "scre" keeps "Screen Slides".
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
    // 5 is below the schema's minimum of 9. The finding is polled for because it reaches the page
    // some time after the typing.
    browser->Type(resolution, "5");
    EXPECT_TRUE(editor_test::Eventually([&] {
        return Text("#finding-ColorImageResolution") == "expected at least 9, found the number 5";
    })) << Text("#finding-ColorImageResolution");
    // Asked once, without waiting: by the time the finding is shown, saving must already be
    // blocked.
    EXPECT_TRUE(Disabled("#save"));
    Screenshot("editor-finding");

    browser->Type(resolution, "120");
    // The finding must be gone and the button enabled at the same moment; either alone could be a
    // passing state while the new value is being checked.
    EXPECT_TRUE(editor_test::Eventually(
        [&] { return Text("#finding-ColorImageResolution").empty() && !Disabled("#save"); }));
    browser->Click("#save");
    EXPECT_TRUE(Appears("#saved"))
        << browser->Script("return document.body.innerText.slice(0, 600);");
    Screenshot("editor-saved");

    // A separate process reads the file, so 120 here proves that the value reached the disk and
    // not merely the form.
    const tool_test::Outcome shown = Tool({"show", "--json", UserFile("Mine")});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(json::parse(shown.out)["ColorImageResolution"], 120);
    EXPECT_EQ(json::parse(shown.out)["MyOwnKey"], "(kept)");
}

// The form by the schema's types: sections to jump to and one filter over
// all of them, a finding beside the array member it concerns, a dictionary
// that gains keys, lists whose members are added, removed and moved, and
// text in other scripts; the saved file holds what was entered.
TEST_F(InTheBrowser, EditsSectionsListsDictionariesAndTextByTheirTypes) {
    browser->Go(editor->Address());
    ASSERT_TRUE(Appears("tr.entry[data-name='Mine']"));
    browser->Click("tr.entry[data-name='Mine'] button.open");
    ASSERT_TRUE(Appears("[data-key='OtherNamespaces']"));

    browser->Click("button.jump[data-group='fonts']");
    // The section's top edge must come to rest within the first 120 pixels of the window. Polling
    // leaves time for a scroll that is still moving.
    EXPECT_TRUE(editor_test::Eventually([&] {
        return browser->Script(
                   "const top = document.getElementById('group-fonts')"
                   ".getBoundingClientRect().top; return top >= 0 && top < 120;") == true;
    }));
    browser->Type("#key-filter", "resolution");
    const auto hidden = [&](const std::string& css) {
        return browser->Script("return document.querySelector(\"" + css + "\").hidden;");
    };
    // ColorImageDict lies in the images section but has no "resolution" in its name. Its being
    // hidden while that section stays shows that the filter works on single fields as well as on
    // whole sections.
    EXPECT_TRUE(editor_test::Eventually([&] {
        return hidden("#group-fonts") == true && hidden("#group-images") == false &&
               hidden("[data-field='ColorImageResolution']") == false &&
               hidden("[data-field='GrayImageMinResolution']") == false &&
               hidden("[data-field='ColorImageDict']") == true;
    }));
    // Setting value from a script fires no event, so the input event is sent by hand.
    // dispatchEvent runs the listeners before it returns, which is why the next check does not
    // wait.
    browser->Script(
        "const f = document.getElementById('key-filter'); f.value = '';"
        "f.dispatchEvent(new Event('input'));");
    EXPECT_EQ(hidden("#group-fonts"), false);

    // A member of a fixed-length array, with the component's finding beside it.
    const std::string firstSample = "[data-path='ColorImageDict.HSamples[0]']";
    // Member 0 is given 9 where at most 4 is allowed. The finding is looked up by the member's own
    // path, so one shown only for the whole dictionary would not pass.
    browser->Type(firstSample, "9");
    EXPECT_TRUE(editor_test::Eventually([&] {
        return Text("[data-finding='ColorImageDict.HSamples[0]']") ==
               "expected at most 4, found the number 9";
    })) << Text("#finding-ColorImageDict");
    EXPECT_TRUE(Disabled("#save"));
    // A valid value has to go back in, or the save button would stay disabled for the rest of the
    // test.
    browser->Type(firstSample, "1");

    // Keys of a dictionary added by the schema's names, holding text in any script.
    const std::string japanese = "高画質の設定";
    const std::string arabic = "إعدادات الطباعة";
    for (const auto& [language, text] : {std::pair{"JPN", japanese}, std::pair{"ARA", arabic}}) {
        // The child combinator picks the add row of Description itself and not one belonging to a
        // dictionary nested in it. The key's name must be set before the add button is clicked.
        browser->Script(std::string("document.querySelector(\"[data-key='Description'] > "
                                    ".dict-add .add-key\").value = '") +
                        language + "';");
        browser->Click("[data-key='Description'] > .dict-add button.add");
        const std::string field = std::string("[data-path='Description.") + language + "']";
        // The field exists only after the page has drawn the new key, so typing has to wait for
        // it.
        ASSERT_TRUE(Appears(field));
        browser->Type(field, text);
    }

    // A list of texts built member by member.
    for (int i = 0; i < 3; ++i) browser->Click("[data-key='Namespace'] > .list-add button.add");
    const char* names[] = {"Orlix", "Folion", "5.0"};
    for (int i = 0; i < 3; ++i) {
        browser->Type("[data-path='Namespace[" + std::to_string(i) + "]']", names[i]);
    }

    // The per-application dictionaries of the defaults: drop the first, swap the rest.
    const std::string first =
        "[data-key='OtherNamespaces'] > .list-member[data-member='0'] > "
        ".member-buttons button[aria-label='";
    // The prefix in first ends inside aria-label=' and each click completes it. Both clicks name
    // member 0: after the removal that is the former second member, and moving it down puts the
    // former third ahead of it.
    browser->Click(first + "Remove this member']");
    browser->Click(first + "Move down']");
    browser->Click("button.jump[data-group='applications']");
    EXPECT_TRUE(editor_test::Eventually([&] { return !Disabled("#save"); }))
        << browser->Script("return document.body.innerText.slice(0, 600);");
    Screenshot("editor-lists");
    browser->Click("#save");
    ASSERT_TRUE(Appears("#saved"))
        << browser->Script("return document.body.innerText.slice(0, 600);");

    const tool_test::Outcome shown = Tool({"show", "--json", UserFile("Mine")});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const json saved = json::parse(shown.out);
    // Only member 0 was typed. The other three come from what the form already held, although the
    // file Mine began with no ColorImageDict.
    EXPECT_EQ(saved["ColorImageDict"]["HSamples"], json::parse("[1, 1, 1, 2]"));
    // The page takes plain text and the file holds literal strings, so Orlix becomes (Orlix) and
    // 5.0 stays text instead of turning into a number. The raw string needs the delimiter J
    // because the JSON itself contains a parenthesis followed by a quote.
    EXPECT_EQ(saved["Namespace"], json::parse(R"J(["(Orlix)", "(Folion)", "(5.0)"])J"));
    // FEFF is the UTF-16 byte order mark and 9AD8 the code of the first character typed, 高. The
    // Arabic text below starts with U+0625 in the same way.
    EXPECT_EQ(saved["Description"]["JPN"].get<std::string>().rfind("<FEFF9AD8", 0), 0u)
        << saved["Description"];
    EXPECT_EQ(saved["Description"]["ARA"].get<std::string>().rfind("<FEFF0625", 0), 0u)
        << saved["Description"];
    ASSERT_EQ(saved["OtherNamespaces"].size(), 2u) << saved["OtherNamespaces"];
    // PreserveEditing before MetricUnit is the swapped order; the count of two above shows that
    // one member was removed.
    EXPECT_TRUE(saved["OtherNamespaces"][0].contains("PreserveEditing"));
    EXPECT_TRUE(saved["OtherNamespaces"][1].contains("MetricUnit"));
    EXPECT_EQ(saved["MyOwnKey"], "(kept)");
    // Drawn again from the saved file, the texts read as typed.
    EXPECT_TRUE(editor_test::Eventually([&] {
        // While the page is being redrawn the field may be absent. The script then gives null,
        // which differs from the text, and the polling goes on.
        return browser->Script(
                   "const f = document.querySelector(\"[data-path='Description.JPN']\");"
                   "return f ? f.value : null;") == japanese;
    }));
}

TEST_F(InTheBrowser, MakesANewSettingFromTheDefaults) {
    browser->Go(editor->Address());
    browser->Type("#new-name", "Fresh From Defaults");
    browser->Click("#new-button");
    EXPECT_TRUE(editor_test::Eventually([&] {
        // Appears stands first so that the text is read only once the element exists.
        return Appears("#setting-name") && Text("#setting-name") == "Fresh From Defaults";
    }));
    Screenshot("new-from-defaults");
    // The tool's own check must accept the new file, so the defaults have to satisfy the schema
    // without an edit.
    const tool_test::Outcome checked = Tool({"check", UserFile("Fresh From Defaults")});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

}  // namespace
