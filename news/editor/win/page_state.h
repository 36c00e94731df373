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
};

// The seams of the running program.
CommandSeams& Seams();

// The number that the last "edituj", "kalendar" or "kalendarzmaz" carried ("backedit" saves it).
int16_t& EditedKey();
// The mails ticked for deletion when the user last agreed: names, each followed by CR LF. The
// mailbox check deletes them and removes each line it handled (the list is the mailbox check's
// own when its seam is set).
std::string& MailDeleteList();

// The refresh tells which page it shows: the first-run page (no entry file, or no entry enabled)
// or the news page. Only the first-run page takes the first-run commands.
void NoteNewsPageShown(bool firstRun);
// The editor says which of its pages it shows.
void NoteEditorPageShown(PageKind kind);
// What the window shows now: an editor page while the caption is the editor's, else the page the
// refresh last noted.
PageKind ShownPageKind(MainWindow& window);

// The captions of the two modes.
inline constexpr char kNewsCaption[] = "Dravolin";

}  // namespace dravolin::editor
