// The news window's menus, status line, skins, timers and notification icon in-process, on a small
// test window of our own that implements the window's services (menus cannot be read from another
// process under Wine).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "active_form.h"
#include "app.h"
#include "dialogs.h"
#include "dravolin_settings.h"
#include "files.h"
#include "help_file_fixture.h"
#include "menu_ids.h"
#include "launch.h"
#include "news_menus.h"
#include "online.h"
#include "settings.h"
#include "skins.h"
#include "status_line.h"
#include "testkit.h"

using namespace dravolin::menus;

namespace {

// TestProc reaches the one live TestWindow through g_window. The constructor sets it and the
// destructor clears it, so a second TestWindow built at the same time would take over the routing.
class TestWindow;
TestWindow* g_window = nullptr;
LRESULT CALLBACK TestProc(HWND, UINT, WPARAM, LPARAM);

// The news window as far as the menus see it: a real window with a status bar; the refresh and
// the mode switch are recorded.
class TestWindow : public MenuHost {
public:
    // menus is built in the initializer list, before the window or the status bar exists. For that
    // reason Attach runs last, once both handles are set and the window is the main form.
    TestWindow() : menus(*this) {
        static bool registered = false;
        // The class is registered once per process, because a second RegisterClassA with the same
        // name fails.
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = TestProc;
            wc.hInstance = GetModuleHandleA(nullptr);
            wc.lpszClassName = "DravolinMenusTestWindow";
            RegisterClassA(&wc);
            registered = true;
        }
        // g_window is set before CreateWindowExA, but window is assigned only after creation
        // returns. TestProc also compares window with hwnd, so messages sent during creation go to
        // DefWindowProcA.
        g_window = this;
        window = CreateWindowExA(0, "DravolinMenusTestWindow", "Dravolin", WS_OVERLAPPEDWINDOW, 100, 100, 400, 450,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        statusBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
        // The parts' right edges are 200 and 300, and -1 makes the third part reach the window's
        // edge.
        int parts[] = {200, 300, -1};
        SendMessageA(statusBar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
        vbrt::SetMainForm(window);
        menus.Attach(window);
    }
    ~TestWindow() override {
        // The window is destroyed before the main form and g_window are cleared, so its last
        // messages still find g_window.
        DestroyWindow(window);
        vbrt::SetMainForm(nullptr);
        g_window = nullptr;
    }

    HWND Window() override { return window; }
    HWND StatusBar() override { return statusBar; }
    // Host calls are kept as short strings in calls, and the tests compare them in order: Obnov
    // with mode skn becomes "obnov skn", and an empty mode becomes "obnov ".
    void Obnov(const std::string& mode) override { calls.push_back("obnov " + mode); }
    bool RefreshBusy() override { return busy; }
    bool FullRefreshFlag() override { return false; }
    bool MailRefreshFlag() override { return false; }
    void SuspendTopmost(int state) override { calls.push_back("topmost " + std::to_string(state)); }
    void SaveFormPlacement() override { calls.push_back("placement"); }
    void Terminate() override { calls.push_back("terminate"); }
    void FormResize() override {}
    void FocusView() override {}
    void ShowView(bool) override {}
    void ShowStatusBar(bool show) override { ShowWindow(statusBar, show ? SW_SHOW : SW_HIDE); }
    void OpenEditWindow(bool editor) override {
        calls.push_back(editor ? "editor" : "news page");
        SetWindowTextA(window, editor ? "Dravolin - Editovať" : "Dravolin");
    }
    // editPageShows lets a test make the editor page fail, which sends the menus down their
    // fallback path.
    bool FillEditPage() override {
        calls.push_back("fill edit page");
        return editPageShows;
    }
    void ClearMailDeleteList() override { calls.push_back("clear mail list"); }
    int ItemLimit() override { return 400; }
    void SetItemLimit(int) override {}
    news::DayNumber Now() override { return now; }
    // Panels are counted from 1 here, while SB_SETTEXTA takes a part counted from 0. Panel 2 is
    // therefore the middle part, where the online state appears.
    void SetStatus(std::string& text, int panel) override {
        SendMessageA(statusBar, SB_SETTEXTA, static_cast<WPARAM>(panel - 1), reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The text is recorded first, then a real modal box opens; tests close it through
    // AnswerMessageBoxes, whose timer ticks inside the box's own message loop.
    int Msg(std::string& text, unsigned buttons) override {
        calls.push_back("msg " + text);
        return vbrt::MsgBox(text, buttons);
    }
    void ToggleOnTop() override { calls.push_back("on top"); }

    HWND window = nullptr, statusBar = nullptr;
    NewsMenus menus;
    bool busy = false;
    bool editPageShows = true;
    // A fixed clock value, so alarm and refresh tests do not depend on the real time.
    news::DayNumber now = 46000.5;
    std::vector<std::string> calls;
};

// Routes the test window's messages to NewsMenus. Commands and timers the menus do not claim fall
// through to DefWindowProcA, while popup initialization and the notification icon's callback are
// always taken.
LRESULT CALLBACK TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Other windows of the same class, such as the one the progress test creates, go straight to
    // DefWindowProcA.
    if (g_window && g_window->window == hwnd) {
        switch (message) {
            case WM_COMMAND:
                if (g_window->menus.OnCommand(LOWORD(wParam))) return 0;
                break;
            case WM_INITMENUPOPUP: g_window->menus.OnInitMenuPopup(reinterpret_cast<HMENU>(wParam)); return 0;
            case WM_TIMER:
                if (g_window->menus.OnTimer(wParam)) return 0;
                break;
            default:
                if (message == dravolin::kTrayCallbackMessage) {
                    g_window->menus.OnTrayMessage(lParam);
                    return 0;
                }
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The text of a menu's items, one line each, nested items indented, states marked:
// "-" disabled, "v" checked.
void Dump(HMENU menu, int depth, std::string& out) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        // MIIM_TYPE fills the caption into text and sets the separator flag, MIIM_STATE gives the
        // grayed and checked bits, and MIIM_SUBMENU gives the nested menu used for the recursion.
        info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_SUBMENU;
        info.dwTypeData = text;
        // cch is the buffer size in characters, so a caption longer than 255 characters comes back
        // cut short.
        info.cch = sizeof text;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        out += std::string(static_cast<size_t>(depth) * 2, ' ');
        // A separator has no text, so it is written as "----"; the expected trees in the tests
        // rely on this.
        out += (info.fType & MFT_SEPARATOR) ? std::string("----") : std::string(text);
        if (info.fState & MFS_GRAYED) out += " -";
        if (info.fState & MFS_CHECKED) out += " v";
        out += "\n";
        if (info.hSubMenu) Dump(info.hSubMenu, depth + 1, out);
    }
}

// The walk starts at the window's bar, so a bar menu removed in a mode leaves out its whole
// subtree.
std::string MenuDump(HWND window) {
    std::string out;
    Dump(GetMenu(window), 0, out);
    return out;
}

// Compares the raw menu string, with doubled ampersands and tab shortcuts included, against the
// caption exactly. It returns nullptr when no item matches, and GetSubMenu gives nullptr for an
// item without a submenu.
HMENU SubMenuByCaption(HMENU menu, const std::string& caption) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[256] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (caption == text) return GetSubMenu(menu, i);
    }
    return nullptr;
}

void Write(const std::string& path, const std::string& bytes) {
    // Binary mode writes the \r\n pairs of the skin files byte for byte.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Presses OK on every message box titled "Dravolin" that the action opens; their texts in order.
std::vector<std::string> g_answered;
// g_sightings counts the ticks on which a box was seen. The fourth sighting answers it, about 200
// ms at the 50 ms interval, and the count is reset for the next box.
int g_sightings = 0;
void CALLBACK AnswerTick(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowA("#32770", "Dravolin");
    if (!box || !IsWindowVisible(box)) return;
    if (++g_sightings < 4) return;  // left open a little while
    g_sightings = 0;
    // In a standard message box, the static control with id 0xFFFF holds the message text.
    g_answered.push_back(testkit::WindowText(GetDlgItem(box, 0xFFFF)));
    SendMessageA(box, WM_COMMAND, IDOK, 0);
}
std::vector<std::string> AnswerMessageBoxes(const std::function<void()>& action) {
    g_answered.clear();
    g_sightings = 0;
    // A thread timer without a window fires only while a message loop on this thread dispatches.
    // During action, that loop is the modal box's own, so the boxes get answered even though the
    // test is blocked inside the call.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerTick);
    action();
    KillTimer(nullptr, timer);
    return g_answered;
}
std::string AnswerMessageBox(const std::function<void()>& action) {
    const auto texts = AnswerMessageBoxes(action);
    // The marker text makes a comparison with an expected message fail readably when no box
    // appeared.
    return texts.empty() ? "(no message box)" : texts.back();
}

// Ends the popup menu that a call tracks modally, so that call returns to the test.
void CALLBACK EndMenuTick(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }
int g_ticks = 0;
// Drives the menus' one-second handler at a faster pace and counts how often it was called.
void CALLBACK TimerTickTick(HWND, UINT, UINT_PTR, DWORD) {
    ++g_ticks;
    if (g_window) g_window->menus.Timer_Timer();
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts with no stored settings and a temporary program folder that holds an
        // empty skins folder.
        vbrt::StartActiveFormTracking();
        vbrt::app::SetTitle("Dravolin");
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder = std::string(temp) + "dravolin_menus_test";
        CreateDirectoryA(folder.c_str(), nullptr);
        CreateDirectoryA((folder + "\\skins").c_str(), nullptr);
        news::SetProgramFolder(folder);
    }
    void TearDown() override {
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
        // Only the files named here are removed. RemoveDirectoryA fails on a folder that is not
        // empty, so a test that writes other files deletes them itself.
        for (const char* name : {"skins\\a.ini", "skins\\b.ini", "skins\\h.htm", "skins\\c.htm", "skins\\l.htm",
                                 "maillog.txt", "synclog.txt"})
            DeleteFileA((folder + "\\" + name).c_str());
        RemoveDirectoryA((folder + "\\skins").c_str());
        RemoveDirectoryA(folder.c_str());
        news::SetProgramFolder("");
    }
    // Two skins, "Prvý" and "Druhý", in skins\a.ini; the second one's caption file is named.
    void WriteSkins(const std::string& secondCaption) {
        // All of the first skin's files exist. The second skin's caption file is named by the
        // argument, so a name that does not exist makes only that skin fail.
        Write(folder + "\\skins\\a.ini", "[Prvý]\r\nheader=h.htm\r\ncaption=c.htm\r\nli=l.htm\r\n"
                                         "[Druhý]\r\nheader=h.htm\r\ncaption=" + secondCaption + "\r\nli=l.htm\r\n");
        // The header file holds the middle marker in mixed case. Choosing a skin stores the text
        // before it (HLAVA) as header and the text after it (PÄTA) as footer.
        Write(folder + "\\skins\\h.htm", "<body>HLAVA<Dravolin-Middle>PÄTA</body>");
        // The text after the lis marker, here <br>, is stored as caption-ft.
        Write(folder + "\\skins\\c.htm", "<b><dravolin-caption></b><dravolin-lis><br>");
        Write(folder + "\\skins\\l.htm", "<li><dravolin-li>");
    }
    std::string folder;
};

// The whole designed tree at start: empty arrays show their disabled (prázdne) placeholder, and
// nothing is checked.
TEST_F(Menus, TreeAsDesigned) {
    TestWindow w;
    EXPECT_EQ(MenuDump(w.window),
              "Okno\n"
              "  Vždy navrchu\n"
              "  Minimalizovať\n"
              "  Ukončiť\n"
              "Obnoviť..\n"
              "  Všetko\n"
              "  E-Maily\n"
              "  Refresh\tF5\n"
              "Nastavenie\n"
              "  Editovať...\n"
              "  Pridať / blokovať\n"
              "  Iba nové\n"
              "  Poznámky / Termíny\n"
              "    Pridať poznámku\n"
              "    Pridať termín\n"
              "    Všetky poznámky v\n"
              "    Všetky termíny\n"
              "    ----\n"
              "    (prázdne) -\n"
              "  ----\n"
              "  Zmeniť vzhľad\n"
              "    (prázdne) -\n"
              "    ----\n"
              "    Viac na internete...\n"
              "  Vlastnosti programu\n"
              "Pomoc\n"
              "  Obsah\tF1\n"
              "  Web\n"
              "  Bug Report\n"
              "  Logs\n"
              "    maillog\n"
              "    synclog\n"
              "  ----\n"
              "  O programe...\n");
}

TEST_F(Menus, EditorModeAndBackAndNoBlindToggle) {
    TestWindow w;
    // Switching to the news page while already on it records no call.
    w.menus.EnableMenus(true);  // already on the news page: nothing happens
    EXPECT_TRUE(w.calls.empty());
    w.menus.OnCommand(kEdit);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"fill edit page", "editor"}));
    EXPECT_EQ(MenuDump(w.window),
              "Okno\n"
              "  Vždy navrchu\n"
              "  Minimalizovať\n"
              "  Ukončiť\n"
              "Pomoc\n");
    // The news page's items do nothing in the editor (F5 included); the exit items end the
    // program there too, whatever its page shows.
    w.calls.clear();
    // In the editor, kObnov and kOKal record nothing. F5 is still consumed, since OnShortcutKey
    // returns true, but it starts no refresh.
    for (unsigned id : {kObnov, kOKal}) w.menus.OnCommand(id);
    MSG f5{w.window, WM_KEYDOWN, VK_F5, 0, 0, {}};
    EXPECT_TRUE(w.menus.OnShortcutKey(f5));
    EXPECT_TRUE(w.calls.empty());
    for (unsigned id : {kExit, kExit1}) w.menus.OnCommand(id);
    // Each exit item saves the placement and then terminates. Terminate is only recorded here, so
    // both items run in turn.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"placement", "terminate", "placement", "terminate"}));
    w.calls.clear();
    w.menus.EnableMenus(false);  // a second switch into the editor is ignored
    EXPECT_TRUE(w.calls.empty());
    // BackToMain opens the news page again and refreshes in mode skn, which brings back the four
    // bar menus and lets F5 refresh once more.
    w.menus.BackToMain();
    EXPECT_EQ(w.calls, (std::vector<std::string>{"news page", "obnov skn"}));
    EXPECT_EQ(testkit::WindowText(w.window), "Dravolin");
    EXPECT_EQ(GetMenuItemCount(GetMenu(w.window)), 4);
    w.calls.clear();
    EXPECT_TRUE(w.menus.OnShortcutKey(f5));
    EXPECT_EQ(w.calls, (std::vector<std::string>{"obnov skn"}));
}

// An editor page that did not show (a page file that cannot be written, a damaged page store):
// the window stays on the news page with its menus, shown again, and the user is told.
TEST_F(Menus, TheEditorOpensOnlyOnAPageThatShowed) {
    TestWindow w;
    w.editPageShows = false;
    const std::string text = AnswerMessageBox([&] { w.menus.OnCommand(kEdit); });
    // When FillEditPage returns false, the page is refreshed and the user is told, and the editor
    // is never opened.
    EXPECT_EQ(text, kEditorNotShown);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"fill edit page", "obnov skn", std::string("msg ") + kEditorNotShown}));
    EXPECT_EQ(testkit::WindowText(w.window), "Dravolin");
    EXPECT_EQ(GetMenuItemCount(GetMenu(w.window)), 4);
    // The settings menu is there to try again.
    w.editPageShows = true;
    w.calls.clear();
    w.menus.OnCommand(kEdit);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"fill edit page", "editor"}));
}

TEST_F(Menus, SettingsMenuOpeningFillsSkinsUnlessARefreshRuns) {
    Write(folder + "\\skins\\a.ini", "[Jednoduchý]\r\nheader=h.htm\r\ncaption=c.htm\r\nli=l.htm\r\n[Tmavý & tichý]\r\nheader=h.htm\r\n");
    Write(folder + "\\skins\\b.ini", "[Obrázkový]\r\nheader=h.htm\r\n");
    dravolin::SaveSetting("Skin", "Active", "Obrázkový");
    TestWindow w;
    HMENU settings = SubMenuByCaption(GetMenu(w.window), "Nastavenie");
    // The host's busy flag and the menus' refresh state are set together, so both readings agree
    // that a refresh runs.
    w.busy = true;
    w.menus.SetRefreshRunning(true);
    SendMessageA(w.window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(settings), 1);
    settings = SubMenuByCaption(GetMenu(w.window), "Nastavenie");
    std::string dump;
    Dump(settings, 0, dump);
    EXPECT_NE(dump.find("Editovať... -\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Zmeniť vzhľad -\n  (prázdne) -\n"), std::string::npos) << dump;
    // Adding or blocking changes no page, so it stays enabled during a refresh.
    EXPECT_EQ(dump.find("Pridať / blokovať -"), std::string::npos) << dump;
    MENUITEMINFOA bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = MIIM_STATE;
    GetMenuItemInfoA(GetMenu(w.window), 2, TRUE, &bar);
    // Position 2 on the bar is Nastavenie itself, which is grayed while the refresh runs.
    EXPECT_TRUE(bar.fState & MFS_GRAYED);

    w.busy = false;
    w.menus.SetRefreshRunning(false);
    // The calendar adds its note categories while the menu opens.
    w.menus.Seams().fillCategories = [&] { w.menus.AddCategoryItem("Práca", "Práca", true); };
    SendMessageA(w.window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(settings), 1);
    dump.clear();
    Dump(SubMenuByCaption(GetMenu(w.window), "Nastavenie"), 0, dump);
    EXPECT_NE(dump.find("  (prázdne) -\n  Práca v\n----\n"), std::string::npos) << dump;
    // Dump reads raw menu text, so a & in a skin name shows as &&. The skins of b.ini follow those
    // of a.ini, and the stored active skin is checked.
    EXPECT_NE(dump.find("Zmeniť vzhľad\n"
                        "  Jednoduchý\n"
                        "  Tmavý && tichý\n"
                        "  Obrázkový v\n"
                        "  ----\n"), std::string::npos) << dump;
}

TEST_F(Menus, ChoosingASkinStoresItsFragmentsAndRendersAgain) {
    WriteSkins("chýba.htm");
    TestWindow w;
    // Start-up with no skin chosen applies the first one.
    w.menus.mSkins_Click(0);
    EXPECT_EQ(dravolin::GetSetting("Skin", "Active"), "Prvý");
    EXPECT_EQ(dravolin::GetSetting("Skin", "header"), "<body>HLAVA");
    EXPECT_EQ(dravolin::GetSetting("Skin", "footer"), "PÄTA</body>");
    EXPECT_EQ(dravolin::GetSetting("Skin", "caption-ft"), "<br>");
    EXPECT_EQ(dravolin::GetSetting("Skin", "semili", "?"), "");
    EXPECT_EQ(w.calls, (std::vector<std::string>{"obnov skn"}));

    // The second one's caption file is missing: the message, the header stays stored, the name
    // and the page do not change.
    dravolin::SaveSetting("Skin", "header", "staré");
    // Filling the menu assigns the skin ids, so kSkinsBase + 2 names the second skin.
    w.menus.FillSkinsMenu();
    w.calls.clear();
    const std::string text = AnswerMessageBox([&] { SendMessageA(w.window, WM_COMMAND, kSkinsBase + 2, 0); });
    EXPECT_EQ(text, "Chyba pri čítaní súboru skins.ini");
    EXPECT_EQ(dravolin::GetSetting("Skin", "header"), "<body>HLAVA");
    EXPECT_EQ(dravolin::GetSetting("Skin", "Active"), "Prvý");
    EXPECT_EQ(w.calls, (std::vector<std::string>{"msg Chyba pri čítaní súboru skins.ini"}));
}

// Start-up applies the first skin when none is active, and when the active one is no longer in
// the skins folder; a listed one stays.
TEST_F(Menus, AStartWithoutAListedSkinAppliesTheFirst) {
    WriteSkins("c.htm");
    TestWindow w;
    // prvý differs from Prvý only in case and still counts as not listed, so skin names match
    // case-sensitively.
    for (const char* active : {"", "Zmazaný", "prvý"}) {
        SCOPED_TRACE(active);
        dravolin::SaveSetting("Skin", "Active", active);
        dravolin::SaveSetting("Skin", "header", "staré");
        w.calls.clear();
        w.menus.ApplyFirstSkinUnlessOneIsActive();
        EXPECT_EQ(dravolin::GetSetting("Skin", "Active"), "Prvý");
        EXPECT_EQ(dravolin::GetSetting("Skin", "header"), "<body>HLAVA");
        EXPECT_EQ(w.calls, (std::vector<std::string>{"obnov skn"}));
    }
    dravolin::SaveSetting("Skin", "Active", "Druhý");
    dravolin::SaveSetting("Skin", "header", "staré");
    w.calls.clear();
    w.menus.ApplyFirstSkinUnlessOneIsActive();
    EXPECT_EQ(dravolin::GetSetting("Skin", "Active"), "Druhý");
    EXPECT_EQ(dravolin::GetSetting("Skin", "header"), "staré");
    EXPECT_TRUE(w.calls.empty());
}

// Links of the host's file system inside the skins folder (the platform shows them as plain files
// and folders) that lead out of it are not followed: the skin's error, nothing of the file stored.
TEST_F(Menus, ASkinFileThatLinksOutOfTheSkinsFolderIsNotRead) {
    Write(folder + "\\tajne.txt", "TAJNE");
    CreateDirectoryA((folder + "\\vonku").c_str(), nullptr);
    Write(folder + "\\vonku\\h.htm", "TAJNE");
    const std::string host = testkit::HostPath(folder);
    ASSERT_FALSE(host.empty());
    const std::string fileLink = folder + "\\skins\\odkaz.htm", folderLink = folder + "\\skins\\priecinok";
    auto exists = [](const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; };
    auto hostName = [&](const std::string& under) { return testkit::ShellQuoted(host + under); };
    // The links are made by the host's shell. exists shows that the program's side sees each link
    // as a plain file or folder.
    ASSERT_TRUE(testkit::RunHostShell("ln -s " + hostName("/tajne.txt") + " " + hostName("/skins/odkaz.htm")) &&
                exists(fileLink));
    ASSERT_TRUE(testkit::RunHostShell("ln -s " + hostName("/vonku") + " " + hostName("/skins/priecinok")) &&
                exists(folderLink));
    WriteSkins("c.htm");
    Write(folder + "\\skins\\b.ini", "[Odkaz]\r\nheader=odkaz.htm\r\ncaption=c.htm\r\nli=l.htm\r\n"
                                       "[Priecinok]\r\nheader=priecinok\\h.htm\r\ncaption=c.htm\r\nli=l.htm\r\n");
    {
        TestWindow w;
        w.menus.FillSkinsMenu();
        for (const std::string name : {"Odkaz", "Priecinok"}) {
            SCOPED_TRACE(name);
            unsigned id = 0;
            // The id is looked up by caption, because it depends on the order of the skins across
            // a.ini and b.ini.
            for (const MenuItem* item : w.menus.Model().Skins())
                if (item->caption == name) id = item->id;
            ASSERT_NE(id, 0u);
            dravolin::SaveSetting("Skin", "header", "staré");
            EXPECT_EQ(AnswerMessageBox([&] { SendMessageA(w.window, WM_COMMAND, id, 0); }), "Chyba pri čítaní súboru skins.ini");
            // The header keeps staré, so nothing from the linked file was stored.
            EXPECT_EQ(dravolin::GetSetting("Skin", "header"), "staré");
        }
    }
    // The links are removed after w's scope has ended, so the window is gone first.
    testkit::RunHostShell("rm -f " + hostName("/skins/odkaz.htm") + " " + hostName("/skins/priecinok"));
    for (const char* name : {"\\tajne.txt", "\\vonku\\h.htm"}) DeleteFileA((folder + name).c_str());
    RemoveDirectoryA((folder + "\\vonku").c_str());
}

// An installation whose skins went: the user is told once at start which folder it is and what is
// missing; the skins work as before otherwise (the stored fragments stay, nothing is applied).
TEST_F(Menus, AStartWithoutItsSkinsOrWithAnIncompleteSkinSaysWhichFolder) {
    const std::string skins = folder + "\\skins";
    const std::string picture = "<img src=\"skins/pruh.bmp\">";
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<std::string> calls;
    } cases[] = {
        {"no skins folder", [&] { RemoveDirectoryA(skins.c_str()); }, {"msg " + SkinsMissingText(skins)}},
        {"no skin in the folder", [&] { CreateDirectoryA(skins.c_str(), nullptr); }, {"msg " + SkinsMissingText(skins)}},
        {"the active skin's item file went",
         [&] {
             WriteSkins("c.htm");
             DeleteFileA((skins + "\\l.htm").c_str());
             dravolin::SaveSetting("Skin", "Active", "Druhý");
         },
         {"msg " + SkinIncompleteText(skins, "Druhý", "l.htm")}},
        {"a picture of the active skin went",
         [&] {
             WriteSkins("c.htm");
             dravolin::SaveSetting("Skin", "Active", "Druhý");
             dravolin::SaveSetting("Skin", "header", "<body>" + picture);
         },
         {"msg " + SkinIncompleteText(skins, "Druhý", "pruh.bmp")}},
        {"the first skin applied at start lacks its picture",
         [&] {
             WriteSkins("c.htm");
             Write(skins + "\\h.htm", "<body>" + picture + "<dravolin-middle></body>");
         },
         {"obnov skn", "msg " + SkinIncompleteText(skins, "Prvý", "pruh.bmp")}},
        {"whole", [&] {
             WriteSkins("c.htm");
             Write(skins + "\\h.htm", "<body>" + picture + "<dravolin-middle></body>");
             Write(skins + "\\pruh.bmp", "BM");
         },
         {"obnov skn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings are cleared before each case, so an Active skin from the previous case does not
        // carry over.
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
        c.prepare();
        TestWindow w;
        const auto texts = AnswerMessageBoxes([&] { w.menus.ApplyFirstSkinUnlessOneIsActive(); });
        EXPECT_EQ(w.calls, c.calls);
        // Every expected call except a leading "obnov skn" is a message. The case whose first skin
        // lacks its picture expects two calls and one box.
        EXPECT_EQ(texts.size(), c.calls.size() - (c.calls.front() == "obnov skn"));
        // Removing the skin files leaves each case with only what its own prepare writes. The
        // first case can remove the skins folder because SetUp left it empty.
        for (const char* name : {"\\a.ini", "\\h.htm", "\\c.htm", "\\l.htm", "\\pruh.bmp"}) DeleteFileA((skins + name).c_str());
    }
}

TEST_F(Menus, StoredToggles) {
    TestWindow w;
    // The always-on-top switch belongs to the host; the menus only forward it and store nothing
    // themselves.
    w.menus.OnCommand(kOntop);  // the window's own switch
    EXPECT_EQ(w.calls, (std::vector<std::string>{"on top"}));
    w.calls.clear();
    w.menus.OnCommand(kNewOnly);
    EXPECT_EQ(dravolin::GetSetting("Options", "NewOnly"), "True");
    w.menus.OnCommand(kNPoznVsetky);
    EXPECT_EQ(dravolin::GetSetting("Options", "PoznVsetky"), "False");
    w.menus.OnCommand(kNTermVsetky);
    EXPECT_TRUE(w.menus.MenuChecked("mNTermVsetky"));
    w.menus.AddCategoryItem("Prace", "Práce", true);
    w.menus.AddCategoryItem("Heslá", "Heslá", false);
    w.menus.OnCommand(kPKatBase + 1);
    w.menus.OnCommand(kPKatBase + 2);
    // Turning a category off stores False under the second name given to AddCategoryItem, while
    // the menu shows the first. Turning one on leaves no value stored, so the default comes back.
    EXPECT_EQ(dravolin::GetSetting("General", "Práce"), "False");
    EXPECT_EQ(dravolin::GetSetting("General", "Heslá", "nothing"), "nothing");
    EXPECT_EQ(w.menus.CategoryItems(),
              (std::vector<std::pair<std::string, bool>>{{"(prázdne)", false}, {"Prace", false}, {"Heslá", true}}));
    // Five refreshes: one each for the new-only, all-notes and all-terms toggles and one for each
    // of the two category clicks.
    EXPECT_EQ(std::count(w.calls.begin(), w.calls.end(), "obnov skn"), 5);
    for (auto [id, net] : {std::pair{kmOnline, "online"}, {kmOffline, "offline"}, {kmAuto, "auto"}}) {
        w.menus.OnCommand(id);
        EXPECT_EQ(dravolin::GetSetting("Options", "net"), net);
    }
    // The status bar's online panel offers the three modes with the stored one checked; anything
    // unknown counts as automatic.
    for (auto [net, checked] : {std::pair{"online", kmOnline}, {"offline", kmOffline}, {"vždy", kmAuto}}) {
        dravolin::SaveSetting("Options", "net", net);
        // The popup is closed after 100 ms so that OnStatusBarClick returns; the model's checks
        // are read afterwards.
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, EndMenuTick);
        w.menus.OnStatusBarClick(2);
        KillTimer(nullptr, timer);
        for (unsigned id : {kmOnline, kmOffline, kmAuto}) EXPECT_EQ(w.menus.Model().Checked(id), id == checked) << net;
    }
    // A category named like one of General's own values never changes that value.
    w.menus.AddCategoryItem("ontop", "ontop", true);
    // Toggling a category named ontop leaves General's ontop value unset, so a category never
    // overwrites one of that section's own values.
    w.menus.OnCommand(kPKatBase + 3);
    EXPECT_EQ(dravolin::GetSetting("General", "ontop", "nothing"), "nothing");
}

TEST_F(Menus, ProgressTextsOfOtherWindowsByTheirCaptionsWithoutDiacritics) {
    HWND tester = CreateWindowExA(0, "DravolinMenusTestWindow", "Testovanie sablony", WS_OVERLAPPEDWINDOW, 0, 0, 300,
                                  200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND testerBar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, tester, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
    MenuSeams seams;
    std::string library;
    seams.libraryComment = [&](const std::string& text) { library = text; };
    // The progress text goes by the other window's caption. For the tester caption, it goes into
    // that window's status bar; for the template search caption, it goes with a prefix to
    // libraryComment. For Kalendár, nothing changes in either place.
    StatusToOtherWindow(tester, seams, "34 kB");
    EXPECT_EQ(StatusText(testerBar, 1), "34 kB");
    SetWindowTextA(tester, "Hľadanie šablón na internete");
    StatusToOtherWindow(tester, seams, "12 kB");
    EXPECT_EQ(library, "Sťahuje sa stránka.. 12 kB");
    SetWindowTextA(tester, "Kalendár");
    StatusToOtherWindow(tester, seams, "56 kB");
    EXPECT_EQ(StatusText(testerBar, 1), "34 kB");
    EXPECT_EQ(library, "Sťahuje sa stránka.. 12 kB");
    DestroyWindow(tester);
}

TEST_F(Menus, NotificationIconShowsHidesAndOffersTheRightItem) {
    TestWindow w;
    // SendMessageA runs the handler before it returns, so each double-click's effect can be
    // checked at once.
    SendMessageA(w.window, dravolin::kTrayCallbackMessage, 1, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(IsWindowVisible(w.window));
    SendMessageA(w.window, dravolin::kTrayCallbackMessage, 1, WM_LBUTTONDBLCLK);
    EXPECT_FALSE(IsWindowVisible(w.window));

    // A right click pops the menu up (closed again here): hidden offers "Zobraziť".
    auto rightClick = [&] {
        // The tray menu is tracked modally. The timer ends it, and the model's item states, set
        // before the popup, are read after it closes.
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, EndMenuTick);
        SendMessageA(w.window, dravolin::kTrayCallbackMessage, 1, WM_RBUTTONUP);
        KillTimer(nullptr, timer);
    };
    rightClick();
    EXPECT_TRUE(w.menus.Model().Visible(kZobraz));
    EXPECT_FALSE(w.menus.Model().Visible(kMini1));
    ShowWindow(w.window, SW_SHOW);
    rightClick();
    EXPECT_FALSE(w.menus.Model().Visible(kZobraz));
    EXPECT_TRUE(w.menus.Model().Visible(kMini1));
    w.menus.OnCommand(kMini1);
    EXPECT_FALSE(IsWindowVisible(w.window));
    w.menus.OnCommand(kZobraz);
    EXPECT_TRUE(IsWindowVisible(w.window));

    // While the template tester runs, the icon's messages are ignored.
    w.menus.EnableItem("mZobraz", false);
    SendMessageA(w.window, dravolin::kTrayCallbackMessage, 1, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(IsWindowVisible(w.window));
    w.menus.EnableItem("mZobraz", true);

    w.menus.OnCommand(kObnov1);
    w.menus.OnCommand(kExit1);
    // The icon menu's refresh item clears the mail delete list before refreshing in mode menu.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"clear mail list", "obnov menu", "placement", "terminate"}));
}

TEST_F(Menus, RefreshTimerFollowsTheOnlineStateBehindTheGate) {
    TestWindow w;
    vbrt::NoteFormActivated(w.window);
    dravolin::SaveSetting("Options", "net", "online");
    w.menus.Timer_Timer();
    // On the first tick after going online, the timer refreshes with an empty mode and writes
    // online into panel 2.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"obnov "}));
    EXPECT_EQ(StatusText(w.statusBar, 2), "online");
    for (int i = 0; i < 5; ++i) w.menus.Timer_Timer();
    // The five ticks after the refreshing tick give a page time of 5 seconds.
    EXPECT_EQ(w.menus.Ticker().pageSeconds(), 5);
    // A message box in front: nothing counts.
    g_ticks = 0;
    AnswerMessageBox([&] {
        // Every 10 ms a tick calls Timer_Timer. Sleep dispatches no messages, so the ticks arrive
        // inside the box's loop, and g_ticks of at least 3 shows they ran while the box was up.
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, TimerTickTick);
        std::string text = "čakám";
        Sleep(100);
        w.Msg(text, 0);
        KillTimer(nullptr, timer);
    });
    // (A tick may still count while the box is being created, before it is activated.)
    EXPECT_LE(w.menus.Ticker().pageSeconds(), 6);
    EXPECT_GE(g_ticks, 3);
    dravolin::SaveSetting("Options", "net", "offline");
    w.menus.Timer_Timer();
    EXPECT_EQ(StatusText(w.statusBar, 2), "offline");
}

TEST_F(Menus, AlarmTimerShowsTheCalendarsAlarms) {
    TestWindow w;
    std::vector<double> pending{w.now, w.now};
    // Two alarms are due now. A time of 0 means there are none, and each take removes the front
    // alarm, so tAlarm_Timer shows them one after another and then refreshes once.
    w.menus.Seams().pendingAlarmTime = [&] { return pending.empty() ? 0.0 : pending.front(); };
    w.menus.Seams().takeAlarmText = [&] {
        pending.erase(pending.begin());
        return std::string("12:00 - obed");
    };
    EXPECT_EQ(AnswerMessageBoxes([&] { w.menus.tAlarm_Timer(); }),
              (std::vector<std::string>{"12:00 - obed", "12:00 - obed"}));
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(w.calls, (std::vector<std::string>{"msg 12:00 - obed", "msg 12:00 - obed", "obnov skn"}));
}

TEST_F(Menus, LogsOpenInNotepadOnlyWhenNotEmpty) {
    TestWindow w;
    Write(folder + "\\maillog.txt", "+OK ready\r\n");
    Write(folder + "\\synclog.txt", "");
    HMENU help = SubMenuByCaption(GetMenu(w.window), "Pomoc");
    HMENU logs = SubMenuByCaption(help, "Logs");
    // The low word of lParam is the item's position, and 3 is the Logs item within Pomoc. Opening
    // that submenu disables the empty log's item.
    SendMessageA(w.window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(logs), 3);
    std::string dump;
    Dump(logs, 0, dump);
    EXPECT_EQ(dump, "maillog\nsynclog -\n");
    w.menus.OnCommand(kLsync);  // disabled: nothing
    w.menus.OnCommand(kLmail);
    HWND notepad = nullptr;
    // Polls for up to 10 s for a visible top-level window whose title contains maillog, then
    // closes it.
    for (int i = 0; i < 100 && !notepad; ++i) {
        Sleep(100);
        struct Find {
            static BOOL CALLBACK Each(HWND hwnd, LPARAM found) {
                if (IsWindowVisible(hwnd) && testkit::WindowText(hwnd).find("maillog") != std::string::npos) {
                    *reinterpret_cast<HWND*>(found) = hwnd;
                    return FALSE;
                }
                return TRUE;
            }
        };
        EnumWindows(Find::Each, reinterpret_cast<LPARAM>(&notepad));
    }
    ASSERT_NE(notepad, nullptr);
    PostMessageA(notepad, WM_CLOSE, 0, 0);
    // Both the program path and the log path are quoted, so a path with a space stays one
    // argument.
    EXPECT_NE(NotepadCommandLine("C:\\a b\\maillog.txt").find("\\notepad.exe\" \"C:\\a b\\maillog.txt\""), std::string::npos);
}

TEST_F(Menus, HelpOpensTheProgramsHelpFileInTheHelpViewer) {
    TestWindow w;
    // HELP_FILE is given in the host's form, with slashes. The Z: prefix and the backslashes make
    // it a path the program opens.
    std::string file = std::string("Z:") + HELP_FILE;
    std::replace(file.begin(), file.end(), '/', '\\');
    vbrt::app::SetHelpFile(file);
    w.menus.OnCommand(kHContents);
    HWND viewer = testkit::WaitForWindow("Dravolin - pomocník", 15000);
    ASSERT_NE(viewer, nullptr);
    DWORD process = 0;
    GetWindowThreadProcessId(viewer, &process);
    PostMessageA(viewer, WM_CLOSE, 0, 0);
    // Waiting for the viewer's process to end keeps its window from appearing in later tests.
    HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
    if (handle) {
        WaitForSingleObject(handle, 10000);
        CloseHandle(handle);
    }
    // The help command line starts with a quote.
    EXPECT_EQ(HelpCommandLine("C:\\Program Files\\Dravolin\\help\\dravolin.CHM").substr(0, 1), "\"");
    vbrt::app::SetHelpFile("");
}

// A help file that the viewer cannot show whole is not handed to it, and the user is told which
// file is wrong; a viewer that ends without showing anything is reported too ("Obsah" and F1).
TEST_F(Menus, AHelpFileThatCannotBeShownIsNamedInAMessage) {
    std::string real = std::string("Z:") + HELP_FILE;
    std::replace(real.begin(), real.end(), '/', '\\');
    const std::string chm = news::ReadWholeFile(real);
    ASSERT_GT(chm.size(), 1000u);
    struct Case {
        const char* what;
        std::string bytes;  // "-" for no file
        HelpProblem problem;
    } cases[] = {
        {"missing", "-", HelpProblem::Missing},
        {"empty", "", HelpProblem::Empty},
        {"not a help file", "<html><body>Pomoc</body></html>", HelpProblem::NotHelp},
        {"cut in its content", chm.substr(0, chm.size() / 2), HelpProblem::Damaged},
        // Whole in its structure, but without the pages a viewer needs: the viewer ends at once.
        {"without pages", helptest::SmallHelpFile().bytes, HelpProblem::NotShown},
    };
    const std::string file = folder + "\\pomoc.chm";
    TestWindow w;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileA(file.c_str());
        if (c.bytes != "-") Write(file, c.bytes);
        vbrt::app::SetHelpFile(file);
        w.calls.clear();
        const MSG f1{w.window, WM_KEYDOWN, VK_F1, 0, 0, {}};
        const auto texts = AnswerMessageBoxes([&] {
            // Odd cases use the Obsah command and even ones use F1, so both ways in meet the
            // checks.
            if (++n % 2) w.menus.OnCommand(kHContents);
            else w.menus.OnShortcutKey(f1);
            // The viewer's end is noticed by a timer.
            for (int i = 0; i < 300 && g_answered.empty() && c.problem == HelpProblem::NotShown; ++i) {
                MSG m;
                while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
                Sleep(50);
            }
        });
        EXPECT_EQ(texts, std::vector<std::string>{HelpProblemText(c.problem, file, HelpViewer())});
        // In no case may the viewer's window appear.
        EXPECT_EQ(testkit::WaitForWindow("Dravolin - pomocník", 500), nullptr) << "the viewer showed the file";
    }
    DeleteFileA(file.c_str());
    vbrt::app::SetHelpFile("");
}

TEST_F(Menus, SeamsOfOtherWindowsAreBracketedAndEmptyOnesDoNothing) {
    TestWindow w;
    // With the seams empty, these commands record nothing, not even the topmost bracket.
    for (unsigned id : {kPridBlok, kNPridPozn, kNPridTerm, kOptions}) w.menus.OnCommand(id);
    EXPECT_TRUE(w.calls.empty());
    std::vector<std::string> opened;
    w.menus.Seams().showBlockChooser = [&] { opened.push_back("chooser"); };
    w.menus.Seams().newNote = [&](const std::string& text) { opened.push_back("note '" + text + "'"); };
    w.menus.Seams().newTerm = [&] { opened.push_back("term"); };
    for (unsigned id : {kPridBlok, kNPridPozn, kNPridTerm}) w.menus.OnCommand(id);
    EXPECT_EQ(opened, (std::vector<std::string>{"chooser", "note ''", "term"}));
    // The three filled seams give six host calls, starting with SuspendTopmost(0) and ending with
    // SuspendTopmost(-1).
    EXPECT_EQ(w.calls.size(), 6u);
    EXPECT_EQ(w.calls.front(), "topmost 0");
    EXPECT_EQ(w.calls.back(), "topmost -1");
    EXPECT_NE(BugReportText().find("napíšte na chyby@dravolin.example - subject bug report. \r\nAk to"), std::string::npos);
}

}  // namespace
