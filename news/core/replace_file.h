// The two platform steps of replacing a file safely. Internal to the library.
#pragma once
#include <cstdio>
#include <string>

namespace news {

// Forces the written bytes of an open file to the disk.
bool FlushToDisk(std::FILE* file);
// Renames from over to, replacing an existing file in one step.
bool MoveOver(const std::string& from, const std::string& to);

}  // namespace news
