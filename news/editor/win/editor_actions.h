// The entry editor of the news window: its pages from "dv.bin", adding pages and mailboxes,
// editing, moving and deleting entries of the user's entry file. Every change rewrites the entry
// file in one step and shows the editor's main page again; every refusal is one message box and
// writes nothing; a change that could not be saved says so (the file and why) and leaves the page
// as it was, with what the user typed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "files.h"
#include "main_window.h"

namespace dravolin::editor {

// Builds and shows the editor's main page (the entry table and the terms table). True when it is
// shown with its way back to the news page; false when it could not be written or has no such way.
bool FillEditPage(MainWindow& window);
// Adds a page entry; the address is completed in place. True when it was added.
bool AddPage(MainWindow& window, std::string& name, std::string& url);
// Adds a mailbox entry and stores its password scrambled in the settings.
void AddMailAccount(MainWindow& window, std::string& email, std::string& server, std::string& user,
                    std::string& password);
// Shows the entry with that number (1-based) in its editor page; a number that names no entry
// shows nothing.
void EditEntry(MainWindow& window, int16_t number);
// Checks the edited entry's page, asks, and writes the entry at the position asked for.
void SaveEditedEntry(MainWindow& window, int16_t number);
// Asks, then deletes the entry (a mailbox's stored password with it).
void DeleteEntry(MainWindow& window, int16_t number);

// Tells the user, in one message box, of the record files an action could not read or write (what
// its news::FileFailures noted), under a heading that says what did not happen; nothing when the
// list is empty. The message's own words follow the diacritics option; file names and paths stay.
void TellFileFailures(const std::string& heading, const std::vector<news::FileFailure>& failures);

// The text of the link on the editor's main page that leads back to its entry section.
inline constexpr char kBackToEntriesLink[] = "Editovať e-mail alebo stránku...";
// The address of the editor's way back to the news page.
inline constexpr char kBackMainLink[] = "dravolin:backmain";

}  // namespace dravolin::editor
