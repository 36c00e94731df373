// The platform steps of replacing a file safely, and why a step failed. Internal to the library.
#pragma once
#include <cstdio>
#include <string>

#include "files.h"

namespace news {

// Forgets earlier errors, so that RuntimeFailure sees only those of the calls that follow.
void ClearRuntimeFailure();
// Why the C runtime call on path that just failed did: errno, and on Windows also the system's
// own error code, which tells a file held by another program from a read-only one. Call it before
// anything else that may fail.
FileFailure RuntimeFailure(const std::string& path, bool reading);
// Forces the written bytes of an open file to the disk (a failure is a C runtime failure).
bool FlushToDisk(std::FILE* file);
// Renames from over to, replacing an existing file in one step; on failure, why (named by to).
bool MoveOver(const std::string& from, const std::string& to, FileFailure& failure);

}  // namespace news
