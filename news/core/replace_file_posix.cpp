#include <cstdio>
#include <unistd.h>

#include "replace_file.h"

namespace news {

bool FlushToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }

bool MoveOver(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace news
