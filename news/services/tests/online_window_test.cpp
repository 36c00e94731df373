// Online state, the notification icon, the topmost switch and the window helpers, with real windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "active_form.h"
#include "dravolin_settings.h"
#include "home.h"
#include "host.h"
#include "online.h"
#include "options.h"
#include "settings.h"
#include "testkit.h"

namespace {

// Host that records each message text instead of showing it and always answers IDOK, so a test can
// check what would have been shown to the user.
class RecordingHost : public dravolin::Host {
public:
    int Msg(std::string& text, unsigned) override {
        messages.push_back(text);
        return IDOK;
    }
    std::vector<std::string> messages;
};

// Each test starts and ends with the application's stored settings deleted. SetUp installs the
// recording host before any code under test runs. TearDown detaches the host and resets the home
// address override, so neither leaks into the next test.
class WindowsAndOnline : public ::testing::Test {
protected:
    void SetUp() override {
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
        dravolin::SetHost(&host);
    }
    void TearDown() override {
        dravolin::SetHost(nullptr);
        dravolin::OverrideHomeAddress("");
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
    }
    RecordingHost host;
};

// Creates a 200 by 120 window at (10,10). With a parent it gets WS_CHILD and the id travels in the
// menu-handle argument as its control id. Without a parent the menu handle is null and id is
// ignored.
HWND MakeWindow(const char* className, const char* text, DWORD style, HWND parent, int id = 0) {
    return CreateWindowExA(0, className, text, style | (parent ? WS_CHILD : 0), 10, 10, 200, 120, parent,
                           parent ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)) : nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// The static flag registers the class only once per process, since a second RegisterClassA of the
// same name would fail. Forms use DefWindowProcA and are created hidden unless a test shows them.
HWND MakeForm(const char* caption) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "DravolinServicesTestForm";
        RegisterClassA(&wc);
        registered = true;
    }
    return MakeWindow("DravolinServicesTestForm", caption, WS_OVERLAPPEDWINDOW, nullptr);
}

}  // namespace

// With a loopback address as home, the stored net option decides. With the host name localhost,
// the result is online even when the option says offline.
TEST_F(WindowsAndOnline, OnlineFollowsTheNetSettingUnlessHomeIsLocalhost) {
    dravolin::OverrideHomeAddress("http://127.0.0.1/dravolin/");
    dravolin::SaveSetting("Options", "net", "online");
    EXPECT_TRUE(dravolin::IsOnline());
    dravolin::SaveSetting("Options", "net", "offline");
    EXPECT_FALSE(dravolin::IsOnline());
    // Automatic detection: no dial-up connection here, so offline.
    dravolin::SaveSetting("Options", "net", "auto");
    EXPECT_FALSE(dravolin::IsOnline());
    // With no net setting stored at all, the answer matches auto detection here: offline.
    dravolin::DeleteSetting("Options", "net");
    EXPECT_FALSE(dravolin::IsOnline());
    // Every message the host received during detection must be this text; the loop also passes
    // when none were sent.
    for (const std::string& message : host.messages) EXPECT_EQ(message, "Chyba pri zisťovaní pripojenia k internetu.");

    dravolin::OverrideHomeAddress("http://localhost/dravolin/");
    dravolin::SaveSetting("Options", "net", "offline");
    EXPECT_TRUE(dravolin::IsOnline());
}

// SetOnTop must add WS_EX_TOPMOST and ClearOnTop must remove it. Comparing rectangles checks that
// clearing neither moves nor resizes the form.
TEST_F(WindowsAndOnline, TopmostSwitch) {
    HWND form = MakeForm("Dravolin");
    ShowWindow(form, SW_SHOWNOACTIVATE);
    dravolin::SetOnTop(form);
    EXPECT_TRUE(GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT before, after;
    GetWindowRect(form, &before);
    dravolin::ClearOnTop(form);
    GetWindowRect(form, &after);
    EXPECT_FALSE(GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(EqualRect(&before, &after));
    DestroyWindow(form);
}

TEST_F(WindowsAndOnline, NotificationIconUsesAPrivateMessage) {
    // Checked at compile time: the callback id lies in the WM_APP range, below 0xC000 where
    // registered window messages begin, so it cannot clash with system or registered messages.
    static_assert(dravolin::kTrayCallbackMessage >= WM_APP && dravolin::kTrayCallbackMessage < 0xC000);
    HWND form = MakeForm("Dravolin");
    HICON icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    EXPECT_TRUE(dravolin::TrayAdd(form, 1, icon, "Dravolin"));
    EXPECT_TRUE(dravolin::TrayModify(form, 1, icon, std::string(100, 'x')));  // the tip is cut to fit
    EXPECT_TRUE(dravolin::TrayDelete(1));
    DestroyWindow(form);
}

// The check is true while the main form keeps its exact caption and no other form is in front. It
// turns true again once that other form is destroyed, and false after the main form itself is
// gone.
TEST_F(WindowsAndOnline, MainWindowIsActiveOnlyWithItsPlainCaption) {
    // Tracking is started before the main form exists so its activation state is followed from
    // creation.
    vbrt::StartActiveFormTracking();
    HWND main = MakeForm("Dravolin");
    vbrt::SetMainForm(main);
    EXPECT_TRUE(dravolin::IsMainWindowActive());  // hidden in the notification area
    SetWindowTextA(main, "Dravolin - Editovať");
    EXPECT_FALSE(dravolin::IsMainWindowActive());
    SetWindowTextA(main, "Dravolin");
    HWND dialog = MakeForm("Kalendár");
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    EXPECT_FALSE(dravolin::IsMainWindowActive());
    DestroyWindow(dialog);
    EXPECT_TRUE(dravolin::IsMainWindowActive());
    HWND box = MakeForm("Dravolin");  // a message box has the program's title too
    ShowWindow(box, SW_SHOW);
    SetForegroundWindow(box);
    EXPECT_FALSE(dravolin::IsMainWindowActive());
    DestroyWindow(box);
    EXPECT_TRUE(dravolin::IsMainWindowActive());
    DestroyWindow(main);
    EXPECT_FALSE(dravolin::IsMainWindowActive());
}

// Stripping rewrites the form caption, the captions of buttons, check boxes and static labels, and
// menu bar and popup items.
TEST_F(WindowsAndOnline, CaptionsAndComboItemsLoseTheirDiacritics) {
    HWND form = MakeForm("Možnosti programu");
    HWND button = MakeWindow("BUTTON", "Uložiť", BS_PUSHBUTTON, form, 1);
    HWND check = MakeWindow("Button", "Zvuk pri novej pošte", BS_AUTOCHECKBOX, form, 2);
    HWND label = MakeWindow("STATIC", "Čas čakania:", 0, form, 3);
    HWND edit = MakeWindow("EDIT", "ťava", 0, form, 4);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 10, "Ukončiť");
    // The separator gives the menu walk an item with no text to pass over.
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "Súbor");
    SetMenu(form, bar);

    dravolin::StripFormCaptions(form);
    EXPECT_EQ(testkit::WindowText(form), "Moznosti programu");
    EXPECT_EQ(testkit::WindowText(button), "Ulozit");
    EXPECT_EQ(testkit::WindowText(check), "Zvuk pri novej poste");
    EXPECT_EQ(testkit::WindowText(label), "Cas cakania:");
    EXPECT_EQ(testkit::WindowText(edit), "ťava");  // typed text is not a caption
    char item[32] = "";
    GetMenuStringA(bar, 0, item, sizeof item, MF_BYPOSITION);
    EXPECT_STREQ(item, "Subor");
    GetMenuStringA(file, 0, item, sizeof item, MF_BYPOSITION);
    EXPECT_STREQ(item, "Ukoncit");

    // The combo is added after StripFormCaptions ran, so its items keep their accents until
    // StripComboItems is called.
    HWND combo = MakeWindow("COMBOBOX", "", CBS_DROPDOWNLIST, form, 5);
    for (const char* category : {"Súkromné", "Heslá", "Práca"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(category));
    const LRESULT first = SendMessageA(combo, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("Heslá"));
    SendMessageA(combo, CB_SETITEMDATA, first, 42);
    SendMessageA(combo, CB_SETCURSEL, first, 0);
    dravolin::StripComboItems(combo);  // option off: unchanged
    EXPECT_NE(SendMessageA(combo, CB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("Heslá")), CB_ERR);

    // Storing "1" under this option turns on accent stripping for combo items.
    dravolin::SaveSetting("Options", "niediakritika", "1");
    dravolin::StripComboItems(combo);
    std::vector<std::string> items;
    for (int i = 0; i < 3; ++i) {
        char text[32] = "";
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Sukromne", "Hesla", "Praca"}));
    // Rewriting items must keep the selection and per-item data. "Heslá" was selected with data
    // 42, so the selected "Hesla" must still carry 42.
    const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, selected, 0), 42);
    DestroyWindow(form);
}
