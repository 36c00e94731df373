// The news window made in this process: placement in twips, always-on-top around nested dialogs,
// the page written through "temp.htm" and the layout of view, status bar and progress bar.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <fstream>
#include <string>

#include "active_form.h"
#include "dispatch_guard.h"
#include "dravolin_settings.h"
#include "files.h"
#include "frm_main.h"
#include "htmlview_control.h"
#include "library_window.h"
#include "page_state.h"
#include "records.h"
#include "store.h"
#include "testkit.h"
#include "window_placement.h"

namespace dravolin {
namespace {

class FrmMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testkit::ProgramDir() + "frm_main_test";
        CreateDirectoryA(folder_.c_str(), nullptr);
        news::SetProgramFolder(folder_);
        DeleteSection("General");
        DeleteSection("Skin");
        form_ = std::make_unique<FrmMain>(GetModuleHandleA(nullptr));
        ASSERT_TRUE(form_->Create());
    }
    void TearDown() override {
        form_.reset();
        DeleteSection("General");
        DeleteSection("Skin");
        for (const char* name : {"\\temp.htm", "\\maillog.txt", "\\tester.bin", "\\tester.bin.pat"})
            DeleteFileA((folder_ + name).c_str());
        RemoveDirectoryA(folder_.c_str());
    }
    bool Topmost() const { return (GetWindowLongA(form_->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

    std::string folder_;
    std::unique_ptr<FrmMain> form_;
};

TEST_F(FrmMainTest, PlacementIsStoredAndReadInTwips) {
    HWND w = form_->Handle();
    ASSERT_EQ(TwipsPerPixelX(), 15);
    MoveWindow(w, 100, 50, 353, 443, FALSE);
    SaveFormPlacement(w);
    EXPECT_EQ(GetSetting("General", "Dravolin.left"), "1500");
    EXPECT_EQ(GetSetting("General", "Dravolin.top"), "750");
    EXPECT_EQ(GetSetting("General", "Dravolin.width"), "5295");
    EXPECT_EQ(GetSetting("General", "Dravolin.height"), "6645");

    // The editor's caption is stored without its diacritics.
    SetWindowTextA(w, "Dravolin - Editovať");
    SaveFormPlacement(w);
    EXPECT_EQ(GetSetting("General", "Dravolin - Editovat.width"), "5295");
    SetWindowTextA(w, "Dravolin");

    // A stored value wins over the argument; one that is no number keeps the window's own; a missing
    // one takes the argument. Twips beyond 16 bits (a wide screen) read back; the window is then
    // kept on this screen's work area (1280 pixels wide).
    SaveSetting("General", "Dravolin.left", "40005");
    SaveSetting("General", "Dravolin.top", "abc");
    DeleteSetting("General", "Dravolin.width");
    EXPECT_EQ(StoredPlacementValue("Dravolin.left"), 40005);
    int left = 3000, top = 3000, width = 6000, height = 0;
    LoadFormPlacement(w, left, top, width, height);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 1280 - 400);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 443);

    // A maximised window is not stored.
    DeleteSection("General");
    ShowWindow(w, SW_SHOWMAXIMIZED);
    SaveFormPlacement(w);
    EXPECT_EQ(GetSetting("General", "Dravolin.left"), "");
    ShowWindow(w, SW_HIDE);
}

TEST_F(FrmMainTest, LoadFormPlacementZeroRules) {
    HWND w = form_->Handle();
    MoveWindow(w, 10, 20, 300, 200, FALSE);
    // A 0 top is replaced only when the left was 0 too: here the left is given, so top 0 stays 0.
    int left = 1500, top = 0, width = 0, height = 0;
    LoadFormPlacement(w, left, top, width, height);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(width, 4500);
    EXPECT_EQ(height, 3000);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 0);
}

TEST_F(FrmMainTest, NestedDialogsKeepAlwaysOnTop) {
    form_->mOntop_Click();
    EXPECT_TRUE(Topmost());
    EXPECT_EQ(GetSetting("General", "ontop"), "True");
    form_->SuspendTopmost(0);  // a dialog
    EXPECT_FALSE(Topmost());
    form_->SuspendTopmost(0);  // a message box inside it
    form_->SuspendTopmost(-1);
    EXPECT_FALSE(Topmost()) << "the dialog is still open";
    form_->SuspendTopmost(-1);
    EXPECT_TRUE(Topmost());
    EXPECT_TRUE(form_->MenuChecked("mOntop"));
    EXPECT_EQ(GetSetting("General", "ontop"), "True") << "suspending never stores the choice";

    form_->mOntop_Click();
    EXPECT_FALSE(Topmost());
    EXPECT_EQ(GetSetting("General", "ontop"), "False");
    form_->SuspendTopmost(0);
    form_->SuspendTopmost(-1);
    form_->SuspendTopmost(-1);  // unmatched: nothing
    EXPECT_FALSE(Topmost());
}

TEST_F(FrmMainTest, OutputWritesThePageFileInTheSkinFrameAndShowsIt) {
    SaveSetting("Skin", "header", "<html><body><p>HLAVA</p>");
    SaveSetting("Skin", "footer", "<p>PÄTA</p></body></html>");
    const std::string path = folder_ + "\\temp.htm";
    // Bytes are bytes: a NUL in a page does not cut it.
    const std::string body = std::string("<p>a\0b</p>", 9);
    form_->Output(body);
    EXPECT_EQ(news::ReadWholeFile(path), "<html><body><p>HLAVA</p>" + body + "<p>PÄTA</p></body></html>");
    htmlview::Document* doc = form_->View()->document();
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->body()->innerText().find("HLAVA"), std::string::npos);
    EXPECT_NE(form_->View()->LocationURL().find("temp.htm"), std::string::npos);
}

// While the editor is shown, a re-render (a change made from the editor ends in one) shows the
// editor's page again, never the news page under the editor's caption; outside the editor, the
// other windows' "editor page again" leaves the news page alone.
TEST_F(FrmMainTest, ARefreshInTheEditorShowsTheEditorsPageAgain) {
    news::SetUserIdentitySource([] { return std::string("tester"); });
    SaveSetting("Options", "net", "offline");
    const std::string page = folder_ + "\\temp.htm";
    ASSERT_TRUE(news::WriteStoreFile(folder_ + "\\dv.bin", {{"edit", "<p>EDITOR <a href=dravolin:backmain>x</a>"}}));
    ASSERT_TRUE(news::WriteStoreFile(news::DataFilePath(true), {{"ct.htm", "<li>SPRAVY"}}));
    using editor::PageKind;

    form_->Obnov("skn");
    EXPECT_NE(news::ReadWholeFile(page).find("SPRAVY"), std::string::npos);
    EXPECT_EQ(editor::ShownPageKind(), PageKind::News);
    form_->FillEditPage();
    EXPECT_NE(news::ReadWholeFile(page).find("SPRAVY"), std::string::npos);

    ASSERT_TRUE(form_->ShowEditorPage());
    SetWindowTextA(form_->Handle(), "Dravolin - Editovať");
    EXPECT_EQ(editor::ShownPageKind(), PageKind::EditorList);
    form_->Obnov("skn");
    EXPECT_NE(news::ReadWholeFile(page).find("EDITOR"), std::string::npos);
    EXPECT_EQ(news::ReadWholeFile(page).find("SPRAVY"), std::string::npos);
    EXPECT_EQ(editor::ShownPageKind(), PageKind::EditorList);

    // An editor page without its way back is no page to open the editor on.
    ASSERT_TRUE(news::WriteStoreFile(folder_ + "\\dv.bin", {{"edit", "<p>EDITOR"}}));
    EXPECT_FALSE(form_->ShowEditorPage());
    DeleteFileA((folder_ + "\\dv.bin").c_str());
    DeleteFileA(news::DataFilePath(true).c_str());
    DeleteSetting("Options", "net");
}

RECT Rect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

TEST_F(FrmMainTest, EditorSwitchTakesItsOwnPlacementSnapsAndReturns) {
    HWND w = form_->Handle();
    SaveSetting("Options", "Animate", "0");
    MoveWindow(w, 927, 544, 353, 443, FALSE);  // the news window's default place
    form_->OpenEditWindow(true);
    EXPECT_EQ(form_->Caption(), "Dravolin - Editovať");
    RECT r = Rect(w);
    EXPECT_EQ(r.left, 927) << "nothing stored: left and top stay";
    EXPECT_EQ(r.top, 544);
    EXPECT_EQ(r.right - r.left, 476);
    EXPECT_EQ(r.bottom - r.top, 444);
    EXPECT_EQ(GetSetting("General", "Dravolin.height"), "6645");

    form_->OpenEditWindow(true);  // already the editor: nothing moves
    EXPECT_EQ(form_->Caption(), "Dravolin - Editovať");
    EXPECT_EQ(Rect(w).right - Rect(w).left, 476);

    // Back: the stored news bottom lies within 120 twips of the editor's, so the bottom edge stays.
    form_->OpenEditWindow(false);
    EXPECT_EQ(form_->Caption(), "Dravolin");
    r = Rect(w);
    EXPECT_EQ(r.left, 927);
    EXPECT_EQ(r.top, 544);
    EXPECT_EQ(r.right - r.left, 353);
    EXPECT_EQ(r.bottom - r.top, 444);
    EXPECT_EQ(GetSetting("General", "Dravolin - Editovat.width"), "7140");

    // Sliding from the right edge of the screen, the editor grows towards the left.
    DeleteSection("General");
    SaveSetting("Options", "Animate", "-1");
    MoveWindow(w, 927, 544, 353, 443, FALSE);
    form_->OpenEditWindow(true);
    r = Rect(w);
    EXPECT_NEAR(r.left, 810, 1);
    EXPECT_EQ(r.right - r.left, 476);
    DeleteSetting("Options", "Animate");
}

// Progress and counts are 32-bit: with 400 entries the bar still reaches its end (16 bits stopped it
// after the 327th entry). Offline, every page without a stored copy gets its message line.
TEST_F(FrmMainTest, RefreshOfManyEntriesOfflineReachesTheEnd) {
    news::SetUserIdentitySource([] { return std::string("tester"); });
    SaveSetting("Options", "net", "offline");
    SaveSetting("Skin", "caption", "<p><b><dravolin-caption></b><ul>");
    SaveSetting("Skin", "caption-ft", "</ul>");
    SaveSetting("Skin", "li", "<li><dravolin-li>");
    std::vector<news::WatchEntry> entries(400);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].nazov = "Stránka " + std::to_string(i + 1);
        entries[i].enabled = true;
        entries[i].url = "http://127.0.1.1:9/p" + std::to_string(i + 1) + ".htm";
    }
    ASSERT_TRUE(news::WriteEntryFile(news::EntryFilePath(true), entries));
    form_->Obnov("menu");
    EXPECT_FALSE(form_->RefreshBusy());
    EXPECT_EQ(SendMessageA(form_->ProgressBar(), PBM_GETPOS, 0, 0), 100);
    const std::string page = news::ReadWholeFile(folder_ + "\\temp.htm");
    size_t lines = 0;
    for (size_t at = page.find("Ste offline. Aby ste mohli"); at != std::string::npos;
         at = page.find("Ste offline. Aby ste mohli", at + 1))
        ++lines;
    EXPECT_EQ(lines, 400u);
    EXPECT_NE(page.find("Stránka 400"), std::string::npos);
    EXPECT_EQ(form_->StatusText(2), "offline");
    DeleteFileA(news::EntryFilePath(true).c_str());
    DeleteFileA(news::DataFilePath(true).c_str());
    DeleteSetting("Options", "net");
}

// A failure of any kind inside the refresh, also one that is no std::exception, never leaves it (on
// the way from the program's entry or a window procedure it would end the program): the step is
// skipped, the failure logged, and the refresh comes to its end. The first refresh, which start-up
// runs outside every window procedure, is guarded the same way.
TEST_F(FrmMainTest, AFailureOfAnyKindInTheRefreshIsLoggedAndTheRefreshEnds) {
    const std::string log = folder_ + "\\errlog.txt";
    DeleteFileA(log.c_str());
    vbrt::SetFailureLogPath(log);
    SaveSetting("Options", "net", "offline");
    news::SetUserIdentitySource([] { return std::string("tester"); });
    ASSERT_TRUE(news::WriteEntryFile(news::EntryFilePath(true), std::vector<news::WatchEntry>(2)));
    // The identity fails once: the walk's reading of the entry file.
    static int failures = 0;
    failures = 1;
    news::SetUserIdentitySource([]() -> std::string {
        if (failures > 0) {
            --failures;
            throw 42;
        }
        return "tester";
    });
    EXPECT_NO_THROW(form_->Obnov("menu"));
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(form_->RefreshBusy());
    EXPECT_NE(news::ReadWholeFile(log).find("refresh step: unknown failure\r\n"), std::string::npos);

    // Start-up's first refresh fails at its first step (offline: the stored page is read again). The
    // installation has its skin, so start-up has nothing to say about skins.
    const std::string skins = folder_ + "\\skins";
    CreateDirectoryA(skins.c_str(), nullptr);
    std::ofstream(skins + "\\s.ini", std::ios::binary) << "[S]\r\nheader=s.htm\r\ncaption=s.htm\r\nli=s.htm\r\n";
    std::ofstream(skins + "\\s.htm", std::ios::binary) << "";
    SaveSetting("Skin", "Active", "S");
    DeleteFileA(log.c_str());
    failures = 1;
    EXPECT_NO_THROW(form_->Form_Load());
    EXPECT_EQ(failures, 0);
    EXPECT_NE(news::ReadWholeFile(log).find("first refresh: unknown failure\r\n"), std::string::npos);
    EXPECT_FALSE(form_->RefreshBusy());

    news::SetUserIdentitySource([] { return std::string("tester"); });
    vbrt::SetFailureLogPath("");
    for (const char* name : {"\\s.ini", "\\s.htm"}) DeleteFileA((skins + name).c_str());
    RemoveDirectoryA(skins.c_str());
    DeleteFileA(log.c_str());
    DeleteFileA(news::EntryFilePath(true).c_str());
    DeleteFileA(news::DataFilePath(true).c_str());
    DeleteSetting("Options", "net");
}

std::vector<news::WatchEntry> g_otherEntries;
bool g_rewritten = false;
WNDPROC g_statusProc = nullptr;

// The status bar, watched: when the refresh names its first entry, the entry file is rewritten, as
// a command run in one of the walk's yields would.
LRESULT CALLBACK WatchedStatusProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == SB_SETTEXTA && LOWORD(wp) == 0 && lp && std::string(reinterpret_cast<const char*>(lp)) == "Prvá")
        g_rewritten = news::WriteEntryFile(news::EntryFilePath(true), g_otherEntries);
    return CallWindowProcA(g_statusProc, w, m, wp, lp);
}

// Commands run while the refresh yields may rewrite the entry file (the editor, the block chooser):
// the refresh shows the entries as they were when it started, never the rest of another file.
TEST_F(FrmMainTest, EntryFileRewrittenDuringTheWalkDoesNotMixIn) {
    news::SetUserIdentitySource([] { return std::string("tester"); });
    SaveSetting("Options", "net", "offline");
    SaveSetting("Skin", "caption", "<p><b><dravolin-caption></b><ul>");
    auto entry = [](const std::string& name) {
        news::WatchEntry e;
        e.nazov = name;
        e.enabled = true;
        e.url = "http://127.0.1.1:9/" + std::to_string(name.size()) + ".htm";
        return e;
    };
    ASSERT_TRUE(news::WriteEntryFile(news::EntryFilePath(true), {entry("Prvá"), entry("Druhá"), entry("Tretia")}));
    g_otherEntries = {entry("Iná1"), entry("Iná2"), entry("Iná3"), entry("Iná4")};
    g_rewritten = false;
    g_statusProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(form_->StatusBar(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchedStatusProc)));
    form_->Obnov("menu");
    SetWindowLongPtrA(form_->StatusBar(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_statusProc));
    ASSERT_TRUE(g_rewritten) << "the first entry was named in the status line";
    const std::string page = news::ReadWholeFile(folder_ + "\\temp.htm");
    for (const char* name : {"Prvá", "Druhá", "Tretia"}) EXPECT_NE(page.find(name), std::string::npos) << name;
    EXPECT_EQ(page.find("Iná"), std::string::npos) << page;
    DeleteSetting("Options", "net");
}

TEST_F(FrmMainTest, ResizeLaysOutViewAndStatusBar) {
    HWND w = form_->Handle();
    MoveWindow(w, 0, 0, 400, 300, FALSE);
    form_->Form_Resize();
    RECT client{}, view{};
    GetClientRect(w, &client);
    GetWindowRect(form_->View()->hwnd(), &view);
    EXPECT_EQ(view.right - view.left, client.right);
    EXPECT_EQ(view.bottom - view.top, client.bottom);

    form_->ShowStatusBar(true);
    form_->Form_Resize();
    RECT bar{};
    GetWindowRect(form_->StatusBar(), &bar);
    GetWindowRect(form_->View()->hwnd(), &view);
    EXPECT_EQ(view.bottom - view.top, client.bottom - (bar.bottom - bar.top));
    int parts[3] = {};
    ASSERT_EQ(SendMessageA(form_->StatusBar(), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(parts)), 3);
    EXPECT_EQ(parts[2], -1);
    EXPECT_EQ(parts[1] - parts[0], client.right - parts[1]) << "panels 2 and 3 are equally wide";

    std::string text = "online";
    form_->SetStatus(text, 2);
    EXPECT_EQ(form_->StatusText(2), "online");
}

// A download's progress while the template library window is the active one goes to that
// window's comment label; the news window's status bar keeps its text.
FrmMain* g_form = nullptr;
std::string g_libraryComment, g_statusBar;

void CALLBACK ReportIntoTheLibraryWindow(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = FindWindowA(nullptr, "Hľadanie šablón na internete");
    if (!dialog || !IsWindowVisible(dialog)) return;
    KillTimer(nullptr, timer);
    std::string text = "12 kB";
    g_form->SetStatus1(text, 1);
    g_libraryComment = testkit::WindowText(GetDlgItem(dialog, 104));
    g_statusBar = g_form->StatusText(1);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(FrmMainTest, ProgressWhileTheLibraryWindowIsActiveGoesToItsComment) {
    vbrt::StartActiveFormTracking();
    g_form = form_.get();
    std::string before = "before";
    form_->SetStatus1(before, 1);
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, ReportIntoTheLibraryWindow);
    library::DVSablony(0);
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_libraryComment, "Sťahuje sa stránka.. 12 kB");
    EXPECT_EQ(g_statusBar, "before");
}

}  // namespace
}  // namespace dravolin
