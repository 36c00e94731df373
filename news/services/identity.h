// The user identity that names the user's own files and keys the password scrambling.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace dravolin {

// The platform's logon name ("Logon User Name" of the current user's Explorer key, else "Current
// User" of the machine's control key, "0" counting as none), else `Options` `UserName`, else asked
// for with an input box until a non-empty answer is given (each answer is saved as `UserName`).
// Determined once per run; never empty.
std::string UserIdentity();
// Forgets the kept identity (for tests).
void ForgetUserIdentity();

// A string value of the registry read with its exact length (REG_SZ, REG_EXPAND_SZ; REG_DWORD as
// decimal text); "0" when the key or value cannot be read or has another type. The key path is the
// non-empty pieces joined with "\"; the key is opened for reading only.
std::string RegReadString(const std::vector<std::string>& pathPieces, const std::string& valueName, HKEY hive);

}  // namespace dravolin
