// Starting the platform's viewers: the help viewer with the program's help file and Notepad with a
// log file. Both are started by their full path from the system's folders, with the file quoted, so
// that no other program of the same name on the search path is run.
#pragma once
#include <functional>
#include <string>

#include "help_file.h"

namespace dravolin::menus {

// The help file's problem as its bytes show it (`CheckHelpFile`), Missing when it cannot be read.
HelpProblem HelpFileProblem(const std::string& file);
// Opens the help file (`app::HelpFile`, nothing when none is set) in the platform's help viewer.
// A file that cannot be shown (`HelpFileProblem`) is not handed over, and `tell` gets the problem
// at once; a viewer that cannot be started gives NoViewer. The viewer is then watched from the
// thread's timers: should it end without ever having shown a window (it could not show the file),
// `tell` gets NotShown. One viewer is watched at a time.
void OpenHelp(const std::function<void(HelpProblem)>& tell);
// Stops watching the viewer (its `tell` is not called any more).
void StopWatchingHelp();
// Opens the file of the program's folder in Notepad when the file exists and is not empty.
bool OpenLog(const std::string& name);
// The help viewer and the command lines used (for the messages and for tests).
std::string HelpViewer();
std::string HelpCommandLine(const std::string& helpFile);
std::string NotepadCommandLine(const std::string& file);

}  // namespace dravolin::menus
