// The calendar-and-notes window driven from a second thread, with the prefix's real registry, a
// clock of the test's own and a small window standing for the news window.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "app.h"
#include "calendar.h"
#include "dravolin_settings.h"
#include "driver.h"
#include "form_ids.h"
#include "scramble.h"
#include "settings.h"
#include "store.h"
#include "testkit.h"
#include "dialogs.h"

using namespace calendar_test;
namespace ids = dravolin::calendar::ids;
using dravolin::GetSetting;
using dravolin::SaveSetting;

namespace {

// Each test starts from wiped settings, the identity "Anna" (the tests unscramble secret notes
// with it), the fake clock and a FakeMain window. FakeMain's constructor makes it the main window
// for the whole test. TearDown detaches the clock before the fixture's members are destroyed, then
// wipes the settings again.
class CalendarWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings left over from another test would shift the numbering, because new terms and
        // notes take the smallest free key. They would also change the stored window positions
        // these tests read back.
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
        vbrt::app::SetTitle("Dravolin");
        news::SetUserIdentitySource([] { return std::string("Anna"); });
        dravolin::SetHost(&clock);
        // Sunday 7 March 2027, 8:40. This is the date the new-term picker starts on and the day
        // the block calls "dnes".
        clock.now = At(2027, 3, 7, 8, 40);
        // Cleared so that each test starts with no term marked as being edited. NewTerm then looks
        // for a free key instead of reusing an earlier one.
        cal.EditedTermKey = 0;
    }
    void TearDown() override {
        dravolin::SetHost(nullptr);
        vbrt::DeleteApplicationSettings(dravolin::kApplicationName);
    }
    FakeClock clock;
    // Records what the calendar asks of the news window: the messages it would show, the refresh
    // modes passed to Obnov, and how many times the editor page was rebuilt.
    FakeMain main;
    dravolin::calendar::CalendarForm& cal = dravolin::calendar::Calendar();
};

// Reads one stored term record from the "Kalendar" section. "(none)" means no record exists under
// that key, for example after a delete.
std::string Term(const std::string& key) { return GetSetting("Kalendar", key, "(none)"); }

// TCM_SETCURFOCUS sends the tab-change notifications, unlike TCM_SETCURSEL, so the dialog really
// switches pages. In these tests index 0 is the term page and 1 the note page.
void SelectTab(HWND dialog, int index) { SendMessageA(Control(dialog, ids::kTabs), TCM_SETCURFOCUS, index, 0); }

}  // namespace

// NewTerm opens the "Termín" dialog. The second thread reads the dialog's placement and start
// date, types a 9:30 alarm with 30 minutes' warning and confirms. The test then moves the fake
// clock across the 9:00 alarm.
TEST_F(CalendarWindow, NewTermWithAlarmIsStoredShownAndRingsOnce) {
    std::string typedTime, alarmClock, caption;
    SYSTEMTIME picked{};
    RECT placed{};
    // Stored values are 15 times the pixel values checked below: 1500 becomes 100, 1200 becomes
    // 80. The width goes the same way, 422 × 15 = 6330.
    SaveSetting("General", "Termin.left", "1500");
    SaveSetting("General", "Termin.top", "1200");
    ASSERT_TRUE(WhileShown("Termín", [&](HWND d) {
        caption = Text(d);
        GetWindowRect(d, &placed);
        // picked receives the date the picker shows on opening, which is today's date.
        SendMessageA(Control(d, ids::kDate), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&picked));
        SetText(Control(d, ids::kTermText), "Stretnutie");
        SendMessageA(Control(d, ids::kAlarm), BM_CLICK, 0, 0);
        // Sent one key at a time. The box itself turns "930" into "9:30", as typedTime shows.
        Type(Control(d, ids::kAlarmTime), "930");
        typedTime = Text(Control(d, ids::kAlarmTime));
        SetText(Control(d, ids::kAlarmAhead), "30");
        // The label follows the ahead field: 9:30 minus 30 minutes gives "(9:00)".
        alarmClock = Text(Control(d, ids::kAlarmClock));
        PostClick(Control(d, IDOK));
    }, [&] { cal.NewTerm(); }));
    EXPECT_EQ(caption, "Termín");
    // Placed where it was kept under its caption, at the form's own size, and kept again.
    EXPECT_EQ(placed.left, 100);
    EXPECT_EQ(placed.top, 80);
    EXPECT_EQ(placed.right - placed.left, 422);
    EXPECT_EQ(GetSetting("General", "Termin.width"), "6330");
    EXPECT_EQ(GetSetting("General", "Termin.left"), "1500");
    // Packs day, month and two-digit year into one number: 7×10000 + 3×100 + 27 = 70327, which is
    // 7.3.2027.
    EXPECT_EQ(picked.wDay * 10000 + picked.wMonth * 100 + picked.wYear % 100, 70327);
    EXPECT_EQ(typedTime, "9:30");
    EXPECT_EQ(alarmClock, "(9:00)");
    // The record's fields are separated by \r: an empty first field, then date with time, text,
    // days shown ahead (0), alarm flag, yearly flag, alarm minutes ahead (30), then empty fields
    // at the end.
    EXPECT_EQ(Term("1"), "\r7.3.2027 9:30\rStretnutie\r0\rTrue\rFalse\r30\r\r");
    // Saving asks the news window for exactly one refresh, with mode "skn".
    EXPECT_EQ(main.refreshes, std::vector<std::string>{"skn"});
    // The number in the edit link is the record's key, here 1.
    EXPECT_NE(cal.Kalendar().find("<li>dnes o 9:30 - Stretnutie <a href=dravolin:kalendarzmaz:1>"), std::string::npos);

    // The pending alarm time is 9:00 on the term's day, 30 minutes before the term.
    EXPECT_DOUBLE_EQ(cal.PendingAlarmTime(), At(2027, 3, 7, 9));
    // One second before the alarm, GetOdkaz still has nothing to report.
    clock.now = At(2027, 3, 7, 8, 59, 59);
    EXPECT_EQ(cal.GetOdkaz(), "");
    clock.now = At(2027, 3, 7, 9, 0, 5);
    // At 9:00:05 the alarm stays pending until GetOdkaz collects it. The first call returns the
    // time and text; the next returns nothing and PendingAlarmTime drops to 0.
    EXPECT_DOUBLE_EQ(cal.PendingAlarmTime(), At(2027, 3, 7, 9));
    EXPECT_EQ(cal.GetOdkaz(), "9:30 -\r\nStretnutie");
    EXPECT_EQ(cal.GetOdkaz(), "");
    EXPECT_EQ(cal.PendingAlarmTime(), 0);

    // The clock set back ten minutes: the alarm lies ahead again and rings at 9:00 once more.
    clock.now = At(2027, 3, 7, 8, 50);
    EXPECT_DOUBLE_EQ(cal.PendingAlarmTime(), At(2027, 3, 7, 9));
    clock.now = At(2027, 3, 7, 9, 0, 5);
    EXPECT_EQ(cal.GetOdkaz(), "9:30 -\r\nStretnutie");
    EXPECT_EQ(cal.PendingAlarmTime(), 0);
}

// Four confirmations with bad input. Each must add exactly one message, keep the dialog open and
// store nothing.
TEST_F(CalendarWindow, InvalidInputKeepsTheFormOpenAndStoresNothing) {
    std::vector<std::string> seen;
    bool stillOpen = false;
    ASSERT_TRUE(WhileShown("Termín", [&](HWND d) {
        // PostClick returns at once, so every step waits until the message count reaches count
        // before touching fields again. FakeMain::Msg records the text and answers IDOK without
        // showing a box.
        auto okAndWait = [&](size_t count) {
            PostClick(Control(d, IDOK));
            WaitFor([&] { return main.Messages().size() >= count; });
        };
        // With the alarm ticked and both text and time empty, the first message names both gaps.
        SendMessageA(Control(d, ids::kAlarm), BM_CLICK, 0, 0);
        okAndWait(1);
        SetText(Control(d, ids::kTermText), "x");
        // The text is now present, so only the impossible time 25:00 is reported.
        SetText(Control(d, ids::kAlarmTime), "25:00");
        okAndWait(2);
        SetText(Control(d, ids::kAlarmTime), "9:00");
        // Two out-of-range fields at once give one message with two lines.
        SetText(Control(d, ids::kDaysAhead), "40000");
        SetText(Control(d, ids::kAlarmAhead), "1.5e9");
        okAndWait(3);
        // -2 days ahead is still refused, but 10 minutes ahead is accepted, so the fourth message
        // has a single line.
        SetText(Control(d, ids::kDaysAhead), "-2");
        SetText(Control(d, ids::kAlarmAhead), "10");
        okAndWait(4);
        // Read on the driver thread after all four refusals, before cancelling.
        stillOpen = IsWindow(d) && IsWindowVisible(d);
        PostClick(Control(d, IDCANCEL));
    }, [&] { cal.NewTerm(); }));
    seen = main.Messages();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "Nesprávne vyplnený formulár.\r\nNezadali ste odkaz.\r\nNezadali ste čas");
    EXPECT_EQ(seen[1], "Nesprávne vyplnený formulár.\r\nNesprávny dátum alebo čas");
    EXPECT_EQ(seen[2], "Nesprávne vyplnený formulár.\r\nNesprávne zadaný čas zobrazenia dopredu\r\n"
                       "Nesprávne zadané minúty v poli Upozorniť .. minút dopredu");
    EXPECT_EQ(seen[3], "Nesprávne vyplnený formulár.\r\nNesprávne zadaný čas zobrazenia dopredu");
    EXPECT_TRUE(stillOpen);
    // Neither a record nor a refresh results from the four refused confirmations.
    EXPECT_TRUE(dravolin::GetAllSettings("Kalendar").empty());
    EXPECT_TRUE(main.refreshes.empty());
}

TEST_F(CalendarWindow, EditingKeepsTheKeyAndANewTermNeverOverwritesAnother) {
    // Keys 1, 2 and 4 are stored, leaving 3 as the smallest free key.
    SaveSetting("Kalendar", "1", "\r9.3.2027\rA\r0\rFalse\rFalse\r0\r\r");
    const std::string two = "\r8.3.2027 9:30\rPorada\r1\rTrue\rFalse\r30\r\r";
    SaveSetting("Kalendar", "2", two);
    SaveSetting("Kalendar", "4", "\r24.3.1990\rEva\r20\rFalse\rTrue\r0\r\r");

    std::string text, time, days, ahead;
    bool alarm = false;
    // editKal(2) fills the form from record 2: the text, the time 9:30, days ahead 1, minutes
    // ahead 30 and the alarm tick.
    ASSERT_TRUE(WhileShown("Termín", [&](HWND d) {
        text = Text(Control(d, ids::kTermText));
        time = Text(Control(d, ids::kAlarmTime));
        days = Text(Control(d, ids::kDaysAhead));
        ahead = Text(Control(d, ids::kAlarmAhead));
        alarm = IsChecked(Control(d, ids::kAlarm));
        PostClick(Control(d, IDCANCEL));
    }, [&] { cal.editKal(2); }));
    EXPECT_EQ(text, "Porada");
    EXPECT_EQ(time, "9:30");
    EXPECT_EQ(days, "1");
    EXPECT_EQ(ahead, "30");
    EXPECT_TRUE(alarm);

    // After editing term 2, a new term from the menu takes the free key 3.
    ASSERT_TRUE(WhileShown("Termín", [&](HWND d) {
        SetText(Control(d, ids::kTermText), "Nový");
        PostClick(Control(d, IDOK));
    }, [&] { cal.NewTerm(); }));
    // A new term gets today's date and empty alarm fields, takes key 3, and leaves record 2
    // untouched.
    EXPECT_EQ(Term("3"), "\r7.3.2027\rNový\r0\rFalse\rFalse\r0\r\r");
    EXPECT_EQ(Term("2"), two);

    // Changing the text keeps every other field of the record.
    ASSERT_TRUE(WhileShown("Termín", [&](HWND d) {
        // The CR and LF each become a space, giving "Porada  nová". A \r kept in the text would
        // split the stored record into extra fields.
        SetText(Control(d, ids::kTermText), "Porada\r\nnová");
        PostClick(Control(d, IDOK));
    }, [&] { cal.editKal(2); }));
    EXPECT_EQ(Term("2"), "\r8.3.2027 9:30\rPorada  nová\r1\rTrue\rFalse\r30\r\r");

    // Deleting from the editor page rebuilds the editor page instead of the news page.
    main.caption = "Dravolin - Editovať";
    main.refreshes.clear();
    // The "Zmazať" button deletes record 4 and sets TermChanged.
    ASSERT_TRUE(WhileShown("Termín", [&](HWND d) { PostClick(Control(d, ids::kDelete)); }, [&] { cal.editKal(4); }));
    EXPECT_EQ(Term("4"), "(none)");
    EXPECT_TRUE(cal.TermChanged);
    EXPECT_EQ(main.editorPages, 1);
    EXPECT_TRUE(main.refreshes.empty());

    // Links to keys that are no terms open nothing.
    for (int key : {0, 4, 99999, -1}) {
        bool opened = WhileShown("Termín", [](HWND) {}, [&] { cal.editKal(key); });
        EXPECT_FALSE(opened) << key;
    }
}

TEST_F(CalendarWindow, DatePickedForAYearlyLeapDayAndANoteTypedInATermDialog) {
    ASSERT_TRUE(WhileShown("Termín", [&](HWND d) {
        SYSTEMTIME leap{};
        leap.wYear = 2028;
        leap.wMonth = 2;
        leap.wDay = 29;
        // Sets the picker straight to 29 February 2028 instead of typing into it.
        SendMessageA(Control(d, ids::kDate), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&leap));
        SetText(Control(d, ids::kTermText), "Prestupný");
        // Ticking yearly stores True in the record's yearly field, the fifth one.
        SendMessageA(Control(d, ids::kYearly), BM_CLICK, 0, 0);
        PostClick(Control(d, IDOK));
    }, [&] { cal.NewTerm(); }));
    EXPECT_EQ(Term("1"), "\r29.2.2028\rPrestupný\r0\rFalse\rTrue\r0\r\r");
    // In a year without 29 February the term falls on the 28th.
    clock.now = At(2027, 2, 28, 12);
    EXPECT_NE(cal.Kalendar().find("<li>dnes - Prestupný"), std::string::npos) << cal.Kalendar();

    // A note confirmed in a dialog that was opened for a term is stored as well.
    ASSERT_TRUE(WhileShown("Termín", [&](HWND d) {
        // Switches to the note page. The term text stays empty, so this confirmation stores only
        // the note.
        SelectTab(d, 1);
        SetText(Control(d, ids::kNoteText), "Z termínu");
        PostClick(Control(d, IDOK));
    }, [&] { cal.NewTerm(); }));
    // Stored under "1Bežné": number 1 in Bežné, the category preselected in the box.
    EXPECT_EQ(GetSetting("Pozn", "1Bežné"), "Z termínu");
    // Still only the leap-day term: the empty term page of the second dialog wrote no record.
    EXPECT_EQ(dravolin::GetAllSettings("Kalendar").size(), 1u);
}

// The date picker holds no day before 14 September 1752. A term dated earlier keeps its date when
// only its text is edited; a date the user picks is stored.
TEST_F(CalendarWindow, ADateThePickerCannotHoldIsKeptUnlessTheUserPicksAnother) {
    // One stored record, an optional date to pick, and the record expected after editing the text.
    struct Case {
        const char* stored;
        const SYSTEMTIME* picked;  // nothing: the picker is left alone
        const char* expected;
    };
    SYSTEMTIME later{};
    later.wYear = 2030;
    later.wMonth = 2;
    later.wDay = 2;
    // Cases: a date before the limit without a time; 13.9.1752 with a time, one day before the
    // limit; year 100; and an early date replaced by 2.2.2030 chosen in the picker.
    const Case cases[] = {
        {"\r1.1.1700\rStarý\r0\rFalse\rTrue\r0\r\r", nullptr, "\r1.1.1700\rZmenený\r0\rFalse\rTrue\r0\r\r"},
        {"\r13.9.1752 9:30\rStarý\r2\rTrue\rFalse\r10\r\r", nullptr,
         "\r13.9.1752 9:30\rZmenený\r2\rTrue\rFalse\r10\r\r"},
        {"\r1.1.100\rStarý\r0\rFalse\rTrue\r0\r\r", nullptr, "\r1.1.100\rZmenený\r0\rFalse\rTrue\r0\r\r"},
        {"\r1.1.1700\rStarý\r0\rFalse\rTrue\r0\r\r", &later, "\r2.2.2030\rZmenený\r0\rFalse\rTrue\r0\r\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case overwrites key 1 before editing it, so no case depends on an earlier one.
        SaveSetting("Kalendar", "1", c.stored);
        ASSERT_TRUE(WhileShown("Termín", [&](HWND d) {
            if (c.picked)
                SendMessageA(Control(d, ids::kDate), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(c.picked));
            SetText(Control(d, ids::kTermText), "Zmenený");
            PostClick(Control(d, IDOK));
        }, [&] { cal.editKal(1); }));
        EXPECT_EQ(Term("1"), c.expected);
        // A date the picker cannot show triggers no validation message.
        EXPECT_TRUE(main.Messages().empty());
    }
}

TEST_F(CalendarWindow, SecretNotesAreStoredScrambledAndShownOnlyWhenTicked) {
    std::string caption;
    ASSERT_TRUE(WhileShown("Odkaz", [&](HWND d) {
        caption = Text(d);
        SetText(Control(d, ids::kNoteText), "PIN 1234");
        // Index 3 is Heslá. The box lists Bežné, Dôležité, Linky, Heslá, Kalendár, the order
        // CategoryList gives with no stored categories.
        SendMessageA(Control(d, ids::kCategory), CB_SETCURSEL, 3, 0);
        PostClick(Control(d, IDOK));
    }, [&] {
        std::string text;
        // poznNova hands back the confirmed note text through its argument.
        cal.poznNova(text);
        EXPECT_EQ(text, "PIN 1234");
    }));
    EXPECT_EQ(caption, "Odkaz");
    // Key "1Heslá" is the first note of the category. The value is stored scrambled and only the
    // identity "Anna" unscrambles it.
    const std::string stored = GetSetting("Pozn", "1Heslá");
    EXPECT_NE(stored, "PIN 1234");
    EXPECT_EQ(news::Unscramble(stored, "Anna"), "PIN 1234");
    EXPECT_EQ(main.refreshes, std::vector<std::string>{"skn"});

    // The "all notes" item alone does not reveal secrets.
    main.checks = {{"mNPoznVsetky", true}};
    EXPECT_EQ(cal.Kalendar().find("PIN"), std::string::npos);
    // The Heslá item unticked also hides the secret. Ticked, the note shows unscrambled with a
    // quoted edit link.
    main.categories = {{"Heslá", false}};
    EXPECT_EQ(cal.Kalendar().find("PIN"), std::string::npos);
    main.categories = {{"Heslá", true}};
    EXPECT_NE(cal.Kalendar().find("<li>PIN 1234  <a href=\"dravolin:poznzmaz:1Heslá\">[zmeniť]</a>"), std::string::npos);
}

TEST_F(CalendarWindow, ASecretThatCannotBeStoredKeepsTheOldNoteAndTellsTheUser) {
    const std::string old = news::Scramble("PIN 1234", "Anna");
    SaveSetting("Pozn", "1Heslá", old);
    SaveSetting("Pozn", "1Bežné", "b");
    // Changed in place, and moved to another category: the new value is there, the old one gone.
    auto edit = [&](const std::string& linkKey, const std::string& text, int category) {
        return WhileShown("Odkaz", [&](HWND d) {
            SetText(Control(d, ids::kNoteText), text);
            if (category >= 0) SendMessageA(Control(d, ids::kCategory), CB_SETCURSEL, category, 0);
            PostClick(Control(d, IDOK));
        }, [&] { cal.poznZmaz(linkKey); });
    };
    ASSERT_TRUE(edit("1Heslá", "PIN 5678", -1));
    EXPECT_EQ(news::Unscramble(GetSetting("Pozn", "1Heslá"), "Anna"), "PIN 5678");
    // Index 1 is Dôležité. The note moves from "1Bežné" to "1Dôležité" and the old key is removed.
    ASSERT_TRUE(edit("1Bežné", "b2", 1));
    EXPECT_EQ(GetSetting("Pozn", "1Bežné", "(none)"), "(none)");
    EXPECT_EQ(GetSetting("Pozn", "1Dôležité"), "b2");
    EXPECT_TRUE(main.Messages().empty());

    // Without a user identity nothing can be scrambled: the edited secret stays as it was, a note
    // moved into "Heslá" stays where it was, a new secret is not stored, and each time the user is told.
    SaveSetting("Pozn", "1Heslá", old);
    // An empty identity leaves nothing to scramble with.
    news::SetUserIdentitySource([] { return std::string(); });
    main.refreshes.clear();
    ASSERT_TRUE(edit("1Heslá", "PIN 0000", -1));
    // Index 3 is Heslá: moving the plain note b2 into the secrets is refused.
    ASSERT_TRUE(edit("1Dôležité", "b3", 3));
    ASSERT_TRUE(WhileShown("Odkaz", [&](HWND d) {
        SetText(Control(d, ids::kNoteText), "PIN 9999");
        SendMessageA(Control(d, ids::kCategory), CB_SETCURSEL, 3, 0);
        PostClick(Control(d, IDOK));
    }, [&] {
        std::string text;
        cal.poznNova(text);
    }));
    EXPECT_EQ(GetSetting("Pozn", "1Heslá"), old);
    EXPECT_EQ(GetSetting("Pozn", "1Dôležité"), "b2");
    // Only "1Heslá" and "1Dôležité" remain; the refused new secret wrote no key.
    EXPECT_EQ(dravolin::GetAllSettings("Pozn").size(), 2u);
    const std::string changed = "Poznámka nebola uložená: heslo sa bez vášho mena alebo identifikačného reťazca "
                                "nedá zašifrovať.\r\nPôvodná poznámka zostala nezmenená.";
    // The two failed edits add a second sentence saying the original note is unchanged; the failed
    // new note does not.
    EXPECT_EQ(main.Messages(), (std::vector<std::string>{
                                   changed, changed,
                                   "Poznámka nebola uložená: heslo sa bez vášho mena alebo identifikačného reťazca "
                                   "nedá zašifrovať."}));
    EXPECT_TRUE(main.refreshes.empty());
}

TEST_F(CalendarWindow, NewCategoriesAreCheckedAndNeverOverwriteANoteDifferingInCase) {
    SaveSetting("Pozn", "1Linky", "A");
    // Posts a click on the add-category button because it opens a modal input box. Waits up to 5 s
    // for this process's window titled "Dravolin", types the name, posts OK, and waits until the
    // box is gone before the next step.
    auto answer = [](HWND form, const std::string& name) {
        PostClick(Control(form, ids::kAddCategory));
        HWND box = testkit::WaitForWindow("Dravolin", 5000, GetCurrentProcessId());
        if (!box) return;
        SetText(GetDlgItem(box, vbrt::kInputBoxEditId), name);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        WaitFor([&] { return !IsWindow(box); });
    };
    std::string selected;
    int count = 0, countAfterDigit = 0;
    ASSERT_TRUE(WhileShown("Odkaz", [&](HWND d) {
        HWND combo = Control(d, ids::kCategory);
        // Counted before any addition: the five fixed categories only, since the stored "1Linky"
        // matches Linky.
        count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        answer(d, "5x");
        // The refusal message arrives on the dialog's thread after the input box closes, so the
        // check waits for it.
        WaitFor([&] { return !main.Messages().empty(); });
        countAfterDigit = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        answer(d, "linky");  // no new entry: "Linky" is listed; the last entry is selected
        // "Nákup" is new, so it is added and becomes the selected entry.
        answer(d, "Nákup");
        selected = Text(combo);
        SetText(Control(d, ids::kNoteText), "B");
        PostClick(Control(d, IDOK));
    }, [&] {
        std::string text;
        cal.poznNova(text);
    }));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(countAfterDigit, 5);
    ASSERT_FALSE(main.Messages().empty());
    EXPECT_EQ(main.Messages()[0], "Názov kategórie sa nemôže začínať číslom !");
    EXPECT_EQ(selected, "Nákup");
    // The note typed afterwards is stored under number 1 of the new category.
    EXPECT_EQ(GetSetting("Pozn", "1Nákup"), "B");

    // A stored category differing only in case gets the next number, never the stored note's key.
    cal.ZapisPozn("linky", "C");
    EXPECT_EQ(GetSetting("Pozn", "1Linky"), "A");
    EXPECT_EQ(GetSetting("Pozn", "2linky"), "C");
}

TEST_F(CalendarWindow, ChangingAndDeletingANoteByItsLinkKey) {
    // A category whose name holds a colon and a blank.
    SaveSetting("Pozn", "1Moje: veci", "m");
    std::string text, category;
    ASSERT_TRUE(WhileShown("Odkaz", [&](HWND d) {
        text = Text(Control(d, ids::kNoteText));
        category = Text(Control(d, ids::kCategory));
        SetText(Control(d, ids::kNoteText), "m2");
        PostClick(Control(d, IDOK));
    }, [&] { cal.poznZmaz("1Moje__veci"); }));
    EXPECT_EQ(text, "m");
    EXPECT_EQ(category, "Moje: veci");
    EXPECT_EQ(GetSetting("Pozn", "1Moje: veci"), "m2");
    EXPECT_EQ(main.refreshes.size(), 1u);

    // A stale or forged key opens nothing.
    EXPECT_FALSE(WhileShown("Odkaz", [](HWND) {}, [&] { cal.poznZmaz("9nic"); }));

    // The term tab of a note dialog never touches a term: "Zmazať" there deletes no note either.
    SaveSetting("Kalendar", "1", "\r9.3.2027\rA\r0\rFalse\rFalse\r0\r\r");
    ASSERT_TRUE(WhileShown("Odkaz", [&](HWND d) {
        // The term page's delete button is pressed while a note is open. Afterwards both the note
        // and term 1 must be unchanged.
        SelectTab(d, 0);
        PostClick(Control(d, ids::kDelete));
    }, [&] { cal.poznZmaz("1Moje__veci"); }));
    EXPECT_EQ(GetSetting("Pozn", "1Moje: veci"), "m2");
    EXPECT_EQ(Term("1"), "\r9.3.2027\rA\r0\rFalse\rFalse\r0\r\r");

    // On the note page, which the dialog opens on, delete removes the only note.
    ASSERT_TRUE(WhileShown("Odkaz", [&](HWND d) { PostClick(Control(d, ids::kDelete)); },
                           [&] { cal.poznZmaz("1Moje__veci"); }));
    EXPECT_TRUE(dravolin::GetAllSettings("Pozn").empty());
}

TEST_F(CalendarWindow, CategoryEditorStoresTheWrapper) {
    SaveSetting("Pozn", "1Dôležité", "pozor");
    std::string listed, prefix;
    ASSERT_TRUE(WhileShown("Odkaz", [&](HWND d) {
        // Index 1 is Dôležité.
        SendMessageA(Control(d, ids::kCategory), CB_SETCURSEL, 1, 0);
        SendMessageA(Control(d, ids::kEditCategories), BM_CLICK, 0, 0);
        // The category editor shows the selected name and its current prefix, the default red
        // font.
        listed = Text(Control(d, ids::kCategoryName));
        prefix = Text(Control(d, ids::kPrefix));
        SetText(Control(d, ids::kPrefix), "<b>");
        // The prefix is saved under the Skin key "prefixDolezite", the name without diacritics,
        // and CategoriesChanged is set.
        SendMessageA(Control(d, ids::kSaveWrapper), BM_CLICK, 0, 0);
        SendMessageA(Control(d, ids::kBack), BM_CLICK, 0, 0);
        PostClick(Control(d, IDCANCEL));
    }, [&] {
        std::string text;
        cal.poznNova(text);
    }));
    EXPECT_EQ(listed, "Dôležité");
    EXPECT_EQ(prefix, "<font color=red>");
    EXPECT_EQ(GetSetting("Skin", "prefixDolezite"), "<b>");
    EXPECT_TRUE(cal.CategoriesChanged);
    // The block uses the new prefix but keeps the default </font> suffix.
    EXPECT_NE(cal.Kalendar().find("<li><b>pozor </font>"), std::string::npos);
}

TEST_F(CalendarWindow, BlockAndEditorTableFromTheStoredTerms) {
    const char* terms[][2] = {{"1", "\r7.3.2027\rZubár\r0\rFalse\rFalse\r0\r\r"},
                              {"2", "\r8.3.2027 9:30\rPorada\r1\rTrue\rFalse\r30\r\r"},
                              {"3", "\r10.3.2027\rPlatba\r5\rFalse\rFalse\r0\r\r"},
                              {"4", "\r24.3.1990\rNarodeniny Evy\r20\rFalse\rTrue\r0\r\r"},
                              {"5", "\r1.3.2027\rFaktúra\r0\rFalse\rFalse\r0\r\r"}};
    // With nothing stored, the block is empty, with no footer. The editor table shows its
    // placeholder instead.
    EXPECT_EQ(cal.Kalendar(), "");
    EXPECT_EQ(cal.VypisKal(), "(žiadne položky)<br><br>");
    // Terms under names that no link can open (hand edits) are not listed.
    for (const char* odd : {"abc", "-1", "99999999999"}) SaveSetting("Kalendar", odd, terms[0][1]);
    EXPECT_EQ(cal.VypisKal(), "(žiadne položky)<br><br>");
    for (auto& t : terms) SaveSetting("Kalendar", t[0], t[1]);
    // Sunday 7 March 2027, 10:00.
    clock.now = At(2027, 3, 7, 10);
    auto link = [](const char* key) { return std::string(" <a href=dravolin:kalendarzmaz:") + key + ">[zmeniť]</a>"; };
    // The yearly birthday (20 days ahead) shows this year's date and (17), the days from 7.3 to
    // 24.3. The missed 1.3 term follows, then today, tomorrow with its time, and 10.3 by weekday,
    // within its 5 days ahead.
    EXPECT_EQ(cal.Kalendar(),
              "nedeľa 7.3.2027</dvcaption>"
              "<li>24.3.2027 (17) - Narodeniny Evy" + link("4") +
              "<li>Zmeškaný termín : 1.3.2027 - Faktúra" + link("5") + "\r\n" +
              "<li>dnes - Zubár" + link("1") + "<li>zajtra o 9:30 - Porada" + link("2") +
              "<li>streda - Platba" + link("3") +
              "<li><a href=dravolin:poznnova>Nová poznámka</a> / <a href=dravolin:pridajkalendar>Nový termín</a>\r\n");
    auto row = [](const char* key, const char* date, const char* text) {
        return std::string("<tr><td><a href=dravolin:kalendar:") + key + ">" + date + "</a></td><td> - " + text +
               "</td></tr>\r\n";
    };
    // The editor table lists every term by date. The yearly one has no year, and times read "o
    // 9:30". Each date links to dravolin:kalendar: and the key.
    EXPECT_EQ(cal.VypisKal(), "<table>" + row("4", "24.3.", "Narodeniny Evy") + row("5", "1.3.2027", "Faktúra") +
                                  row("1", "7.3.2027", "Zubár") + row("2", "8.3.2027 o 9:30", "Porada") +
                                  row("3", "10.3.2027", "Platba") + "</table><br>");
}

TEST_F(CalendarWindow, CategoryMenuGainsStoredCategoriesWithTheirVisibility) {
    // Five note keys; the menu already holds Linky.
    for (const char* key : {"1Heslá", "1Linky", "1Dôležité", "1Moje", "1ontop"}) SaveSetting("Pozn", key, "x");
    SaveSetting("General", "Moje", "False");
    SaveSetting("General", "ontop", "False");
    main.categories = {{"Linky", true}};
    cal.vyplnKateg();
    // Linky and Dôležité get no new item. Moje takes its tick from the stored General value False.
    // ontop is ticked although General holds "False" under that name, which IsReservedGeneralName
    // reserves.
    EXPECT_EQ(main.addedCategories, (std::vector<std::string>{"Heslá|Heslá|0", "Moje|Moje|0", "ontop|ontop|1"}));
}
