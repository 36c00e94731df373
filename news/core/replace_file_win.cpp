// Windows tree only: the C runtime's rename refuses to replace an existing file.
#include <windows.h>
#include <io.h>

#include "replace_file.h"

namespace news {

bool FlushToDisk(std::FILE* file) { return _commit(_fileno(file)) == 0; }

bool MoveOver(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace news
