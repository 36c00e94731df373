/*
 * Connects the calendar form to the stored settings and the main window. Terms live in section
 * Kalendar and notes in Pozn, and each action reads them again with GetAllSettings. The one form
 * from Calendar() holds an AlarmBook; Kalendar, PendingAlarmTime, GetOdkaz and SearchNextAlarm
 * hand it the current terms and the clock, so it can track which alarms were expected and which
 * were shown. Notes and terms are edited through ShowForm, and after the dialog closes
 * AfterTermChange refreshes the page the user is on and looks for the next alarm.
 */
#include "calendar.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <unordered_map>

#include "cp1250.h"
#include "dom.h"
#include "dravolin_settings.h"
#include "form_builder.h"
#include "host.h"
#include "main_window.h"
#include "notes.h"
#include "pump.h"
#include "scramble.h"
#include "setting_names.h"
#include "text_helpers.h"
#include "text_to_html.h"
#include "win/htmlview_control.h"

namespace dravolin::calendar {
namespace {

constexpr char kTerms[] = "Kalendar";
constexpr char kNotes[] = "Pozn";

news::DayNumber Now() { return CurrentHost().Now(); }
// The local time serves the listings; Clock pairs it with UTC so the alarm book can tell a clock
// set back by hand from a daylight-saving switch.
ClockReading Clock() { return {CurrentHost().Now(), CurrentHost().UtcNow()}; }

bool MenuChecked(const char* item) {
    MainWindow* main = CurrentMainWindow();
    return main && main->MenuChecked(item);
}

bool OnNewsPage() {
    MainWindow* main = CurrentMainWindow();
    // With no main window this counts as the news page, so a term change only asks for a refresh.
    return !main || main->Caption() == "Dravolin";
}

void Refresh() {
    if (MainWindow* main = CurrentMainWindow()) main->Obnov("skn");
}

// The editor page rebuilt, opened at its calendar part.
void ShowEditorCalendar() {
    MainWindow* main = CurrentMainWindow();
    if (!main) return;
    main->FillEditPage();
    // Queued messages are handled before the document is read, so its links are searched in the
    // page that was just filled.
    vbrt::DoEvents();
    htmlview::HtmlView* view = main->View();
    htmlview::Document* document = view ? view->document() : nullptr;
    if (!document) return;
    for (htmlview::Node* link : document->links()) {
        // The link is found by its visible text, so a changed caption in the page stops the jump
        // to the calendar part.
        if (link->innerHTML() == "Editovať kalendár") {
            link->click();
            break;
        }
    }
}

WeekdayNames SystemWeekdays() {
    WeekdayNames names;
    for (int i = 0; i < 7; ++i) {
        char name[64] = "";
        // LOCALE_SDAYNAME1 is Monday, so index 0 holds Monday's name and index 6 Sunday's.
        GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1 + i, name, sizeof name);
        names[static_cast<size_t>(i)] = name;
    }
    return names;
}

// A settings section read in one pass, for a lookup per note or category where reading each value
// from the registry would cost a round of registry calls each. Value names ignore case, as the
// registry's do.
class SectionCopy {
public:
    explicit SectionCopy(const char* section) {
        // Names are lowered here and again in Get, so 'PrefixX' and 'prefixx' find the same value;
        // because emplace keeps the first entry, a later name differing only in case is dropped.
        for (auto& [name, value] : GetAllSettings(section)) values_.emplace(text1250::Lower(name), std::move(value));
    }
    std::string Get(const std::string& name) const {
        const auto it = values_.find(text1250::Lower(name));
        return it == values_.end() ? std::string() : it->second;
    }

private:
    std::unordered_map<std::string, std::string> values_;
};

// Whether the category's notes show, from its stored value in `General` ("False" hides them).
bool StoredVisible(const std::string& category, const std::function<std::string(const std::string&)>& general) {
    // Secret and reserved categories always count as visible, whatever is stored for them.
    if (IsSecretCategory(category) || IsReservedGeneralName(category)) return true;
    std::string stored = general(category);
    // Older versions stored the caption without diacritics.
    if (stored.empty()) {
        const std::string stripped = news::StripDiacritics(category);
        // The stripped name is not looked up when it matches a reserved General name, whose value
        // would otherwise be read as the category's.
        if (!IsReservedGeneralName(stripped)) stored = general(stripped);
    }
    // Only the exact text "False" hides a category; an empty or any other value shows it.
    return stored != "False";
}

std::vector<MenuCategory> CategoryMenu() {
    std::vector<MenuCategory> menu;
    if (MainWindow* main = CurrentMainWindow())
        for (auto& [caption, checked] : main->CategoryItems()) menu.push_back({caption, checked});
    return menu;
}

std::string UnscrambleNote(const std::string& text) {
    try {
        // A failure yields empty text instead of letting the exception leave the page build or the
        // dialog preset.
        return news::Unscramble(text, "");
    } catch (const std::exception&) {
        return "";  // no user identity: nothing readable to show
    }
}

}  // namespace

CalendarForm& Calendar() {
    // A function-local static, so one form and its alarm book last for the whole run.
    static CalendarForm form;
    return form;
}

bool CalendarForm::JeTam(const std::string& section) {
    // A section counts as present only when it holds a value with a nonempty name.
    for (const auto& row : GetAllSettings(section))
        if (!row.first.empty()) return true;
    return false;
}

std::string CalendarForm::Kalendar() {
    const news::DayNumber now = Now();
    // Read once and passed both to the listing and to the alarm book, so both work from the same
    // terms.
    const Rows terms = GetAllSettings(kTerms);
    const WeekdayNames weekdays = SystemWeekdays();
    std::string lines;
    if (JeTam(kTerms)) {
        const Wrapper wrap = WrapperOf("kalendar", GetSetting("Skin", "prefixkalendar"), GetSetting("Skin", "sufixkalendar"));
        lines = TermLines(terms, {now, MenuChecked("mNTermVsetky"), weekdays, wrap.prefix, wrap.suffix});
    }
    // Runs on every page build, so alarms whose minute still lies ahead are noted as expected;
    // only such alarms may ring later, once their minute has passed.
    alarms_.Pending(terms, {now, CurrentHost().UtcNow()});  // note the alarms still to come
    NotesContext notes;
    notes.allNotes = MenuChecked("mNPoznVsetky");
    notes.menu = CategoryMenu();
    // Shared so that the copy outlives this function inside the skin callback, and Skin is read
    // once rather than once per category.
    const auto skin = std::make_shared<SectionCopy>("Skin");
    notes.skin = [skin](const std::string& stripped) {
        return Wrapper{skin->Get("prefix" + stripped), skin->Get("sufix" + stripped)};
    };
    notes.toHtml = [](const std::string& text) { return news::NahradZahtml(text); };
    notes.unscramble = UnscrambleNote;
    std::string block = lines + NotesBlock(GetAllSettings(kNotes), !lines.empty(), notes);
    // When there are neither terms nor notes, the result is empty and the caption is left out as
    // well.
    if (block.empty()) return "";
    return BlockCaption(now, weekdays) + block;
}

std::string CalendarForm::VypisKal() { return TermTable(GetAllSettings(kTerms), Now()); }

bool CalendarForm::CategoryVisible(const std::string& category) {
    return StoredVisible(category, [](const std::string& name) { return GetSetting("General", name); });
}

void CalendarForm::vyplnKateg() {
    MainWindow* main = CurrentMainWindow();
    if (!main) return;
    // Only the exact value "1" turns stripping on.
    const bool stripping = GetSetting("Options", "niediakritika") == "1";
    // General is copied once, because the visibility check runs for the category of every note.
    const SectionCopy general("General");
    const auto visible = [&](const std::string& category) {
        return StoredVisible(category, [&](const std::string& name) { return general.Get(name); });
    };
    for (const NewMenuCategory& item : MenuCategoriesToAdd(GetAllSettings(kNotes), CategoryMenu(), stripping, visible))
        main->AddCategoryItem(item.caption, item.category, item.checked);
}

std::optional<std::string> CalendarForm::StoredNoteValue(const std::string& category, const std::string& text) {
    // Notes of other categories are stored as they were typed.
    if (!IsSecretCategory(category)) return text;
    try {
        return news::Scramble(text, "");
    } catch (const std::exception&) {
        return std::nullopt;  // without a user identity a secret is not stored in the clear
    }
}

bool CalendarForm::ZapisPozn(const std::string& category, const std::string& text) {
    const auto value = StoredNoteValue(category, text);
    // A note that cannot be scrambled is not saved, and false is returned without any message.
    return value && SaveSetting(kNotes, NewNoteKey(GetAllSettings(kNotes), category), *value);
}

bool CalendarForm::StoreConfirmedNote(const std::string& oldKey) {
    const auto value = StoredNoteValue(NoteCategory, NoteText);
    bool stored = false;
    if (value) {
        // The changed note's own number is free for it, so that it may keep its key.
        Rows notes = GetAllSettings(kNotes);
        // Example: when note X is edited in its own category, removing X here lets NewNoteKey hand
        // back X's number instead of treating it as taken.
        if (!oldKey.empty()) std::erase_if(notes, [&](const auto& row) { return row.first == oldKey; });
        const std::string key = NewNoteKey(notes, NoteCategory);
        // The new value is written before the old one is removed; a key differing only in case
        // names the same stored value, which is then already replaced.
        stored = SaveSetting(kNotes, key, *value);
        // The old key is deleted only after the new write succeeded, so a failed save loses
        // nothing. Keys equal up to case are left alone, because deleting one would remove the
        // value just written.
        if (stored && !oldKey.empty() && !text1250::EqualsNoCase(key, oldKey)) DeleteSetting(kNotes, oldKey);
    }
    if (!stored) {
        // The message tells a failed write apart from a secret that could not be scrambled.
        std::string message = value ? "Poznámka nebola uložená."
                                    : "Poznámka nebola uložená: heslo sa bez vášho mena alebo identifikačného "
                                      "reťazca nedá zašifrovať.";
        if (!oldKey.empty()) message += "\r\nPôvodná poznámka zostala nezmenená.";
        Message(message);
        return false;
    }
    Refresh();
    return true;
}

void CalendarForm::poznNova(std::string& text) {
    EditedTermKey = 0;
    FormPreset preset;
    preset.tab = 2;
    preset.noteText = text;
    // Nonempty preset text selects category entry 2; empty text selects entry 0.
    preset.categoryIndex = text.empty() ? 0 : 2;
    const Outcome outcome = ShowForm(preset);
    // An empty confirmed note, or any other outcome, stores nothing, and the caller's text is then
    // cleared.
    const bool stored = outcome == Outcome::NoteConfirmed && !NoteText.empty() && StoreConfirmedNote("");
    text = stored ? NoteText : "";
    // A confirmed note is not passed on, since AfterTermChange would store it a second time; note
    // that this path also skips SearchNextAlarm.
    if (outcome != Outcome::NoteConfirmed) AfterTermChange(outcome);
}

void CalendarForm::poznZmaz(const std::string& linkKey) {
    std::string oldKey, value;
    for (const auto& [key, stored] : GetAllSettings(kNotes)) {
        // The first stored key whose link form matches is used; with no match the call does
        // nothing.
        if (LinkKey(key) == linkKey) {
            oldKey = key;
            value = stored;
            break;
        }
    }
    if (oldKey.empty()) return;
    EditedTermKey = 0;
    FormPreset preset;
    preset.tab = 2;
    const std::string category = CategoryOfKey(oldKey);
    // Secret notes are unscrambled for editing; when that fails, the form opens with empty text.
    preset.noteText = IsSecretCategory(category) ? UnscrambleNote(value) : value;
    preset.noteCategory = category;
    const Outcome outcome = ShowForm(preset);
    if (outcome == Outcome::NoteConfirmed && !NoteText.empty()) {
        StoreConfirmedNote(oldKey);
    } else if (outcome == Outcome::NoteConfirmed || outcome == Outcome::NoteDeleted) {
        DeleteSetting(kNotes, oldKey);
        Refresh();
    } else if (outcome == Outcome::TermSaved || outcome == Outcome::TermDeleted) {
        AfterTermChange(outcome);
    } else if (CategoriesChanged) {
        Refresh();
    }
}

void CalendarForm::editKal(int key) {
    // Keys outside 1..32767 are ignored, so the int16_t cast below cannot wrap.
    if (key < 1 || key > 32767) return;
    const std::string name = std::to_string(key);
    std::optional<TermFields> term;
    for (const auto& [k, value] : GetAllSettings(kTerms))
        if (k == name) term = DecodeTerm(value);
    if (!term) return;
    // Set before the dialog opens so the form knows which stored term it edits; new terms use 0.
    EditedTermKey = static_cast<int16_t>(key);
    FormPreset preset;
    preset.hasTerm = true;
    preset.term = *term;
    AfterTermChange(ShowForm(preset));
}

void CalendarForm::NewTerm() {
    EditedTermKey = 0;
    AfterTermChange(ShowForm(FormPreset{}));
}

void CalendarForm::AfterTermChange(Outcome outcome) {
    switch (outcome) {
    case Outcome::TermSaved:
    case Outcome::TermDeleted:
        // On the news page a refresh is enough; otherwise the editor page is rebuilt and opened at
        // its calendar part.
        if (OnNewsPage()) Refresh();
        else ShowEditorCalendar();
        break;
    case Outcome::NoteConfirmed:
        // A note typed in a dialog opened for a term is kept as well.
        if (!NoteText.empty()) StoreConfirmedNote("");
        break;
    case Outcome::NoteDeleted:
    case Outcome::Cancelled:
        if (CategoriesChanged) Refresh();
        break;
    }
    // Every outcome ends by updating the alarm book from the stored terms, so the alarm of a new
    // or moved term is expected from now on.
    SearchNextAlarm();
}

// Returns 0 when no alarm is pending; an overdue alarm reports the current minute.
news::DayNumber CalendarForm::PendingAlarmTime() { return alarms_.PendingTime(GetAllSettings(kTerms), Clock()); }

std::string CalendarForm::GetOdkaz() {
    // TakeDue marks the alarm as shown, so a second call for the same alarm returns empty text.
    const auto alarm = alarms_.TakeDue(GetAllSettings(kTerms), Clock());
    return alarm ? alarm->text : "";
}

void CalendarForm::SearchNextAlarm() { alarms_.Pending(GetAllSettings(kTerms), Clock()); }

}  // namespace dravolin::calendar
