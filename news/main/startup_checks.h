// The installation checks of Dravolin's start-up, made before any setting, store or identity is
// read: the shared page store "dv.bin" must be in the program's folder, not empty and hold the
// pages the program shows, and no other copy of the program may run. A failed check shows its message (titled with the application's
// title, OK only) and the program ends without writing anything.
#pragma once
#include <string>

namespace dravolin {

enum class InstallationProblem { None, MissingPages, EmptyPages, DamagedPages, AlreadyRunning };

// What is wrong with the installation in folder (no trailing backslash), first problem first. The
// running-copy test takes the program's mutex, which stays held for the run.
InstallationProblem CheckInstallation(const std::string& folder);
// The message of a problem and its message-box flags.
std::string InstallationMessage(InstallationProblem problem);
unsigned InstallationMessageFlags(InstallationProblem problem);
// Runs the checks in the program's folder; false (after the message) when the program must end.
bool StartupChecks();

}  // namespace dravolin
