// The options dialog driven from a second thread against the prefix's real registry.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "app.h"
#include "calendar.h"
#include "dravolin_settings.h"
#include "driver.h"
#include "form_ids.h"
#include "options.h"
#include "settings.h"
#include "testkit.h"

using namespace calendar_test;
namespace ids = dravolin::calendar::ids;
using dravolin::GetSetting;
using dravolin::SaveSetting;

namespace {

// Every test starts and ends with the application's settings deleted, so the registry holds only
// what the test saves and what the dialog stores. SetUp also drops the cached options before the
// dialog reads them.
class OptionsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
        vbrt::app::SetTitle("Dravolin");
        dravolin::ForgetCachedOptions();
    }
    void TearDown() override { vbrt::DeleteApplicationSettings(dravolin::kApplicationName); }
    // Collects the messages the dialog shows; the diacritics test reads them through Messages.
    FakeMain main;
};

// "(none)" marks a key that was never stored, so expectations can tell a missing key from an empty
// value.
std::string Option(const char* key) { return GetSetting("Options", key, "(none)"); }

// Runs ShowOptionsDialog on this thread while WhileShown drives the window titled "Nastavenia
// Dravolin" with steps. The result is true only when the window appeared and the dialog reported
// storing.
bool ShowOptions(const std::function<void(HWND)>& steps) {
    bool stored = false;
    const bool shown = WhileShown("Nastavenia Dravolin", steps, [&] { stored = dravolin::calendar::ShowOptionsDialog(); });
    return shown && stored;
}

}  // namespace

// The steps first read boxes as loaded from stored values, then type out-of-range values and press
// OK. Each typed value is stored corrected (email 0 to -1, pages 600 to 546, 150 to 200, 3601 to
// 60, 31 to 14, 16 to 2). Saved keys the steps left alone keep their values, and keys never saved
// are written with the values listed, such as Slider 5 and EveryMins 30.
TEST_F(OptionsDialog, OkCorrectsSilentlyAndKeepsWhatTheUserDidNotTouch) {
    SaveSetting("Options", "mailtop", "100");
    SaveSetting("Options", "net", "offline");
    SaveSetting("Options", "Sync", "7.3.2027");
    SaveSetting("Options", "Browser", "C:\\nowhere\\browser.exe");
    std::string top, timeout;
    bool topTicked = false, online = true;
    ASSERT_TRUE(ShowOptions([&](HWND d) {
        top = Text(Control(d, ids::kTopLines));
        topTicked = IsChecked(Control(d, ids::kTop));
        online = IsChecked(Control(d, ids::kOnline));
        timeout = Text(Control(d, ids::kTimeout));
        SetText(Control(d, ids::kEmail), "0");
        SetText(Control(d, ids::kPages), "600");
        SetText(Control(d, ids::kShortenLength), "150");
        SetText(Control(d, ids::kTimeout), "3601");
        SetText(Control(d, ids::kM14), "31");
        SetText(Control(d, ids::kM2), "16");
        SetText(Control(d, ids::kBrowser), "");
        PostClick(Control(d, IDOK));
    }));
    EXPECT_EQ(top, "100");
    EXPECT_TRUE(topTicked);
    EXPECT_FALSE(online);
    EXPECT_EQ(timeout, "60");
    const std::pair<const char*, const char*> expected[] = {
        {"SyncEmail", "-1"}, {"SyncPages", "546"}, {"300", "200"},     {"timeout", "60"}, {"m14", "14"},
        {"m2", "2"},         {"mailtop", "100"},   {"net", "offline"}, {"Sync", "7.3.2027"},
        {"Browser", ""},     {"Animate", "-1"},    {"ShowSB", "-1"},   {"niediakritika", "0"},
        {"MailSave", "0"},   {"skrat300", "1"},    {"Slider", "5"},    {"EveryMins", "30"},
    };
    for (auto [key, value] : expected) EXPECT_EQ(Option(key), value) << key;
}

// Stored SyncEmail -1 is shown as "0" and stays -1. An unreadable shorten length leaves the stored
// 350 alone, while EveryMins "-4" and a wildcard sound path leave their keys absent. An existing
// file path is stored as zvukE, and each clicked check box flips its stored flag.
TEST_F(OptionsDialog, StoredFormsRoundTripThroughTheDialog) {
    SaveSetting("Options", "SyncEmail", "-1");
    SaveSetting("Options", "300", "350");
    std::string email, proposed, exe = testkit::ProgramDir() + "newscalendar_wine_test.exe";
    bool mailPageShown = false;
    ASSERT_TRUE(ShowOptions([&](HWND d) {
        email = Text(Control(d, ids::kEmail));
        // Tab 2 must show the email box and hide the browser box.
        SendMessageA(Control(d, ids::kOptionTabs), TCM_SETCURFOCUS, 2, 0);
        mailPageShown = IsWindowVisible(Control(d, ids::kEmail)) && !IsWindowVisible(Control(d, ids::kBrowser));
        SendMessageA(Control(d, ids::kTop), BM_CLICK, 0, 0);  // off
        SendMessageA(Control(d, ids::kTop), BM_CLICK, 0, 0);  // on again: proposes 30 only for an empty box
        // After "0" is typed, unticking and ticking again reads the proposal into proposed; the
        // test expects 30 here too, matching ProposedTop("0").
        SetText(Control(d, ids::kTopLines), "0");
        SendMessageA(Control(d, ids::kTop), BM_CLICK, 0, 0);
        SendMessageA(Control(d, ids::kTop), BM_CLICK, 0, 0);
        proposed = Text(Control(d, ids::kTopLines));
        SendMessageA(Control(d, ids::kTop), BM_CLICK, 0, 0);  // unticked on OK
        SetText(Control(d, ids::kShortenLength), "abc");
        SetText(Control(d, ids::kEveryMins), "-4");
        SetText(Control(d, ids::kNewsSound), "C:\\*.wav");
        SetText(Control(d, ids::kMailSound), exe);
        SendMessageA(Control(d, ids::kOnline), BM_CLICK, 0, 0);
        SendMessageA(Control(d, ids::kSync), BM_CLICK, 0, 0);
        SendMessageA(Control(d, ids::kAnimate), BM_CLICK, 0, 0);
        SendMessageA(Control(d, ids::kMailSave), BM_CLICK, 0, 0);
        SendMessageA(Control(d, ids::kShowStatus), BM_CLICK, 0, 0);
        SendMessageA(Control(d, ids::kShorten), BM_CLICK, 0, 0);
        SetText(Control(d, ids::kM14), "1");
        SetText(Control(d, ids::kM2), "15");
        SetText(Control(d, ids::kPages), "45");
        // Position 9 is stored as Slider and must also come back through GetSliderSetting(false).
        SendMessageA(Control(d, ids::kSlider), TBM_SETPOS, TRUE, 9);
        PostClick(Control(d, IDOK));
    }));
    EXPECT_EQ(email, "0");
    EXPECT_TRUE(mailPageShown);
    EXPECT_EQ(proposed, "30");
    const std::pair<const char*, const char*> expected[] = {
        {"mailtop", "0"}, {"300", "350"},   {"EveryMins", "(none)"}, {"zvukN", "(none)"}, {"net", "online"},
        {"Sync", "0"},    {"Animate", "0"}, {"MailSave", "1"},       {"Slider", "9"},     {"SyncEmail", "-1"},
        {"ShowSB", "0"},  {"skrat300", "0"}, {"m14", "1"},           {"m2", "15"},        {"SyncPages", "45"},
    };
    for (auto [key, value] : expected) EXPECT_EQ(Option(key), value) << key;
    EXPECT_EQ(Option("zvukE"), exe);
    EXPECT_EQ(dravolin::GetSliderSetting(false), 9);
}

// The first OK that turns diacritics back on stores 0 and shows exactly one restart message. A
// second dialog turning them off stores 1 and adds no message.
TEST_F(OptionsDialog, SwitchingDiacriticsBackOnAsksForARestartOnce) {
    SaveSetting("Options", "niediakritika", "1");
    std::string tab;
    ASSERT_TRUE(ShowOptions([&](HWND d) {
        TCITEMA item{};
        char text[64] = "";
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        // Reads the text of tab index 3 into the local buffer; cchTextMax bounds the copy.
        SendMessageA(Control(d, ids::kOptionTabs), TCM_GETITEMA, 3, reinterpret_cast<LPARAM>(&item));
        tab = text;
        SendMessageA(Control(d, ids::kNoDiacritics), BM_CLICK, 0, 0);
        PostClick(Control(d, IDOK));
    }));
    EXPECT_EQ(tab, "Synchronizacia");
    EXPECT_EQ(main.Messages(), std::vector<std::string>{"Na zapnutie diakritiky musíte ukončiť a znova spustiť Dravolin."});
    EXPECT_EQ(Option("niediakritika"), "0");
    ASSERT_TRUE(ShowOptions([&](HWND d) {
        SendMessageA(Control(d, ids::kNoDiacritics), BM_CLICK, 0, 0);
        PostClick(Control(d, IDOK));
    }));
    EXPECT_EQ(main.Messages().size(), 1u);
    EXPECT_EQ(Option("niediakritika"), "1");
}

namespace {
// Accepts a child with this id only when it is an Edit or a ComboBox. An Edit ends the walk; a
// ComboBox is kept but the walk goes on, so a later Edit with the same id replaces it.
BOOL CALLBACK FindFileNameBox(HWND child, LPARAM found) {
    if (GetDlgCtrlID(child) == 0x47C) {
        char cls[32] = "";
        GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Edit") == 0 || lstrcmpiA(cls, "ComboBox") == 0) {
            *reinterpret_cast<HWND*>(found) = child;
            if (lstrcmpiA(cls, "Edit") == 0) return FALSE;
        }
    }
    return TRUE;
}
}  // namespace

// The file dialog must open in this process. It is filled with the test's own exe and confirmed,
// and the browser box must then hold that path, compared without regard to case. WhileShown is
// called directly because Cancel makes ShowOptionsDialog return false, and nothing may be stored
// under Options.
TEST_F(OptionsDialog, BrowseFillsTheBoxAndCancelStoresNothing) {
    const std::string exe = testkit::ProgramDir() + "newscalendar_wine_test.exe";
    std::string chosen;
    bool opened = false;
    const bool shown = WhileShown("Nastavenia Dravolin", [&](HWND d) {
        SendMessageA(Control(d, ids::kOptionTabs), TCM_SETCURFOCUS, 1, 0);
        PostClick(Control(d, ids::kBrowserBrowse));
        HWND files = testkit::WaitForWindow("Vyberte si Browser", 10000, GetCurrentProcessId());
        opened = files != nullptr;
        if (files) {
            HWND name = nullptr;
            // The dialog's children may not exist yet when its window appears, so the walk repeats
            // until the name box is found.
            WaitFor([&] {
                EnumChildWindows(files, FindFileNameBox, reinterpret_cast<LPARAM>(&name));
                return name != nullptr;
            });
            SetText(name, exe);
            PostMessageA(files, WM_COMMAND, IDOK, 0);
            WaitFor([&] { return !IsWindow(files); });
        }
        // The browser box is filled only after the file dialog closes, so this waits for text
        // before reading it.
        WaitFor([&] { return !Text(Control(d, ids::kBrowser)).empty(); });
        chosen = Text(Control(d, ids::kBrowser));
        PostClick(Control(d, IDCANCEL));
    }, [&] { EXPECT_FALSE(dravolin::calendar::ShowOptionsDialog()); });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(lstrcmpiA(chosen.c_str(), exe.c_str()) == 0) << chosen;
    EXPECT_TRUE(dravolin::GetAllSettings("Options").empty());
}
