// The template tools driven from outside, as a user would: a stand-in for the news window opens
// the tester on pages of a loopback server (127.0.6.1:80, started by the test's wrapper), and the
// tester, the wizard and the HTML side window are worked through their buttons and views.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "dialogs.h"
#include "dom.h"
#include "driver.h"
#include "dravolin_settings.h"
#include "testkit.h"
#include "tools_ids.h"

using namespace dravolin::tools;
using namespace std::string_literals;

namespace {

// The same id that the host gives the tray-state child.
constexpr int kShowItemState = 900;

// Polls every 50 ms and checks once more after the time is up, so a condition met at the very end
// still counts.
bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
    for (int waited = 0; waited < ms; waited += 50) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// A failed request is reported with its answer, but the test goes on with whatever answer came
// back.
std::string Drive(HWND view, const std::string& request) {
    std::string answer;
    EXPECT_TRUE(htmlview::DriveView(view, request, &answer)) << request << ": " << answer;
    return answer;
}

// The waiting variant, used where later steps read the result of the request.
void DriveWait(HWND view, const std::string& request) {
    std::string answer;
    EXPECT_TRUE(htmlview::DriveAndWait(view, request, &answer)) << request << ": " << answer;
}

std::string Text(HWND window) { return testkit::WindowText(window); }

void Click(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

// The message box's text (its longest static text), then OK.
std::string AnswerMessage(DWORD pid) {
    // Any window with that caption in the host process is taken as the box.
    HWND box = testkit::WaitForWindow("Dravolin", 10000, pid);
    if (!box) return "(no message)";
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassNameA(child, cls, sizeof cls);
        const std::string t = Text(child);
        // The longest static text is taken as the message, so shorter labels and the icon are
        // passed over.
        if (lstrcmpiA(cls, "Static") == 0 && t.size() > text.size()) text = t;
    }
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    // A box that is hidden but not yet destroyed also counts as answered.
    WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); });
    return text;
}

// Reads the whole file as bytes; a missing file gives "".
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The server log's folder comes from an environment variable; without it the log reads as empty.
std::string ServerLog() {
    const char* dir = std::getenv("HTTP_TEST_LOG");
    return dir ? ReadFile(std::string(dir) + "\\requests.txt") : "";
}

// The settings the tools read, set for the test and restored after it.
class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The three settings are kept so TearDown can restore them.
        net_ = dravolin::GetSetting("Options", "net", "");
        diacritics_ = dravolin::GetSetting("Options", "niediakritika", "");
        user_ = dravolin::GetSetting("Options", "UserName", "");
        // The page cache names the user's store after the identity: no question for it.
        if (user_.empty()) dravolin::SaveSetting("Options", "UserName", "tools");
        dravolin::SaveSetting("Options", "net", "online");
        dravolin::SaveSetting("Options", "niediakritika", "0");
        // Stored positions of the three tool windows are deleted, so they open at their defaults
        // and a test can check what gets stored.
        for (const char* key : {"Testovanie sablony", "Sprievodca vytvarania sablony", "HTML stranka"})
            for (const char* side : {".left", ".top", ".width", ".height"}) dravolin::DeleteSetting("General", key + std::string(side));
    }
    void TearDown() override {
        // The host is ended before settings are restored, so it cannot write them again
        // afterwards.
        if (host_) host_->Terminate();
        dravolin::SaveSetting("Options", "net", net_);
        dravolin::SaveSetting("Options", "niediakritika", diacritics_);
        // A setting that was absent before is deleted again rather than left as an empty value.
        if (net_.empty()) dravolin::DeleteSetting("Options", "net");
        if (diacritics_.empty()) dravolin::DeleteSetting("Options", "niediakritika");
        if (user_.empty()) dravolin::DeleteSetting("Options", "UserName");
    }

    // Starts the stand-in news window with the editor page filled in.
    void StartEditor(const std::string& url, const std::string& templ, const std::string& format = "") {
        // The host program sits beside the test in the program folder.
        host_ = std::make_unique<testkit::ChildProcess>("\"" + testkit::ProgramDir() + "newstemplates_test_host.exe\"");
        ASSERT_TRUE(host_->started());
        main_ = testkit::WaitForWindow("Dravolin - Editovať", 15000, host_->id());
        ASSERT_NE(main_, nullptr);
        editor_ = htmlview::FindViewWindow(main_);
        ASSERT_NE(editor_, nullptr);
        // The address is always filled; template and format only when given, so the fields
        // otherwise stay empty.
        DriveWait(editor_, "fill\turl\t" + url);
        if (!templ.empty()) DriveWait(editor_, "fill\tsablona\t" + templ);
        if (!format.empty()) DriveWait(editor_, "fill\tzobrazenie\t" + format);
    }

    // Clicks "sabtest" and waits for the tester.
    HWND OpenTester() {
        Drive(editor_, "click-link\tdravolin:sabtest");
        HWND tester = testkit::WaitForWindow(kTesterCaption, 15000, host_->id());
        EXPECT_NE(tester, nullptr);
        if (tester) {
            // An opened tester hides the main window; no other outcome counts here.
            EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main_); }));
        }
        return tester;
    }

    HWND Wizard() { return testkit::WaitForWindow(kWizardCaption, 10000, host_->id()); }
    // Finds without waiting, so it returns null at once when the side window does not exist.
    HWND SideWindow() { return FindWindowA(nullptr, kHtmlCaption); }
    std::string EditorValue(const std::string& name) { return Drive(editor_, "get\tvalue\t" + name); }

    std::unique_ptr<testkit::ChildProcess> host_;
    HWND main_ = nullptr, editor_ = nullptr;
    std::string net_, diacritics_, user_;
};

const char kTemplate1[] = "{*}<p>{*}<td>{$}</td>{$}</td>";
const char kTemplate2[] = "{*}<table{*}>{*}<tr>{$}<br{*}>{*}</td>{*}<tr>{$}<br";

}  // namespace

TEST_F(ToolsTest, TesterShowsTheResultAndHandsThePairBackOnClosing) {
    StartEditor("127.0.6.1/p1.htm", kTemplate1);
    HWND tester = OpenTester();
    ASSERT_NE(tester, nullptr);
    // The tray item is disabled while the tester is open.
    EXPECT_TRUE(WaitUntil([&] { return Text(GetDlgItem(main_, kShowItemState)) == "0"; }));
    // The status control is hidden once the page is in; the download tests below see it shown
    // while waiting.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(tester, kTesterStatus)));
    // The engine completed the empty display format.
    EXPECT_EQ(Text(GetDlgItem(tester, kTesterTemplate)), kTemplate1);
    EXPECT_EQ(Text(GetDlgItem(tester, kTesterFormat)), "<li>{$}<li>{$}");
    HWND view = GetDlgItem(tester, kTesterView);
    const std::string text = Drive(view, "get\ttext");
    EXPECT_NE(text.find("Title A"), std::string::npos) << text;
    EXPECT_NE(text.find("Date A"), std::string::npos) << text;
    // Only the fields the template cuts out are shown.
    EXPECT_EQ(text.find("Title B"), std::string::npos) << text;

    // The result page's keys and links do nothing.
    Drive(view, "clear-events");
    // F5, Backspace and Ctrl+A; the first two must appear as cancelled keydown events.
    DriveWait(view, "key\t116");
    DriveWait(view, "key\t8");
    DriveWait(view, "key\t65\tctrl");
    const std::string events = Drive(view, "get\tevents");
    EXPECT_NE(events.find("keydown 116 cancelled"), std::string::npos) << events;
    EXPECT_NE(events.find("keydown 8 cancelled"), std::string::npos) << events;

    // The side window shows the page and closes again.
    Click(GetDlgItem(tester, kTesterHtml));
    HWND side = testkit::WaitForWindow(kHtmlCaption, 10000, host_->id());
    ASSERT_NE(side, nullptr);
    EXPECT_NE(Drive(htmlview::FindViewWindow(side), "get\ttext").find("intro"), std::string::npos);
    Click(GetDlgItem(tester, kTesterHtml));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(side); }));
    // Hiding the side window stores its position.
    EXPECT_EQ(dravolin::GetSetting("General", "HTML stranka.left"), "7725");

    // An empty template leaves the result as it was.
    const std::string before = Drive(view, "get\thtml");
    // With an empty template, a test click leaves the result page unchanged.
    SendMessageA(GetDlgItem(tester, kTesterTemplate), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    SendMessageA(GetDlgItem(tester, kTesterTest), BM_CLICK, 0, 0);
    EXPECT_EQ(Drive(view, "get\thtml"), before);

    PostMessageA(tester, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }));
    EXPECT_FALSE(IsWindowVisible(tester));
    // Closing hands the pair back as it stands, including the now empty template and the completed
    // format. The tray item is enabled again and the tester's size is stored.
    EXPECT_EQ(EditorValue("sablona"), "");
    EXPECT_EQ(EditorValue("zobrazenie"), "<li>{$}<li>{$}");
    EXPECT_EQ(Text(GetDlgItem(main_, kShowItemState)), "1");
    EXPECT_NE(dravolin::GetSetting("General", "Testovanie sablony.width"), "");
}

// A page that tries to act: the result view shows its items as the news page would (no command
// link, no field), and the HTML window, which keeps the page's own source for the template maker,
// runs nothing: no click, key, form, script or navigation does anything.
TEST_F(ToolsTest, AHostilePageRunsNothing) {
    // Every list of the page becomes an item.
    StartEditor("127.0.6.1/hostile.htm", "<ul>{$}</ul>");
    HWND tester = OpenTester();
    ASSERT_NE(tester, nullptr);
    HWND view = GetDlgItem(tester, kTesterView);
    ASSERT_TRUE(WaitUntil([&] { return Drive(view, "get\ttext").find("nav") != std::string::npos; }));
    const std::string result = Drive(view, "get\thtml");
    auto doc = htmlview::Document::Parse(result, "about:blank");
    for (const htmlview::Node* e : doc->all()) {
        if (e->isLink()) EXPECT_EQ(e->toString().rfind("http://", 0), 0u) << e->toString();
        EXPECT_FALSE(e->isFormField() || e->is("FORM")) << e->tagName();
    }

    // Every link, field and key of both views.
    auto actOnEverything = [&](HWND v) {
        const std::string url = Drive(v, "get\turl");
        auto page = htmlview::Document::Parse(Drive(v, "get\thtml"), "about:blank");
        Drive(v, "clear-events");
        for (const htmlview::Node* link : page->links()) DriveWait(v, "click-link\t" + link->toString());
        for (const htmlview::Node* e : page->all())
            if (e->isFormField()) DriveWait(v, "click-field\t" + e->name());
        for (const char* key : {"13", "116", "8", "32"}) DriveWait(v, "key\t"s + key);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        EXPECT_EQ(Drive(v, "get\turl"), url);
        return page->links().size();
    };
    EXPECT_GE(actOnEverything(view), 1u);
    Click(GetDlgItem(tester, kTesterHtml));
    HWND side = testkit::WaitForWindow(kHtmlCaption, 10000, host_->id());
    ASSERT_NE(side, nullptr);
    HWND sideView = htmlview::FindViewWindow(side);
    // The source shows the page's own command link, so the side window holds the raw page.
    ASSERT_TRUE(WaitUntil([&] { return Drive(sideView, "get\thtml").find("dravolin:zmaz:1") != std::string::npos; }))
        << "the HTML window shows the page's own source";
    // The checkbox stays checked and field "q" keeps "x" after every click and key.
    EXPECT_EQ(Drive(sideView, "get\tchecked\tbox"), "1");
    EXPECT_EQ(actOnEverything(sideView), 3u);
    EXPECT_EQ(Drive(sideView, "get\tchecked\tbox"), "1");
    EXPECT_EQ(Drive(sideView, "get\tvalue\tq"), "x");

    // Nothing was asked, opened or requested.
    EXPECT_EQ(testkit::WaitForWindow("Dravolin", 500, host_->id()), nullptr);
    EXPECT_EQ(testkit::WaitForWindow(kWizardCaption, 100, host_->id()), nullptr);
    EXPECT_TRUE(IsWindowVisible(tester));
    const std::string log = ServerLog();
    // None of the pages that a refresh, script, load handler, navigation, click or form submission
    // would fetch may appear in the log, and "?" rules out any query request.
    for (const char* page : {"refresh.htm", "script.htm", "onload.htm", "nav.htm", "onclick.htm", "submit.htm", "?"})
        EXPECT_EQ(log.find(page), std::string::npos) << page << "\n" << log;
    PostMessageA(tester, WM_CLOSE, 0, 0);
}

TEST_F(ToolsTest, RefusedAddressesAndMissingPagesKeepTheEditorsPair) {
    // An address with a space is refused with a message before any request is sent.
    StartEditor("127.0.6.1/bad page.htm", "keep me", "<li>{$}");
    Drive(editor_, "click-link\tdravolin:sabtest");
    EXPECT_EQ(AnswerMessage(host_->id()), "Nesprávne URL");
    EXPECT_EQ(ServerLog().find("/bad"), std::string::npos);

    // A missing page on the running server and a host with no server both give the unreachable
    // message. Only the first reaches the log.
    for (const char* url : {"127.0.6.1/missing.htm", "127.0.6.2/p1.htm"}) {
        DriveWait(editor_, "fill\turl\t"s + url);
        Drive(editor_, "click-link\tdravolin:sabtest");
        EXPECT_EQ(AnswerMessage(host_->id()), "Stránka je neprístupná. Pripojte sa na internet a skontrulujte URL") << url;
        HWND tester = FindWindowA(nullptr, kTesterCaption);
        // The tester may never have been created or may be hidden; either way the editor stays
        // shown.
        EXPECT_TRUE(WaitUntil([&] { return !tester || !IsWindowVisible(tester); })) << url;
        EXPECT_TRUE(IsWindowVisible(main_)) << url;
    }
    EXPECT_NE(ServerLog().find("/missing.htm"), std::string::npos);
    // The editor's pair and the tray item remain as they were.
    EXPECT_EQ(EditorValue("sablona"), "keep me");
    EXPECT_EQ(EditorValue("zobrazenie"), "<li>{$}");
    EXPECT_EQ(Text(GetDlgItem(main_, kShowItemState)), "1");
}

TEST_F(ToolsTest, ClosingTheTesterDuringItsDownloadEndsWithoutATest) {
    // A new address each run, so that no stored copy answers in place of the slow server.
    StartEditor("127.0.6.1/slow" + std::to_string(GetTickCount()) + ".htm", "keep me");
    Drive(editor_, "click-link\tdravolin:sabtest");
    HWND tester = testkit::WaitForWindow(kTesterCaption, 10000, host_->id());
    ASSERT_NE(tester, nullptr);
    // A visible status control means the download is still running.
    ASSERT_TRUE(IsWindowVisible(GetDlgItem(tester, kTesterStatus)));
    // A second "sabtest" meanwhile starts nothing.
    Drive(editor_, "click-link\tdravolin:sabtest");
    PostMessageA(tester, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(tester); }));
    // Leaves the slow download time to finish while the tester is already closed.
    std::this_thread::sleep_for(std::chrono::seconds(5));  // the download ends meanwhile
    EXPECT_FALSE(IsWindowVisible(tester));
    EXPECT_TRUE(IsWindowVisible(main_));
    EXPECT_EQ(Text(GetDlgItem(main_, kShowItemState)), "1");
    EXPECT_EQ(EditorValue("sablona"), "keep me");
    const std::string log = ServerLog();
    size_t slow = 0;
    for (size_t at = log.find("/slow"); at != std::string::npos; at = log.find("/slow", at + 1)) ++slow;
    // Exactly one request shows that the second click started no download and closing did not
    // retry.
    EXPECT_EQ(slow, 1u);
}

TEST_F(ToolsTest, TheTestersButtonsRestDuringItsDownload) {
    StartEditor("127.0.6.1/slow" + std::to_string(GetTickCount()) + ".htm", kTemplate1);
    Drive(editor_, "click-link\tdravolin:sabtest");
    HWND tester = testkit::WaitForWindow(kTesterCaption, 10000, host_->id());
    ASSERT_NE(tester, nullptr);
    ASSERT_TRUE(IsWindowVisible(GetDlgItem(tester, kTesterStatus)));
    const int buttons[] = {kTesterTest, kTesterAuto, kTesterHtml, kTesterSource};
    // Each of the four buttons is disabled while the page downloads.
    for (const int id : buttons) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(tester, id))) << id;
    // Clicks meanwhile act on nothing: no test of the empty page, no wizard, no side window, no
    // source in Notepad.
    const std::string path = testkit::ProgramDir() + "temp.txt";
    DeleteFileA(path.c_str());
    // SendMessage clicks run synchronously, so their effects, if any, exist once the loop ends.
    for (const int id : buttons) SendMessageA(GetDlgItem(tester, id), BM_CLICK, 0, 0);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(tester, kTesterStatus)));
    EXPECT_EQ(FindWindowA(nullptr, kWizardCaption), nullptr);
    EXPECT_EQ(SideWindow(), nullptr);
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    // Any Notepad window is closed regardless, so it cannot disturb later tests.
    if (HWND notepad = FindWindowA("Notepad", nullptr)) PostMessageA(notepad, WM_CLOSE, 0, 0);

    // Once the page is in, the test runs once and the buttons work again.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(GetDlgItem(tester, kTesterStatus)); }, 20000));
    for (const int id : buttons) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(tester, id))) << id;
    std::string text;
    EXPECT_TRUE(WaitUntil([&] {
        text = Drive(GetDlgItem(tester, kTesterView), "get\ttext");
        return text.find("Title A") != std::string::npos;
    })) << text;
    // The HTML button, inert before, now opens the side window.
    Click(GetDlgItem(tester, kTesterHtml));
    EXPECT_NE(testkit::WaitForWindow(kHtmlCaption, 10000, host_->id()), nullptr);
}

TEST_F(ToolsTest, SourceOpensInNotepadExactly) {
    StartEditor("127.0.6.1/src.htm", kTemplate1);
    HWND tester = OpenTester();
    ASSERT_NE(tester, nullptr);
    const std::string path = testkit::ProgramDir() + "temp.txt";
    DeleteFileA(path.c_str());
    Click(GetDlgItem(tester, kTesterSource));
    HWND notepad = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (notepad = FindWindowA("Notepad", nullptr)) != nullptr; }, 20000));
    // The file must hold the page byte for byte, including its NUL and bytes above 127.
    EXPECT_EQ(ReadFile(path), "<p>intro</p><table><tr><td>\x9a\xe8\x9e\xfd \0 z\xe1hlavie</td><td>Date A</td></tr></table>"s);
    PostMessageA(notepad, WM_CLOSE, 0, 0);
}

TEST_F(ToolsTest, WizardFromAnnotations) {
    StartEditor("127.0.6.1/p3.htm", "");
    HWND tester = OpenTester();
    ASSERT_NE(tester, nullptr);
    Click(GetDlgItem(tester, kTesterAuto));
    HWND wizard = Wizard();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(tester); }));
    EXPECT_NE(testkit::WaitForWindow(kHtmlCaption, 10000, host_->id()), nullptr);
    // The tester's template is empty, so the option that edits a template is disabled, as is Next
    // before any option is chosen.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(wizard, kWizardOption1 + 2)));  // no template to edit
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(wizard, kWizardNext)));

    // The side window cannot be closed while the wizard is open.
    PostMessageA(SideWindow(), WM_CLOSE, 0, 0);
    Click(GetDlgItem(wizard, kWizardOption1));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(wizard, kWizardNext)) != FALSE; }));
    EXPECT_TRUE(IsWindowVisible(SideWindow()));
    Click(GetDlgItem(wizard, kWizardNext));
    HWND list = GetDlgItem(wizard, kWizardList);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(list) && IsWindowEnabled(GetDlgItem(wizard, kWizardNext)); }));
    const std::string boxes = Drive(list, "get\thtml");
    EXPECT_EQ(boxes.find("CHECKED"), std::string::npos) << boxes;  // short items start unticked

    Click(GetDlgItem(wizard, kWizardNext));
    // Next with no box ticked shows a message and leaves Next to be enabled again.
    EXPECT_EQ(AnswerMessage(host_->id()), "Žiadny odstavec nie je označený");
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(wizard, kWizardNext)) != FALSE; }));
    // Two boxes are ticked before going on.
    DriveWait(list, "click-field\t\t1");
    DriveWait(list, "click-field\t\t2");
    Click(GetDlgItem(wizard, kWizardNext));
    // The last step renames Next to its finish caption and shows the result prompt.
    ASSERT_TRUE(WaitUntil([&] { return Text(GetDlgItem(wizard, kWizardNext)) == "Dokončiť"; }));
    EXPECT_EQ(Text(GetDlgItem(wizard, kWizardLabel4)), "Prezrite si výsledok. Ak je správny, stlačte Dokončiť.");
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(wizard, kWizardNext)) != FALSE; }));
    Click(GetDlgItem(wizard, kWizardNext));

    // Finishing hides the wizard and the side window and shows the tester with the derived pair.
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(tester) && !IsWindowVisible(wizard); }));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(SideWindow()); }));
    EXPECT_EQ(Text(GetDlgItem(tester, kTesterTemplate)), "{*}<table{*}>{*}<td>{$}</td>{*}</tr>{*}<td>{$}</td>");
    EXPECT_EQ(Text(GetDlgItem(tester, kTesterFormat)), "<li>{$}<li>{$}");
    const std::string result = Drive(GetDlgItem(tester, kTesterView), "get\ttext");
    EXPECT_NE(result.find("Pocasie na vikend"), std::string::npos) << result;

    // Closing the tester now hands the wizard's pair to the editor page.
    PostMessageA(tester, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }));
    EXPECT_EQ(EditorValue("sablona"), "{*}<table{*}>{*}<td>{$}</td>{*}</tr>{*}<td>{$}</td>");
    EXPECT_EQ(EditorValue("zobrazenie"), "<li>{$}<li>{$}");
}

TEST_F(ToolsTest, WizardFromSelectionsAndFromAnExistingTemplate) {
    StartEditor("127.0.6.1/p2.htm", "");
    HWND tester = OpenTester();
    ASSERT_NE(tester, nullptr);
    Click(GetDlgItem(tester, kTesterAuto));
    HWND wizard = Wizard();
    ASSERT_NE(wizard, nullptr);
    HWND side = testkit::WaitForWindow(kHtmlCaption, 10000, host_->id());
    ASSERT_NE(side, nullptr);
    HWND sideView = htmlview::FindViewWindow(side);

    // The second option builds paragraphs from text selected in the side window.
    Click(GetDlgItem(wizard, kWizardOption1 + 1));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(wizard, kWizardNext)) != FALSE; }));
    Click(GetDlgItem(wizard, kWizardNext));
    HWND paragraphs = GetDlgItem(wizard, kWizardParagraphs);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(paragraphs) && IsWindowEnabled(GetDlgItem(wizard, kWizardNext)); }));

    // Nothing chosen yet.
    Click(GetDlgItem(wizard, kWizardNext));
    // Next with no paragraph chosen shows a message.
    EXPECT_EQ(AnswerMessage(host_->id()), "Žiadny odstavec nie je vybraný");
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(wizard, kWizardNext)) != FALSE; }));

    // The second article first: the list still keeps page order.
    DriveWait(sideView, "select-text\tSecond\ttwo");
    SendMessageA(GetDlgItem(wizard, kWizardAdd), BM_CLICK, 0, 0);
    // Adding a selection clears it in the side window.
    EXPECT_EQ(Drive(sideView, "get\tselection"), "");
    DriveWait(sideView, "select-text\tFirst\tone");
    SendMessageA(GetDlgItem(wizard, kWizardAdd), BM_CLICK, 0, 0);
    // The first "(1)" in the list is the one before "First", so paragraphs follow page order even
    // though "First" was added second.
    EXPECT_EQ(Drive(paragraphs, "get\thtml").find("(1)First"), Drive(paragraphs, "get\thtml").find("(1)"));
    std::string shown = Drive(paragraphs, "get\ttext");
    // The shown pieces are separated by NULs, which are removed before matching.
    shown.erase(std::remove(shown.begin(), shown.end(), '\0'), shown.end());
    EXPECT_NE(shown.find("(1)Firstone"), std::string::npos) << shown;
    EXPECT_NE(shown.find("(2)Secondtwo"), std::string::npos) << shown;

    Click(GetDlgItem(wizard, kWizardNext));
    ASSERT_TRUE(WaitUntil([&] { return Text(GetDlgItem(wizard, kWizardNext)) == "Dokončiť" && IsWindowEnabled(GetDlgItem(wizard, kWizardNext)); }));
    Click(GetDlgItem(wizard, kWizardNext));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(tester) && !IsWindowVisible(wizard); }));
    // The pair derived from the two selections.
    EXPECT_EQ(Text(GetDlgItem(tester, kTesterTemplate)), "{*}<table{*}>{*}<tr>{$}</td>{*}</tr>{*}<tr>{$}</td>");
    EXPECT_EQ(Text(GetDlgItem(tester, kTesterFormat)), "<li>{$}<li>{$}");

    // Editing the paragraphs of an existing template gives it back.
    SendMessageA(GetDlgItem(tester, kTesterTemplate), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kTemplate2));
    Click(GetDlgItem(tester, kTesterAuto));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(wizard) && IsWindowEnabled(GetDlgItem(wizard, kWizardOption1 + 2)); }));
    // A non-empty template in the tester enables the edit option.
    Click(GetDlgItem(wizard, kWizardOption1 + 2));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(wizard, kWizardNext)) != FALSE; }));
    Click(GetDlgItem(wizard, kWizardNext));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(paragraphs) && IsWindowEnabled(GetDlgItem(wizard, kWizardNext)); }));
    Click(GetDlgItem(wizard, kWizardNext));
    ASSERT_TRUE(WaitUntil([&] { return Text(GetDlgItem(wizard, kWizardNext)) == "Dokončiť" && IsWindowEnabled(GetDlgItem(wizard, kWizardNext)); }));
    Click(GetDlgItem(wizard, kWizardNext));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(tester) && !IsWindowVisible(wizard); }));
    // Passing through the steps unchanged gives the same template back.
    EXPECT_EQ(Text(GetDlgItem(tester, kTesterTemplate)), kTemplate2);
    EXPECT_EQ(Text(GetDlgItem(tester, kTesterFormat)), "<li>{$}<li>{$}");

    // Deleting asks which paragraph when there are two.
    Click(GetDlgItem(tester, kTesterAuto));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(wizard) && IsWindowVisible(side); }));
    Click(GetDlgItem(wizard, kWizardOption1 + 2));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(wizard, kWizardNext)) != FALSE; }));
    Click(GetDlgItem(wizard, kWizardNext));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(paragraphs) && IsWindowEnabled(GetDlgItem(wizard, kWizardNext)); }));
    // Deleting with two paragraphs opens an input box asking which one.
    Click(GetDlgItem(wizard, kWizardDelete));
    HWND ask = testkit::WaitForWindow("Mazanie odstavcov", 10000, host_->id());
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(Text(GetDlgItem(ask, vbrt::kInputBoxEditId)), "2");  // the paragraph count is offered
    SendMessageA(GetDlgItem(ask, vbrt::kInputBoxEditId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1"));
    Click(GetDlgItem(ask, IDOK));
    // After deleting the first, "Second" remains alone and is renumbered (1).
    ASSERT_TRUE(WaitUntil([&] {
        const std::string left = Drive(paragraphs, "get\ttext");
        return left.find("(1)") != std::string::npos && left.find("First") == std::string::npos &&
               left.find("Second") != std::string::npos && left.find("(2)") == std::string::npos;
    }));

    // "Zrušiť" closes the wizard and the side window and shows the tester again (a click that
    // comes while the list still loads is not taken: given again until it is).
    ASSERT_TRUE(WaitUntil([&] {
        // The cancel click is repeated every 200 ms until the wizard is gone, since one given
        // while the list loads is not taken.
        if (IsWindowVisible(wizard)) Click(GetDlgItem(wizard, kWizardCancel));
        Sleep(200);
        return IsWindowVisible(tester) && !IsWindowVisible(wizard) && !IsWindowVisible(side);
    }));
}
