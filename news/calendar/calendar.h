// The calendar-and-notes window `frmKalendar` and the services it gives the news window for the
// whole run: the calendar block of the news page, the term table of the editor page, the notes'
// category menu, storing notes, the note and term dialogs, and the alarms that the ten-second
// timer polls. Reached through Calendar(); the news window (dravolin::CurrentMainWindow) is asked
// for its caption, menu check marks, category items, refresh and editor page.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "alarms.h"
#include "dates.h"
#include "terms.h"

namespace dravolin::calendar {

// What the dialog shows when it opens.
struct FormPreset {
    int tab = 1;                    // 1 "Termín", 2 "Odkaz"
    bool hasTerm = false;           // a stored term to load
    TermFields term;
    std::string noteText;
    std::string noteCategory;       // selected when listed (compared without diacritics), else index 0
    int categoryIndex = 0;          // used when noteCategory is empty
};

class CalendarForm {
public:
    // Public state of the form, read after a modal show returns.
    int16_t EditedTermKey = 0;      // the term in the editor; 0 = a new term
    std::string NoteText;           // note text confirmed on the note tab
    bool TermChanged = false;       // a note was confirmed or deleted, or a term deleted
    std::string NoteCategory;       // category chosen on the note tab
    bool CategoriesChanged = false; // the category editor saved a wrapper

    // The calendar-and-notes block of the news page: "<weekday> d.m.yyyy</dvcaption>", the term
    // lines and the notes block; "" when there is nothing to show.
    std::string Kalendar();
    // The term table of the editor page.
    std::string VypisKal();
    // Adds the stored notes' categories that the news window's category menu still lacks.
    void vyplnKateg();
    // Stores a new note (scrambled for "Heslá") under the next free key of its category; false
    // when it could not be stored (a secret without a user identity, a failed write).
    bool ZapisPozn(const std::string& category, const std::string& text);

    // The note dialog for a new note, optionally with a preset text (then category "Linky");
    // afterwards text holds the confirmed note (empty when none), which is stored and shown.
    void poznNova(std::string& text);
    // The note dialog for the note whose link key (blanks and colons as "_") is given; a key that
    // matches no note does nothing.
    void poznZmaz(const std::string& linkKey);
    // The term dialog for a stored term ("dravolin:kalendar:<key>", "dravolin:kalendarzmaz:<key>");
    // keys outside 1..32767 or not stored do nothing. The page is refreshed after a change.
    void editKal(int key);
    // The term dialog for a new term ("dravolin:pridajkalendar", menu "Pridať termín").
    void NewTerm();

    // Alarms. The minute at which the next alarm is to be shown (an overdue one: the current
    // minute), 0 when none; the text of the due alarm ("9:30 -" CR LF "text"), which marks it as
    // shown, "" when none is due; a new search without text.
    news::DayNumber PendingAlarmTime();
    std::string GetOdkaz();
    void SearchNextAlarm();

    // The stored visibility of a note category (`General` \ category, "False" = hidden; the news
    // window's category menu stores it). "Heslá" and names that `General` uses for its own values
    // are never read: they last for the run.
    static bool CategoryVisible(const std::string& category);

    // True when the settings section has a value.
    static bool JeTam(const std::string& section);

    // For the dialog: the modal show with a preset, the term store and the category editor.
    enum class Outcome { Cancelled, TermSaved, TermDeleted, NoteConfirmed, NoteDeleted };
    Outcome ShowForm(const FormPreset& preset);

private:
    void AfterTermChange(Outcome outcome);
    // The confirmed note (NoteCategory, NoteText) stored, in place of the note oldKey when given.
    // The new value is written before the old one is removed: a note that cannot be stored leaves
    // the old one as it was, and the user is told. Refreshes the page after a change.
    bool StoreConfirmedNote(const std::string& oldKey);
    // The value stored for a note: scrambled for "Heslá"; nothing when that cannot be done.
    static std::optional<std::string> StoredNoteValue(const std::string& category, const std::string& text);
    AlarmBook alarms_;
};

CalendarForm& Calendar();

// The options dialog `frmOptions`, modal over the news window; true when "OK" stored the options.
bool ShowOptionsDialog();

}  // namespace dravolin::calendar
