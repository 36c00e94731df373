// The dialog of frmKalendar: the term tab, the note tab and the category editor.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "calendar.h"
#include "convert.h"
#include "dialogs.h"
#include "dravolin_settings.h"
#include "form_builder.h"
#include "form_ids.h"
#include "host.h"
#include "notes.h"
#include "options.h"
#include "text_helpers.h"
#include "window_placement.h"

namespace dravolin::calendar {
namespace {

using Outcome = CalendarForm::Outcome;

// Per-show state of the dialog. ShowForm keeps it on its stack for the whole modal loop, and
// FormProc gets it through the WM_INITDIALOG parameter, then through GWLP_USERDATA. The three
// panels are indexed so that ShowPanel(tab - 1) shows a tab's controls; index 2, the category
// editor, has no tab of its own.
struct FormState {
    CalendarForm* form = nullptr;
    FormPreset preset;
    HWND dialog = nullptr;
    std::array<std::vector<HWND>, 3> panels;  // term page, note page, category editor
    // Length of the alarm-time text after the last change. AlarmTimeChanged uses it to tell a
    // freshly typed second digit from text that was shortened.
    int previousTimeLength = 0;
    // Set while code writes the alarm-time box, so the EN_CHANGE that the write raises does not
    // add a colon to a time loaded from a stored term.
    bool settingTime = false;
    // Stays Cancelled unless Close sets it, so a dialog that never ran reports nothing.
    Outcome outcome = Outcome::Cancelled;
    // The edited term's stored date and what the date picker showed for it. The picker holds no day
    // before 14 September 1752 and shows another for such a date, so a picker left as it was keeps
    // the stored date.
    std::optional<news::DayNumber> storedDate;
    SYSTEMTIME shownDate{};
};

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// Compares only year, month and day; the time fields that DTM_GETSYSTEMTIME fills are ignored.
bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

// Only the date parts are set; the time-of-day and weekday fields stay zero.
SYSTEMTIME ToSystemTime(news::DayNumber date) {
    const news::DateParts p = news::SplitDate(date);
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(p.year);
    t.wMonth = static_cast<WORD>(p.month);
    t.wDay = static_cast<WORD>(p.day);
    return t;
}

// 0..32767 as the runtime would read the box, or nothing.
std::optional<int16_t> WholeCount(const std::string& text) {
    // The plain-number check comes first, so text that ToInt16 would accept in another form is
    // refused. Negative results are refused as well, which leaves 0..32767, the spinners' range.
    if (!news::IsPlainNumber(text)) return std::nullopt;
    const auto value = vbrt::ToInt16(text);
    if (!value || *value < 0) return std::nullopt;
    return value;
}

// Shows the controls of one panel and hides those of the other two. The tab control and the OK,
// Cancel and Delete buttons are in no panel, so they stay visible.
void ShowPanel(FormState& s, int panel) {
    for (int i = 0; i < 3; ++i)
        for (HWND control : s.panels[static_cast<size_t>(i)]) ShowWindow(control, i == panel ? SW_SHOW : SW_HIDE);
}

// TCM_GETCURSEL is zero-based, so this gives 1 for the term tab and 2 for the note tab, the
// numbering of FormPreset::tab.
int SelectedTab(FormState& s) { return static_cast<int>(SendMessageA(Item(s.dialog, ids::kTabs), TCM_GETCURSEL, 0, 0)) + 1; }

void TabClick(FormState& s) {
    const int tab = SelectedTab(s);
    ShowPanel(s, tab - 1);
    SetText(s.dialog, OptionalStripDiacritics(tab == 1 ? "Termín" : "Odkaz"));
}

// The alarm clock label belongs to panel 0, so TabClick shows it again. This must therefore run
// after TabClick, to hide the label while the alarm is off or the note tab is open.
void AlarmClick(FormState& s, bool focus) {
    const bool on = Checked(Item(s.dialog, ids::kAlarm));
    EnableWindow(Item(s.dialog, ids::kAlarmTime), on);
    EnableWindow(Item(s.dialog, ids::kAlarmAhead), on);
    EnableWindow(Item(s.dialog, ids::kAlarmSpin), on);
    ShowWindow(Item(s.dialog, ids::kAlarmClock), on && SelectedTab(s) == 1 ? SW_SHOW : SW_HIDE);
    if (on && focus) SetFocus(Item(s.dialog, ids::kAlarmTime));
}

// Time entry help: "9" becomes "9:", "12" becomes "12:".
void AlarmTimeChanged(FormState& s) {
    if (s.settingTime) return;
    HWND box = Item(s.dialog, ids::kAlarmTime);
    std::string text = TextOf(box);
    const bool number = news::IsPlainNumber(text);
    if ((text.size() == 2 && number && s.previousTimeLength == 1) ||
        (s.previousTimeLength == 0 && number && vbrt::ToNumber(text).value_or(0) > 2)) {
        text += ":";
        s.settingTime = true;
        SetText(box, text);
        s.settingTime = false;
        SendMessageA(box, EM_SETSEL, text.size(), text.size());
    }
    // Recorded after any colon was added, so "12:" counts as 3.
    s.previousTimeLength = static_cast<int>(text.size());
}

// Shows when the warning fires: today's date plus the alarm time, less the minutes as a fraction
// of a day (1440 minutes). For example, 9:30 with 15 minutes gives a moment of 9:15. When either
// box does not parse, the label keeps its old text.
void AlarmAheadChanged(FormState& s) {
    const auto minutes = vbrt::ToNumber(TextOf(Item(s.dialog, ids::kAlarmAhead)));
    const auto moment = news::ConvertDateText(
        DateText(std::floor(CurrentHost().Now())) + " " + TextOf(Item(s.dialog, ids::kAlarmTime)),
        news::DateOrder::DayFirst);
    if (!minutes || !moment || std::fabs(*minutes) > 1e6) return;
    SetText(Item(s.dialog, ids::kAlarmClock), "(" + ClockText(*moment - *minutes / 1440.0) + ")");
}

// "" when nothing is selected. The buffer has room for the terminator and is then cut to the
// item's length.
std::string SelectedCategory(HWND combo) {
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return "";
    const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    return text;
}

// Entries in list order, so an index here matches the combo's own indices.
std::vector<std::string> ComboEntries(HWND combo) {
    std::vector<std::string> entries;
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, i, 0);
        std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(length > 0 ? length : 0));
        entries.push_back(text);
    }
    return entries;
}

// Category names come from every setting in the "Pozn" section, the stored notes.
void FillCategories(FormState& s) {  // vyplnCombo
    HWND combo = Item(s.dialog, ids::kCategory);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const std::string& category : CategoryList(GetAllSettings("Pozn")))
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(category.c_str()));
    StripComboItems(combo);
}

// Cancel or an empty answer does nothing. A name that is already listed, compared with
// SameCategory, is not added twice. The list is not sorted, so CB_ADDSTRING appends, and the last
// entry is the one selected.
void AddCategory(FormState& s) {
    const auto answer = vbrt::InputBox("Napíšte názov kategórie :");
    if (!answer || answer->empty()) return;
    if ((*answer)[0] >= '0' && (*answer)[0] <= '9') {
        Message("Názov kategórie sa nemôže začínať číslom !");
        return;
    }
    HWND combo = Item(s.dialog, ids::kCategory);
    bool listed = false;
    for (const std::string& entry : ComboEntries(combo))
        if (SameCategory(entry, *answer)) listed = true;
    if (!listed) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(answer->c_str()));
    SendMessageA(combo, CB_SETCURSEL, SendMessageA(combo, CB_GETCOUNT, 0, 0) - 1, 0);
    SetFocus(Item(s.dialog, ids::kNoteText));
    StripComboItems(combo);
}

std::string SelectedListEntry(HWND list) {
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return "";
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    return text;
}

// The wrapper settings are keyed by the category name without diacritics, as "prefix<name>" and
// "sufix<name>", the same keys that SaveWrapper writes.
void CategoryListClick(FormState& s) {
    const std::string category = SelectedListEntry(Item(s.dialog, ids::kCategoryList));
    const std::string stripped = news::StripDiacritics(category);
    const Wrapper w = WrapperOf(category, GetSetting("Skin", "prefix" + stripped), GetSetting("Skin", "sufix" + stripped));
    SetText(Item(s.dialog, ids::kPrefix), w.prefix);
    SetText(Item(s.dialog, ids::kSuffix), w.suffix);
    SetText(Item(s.dialog, ids::kCategoryName), category);
}

// The list receives the combo's entries in the same order, so the combo's selected index selects
// the same category in the list.
void OpenCategoryEditor(FormState& s) {
    HWND combo = Item(s.dialog, ids::kCategory), list = Item(s.dialog, ids::kCategoryList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& entry : ComboEntries(combo))
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    SendMessageA(list, LB_SETCURSEL, SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    ShowPanel(s, 2);
    CategoryListClick(s);
}

// Nothing is saved without a list selection. CategoriesChanged stays set even if the dialog is
// then cancelled.
void SaveWrapper(FormState& s) {
    const std::string category = SelectedListEntry(Item(s.dialog, ids::kCategoryList));
    if (category.empty()) return;
    const std::string stripped = news::StripDiacritics(category);
    SaveSetting("Skin", "prefix" + stripped, TextOf(Item(s.dialog, ids::kPrefix)));
    SaveSetting("Skin", "sufix" + stripped, TextOf(Item(s.dialog, ids::kSuffix)));
    s.form->CategoriesChanged = true;
}

// Every closing route goes through here, so the outcome is in place before EndDialog and the
// window placement is saved each time. ShowForm reads the outcome, not the IDOK result.
void Close(FormState& s, Outcome outcome) {
    s.outcome = outcome;
    SaveFormPlacement(s.dialog);
    EndDialog(s.dialog, IDOK);
}

// All problems are collected into one message. On any problem the dialog stays open and nothing is
// stored.
void SaveTerm(FormState& s) {
    HWND d = s.dialog;
    std::string messages;
    const std::string text = TextOf(Item(d, ids::kTermText));
    if (text.empty()) messages += "\r\nNezadali ste odkaz.";
    const auto days = WholeCount(TextOf(Item(d, ids::kDaysAhead)));
    if (!days) messages += "\r\nNesprávne zadaný čas zobrazenia dopredu";
    SYSTEMTIME picked{};
    SendMessageA(Item(d, ids::kDate), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&picked));
    // While the picker still shows the day it showed on load, the stored date text is kept, so a
    // date that the picker cannot hold survives. Otherwise day, month and year are joined with
    // dots, without leading zeros.
    const std::string dateText =
        s.storedDate && SameDay(picked, s.shownDate)
            ? DateText(*s.storedDate)
            : std::to_string(picked.wDay) + "." + std::to_string(picked.wMonth) + "." + std::to_string(picked.wYear);
    TermFields term;
    term.when = dateText;
    term.text = text;
    term.daysAhead = days.value_or(0);
    term.yearly = Checked(Item(d, ids::kYearly));
    bool badMoment = false;
    // The time is added to the date text only when date and time parse together, and only then are
    // the warning minutes checked.
    if (Checked(Item(d, ids::kAlarm))) {
        term.alarm = true;
        const std::string time = TextOf(Item(d, ids::kAlarmTime));
        if (time.empty()) {
            messages += "\r\nNezadali ste čas";
        } else if (!news::ConvertDateText(dateText + " " + time, news::DateOrder::DayFirst)) {
            badMoment = true;
        } else {
            term.when += " " + time;
            const auto minutes = WholeCount(TextOf(Item(d, ids::kAlarmAhead)));
            if (!minutes) messages += "\r\nNesprávne zadané minúty v poli Upozorniť .. minút dopredu";
            term.alarmMinutes = minutes.value_or(0);
        }
    }
    if (badMoment) messages += "\r\nNesprávny dátum alebo čas";
    if (!messages.empty()) {
        Message("Nesprávne vyplnený formulár." + messages);
        return;
    }
    // A new term (key 0) takes a free key from the "Kalendar" section. An edited term is
    // overwritten under its own key.
    int key = s.form->EditedTermKey;
    if (key == 0) key = FreeTermKey(GetAllSettings("Kalendar"));
    SaveSetting("Kalendar", std::to_string(key), EncodeTerm(term));
    Close(s, Outcome::TermSaved);
}

// The dialog template has no controls, so every control is created here. The FormPreset is applied
// after the public state has been reset.
void Load(FormState& s) {  // the form's load routine, then the preset
    HWND d = s.dialog;
    CalendarForm& form = *s.form;
    const FormPreset& p = s.preset;
    FormBuilder b(d);
    HWND tabs = b.Add(WC_TABCONTROLA, "", WS_TABSTOP | WS_CLIPSIBLINGS, ids::kTabs, 8, 6, 400, 202);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    for (const char* caption : {"Termín", "Odkaz"}) {
        const std::string text = OptionalStripDiacritics(caption);
        item.pszText = const_cast<char*>(text.c_str());
        SendMessageA(tabs, TCM_INSERTITEMA, SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
    }
    // Every panel's controls start visible; TabClick near the end hides all but the selected tab's
    // panel.
    auto& term = s.panels[0];
    term.push_back(b.Label("Dátum :", 20, 42, 170));
    term.push_back(b.Add(DATETIMEPICK_CLASSA, "", DTS_SHORTDATEFORMAT | WS_TABSTOP, ids::kDate, 200, 38, 130, 22));
    term.push_back(b.Label("Odkaz :", 20, 70, 170));
    term.push_back(b.Edit(ids::kTermText, 200, 66, 200));
    term.push_back(b.Label("Zobraziť .. dní dopredu :", 20, 98, 170));
    term.push_back(b.NumberBox(ids::kDaysAhead, ids::kDaysSpin, 200, 94, 70));
    // NumberBox returns only the edit box, so the spinner is added by its id to be shown and
    // hidden with the panel.
    term.push_back(Item(d, ids::kDaysSpin));
    term.push_back(b.CheckBox("Alarm o :", ids::kAlarm, 20, 124, 170));
    term.push_back(b.Edit(ids::kAlarmTime, 200, 122, 70));
    term.push_back(b.Label("", 280, 126, 100, 16, ids::kAlarmClock));
    term.push_back(b.Label("informovať .. minút dopredu :", 20, 154, 170));
    term.push_back(b.NumberBox(ids::kAlarmAhead, ids::kAlarmSpin, 200, 150, 70));
    term.push_back(Item(d, ids::kAlarmSpin));
    term.push_back(b.CheckBox("Zobrazovať každý rok", ids::kYearly, 20, 182, 250));

    auto& note = s.panels[1];
    note.push_back(b.Label("Odkaz :", 20, 42, 60));
    note.push_back(b.Edit(ids::kNoteText, 90, 38, 310, 126, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL));
    note.push_back(b.Label("Kategória :", 20, 176, 65));
    note.push_back(b.Add("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ids::kCategory, 90, 172, 140, 200));
    note.push_back(b.Button("Pridať..", ids::kAddCategory, 236, 171, 80));
    note.push_back(b.Button("Editovať..", ids::kEditCategories, 320, 171, 80));

    auto& editor = s.panels[2];
    editor.push_back(b.Label("Kategória", 20, 40, 130));
    editor.push_back(b.Add("LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, ids::kCategoryList, 20, 58, 130, 140));
    editor.push_back(b.Edit(ids::kCategoryName, 160, 58, 240, 22, ES_READONLY));
    editor.push_back(b.Label("HTML kód (nepovinne)", 160, 88, 240));
    editor.push_back(b.Label("pred", 160, 110, 80));
    editor.push_back(b.Edit(ids::kPrefix, 250, 106, 150));
    editor.push_back(b.Label("za poznámkou", 160, 138, 80));
    editor.push_back(b.Edit(ids::kSuffix, 250, 134, 150));
    editor.push_back(b.Button("Ulož", ids::kSaveWrapper, 160, 170, 80));
    editor.push_back(b.Button("< Späť", ids::kBack, 250, 170, 80));

    b.Button("OK", IDOK, 140, 216, 80, 26);
    b.Button("Zrušiť", IDCANCEL, 230, 216, 80, 26);
    b.Button("Zmazať", ids::kDelete, 320, 216, 80, 26);
    // Brings every panel control to the top of the z-order, above the tab control it lies on,
    // which was created first.
    for (auto& panel : s.panels)
        for (HWND control : panel) SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // The load routine.
    if (form.EditedTermKey == 0) {
        SYSTEMTIME today = ToSystemTime(CurrentHost().Now());
        SendMessageA(Item(d, ids::kDate), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&today));
    }
    SendMessageA(tabs, TCM_SETCURSEL, p.tab - 1, 0);
    FillCategories(s);
    // Cleared on every show, so no value from an earlier show is read after this one.
    form.NoteText.clear();
    form.NoteCategory.clear();
    form.TermChanged = false;
    form.CategoriesChanged = false;

    // What the opening brings.
    if (p.hasTerm) {
        // When ParseDate gives 0, storedDate stays empty and SaveTerm always uses the picker's
        // day. shownDate is read back rather than taken from date, because the picker may show
        // another day than the one it was given.
        const news::DayNumber stored = news::ParseDate(p.term.when);
        SYSTEMTIME date = ToSystemTime(stored);
        SendMessageA(Item(d, ids::kDate), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
        if (stored != 0) s.storedDate = stored;
        SendMessageA(Item(d, ids::kDate), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&s.shownDate));
        SetText(Item(d, ids::kTermText), p.term.text);
        SetText(Item(d, ids::kDaysAhead), std::to_string(p.term.daysAhead));
        SetChecked(Item(d, ids::kAlarm), p.term.alarm);
        s.settingTime = true;
        // ClockText of the stored moment gives its time of day for the alarm box.
        SetText(Item(d, ids::kAlarmTime), p.term.alarm ? ClockText(stored) : "");
        s.settingTime = false;
        SetChecked(Item(d, ids::kYearly), p.term.yearly);
        if (p.term.alarm) SetText(Item(d, ids::kAlarmAhead), std::to_string(p.term.alarmMinutes));
    }
    // Taken from the box as it is now, so the first key typed into a loaded time is judged against
    // that text's length.
    s.previousTimeLength = static_cast<int>(TextOf(Item(d, ids::kAlarmTime)).size());
    SetText(Item(d, ids::kNoteText), p.noteText);
    HWND combo = Item(d, ids::kCategory);
    // The index is the fallback; a listed category that matches noteCategory overrides it.
    SendMessageA(combo, CB_SETCURSEL, p.categoryIndex, 0);
    if (!p.noteCategory.empty()) {
        const auto entries = ComboEntries(combo);
        for (size_t i = 0; i < entries.size(); ++i)
            if (SameCategory(entries[i], p.noteCategory)) {
                SendMessageA(combo, CB_SETCURSEL, i, 0);
                break;
            }
    }
    TabClick(s);
    AlarmClick(s, false);

    // The place is kept under the caption (the tab's), the size is the form's own.
    TwipsRect place = WindowTwips(d);
    LoadFormPlacement(d, place.left, place.top, place.width, place.height);
    place = WindowTwips(d);
    MoveWindowTwips(d, {place.left, place.top, 6330, 4185});
}

// Before WM_INITDIALOG the state is null and messages go unhandled. GWLP_USERDATA is used because
// SizingProc keeps this procedure in DWLP_USER.
INT_PTR CALLBACK FormProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<FormState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    if (message == WM_INITDIALOG) {
        s = reinterpret_cast<FormState*>(lParam);
        s->dialog = dialog;
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        Load(*s);
        return TRUE;
    }
    if (!s) return FALSE;
    switch (message) {
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom == static_cast<UINT_PTR>(ids::kTabs) && header->code == TCN_SELCHANGE) {
            TabClick(*s);
            AlarmClick(*s, false);
        }
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        CalendarForm& form = *s->form;
        switch (id) {
        case IDOK:
            // On the term tab, SaveTerm closes only when the term is valid. On the note tab the
            // text and category are only handed to the caller, which stores them.
            if (SelectedTab(*s) == 1) {
                SaveTerm(*s);
            } else {
                form.TermChanged = true;
                form.NoteText = TextOf(Item(dialog, ids::kNoteText));
                form.NoteCategory = SelectedCategory(Item(dialog, ids::kCategory));
                Close(*s, Outcome::NoteConfirmed);
            }
            return TRUE;
        case IDCANCEL:
            // CategoriesChanged is left alone, so wrappers saved before Cancel are still reported.
            form.NoteText.clear();
            form.TermChanged = false;
            Close(*s, Outcome::Cancelled);
            return TRUE;
        case ids::kDelete:
            if (SelectedTab(*s) == 1) {
                // Only a stored term (key > 0) has a setting to remove; a new term just closes. A
                // deleted note is reported with an empty NoteText for the caller to act on.
                if (form.EditedTermKey > 0) DeleteSetting("Kalendar", std::to_string(form.EditedTermKey));
                form.TermChanged = true;
                Close(*s, Outcome::TermDeleted);
            } else {
                form.TermChanged = true;
                form.NoteText.clear();
                Close(*s, Outcome::NoteDeleted);
            }
            return TRUE;
        case ids::kAlarm:
            if (code == BN_CLICKED) AlarmClick(*s, true);
            return TRUE;
        case ids::kAlarmTime:
            if (code == EN_CHANGE) AlarmTimeChanged(*s);
            return TRUE;
        case ids::kAlarmAhead:
            if (code == EN_CHANGE) AlarmAheadChanged(*s);
            return TRUE;
        case ids::kAddCategory: AddCategory(*s); return TRUE;
        case ids::kEditCategories: OpenCategoryEditor(*s); return TRUE;
        case ids::kCategoryList:
            if (code == LBN_SELCHANGE) CategoryListClick(*s);
            return TRUE;
        case ids::kSaveWrapper: SaveWrapper(*s); return TRUE;
        // The editor is opened only from the note tab, so Back returns to that panel.
        case ids::kBack: ShowPanel(*s, 1); return TRUE;
        }
        break;
    }
    }
    return FALSE;
}

}  // namespace

CalendarForm::Outcome CalendarForm::ShowForm(const FormPreset& preset) {
    FormState state;
    state.form = this;
    state.preset = preset;
    // 6330 x 4185 twips at 15 twips a pixel; the load routine sets the size in twips.
    if (ShowModalForm(FormProc, reinterpret_cast<LPARAM>(&state), 422, 279) == -1) return Outcome::Cancelled;
    return state.outcome;
}

}  // namespace dravolin::calendar
