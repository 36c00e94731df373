// The entry editor and the page commands in a window of this process: a news window of the test's
// own (the real HTML view, scripted message boxes) over the real dv.bin pages, the real entry file
// and the real settings of the Wine prefix.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogs.h"
#include "dom.h"
#include "dravolin_settings.h"
#include "editor_actions.h"
#include "files.h"
#include "host.h"
#include "htmlview_control.h"
#include "main_window.h"
#include "page_events.h"
#include "page_state.h"
#include "records.h"
#include "scramble.h"
#include "store.h"
#include "testkit.h"

namespace dravolin::editor {
namespace {

// A news window: the page view, the caption as the mode, message boxes answered from a script.
class TestWindow final : public MainWindow {
public:
    TestWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "EditorTestNews";
        RegisterClassA(&wc);
        hwnd_ = CreateWindowA("EditorTestNews", kNewsCaption, WS_OVERLAPPEDWINDOW, 0, 0, 600, 500, nullptr, nullptr,
                              wc.hInstance, nullptr);
        view_ = htmlview::HtmlView::Create(hwnd_, 100, 0, 0, 580, 460);
        view_->onDocumentComplete = [this](const std::string&) {
            htmlview::Document* doc = view_->document();
            doc->onclick = [this] { return PageClick(*this); };
            doc->oncontextmenu = [this] { return PageContextMenu(*this); };
            doc->onmousemove = [this] { PageMouseMove(*this); };
            doc->onkeydown = [this] { PageKeyDown(*this); };
        };
    }
    ~TestWindow() override {
        view_.reset();
        DestroyWindow(hwnd_);
    }

    HWND Handle() override { return hwnd_; }
    htmlview::HtmlView* View() override { return view_.get(); }
    std::string Caption() override {
        char text[256] = {};
        GetWindowTextA(hwnd_, text, sizeof text);
        return text;
    }
    void SetStatus(std::string&, int) override {}
    int Msg(std::string& text, unsigned buttons) override {
        messages.push_back(text);
        if (answers.empty()) return buttons == MB_YESNO ? IDNO : IDOK;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void Cakaj(long ms) override { Sleep(ms); }
    void Obnov(const std::string& mode) override { refreshes.push_back(mode); }
    bool RefreshBusy() override { return false; }
    void Output(const std::string& html) override { view_->LoadHtml(html, "file:///C:/Dravolin/temp.htm"); }
    void SuspendTopmost(int state) override { suspends.push_back(state); }
    void BackToMain() override { backToMain++; }

    void SetEditor(bool on) { SetWindowTextA(hwnd_, on ? "Dravolin - Editovať" : kNewsCaption); }
    htmlview::Document& Doc() { return *view_->document(); }
    // Clicks the first link with that address, as the user would.
    void ClickLink(const std::string& address) {
        for (htmlview::Node* link : Doc().links())
            if (link->toString() == address) {
                Doc().DispatchClick(link);
                return;
            }
        ADD_FAILURE() << "no link " << address;
    }
    void Fill(const std::string& name, const std::string& value) {
        for (htmlview::Node* n : Doc().all())
            if (n->isFormField() && n->name() == name) n->setValue(value);
    }
    std::string Value(const std::string& name) {
        for (htmlview::Node* n : Doc().all())
            if (n->isFormField() && n->name() == name) return n->value();
        return "(none)";
    }

    std::vector<std::string> messages, refreshes;
    std::vector<int> suspends;
    std::deque<int> answers;
    int backToMain = 0;

private:
    HWND hwnd_ = nullptr;
    std::unique_ptr<htmlview::HtmlView> view_;
};

news::WatchEntry Entry(const std::string& name, const std::string& url) {
    news::WatchEntry e;
    e.nazov = name;
    e.url = url;
    e.enabled = true;
    return e;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testkit::ProgramDir() + "editor_test";
        CreateDirectoryA(folder_.c_str(), nullptr);
        news::SetProgramFolder(folder_);
        news::SetUserIdentitySource([] { return std::string("tester"); });
        ASSERT_TRUE(CopyFileA(DVBIN_PATH, (folder_ + "\\dv.bin").c_str(), FALSE));
        DeleteFileA(news::EntryFilePath(true).c_str());
        DeleteSection("pass");
        DeleteSection("Options");
        NotePageShown(PageKind::News);
        EditedKey() = 0;
        MailDeleteList().clear();
        window_ = std::make_unique<TestWindow>();
    }
    void TearDown() override {
        window_.reset();
        news::SetDamagedFileNotice(nullptr);
        DeleteFileA((news::EntryFilePath(true) + ".poskodeny").c_str());
        DeleteSection("pass");
        DeleteSection("Options");
        DeleteFileA(news::EntryFilePath(true).c_str());
        DeleteFileA((folder_ + "\\dv.bin").c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    std::vector<news::WatchEntry> Entries() { return news::ReadEntryFile(news::EntryFilePath(true)); }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& e : Entries()) names.push_back(e.nazov);
        return names;
    }
    std::string EntryBytes() { return ReadAll(news::EntryFilePath(true)); }
    void AddPageThroughTheForm(const std::string& name, const std::string& url) {
        window_->Fill("nazov", name);
        window_->Fill("url", url);
        window_->ClickLink("dravolin:pridajstranku");
    }

    std::string folder_;
    std::unique_ptr<TestWindow> window_;
};

TEST_F(EditorTest, PagesAreAddedEditedMovedAndDeleted) {
    TestWindow& w = *window_;
    w.SetEditor(true);
    FillEditPage(w);
    EXPECT_NE(w.Doc().body()->outerHTML().find("(žiadne položky)<br><br>"), std::string::npos);

    AddPageThroughTheForm("Správy", "127.0.0.1/news.htm");
    ASSERT_EQ(Names(), std::vector<std::string>{"Správy"});
    const news::WatchEntry first = Entries()[0];
    EXPECT_EQ(first.url, "http://127.0.0.1/news.htm");
    EXPECT_TRUE(first.enabled);
    EXPECT_GT(first.date, 40000);
    EXPECT_TRUE(w.messages.empty());

    // A name that differs only in case: refused, the file untouched.
    const std::string before = EntryBytes();
    AddPageThroughTheForm("SPRÁVY", "a.sk");
    ASSERT_EQ(w.messages.size(), 1u);
    EXPECT_EQ(w.messages[0], "Tento názov už existuje!");
    EXPECT_EQ(EntryBytes(), before);

    for (const char* n : {"B", "C", "D", "E"}) AddPageThroughTheForm(n, std::string(n) + ".sk");
    ASSERT_EQ(Names(), (std::vector<std::string>{"Správy", "B", "C", "D", "E"}));

    // Entry 5 to position 1.
    w.ClickLink("dravolin:edituj:5");
    EXPECT_EQ(w.Value("nazov"), "E");
    EXPECT_EQ(w.Value("url"), "http://E.sk/");
    EXPECT_EQ(w.Value("pozicia"), "5");
    w.Fill("pozicia", "1");
    w.answers = {IDYES};
    w.ClickLink("dravolin:backedit");
    EXPECT_EQ(w.messages.back(), "Chcete uložiť zmeny?");
    EXPECT_EQ(Names(), (std::vector<std::string>{"E", "Správy", "B", "C", "D"}));
    // Back on the editor's main page, with the new order.
    EXPECT_NE(w.Doc().body()->outerHTML().find("dravolin:edituj:5>D<"), std::string::npos);

    // A position beyond the list.
    w.ClickLink("dravolin:edituj:2");
    w.Fill("pozicia", "6");
    const std::string ordered = EntryBytes();
    w.ClickLink("dravolin:backedit");
    EXPECT_EQ(w.messages.back(), "Pozícia nesmie byť väčšia ako 1 a menšia ako 6");
    EXPECT_EQ(EntryBytes(), ordered);

    // Deleting: "No" keeps the file, "Yes" removes the entry.
    w.ClickLink("dravolin:backmain");
    EXPECT_EQ(w.backToMain, 1);
    FillEditPage(w);
    w.ClickLink("dravolin:zmaz:2");
    EXPECT_EQ(w.messages.back(), "Naozaj chcete zmazať túto položku?\r\nSprávy\r\nhttp://127.0.0.1/news.htm");
    EXPECT_EQ(EntryBytes(), ordered);
    w.answers = {IDYES};
    w.ClickLink("dravolin:zmaz:2");
    EXPECT_EQ(Names(), (std::vector<std::string>{"E", "B", "C", "D"}));

    // Numbers that name no entry, or are no numbers, do nothing at all.
    const size_t asked = w.messages.size();
    const std::string now = EntryBytes();
    for (const char* link : {"dravolin:zmaz:9", "dravolin:zmaz:0", "dravolin:zmaz:abc", "dravolin:zmaz:70000"}) {
        w.Output(std::string("<a href=") + link + ">x</a>");
        NotePageShown(PageKind::EditorList);
        w.ClickLink(link);
    }
    EXPECT_EQ(w.messages.size(), asked);
    EXPECT_EQ(EntryBytes(), now);
}

TEST_F(EditorTest, MailboxesKeepTheirPasswordInTheSettingsAndTakeItAlongWhenDeleted) {
    TestWindow& w = *window_;
    w.SetEditor(true);
    FillEditPage(w);
    w.Fill("email", "jan@example.sk");
    w.Fill("pop3", "pop.example.sk");
    w.Fill("meno", "jan");
    w.Fill("heslo", "tajne");
    w.ClickLink("dravolin:pridajemail");
    ASSERT_EQ(Entries().size(), 1u);
    const news::WatchEntry box = Entries()[0];
    EXPECT_EQ(box.nazov, "jan@example.sk");
    EXPECT_EQ(box.sablona, "jan");
    EXPECT_EQ(box.url, "http://pop.example.sk/");
    EXPECT_EQ(box.prefixKind, 2);
    EXPECT_EQ(box.prefix, "<font face=Wingdings size=2>*</font> ");
    EXPECT_EQ(box.ibanove, 1);
    EXPECT_EQ(box.zobrazenie, "");
    EXPECT_EQ(GetSetting("pass", "jan@example.sk"), news::Scramble("tajne", "tester"));

    w.Fill("email", "jan example.sk");
    w.Fill("pop3", "pop.example.sk");
    w.Fill("meno", "jan");
    w.Fill("heslo", "tajne");
    w.ClickLink("dravolin:pridajemail");
    EXPECT_EQ(w.messages.back(), "Nesprávna e-mail adresa");

    // Edit: the password is shown in its field; a new name moves it.
    w.ClickLink("dravolin:edituj:1");
    EXPECT_EQ(w.Value("zobrazenie"), "tajne");
    w.Fill("nazov", "jano@example.sk");
    w.answers = {IDYES};
    w.ClickLink("dravolin:backedit");
    EXPECT_EQ(Entries()[0].nazov, "jano@example.sk");
    EXPECT_EQ(Entries()[0].zobrazenie, "");
    EXPECT_EQ(GetSetting("pass", "jan@example.sk"), "");
    EXPECT_EQ(GetSetting("pass", "jano@example.sk"), news::Scramble("tajne", "tester"));

    w.answers = {IDYES};
    w.ClickLink("dravolin:zmaz:1");
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(GetSetting("pass", "jano@example.sk"), "");
}

// Every command link on a page of the wrong kind: nothing runs.
TEST_F(EditorTest, CommandsRunOnlyOnThePagesThatCarryThem) {
    TestWindow& w = *window_;
    const std::vector<news::WatchEntry> entries{Entry("A", "http://a.sk/")};
    ASSERT_TRUE(news::WriteEntryFile(news::EntryFilePath(true), entries));
    const std::string bytes = EntryBytes();
    const char* links[] = {"backmain", "backedit", "edituj:1", "zmaz:1", "pridajstranku", "pridajemail", "vybrat",
                           "sabinet", "sabtest", "vzdyonline", "diakritika", "foo", ""};
    std::string page = "<input name=nazov value=X><input name=url value=x.sk>"
                       "<input name=email value=a@b.sk><input name=pop3 value=b.sk><input name=meno value=a><input name=heslo value=p>";
    for (const char* l : links) page += std::string("<a href=dravolin:") + l + ">x</a>";
    bool libraryOpened = false, testOpened = false;
    Seams().templateLibrary = [&](int) { libraryOpened = true; };
    Seams().templateTest = [&] { testOpened = true; };

    w.Output(page);  // the news page
    for (const char* l : links) w.ClickLink(std::string("dravolin:") + l);
    EXPECT_EQ(EntryBytes(), bytes);
    EXPECT_EQ(GetSetting("Options", "net"), "");
    EXPECT_EQ(GetSetting("Options", "niediakritika"), "");
    EXPECT_TRUE(w.messages.empty());
    EXPECT_TRUE(w.refreshes.empty());
    EXPECT_EQ(w.backToMain, 0);
    EXPECT_FALSE(libraryOpened || testOpened);
    EXPECT_EQ(w.Caption(), "Dravolin");

    // The editor's entry page does not take the main page's commands, nor the first-run ones.
    w.SetEditor(true);
    NotePageShown(PageKind::EditorEntry);
    for (const char* l : {"pridajstranku", "zmaz:1", "edituj:1", "vzdyonline", "diakritika"})
        w.ClickLink(std::string("dravolin:") + l);
    EXPECT_EQ(EntryBytes(), bytes);
    EXPECT_TRUE(w.messages.empty());
    EXPECT_EQ(GetSetting("Options", "net"), "");

    // On the first-run page its two settings work, written in capitals too.
    w.SetEditor(false);
    NotePageShown(PageKind::FirstRun);
    w.Output("<a href=DRAVOLIN:VZDYONLINE>a</a><a href=dravolin:diakritika>b</a>");
    w.ClickLink("DRAVOLIN:VZDYONLINE");
    EXPECT_EQ(GetSetting("Options", "net"), "online");
    EXPECT_EQ(w.refreshes, std::vector<std::string>{"skn"});
    w.ClickLink("dravolin:diakritika");
    EXPECT_EQ(GetSetting("Options", "niediakritika"), "1");
    Seams() = CommandSeams{};
}

// The commands follow the kind of page that was written last, not the caption: a news page written
// while the editor's caption is up takes the news page's commands and none of the editor's; a page
// that could not be written leaves the kind of the page still shown.
TEST_F(EditorTest, TheKindOfPageIsTheOneWrittenNotTheCaption) {
    TestWindow& w = *window_;
    ASSERT_TRUE(news::WriteEntryFile(news::EntryFilePath(true), {Entry("A", "http://a.sk/")}));
    const std::string bytes = EntryBytes();
    std::vector<std::string> terms;
    Seams().editTerm = [&](int16_t key) {
        terms.push_back(std::to_string(key));
        return false;
    };
    w.SetEditor(true);
    ASSERT_TRUE(FillEditPage(w));
    EXPECT_EQ(ShownPageKind(), PageKind::EditorList);

    ASSERT_TRUE(ShowPage(w, "<a href=dravolin:zmaz:1>x</a><a href=dravolin:kalendarzmaz:3>t</a>", PageKind::News));
    EXPECT_EQ(ShownPageKind(), PageKind::News);
    w.ClickLink("dravolin:zmaz:1");
    w.ClickLink("dravolin:kalendarzmaz:3");
    EXPECT_TRUE(w.messages.empty()) << w.messages.front();
    EXPECT_EQ(EntryBytes(), bytes);
    EXPECT_EQ(terms, std::vector<std::string>{"3"});

    // The window could not write the next page: nothing is recorded, the page shown keeps its kind.
    std::string written;
    Seams().writePage = [&](const std::string& html, const std::function<void()>&) {
        written = html;
        return false;
    };
    EXPECT_FALSE(ShowPage(w, "<a href=dravolin:zmaz:1>x</a>", PageKind::EditorList));
    EXPECT_EQ(written, "<a href=dravolin:zmaz:1>x</a>");
    EXPECT_EQ(ShownPageKind(), PageKind::News);
    EXPECT_FALSE(FillEditPage(w));
    EXPECT_EQ(ShownPageKind(), PageKind::News);
    // A page without its way back is no editor page to open on.
    Seams().writePage = nullptr;
    news::SetProgramFolder(folder_ + "\\none");  // no dv.bin: an empty "edit" page
    EXPECT_FALSE(FillEditPage(w));
    news::SetProgramFolder(folder_);
    EXPECT_TRUE(FillEditPage(w));
    Seams() = CommandSeams{};
}

TEST_F(EditorTest, CalendarAndNoteCommandsReachTheirWindowsWithTopmostSuspended) {
    TestWindow& w = *window_;
    std::vector<std::string> calls;
    Seams().editTerm = [&](int16_t key) {
        calls.push_back("term " + std::to_string(key));
        return key == 5;
    };
    Seams().newTerm = [&] { calls.push_back("new term"); };
    Seams().editNote = [&](const std::string& key) { calls.push_back("note " + key); };
    Seams().newNote = [&](const std::string& preset) { calls.push_back("new note " + preset); };
    // The news page: "kalendar" is the editor's terms table's alone and does nothing here.
    w.Output("<a href=dravolin:kalendar:a:5>1</a><a href=dravolin:kalendarzmaz:5>2</a><a href=dravolin:kalendarzmaz:6>3</a>"
             "<a href=dravolin:poznzmaz:Ab:c>4</a><a href=dravolin:poznnova>5</a><a href=dravolin:pridajkalendar>6</a>"
             "<a href=dravolin:kalendar:x>7</a>");
    for (const char* l : {"dravolin:kalendar:a:5", "dravolin:kalendarzmaz:5", "dravolin:kalendarzmaz:6",
                          "dravolin:poznzmaz:Ab:c", "dravolin:poznnova", "dravolin:pridajkalendar", "dravolin:kalendar:x"})
        w.ClickLink(l);
    EXPECT_EQ(calls, (std::vector<std::string>{"term 5", "term 6", "note c", "new note ", "new term"}));
    EXPECT_EQ(w.refreshes, std::vector<std::string>{"skn"});  // only the changed term
    EXPECT_EQ(w.suspends, (std::vector<int>{0, -1, 0, -1, 0, -1, 0, -1, 0, -1}));
    EXPECT_EQ(EditedKey(), 6);

    // The editor's main page: its terms table opens a term, and nothing is refreshed here.
    calls.clear();
    ASSERT_TRUE(ShowPage(w, "<a href=dravolin:kalendar:a:5>1</a><a href=dravolin:kalendarzmaz:6>2</a>", PageKind::EditorList));
    w.ClickLink("dravolin:kalendar:a:5");
    w.ClickLink("dravolin:kalendarzmaz:6");
    EXPECT_EQ(calls, (std::vector<std::string>{"term 5"}));
    EXPECT_EQ(EditedKey(), 5);
    EXPECT_EQ(w.refreshes, std::vector<std::string>{"skn"});
    Seams() = CommandSeams{};
}

TEST_F(EditorTest, TickedMailsAreDeletedOnlyAfterYes) {
    TestWindow& w = *window_;
    ASSERT_TRUE(news::WriteEntryFile(news::EntryFilePath(true), {Entry("jan@a.sk", "http://pop.a.sk/")}));
    const std::string page =
        "<li><input type=checkbox name=@jan@pop.a.sk@10@1@u61> one"
        "<li><input type=checkbox name=@jan@pop.a.sk@20@2@u62 title=checked> two"
        "<li><input type=checkbox checked name=@jan@pop.a.sk@30@3@u63> planted, pre-ticked"
        "<li>Označené maily : <a href=dravolin:zmazoznmaily>Zmazať</a>";
    w.Output(page);
    w.ClickLink("dravolin:zmazoznmaily");  // offline
    EXPECT_EQ(w.messages.back(), "Maily sa dajú mazať len keď ste online.");

    SaveSetting("Options", "net", "online");
    for (htmlview::Node* box : w.Doc().getElementsByTagName("INPUT")) box->setChecked(false);
    // The user ticks the first box: a click on a field keeps its default action.
    EXPECT_TRUE(w.Doc().DispatchClick(w.Doc().getElementsByTagName("INPUT")[0]));
    EXPECT_TRUE(w.Doc().getElementsByTagName("INPUT")[0]->checked());
    w.ClickLink("dravolin:zmazoznmaily");
    EXPECT_EQ(w.messages.back(), "Naozaj zmazať :1 e-mailov?\r\nSťahuje sa len prvých 30 riadkov!");
    EXPECT_EQ(MailDeleteList(), "");  // "No"
    EXPECT_TRUE(w.refreshes.empty());

    SaveSetting("Options", "mailtop", "0");
    w.answers = {IDYES};
    w.ClickLink("dravolin:zmazoznmaily");
    EXPECT_EQ(w.messages.back(), "Naozaj zmazať :1 e-mailov?");
    EXPECT_EQ(MailDeleteList(), "@jan@pop.a.sk@10@1@u61\r\n");
    EXPECT_EQ(w.refreshes, std::vector<std::string>{"mail"});
}

TEST_F(EditorTest, KeysOnThePage) {
    TestWindow& w = *window_;
    w.Output("<p>text <input name=nazov value=abc>");
    htmlview::Document& doc = w.Doc();
    EXPECT_FALSE(doc.DispatchKey(true, doc.body(), 'A', true, false, false).proceed);
    EXPECT_TRUE(doc.DispatchKey(true, doc.body(), 'C', true, false, false).proceed);
    EXPECT_FALSE(doc.DispatchKey(true, doc.body(), VK_BACK, false, false, false).proceed);
    doc.setActive(doc.getElementsByTagName("INPUT")[0]);
    EXPECT_TRUE(doc.DispatchKey(true, doc.activeElement(), VK_BACK, false, false, false).proceed);
    EXPECT_TRUE(doc.DispatchKey(true, doc.activeElement(), 'V', true, true, false).proceed);  // AltGr+V: "@"
    EXPECT_FALSE(doc.DispatchKey(true, doc.body(), VK_F5, false, false, false).proceed);
    EXPECT_EQ(w.refreshes, std::vector<std::string>{"skn"});
    w.SetEditor(true);
    EXPECT_FALSE(doc.DispatchKey(true, doc.body(), VK_F5, false, false, false).proceed);
    EXPECT_EQ(w.refreshes.size(), 1u);  // no re-render in the editor
}

TEST_F(EditorTest, WebLinksGoToTheBrowserAndLinkMenuActionsWork) {
    TestWindow& w = *window_;
    const std::string recorder = folder_ + "\\recorder.exe";
    ASSERT_TRUE(CopyFileA(BROWSER_RECORDER, recorder.c_str(), FALSE));
    const std::string recorded = folder_ + "\\recorded.txt";
    DeleteFileA(recorded.c_str());
    SaveSetting("Options", "Browser", recorder);
    w.Output("<p><a href=http://127.0.0.3/news.htm>Správy</a> <a href=#>top</a> <a href=mailto:jan@a.sk>Jan</a>");

    w.ClickLink("file:///C:/Dravolin/temp.htm#");  // opens nothing
    w.ClickLink("http://127.0.0.3/news.htm");
    for (int i = 0; i < 200 && GetFileAttributesA(recorded.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(25);
    EXPECT_NE(ReadAll(recorded).find("\"http://127.0.0.3/news.htm\""), std::string::npos);

    // "Skopírovať e-mail" leaves the address without "mailto:".
    w.Doc().setActive(w.Doc().links()[2]);
    CopyActiveLink(w);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
    EXPECT_STREQ(text ? text : "", "jan@a.sk");
    if (text) GlobalUnlock(data);
    CloseClipboard();

    // "Pridať medzi poznámky" with the link's text and address.
    std::string note;
    Seams().newNote = [&](const std::string& preset) { note = preset; };
    AddActiveLinkToNotes(w);
    EXPECT_EQ(note, "Jan - jan@a.sk");
    Seams() = CommandSeams{};

    // "Pridať medzi Obľúbené": asks for the name, writes a shortcut, never over another.
    char favourites[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_FAVORITES | CSIDL_FLAG_CREATE, nullptr, 0, favourites)));
    const std::string a = std::string(favourites) + "\\Moje správy.url", b = std::string(favourites) + "\\Moje správy (2).url";
    DeleteFileA(a.c_str());
    DeleteFileA(b.c_str());
    w.Doc().setActive(w.Doc().links()[0]);
    for (int round = 0; round < 2; ++round) {
        std::thread answer([] {
            for (int i = 0; i < 400; ++i) {
                HWND box = FindWindowA("#32770", nullptr);
                DWORD process = 0;
                if (box) GetWindowThreadProcessId(box, &process);
                HWND edit = box && process == GetCurrentProcessId() ? GetDlgItem(box, vbrt::kInputBoxEditId) : nullptr;
                if (edit) {
                    SetWindowTextA(edit, "Moje správy");
                    PostMessageA(box, WM_COMMAND, IDOK, 0);
                    return;
                }
                Sleep(25);
            }
        });
        AddActiveLinkToFavourites(w);
        answer.join();
    }
    EXPECT_EQ(ReadAll(a), "[InternetShortcut]\r\nURL=http://127.0.0.3/news.htm\r\n");
    EXPECT_EQ(ReadAll(b), ReadAll(a));
    DeleteFileA(a.c_str());
    DeleteFileA(b.c_str());
    DeleteFileA(recorded.c_str());
    DeleteFileA(recorder.c_str());
}

// Picks the n-th item (1-based) of the pop-up menu that appears next, with the keys a user would
// press; 0 closes it with Escape. Answers whether a menu appeared.
bool PickFromPopUp(int n) {
    for (int i = 0; i < 200; ++i) {
        HWND menu = FindWindowA("#32768", nullptr);
        DWORD process = 0;
        if (menu) GetWindowThreadProcessId(menu, &process);
        if (menu && IsWindowVisible(menu) && process == GetCurrentProcessId()) {
            for (int k = 0; k < n; ++k) PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
            Sleep(50);
            PostMessageA(menu, WM_KEYDOWN, n ? VK_RETURN : VK_ESCAPE, 0);
            return true;
        }
        Sleep(20);
    }
    return false;
}

std::string ClipboardText() {
    std::string result;
    if (!OpenClipboard(nullptr)) return result;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const char* text = static_cast<const char*>(GlobalLock(data))) result = text;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return result;
}

TEST_F(EditorTest, RightClickMenusOnLinksAndSelections) {
    TestWindow& w = *window_;
    ShowWindow(w.Handle(), SW_SHOW);
    w.Output("<p>Read <a href=http://127.0.0.3/a.htm>News</a> now. <a href=https://127.0.0.3/s>secure</a>");
    htmlview::Document& doc = w.Doc();

    // The link menu's second item, "Skopírovať URL".
    PutOnClipboard(w.Handle(), "before");
    bool shown = false;
    std::thread pick([&] { shown = PickFromPopUp(2); });
    EXPECT_FALSE(doc.DispatchContextMenu(doc.links()[0]));
    pick.join();
    ASSERT_TRUE(shown);
    EXPECT_EQ(ClipboardText(), "http://127.0.0.3/a.htm");

    // A secure link offers no link menu; with text selected the selection menu does, and its
    // "Skopírovať" writes the links out.
    ASSERT_TRUE(doc.selectVisible(0, doc.visibleText().find("now") + 3));
    std::thread pickCopy([&] { shown = PickFromPopUp(1); });
    EXPECT_FALSE(doc.DispatchContextMenu(doc.links()[1]));
    pickCopy.join();
    ASSERT_TRUE(shown);
    EXPECT_EQ(ClipboardText(), "Read News( http://127.0.0.3/a.htm )  now");

    // In the editor no menu is offered at all.
    PutOnClipboard(w.Handle(), "before");
    w.SetEditor(true);
    EXPECT_FALSE(doc.DispatchContextMenu(doc.links()[0]));
    EXPECT_EQ(ClipboardText(), "before");
}

// The message boxes of the program's host: those that name files (a damaged file, a file that could
// not be written) go there, past the window's stripping of diacritics.
struct RecordingHost final : Host {
    RecordingHost() { SetHost(this); }
    ~RecordingHost() override { SetHost(nullptr); }
    int MsgVerbatim(const std::string& text, unsigned) override {
        told.push_back(text);
        return IDOK;
    }
    std::vector<std::string> told;
};

// An entry file that cannot be read or written, made so for real (the read-only attribute; the
// file held open by another program, here the test, without sharing or for reading only): adding a
// page or a mailbox, deleting and saving an entry each say that they could not, naming the file and
// why, once; the file keeps its bytes, and what the user typed stays on the page.
TEST_F(EditorTest, ChangesThatCannotBeSavedSaySoAndTheFileKeepsItsBytes) {
    TestWindow& w = *window_;
    RecordingHost host;
    const std::string path = news::EntryFilePath(true);
    ASSERT_TRUE(news::WriteEntryFile(path, {Entry("A", "http://a.sk/"), Entry("jan@a.sk", "http://pop.a.sk/")}));
    const std::string bytes = EntryBytes();
    struct Case {
        const char* how;
        bool readOnly;
        int sharing;  // of the test's handle; -1: not held
        std::string words;
    } cases[] = {
        {"read-only", true, -1, "“ sa nedá zapísať: súbor je iba na čítanie alebo k nemu nie je povolený prístup."},
        {"held without sharing", false, 0, "“ sa nedá prečítať: súbor práve používa iný program."},
        {"held for reading only", false, FILE_SHARE_READ, "“ sa nedá zapísať: súbor práve používa iný program."},
    };
    auto told = [&](const char* heading, const std::string& words) {
        return std::string(heading) + "\r\n\r\nSúbor „tester.bin.pat" + words + "\r\n" + path +
               "\r\n\r\nSúbor zostal taký, aký bol.";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        w.SetEditor(true);
        FillEditPage(w);
        // Opening an entry needs the file readable: the entry page is taken before the file is held.
        if (c.sharing != 0) {
            w.ClickLink("dravolin:edituj:1");
            w.Fill("nazov", "B");
        }
        // Undone however the case ends: a file left read-only would spoil every later test.
        struct Made {
            const std::string& path;
            HANDLE held = INVALID_HANDLE_VALUE;
            void Undo() {
                if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
                held = INVALID_HANDLE_VALUE;
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            }
            ~Made() { Undo(); }
        } made{path};
        if (c.readOnly) ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
        if (c.sharing >= 0) made.held = CreateFileA(path.c_str(), GENERIC_READ, c.sharing, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_TRUE(c.sharing < 0 || made.held != INVALID_HANDLE_VALUE);
        host.told.clear();
        w.messages.clear();

        if (c.sharing != 0) {
            w.answers = {IDYES};
            w.ClickLink("dravolin:backedit");
            EXPECT_EQ(w.messages, std::vector<std::string>{"Chcete uložiť zmeny?"});
            EXPECT_EQ(host.told, std::vector<std::string>{told("Zmeny sa nepodarilo uložiť.", c.words)});
            EXPECT_EQ(w.Value("nazov"), "B") << "the entry page stays, with the change typed";
            EXPECT_EQ(ShownPageKind(), PageKind::EditorEntry);
            ASSERT_TRUE(FillEditPage(w));
            host.told.clear();
        }

        AddPageThroughTheForm("Nový", "novy.sk");
        EXPECT_EQ(host.told, std::vector<std::string>{told("Stránku sa nepodarilo pridať.", c.words)});
        EXPECT_EQ(w.Value("nazov"), "Nový") << "the form keeps what was typed";

        w.Fill("email", "eva@b.sk");
        w.Fill("pop3", "pop.b.sk");
        w.Fill("meno", "eva");
        w.Fill("heslo", "tajne");
        w.ClickLink("dravolin:pridajemail");
        ASSERT_EQ(host.told.size(), 2u);
        EXPECT_EQ(host.told[1], told("E-mailovú schránku sa nepodarilo pridať.", c.words));
        EXPECT_EQ(GetSetting("pass", "eva@b.sk"), "") << "no password for a mailbox that is not there";

        // "[zmaž]", confirmed; a file that cannot even be read cannot say what it would delete.
        const size_t asked = w.messages.size();
        w.answers = {IDYES};
        w.ClickLink("dravolin:zmaz:1");
        EXPECT_EQ(w.messages.size() - asked, c.sharing == 0 ? 0u : 1u);
        ASSERT_EQ(host.told.size(), 3u);
        EXPECT_EQ(host.told[2], told("Položku sa nepodarilo zmazať.", c.words));
        EXPECT_EQ(GetSetting("pass", "jan@a.sk"), "");

        made.Undo();
        EXPECT_EQ(EntryBytes(), bytes);
        EXPECT_EQ(GetFileAttributesA((path + ".new").c_str()), INVALID_FILE_ATTRIBUTES);
    }
    // Writable again, the same commands work and say nothing.
    host.told.clear();
    FillEditPage(w);
    AddPageThroughTheForm("Nový", "novy.sk");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "jan@a.sk", "Nový"}));
    EXPECT_TRUE(host.told.empty());
}

// A damaged entry file: the editor lists the whole entries before the damage, tells the user once
// that the file was damaged and kept, and its rewrites keep every whole entry while the damaged
// bytes stay in the kept copy.
TEST_F(EditorTest, ADamagedEntryFileIsKeptAndItsWholeEntriesStayUsable) {
    TestWindow& w = *window_;
    std::vector<std::string> names{"Prvý", "Druhý", "Tretí", "Štvrtý"};
    std::string four;
    std::vector<size_t> starts;
    for (const std::string& n : names) {
        starts.push_back(four.size());
        news::AppendWatchEntry(four, Entry(n, "http://" + std::to_string(starts.size()) + ".sk/"));
    }
    std::string lying = four, flipped = four;
    lying[starts[1]] = '\xFF';  // record 2's name length 0x7FFF
    lying[starts[1] + 1] = '\x7F';
    flipped[starts[2] + 1] ^= 0x01;  // record 3's name length 256 bytes too long
    struct Case {
        const char* damage;
        std::string bytes;
        size_t whole;
    } cases[] = {
        {"a lying length", lying, 1},
        {"a cut record", four.substr(0, starts[3] + 9), 3},
        {"a flipped byte", flipped, 2},
        {"stray bytes", four + "\r\n", 4},
        {"16 MB of zeros", four + std::string(16 << 20, '\0'), 4},
    };
    const std::string path = news::EntryFilePath(true), kept = path + ".poskodeny";
    news::SetDamagedFileNotice([&](const news::DamagedFile& file) {
        std::string shown = news::DamagedFileMessage(file, false);
        w.Msg(shown, MB_OK);
    });
    auto toldOfDamage = [&] {
        size_t n = 0;
        for (const std::string& m : w.messages) n += m.find("je poškodený") != std::string::npos ? 1 : 0;
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        DeleteFileA(kept.c_str());
        w.messages.clear();
        ASSERT_TRUE(news::ReplaceFileContents(path, c.bytes));
        const std::vector<std::string> whole(names.begin(), names.begin() + c.whole);

        // Opening the editor lists the whole entries and says what happened.
        w.SetEditor(true);
        FillEditPage(w);
        const std::string table = w.Doc().body()->outerHTML();
        EXPECT_NE(table.find("dravolin:edituj:" + std::to_string(c.whole) + ">"), std::string::npos);
        EXPECT_EQ(table.find("dravolin:edituj:" + std::to_string(c.whole + 1) + ">"), std::string::npos);
        ASSERT_EQ(toldOfDamage(), 1u);
        EXPECT_NE(w.messages.back().find(kept), std::string::npos) << w.messages.back();
        EXPECT_TRUE(ReadAll(kept) == c.bytes);  // up to 16 MB: not printed

        // Adding and deleting keep every whole entry; the damaged bytes stay in the kept copy.
        AddPageThroughTheForm("Nový", "novy.sk");
        std::vector<std::string> expected = whole;
        expected.push_back("Nový");
        EXPECT_EQ(Names(), expected);
        w.answers = {IDYES};
        w.ClickLink("dravolin:zmaz:1");
        expected.erase(expected.begin());
        EXPECT_EQ(Names(), expected);
        EXPECT_TRUE(ReadAll(kept) == c.bytes);  // up to 16 MB: not printed
        EXPECT_EQ(toldOfDamage(), 1u);
    }
    news::SetDamagedFileNotice(nullptr);
    DeleteFileA(kept.c_str());
}

}  // namespace
}  // namespace dravolin::editor
