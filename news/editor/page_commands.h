// The "dravolin:" links of the news window's page: how an address is read as a command, and which
// commands each kind of page may run. The page shown is made largely of outside text (captured
// items of watched pages, mails, library records), so a command counts only where the program
// itself puts it. Portable.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dravolin::editor {

// A link address read as a command: the word after "dravolin:" up to the next ":", lower-cased,
// and the argument, the text after the last ":" of the address as it stands (for
// "dravolin:backedit" that is "backedit"; commands without an argument ignore it).
struct PageCommand {
    std::string word;
    std::string argument;
};

// Nothing when the address does not begin with "dravolin:" (compared ignoring case).
std::optional<PageCommand> ParseCommandAddress(std::string_view address);

// What the news window is showing, as far as the commands care. The code that writes a page into
// the view says which kind it is, at the moment it writes it.
enum class PageKind {
    News,         // the composed news page (blocks, mails, calendar and notes)
    FirstRun,     // the first-run page ("intro", with "prazdne" in front), calendar block included
    EditorList,   // the editor's main page: the entry table, the add forms, the terms table
    EditorEntry,  // the editor page of one entry ("editweb" or "editmail")
    Unknown,      // a page written without saying what it is: it takes no command
};

// The commands the program knows; any other word does nothing.
bool IsKnownCommand(std::string_view word);
// True when the command may run on that kind of page: entry-changing and editor commands only on
// the editor pages that carry them, settings commands only on the first-run page, and the
// commands that end in a refresh of the news page only on a news page.
bool CommandAccepted(std::string_view word, PageKind kind);
// True for the commands whose argument is a number (an entry or term key).
bool TakesNumber(std::string_view word);

// The argument as a number: plain decimal digits with an optional sign, within -32768..32767;
// nothing otherwise (such a command is ignored).
std::optional<int16_t> NumberArgument(std::string_view argument);

}  // namespace dravolin::editor
