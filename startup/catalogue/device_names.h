// Which paths name something other than a file on a disk. Such a path is never opened to learn
// about a startup entry: a serial port, a printer port or a pipe can keep its reader waiting for
// ever, and any program of the user can write one into a run key.
#pragma once
#include <string_view>

// True for a path in the system's device namespaces ("\\.\", "\\?\" and "\??\" with anything
// but a drive or a UNC share after them; forward slashes count as backslashes), for the pipes and
// mailslots of any server ("\\localhost\pipe\x", "\\?\UNC\server\mailslot\x"), and for a path
// whose last part is a reserved DOS device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, CONIN$,
// CONOUT$, in any case), with or without a folder, an extension, a colon or blanks before them:
// "COM1", "c:\temp\com1.txt", "LPT1:" and "nul .log" all name a device.
bool NamesDevice(std::string_view path);
