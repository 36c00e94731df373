// The entry editor's rules, apart from windows and files: the entry table of the editor page,
// checking and making new page and mailbox entries, and saving or deleting an edited entry. The
// callers read the entry file, show the messages and write the results. Portable.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dates.h"
#include "records.h"

namespace dravolin::editor {

// Whether an address with the server "webmail" belongs to the built-in webmail service.
using WebmailTest = std::function<bool(const std::string& address, const std::string& server)>;

// The prefix every new mailbox gets (an envelope in Wingdings).
inline constexpr char kMailboxPrefix[] = "<font face=Wingdings size=2>*</font> ";

// The HTML table of all entries in file order, each name linked to "dravolin:edituj:<n>" with a
// "[zmaž]" link to "dravolin:zmaz:<n>"; "(žiadne položky)<br>" without entries; "<br>" after
// either. Names are written as text (markup in a name is shown, never obeyed).
std::string EntryTable(const std::vector<news::WatchEntry>& entries);

// The editor's main page: the first "<dravolin-edituj>" replaced by the entry table and the first
// "<dravolin-kalendar>" by the terms table; a placeholder that is missing is left out.
std::string ComposeEditPage(std::string page, const std::string& entryTable, const std::string& termsTable);

// Checks a new page entry. The address is completed in place (UpravURL). Returns the messages,
// each line as the user sees it; empty when the entry may be added.
std::string CheckNewPage(const std::string& name, std::string& url, const std::vector<news::WatchEntry>& entries);
news::WatchEntry NewPageEntry(const std::string& name, const std::string& url, news::DayNumber today);

// Checks a new mailbox; the server is completed in place unless it is a webmail account.
std::string CheckNewMailbox(const std::string& email, std::string& server, const std::string& user,
                            const std::string& password, const std::vector<news::WatchEntry>& entries,
                            const WebmailTest& isWebmail);
news::WatchEntry NewMailboxEntry(const std::string& email, const std::string& server, const std::string& user,
                                 news::DayNumber today);

// True for a mailbox entry (its name holds "@").
bool IsMailbox(const news::WatchEntry& entry);

// What the editor page of one entry holds, as read from its fields. A field that the page does not
// carry is left empty (optional empty for the lists).
struct EditForm {
    std::string name, url, position, templateText, display, prefix;
    std::optional<bool> enabled;      // the list without "Iba": first option shown
    std::optional<int16_t> ibanove;   // the list with "Iba": first option 0, others 1
};

// What saving an edited entry comes to.
struct SavePlan {
    enum class Outcome {
        Ignored,    // the number names no entry that can be edited: nothing happens
        Rejected,   // message holds what is wrong; nothing is written
        Unchanged,  // nothing to save
        Changed,    // ask, then write entries (and for a mailbox the password under newName)
    } outcome = Outcome::Ignored;
    std::string message;
    std::vector<news::WatchEntry> entries;  // the whole new entry file
    bool mailbox = false;
    std::string oldName, newName, password;
};

// The edited entry is the number-th record of the file (1-based). Records without a name are left
// out of the new file; positions count the named records only, and the edited record keeps its
// own place before it is moved, whatever unnamed records stand in front of it.
SavePlan PlanSave(const std::vector<news::WatchEntry>& file, int number, const EditForm& form, news::DayNumber today,
                  const WebmailTest& isWebmail);

// The entry file without the number-th record; nothing when the number names no record.
struct DeletePlan {
    news::WatchEntry removed;
    std::vector<news::WatchEntry> entries;
};
std::optional<DeletePlan> PlanDelete(const std::vector<news::WatchEntry>& file, int number);

// The question asked before deleting.
std::string DeleteQuestion(const news::WatchEntry& entry);

// Moves the element at index from to index to; those in between shift by one.
void MoveEntry(std::vector<news::WatchEntry>& entries, size_t from, size_t to);

}  // namespace dravolin::editor
