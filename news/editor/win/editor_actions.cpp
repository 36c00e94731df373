#include "editor_actions.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "dom.h"
#include "dravolin_settings.h"
#include "edit_form.h"
#include "entry_editor.h"
#include "files.h"
#include "host.h"
#include "htmlview_control.h"
#include "page_state.h"
#include "records.h"
#include "scramble.h"
#include "store.h"

namespace dravolin::editor {
namespace {

constexpr unsigned kYesNo = MB_YESNO;
constexpr char kPasswordSection[] = "pass";
// How long EditEntry waits for its page before it gives up (the view loads synchronously, so the
// first look normally finds it).
constexpr int kPageWaitSlices = 300;

news::DayNumber Today() { return std::floor(CurrentHost().Now()); }

// The entry file for a rewrite: false when it is there but cannot be read, so that a rewrite never
// replaces entries it could not see. A damaged file is kept beside it first (and the user told), so
// that the whole entries before the damage can be worked on.
bool ReadEntries(std::vector<news::WatchEntry>& entries) {
    return news::ReadEntryFileForRewrite(news::EntryFilePath(true), entries);
}

bool WriteEntries(const std::vector<news::WatchEntry>& entries) {
    return news::WriteEntryFile(news::EntryFilePath(true), entries);
}

htmlview::Document* ShownDocument(MainWindow& window) {
    htmlview::HtmlView* view = window.View();
    return view ? view->document() : nullptr;
}

std::string PasswordOf(const std::string& name) {
    try {
        return news::Unscramble(GetSetting(kPasswordSection, name), "");
    } catch (const std::invalid_argument&) {
        return {};
    }
}

bool StorePassword(const std::string& name, const std::string& password) {
    try {
        return SaveSetting(kPasswordSection, name, news::Scramble(password, ""));
    } catch (const std::invalid_argument&) {
        return false;
    }
}

void Show(MainWindow& window, std::string text, unsigned buttons = 0) { window.Msg(text, buttons); }

// What each change says when its entry file could not be read or written.
constexpr char kPageNotAdded[] = "Stránku sa nepodarilo pridať.";
constexpr char kMailboxNotAdded[] = "E-mailovú schránku sa nepodarilo pridať.";
constexpr char kChangesNotSaved[] = "Zmeny sa nepodarilo uložiť.";
constexpr char kEntryNotDeleted[] = "Položku sa nepodarilo zmazať.";

// Back to the entry section of the editor's main page, as the page's own link leads there.
void ShowEntrySection(MainWindow& window) {
    FillEditPage(window);
    window.Cakaj(20);
    if (htmlview::Document* doc = ShownDocument(window)) {
        for (htmlview::Node* link : doc->getElementsByTagName("A")) {
            if (link->innerText() == kBackToEntriesLink) {
                link->click();
                break;
            }
        }
    }
}

}  // namespace

bool FillEditPage(MainWindow& window) {
    // Listing the entries already tells of a damaged file: the user sees why entries are missing.
    std::vector<news::WatchEntry> entries;
    if (!ReadEntries(entries)) entries = news::ReadEntryFile(news::EntryFilePath(true));
    const std::string terms = Seams().termsTable ? Seams().termsTable() : std::string();
    const std::string page = ComposeEditPage(news::StoreGet(false, "edit"), EntryTable(entries), terms);
    if (!ShowPage(window, page, PageKind::EditorList)) return false;
    htmlview::Document* doc = ShownDocument(window);
    return doc && HasLinkTo(*doc, kBackMainLink);
}

void TellFileFailures(const std::string& heading, const std::vector<news::FileFailure>& failures) {
    if (failures.empty()) return;
    const bool plainWords = GetSetting("Options", "niediakritika") == "1";
    CurrentHost().MsgVerbatim(news::FileFailureMessage(heading, failures, plainWords), MB_ICONEXCLAMATION);
}

bool AddPage(MainWindow& window, std::string& name, std::string& url) {
    news::FileFailures failures;
    std::vector<news::WatchEntry> entries;
    if (!ReadEntries(entries)) {
        TellFileFailures(kPageNotAdded, failures.list());
        return false;
    }
    const std::string message = CheckNewPage(name, url, entries);
    if (!message.empty()) {
        Show(window, message);
        return false;
    }
    entries.push_back(NewPageEntry(name, url, Today()));
    if (!WriteEntries(entries)) {
        TellFileFailures(kPageNotAdded, failures.list());
        return false;
    }
    FillEditPage(window);
    return true;
}

void AddMailAccount(MainWindow& window, std::string& email, std::string& server, std::string& user,
                    std::string& password) {
    news::FileFailures failures;
    std::vector<news::WatchEntry> entries;
    if (!ReadEntries(entries)) return TellFileFailures(kMailboxNotAdded, failures.list());
    const std::string message = CheckNewMailbox(email, server, user, password, entries, Seams().isWebmailAccount);
    if (!message.empty()) {
        Show(window, message);
        return;
    }
    entries.push_back(NewMailboxEntry(email, server, user, Today()));
    if (!WriteEntries(entries)) return TellFileFailures(kMailboxNotAdded, failures.list());
    StorePassword(email, password);
    FillEditPage(window);
}

void EditEntry(MainWindow& window, int16_t number) {
    std::vector<news::WatchEntry> entries;
    if (!ReadEntries(entries) || number < 1 || static_cast<size_t>(number) > entries.size()) return;
    const news::WatchEntry entry = entries[number - 1];
    if (entry.nazov.empty()) return;
    if (!ShowPage(window, news::StoreGet(false, IsMailbox(entry) ? "editmail" : "editweb"), PageKind::EditorEntry))
        return;
    htmlview::Document* doc = nullptr;
    for (int i = 0; i < kPageWaitSlices; ++i) {
        doc = ShownDocument(window);
        if (doc && HasLinkTo(*doc, "dravolin:backedit")) break;
        doc = nullptr;
        window.Cakaj(10);
    }
    if (!doc) return;  // not the entry page: its fields stay empty and nothing can be saved from it
    FillEditForm(*doc, entry, number, IsMailbox(entry) ? PasswordOf(entry.nazov) : std::string());
}

void SaveEditedEntry(MainWindow& window, int16_t number) {
    htmlview::Document* doc = ShownDocument(window);
    if (!doc) return;
    news::FileFailures failures;
    std::vector<news::WatchEntry> entries;
    if (!ReadEntries(entries)) return TellFileFailures(kChangesNotSaved, failures.list());
    const SavePlan plan = PlanSave(entries, number, ReadEditForm(*doc), Today(), Seams().isWebmailAccount);
    switch (plan.outcome) {
        case SavePlan::Outcome::Ignored:
            return;
        case SavePlan::Outcome::Rejected:
            Show(window, plan.message);
            return;
        case SavePlan::Outcome::Unchanged:
            break;
        case SavePlan::Outcome::Changed: {
            std::string question = "Chcete uložiť zmeny?";
            if (window.Msg(question, kYesNo) != IDYES) break;
            // The entry page stays, with the changes the user typed, to be saved again.
            if (!WriteEntries(plan.entries)) return TellFileFailures(kChangesNotSaved, failures.list());
            if (plan.mailbox) {
                if (plan.oldName != plan.newName) DeleteSetting(kPasswordSection, plan.oldName);
                StorePassword(plan.newName, plan.password);
            }
            break;
        }
    }
    ShowEntrySection(window);
}

void DeleteEntry(MainWindow& window, int16_t number) {
    news::FileFailures failures;
    std::vector<news::WatchEntry> entries;
    if (!ReadEntries(entries)) return TellFileFailures(kEntryNotDeleted, failures.list());
    const auto plan = PlanDelete(entries, number);
    if (!plan) return;
    std::string question = DeleteQuestion(plan->removed);
    if (window.Msg(question, kYesNo) != IDYES) return;
    if (!WriteEntries(plan->entries)) return TellFileFailures(kEntryNotDeleted, failures.list());
    // A mailbox's password goes with it (names of mailboxes are unique).
    if (IsMailbox(plan->removed)) DeleteSetting(kPasswordSection, plan->removed.nazov);
    ShowEntrySection(window);
}

}  // namespace dravolin::editor
