// Starting the platform's viewers: the help viewer with the program's help file and Notepad with a
// log file. Both are started by their full path from the system's folders, with the file quoted, so
// that no other program of the same name on the search path is run.
#pragma once
#include <string>

namespace dravolin::menus {

// Opens the help file (`app::HelpFile`) in the platform's help viewer. False when nothing started.
bool OpenHelp();
// Opens the file of the program's folder in Notepad when the file exists and is not empty.
bool OpenLog(const std::string& name);
// The command lines used (for the log of what was started and for tests).
std::string HelpCommandLine(const std::string& helpFile);
std::string NotepadCommandLine(const std::string& file);

}  // namespace dravolin::menus
