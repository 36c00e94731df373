// The news window's page state that the page commands keep, and the seams through which they reach
// the windows of other groups (calendar and notes, template tester, template library, webmail).
// The program fills the seams once those windows exist; an empty seam does nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "main_window.h"
#include "page_commands.h"

namespace dravolin::editor {

struct CommandSeams {
    // The address with the server "webmail" belongs to the built-in webmail service.
    std::function<bool(const std::string& address, const std::string& server)> isWebmailAccount;
    // The calendar terms table of the editor page.
    std::function<std::string()> termsTable;
    // Opens a term for change (modal); answers whether a term was saved or deleted meanwhile.
    std::function<bool(int16_t key)> editTerm;
    // The calendar form for a new term (modal).
    std::function<void()> newTerm;
    // Changes or deletes the note with that key; a new note with a preset text.
    std::function<void(const std::string& key)> editNote;
    std::function<void(const std::string& preset)> newNote;
    // The template library window: 1 pick a block, 2 search for the editor page's address.
    std::function<void(int mode)> templateLibrary;
    // The template tester for the entry on the editor page.
    std::function<void()> templateTest;
    // The mailbox check's deletion list, and whether it wrote a check box of that name on the page.
    std::function<std::string&()> mailDeleteList;
    std::function<bool(const std::string& name)> isWrittenMailBox;
    // Writes a page into the news window's view, calling written() once the page is written and
    // before the view shows it; false when it could not be written.
    std::function<bool(const std::string& html, const std::function<void()>& written)> writePage;
};

// The seams of the running program.
CommandSeams& Seams();

// The number that the last "edituj", "kalendar" or "kalendarzmaz" carried ("backedit" saves it).
int16_t& EditedKey();
// The mails ticked for deletion when the user last agreed: names, each followed by CR LF. The
// mailbox check deletes them and removes each line it handled (the list is the mailbox check's
// own when its seam is set).
std::string& MailDeleteList();

// The kind of the page that the view shows, as the code that wrote it said (Unknown until a
// page is written). The window's caption tells the mode, not the page: a re-render can write the
// news page while the editor's caption is up, and then the news page's commands hold.
PageKind ShownPageKind();
// Records the kind of a page just written into the view.
void NotePageShown(PageKind kind);
// Writes a page into the news window's view (through the `writePage` seam when it is set, else
// the window's Output) and records its kind. False when it could not be written: the view and the
// recorded kind stay as they were.
bool ShowPage(MainWindow& window, const std::string& html, PageKind kind);

// The captions of the two modes.
inline constexpr char kNewsCaption[] = "Dravolin";

}  // namespace dravolin::editor
