// Dravolin.exe from outside, its clock placed just before 9:00 through the process's time zone
// (run_before_nine.sh sets it): the alarm's box shown once, the calendar block in the page file, and
// a secret note kept out of the page until its category is ticked.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dravolin_settings.h"
#include "e2e_fixture.h"
#include "e2e_support.h"
#include "files.h"
#include "scramble.h"
#include "settings.h"
#include "store.h"
#include "testkit.h"

namespace {

constexpr unsigned kCategoryBase = 42000;  // the notes' category items of the menu

using e2e::WaitUntil;

// The term's date: the program's local date, which the runner placed on today's UTC date.
std::string TodayUtc() {
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    return std::to_string(utc.wDay) + "." + std::to_string(utc.wMonth) + "." + std::to_string(utc.wYear);
}

class CalendarProgram : public e2e::ProgramTest {
protected:
    void SetUp() override {
        Install("calendar_e2e");
        dravolin::SaveSetting("Options", "net", "offline");
    }
    void Start() {
        Run();
        ASSERT_TRUE(WaitUntil([&] {
            main_ = e2e::FindProcessWindow(program_->id(), "DravolinNews");
            return main_ != nullptr && !Page().empty();
        }, 20000));
    }
    std::string Page() { return install_->Read("temp.htm"); }
    HWND AlarmBox() { return e2e::WaitForMessageBox(program_->id(), 0); }
};

}  // namespace

TEST_F(CalendarProgram, AnAlarmDueInTheMinuteShowsItsBoxOnce) {
    // The runner started the clock at 8:59:40; the alarm rings at the next whole minute at least
    // 12 seconds away (9:00 unless this machine was slow), for a term 5 minutes later.
    SYSTEMTIME local;
    GetLocalTime(&local);
    int ring = local.wHour * 60 + local.wMinute + (local.wSecond < 48 ? 1 : 2);
    const std::string at = std::to_string((ring + 5) / 60 % 24) + ":" + (((ring + 5) % 60) < 10 ? "0" : "") +
                           std::to_string((ring + 5) % 60);
    ASSERT_LT(ring + 5, 24 * 60) << "the runner sets the clock before 9:00";
    dravolin::SaveSetting("Kalendar", "1", "\r" + TodayUtc() + " " + at + "\rStretnutie\r0\rTrue\rFalse\r5\r\r");
    Start();
    EXPECT_NE(Page().find("dnes o " + at + " - Stretnutie"), std::string::npos) << Page();

    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = AlarmBox()) != nullptr; }, 30000)) << "no alarm box";
    EXPECT_EQ(testkit::WindowText(GetDlgItem(box, 0xFFFF)), at + " -\r\nStretnutie");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return AlarmBox() == nullptr; }, 5000));
    // The next ticks of the same minute show nothing more.
    EXPECT_FALSE(WaitUntil([&] { return AlarmBox() != nullptr; }, 12000));
}

TEST_F(CalendarProgram, SecretNotesReachThePageOnlyWhenTheirCategoryIsTicked) {
    dravolin::SaveSetting("Pozn", "1Heslá", news::Scramble("PIN 1234", "tester"));
    dravolin::SaveSetting("Pozn", "1Bežné", "Kúpiť chlieb");
    Start();
    EXPECT_NE(Page().find("Kúpiť chlieb"), std::string::npos) << Page();
    EXPECT_EQ(Page().find("PIN"), std::string::npos);
    // Tick the category item ("Bežné" is the first, "Heslá" the second: the listing goes by name).
    // The settings menu's items do nothing while a refresh runs (start-up's first page and first
    // skin), as for a user: the click is repeated until it took effect.
    bool shown = false;
    for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
        PostMessageA(main_, WM_COMMAND, kCategoryBase + 2, 0);
        shown = WaitUntil([&] { return Page().find("PIN 1234") != std::string::npos; }, 2000);
    }
    ASSERT_TRUE(shown) << Page();
    EXPECT_NE(Page().find("dravolin:poznzmaz:1Heslá"), std::string::npos);
}
