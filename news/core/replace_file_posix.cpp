/*
 * Maps the errno of a failed C runtime file call on POSIX systems to a FileFailure cause, forces
 * an open file's written bytes to disk with fsync, and replaces a file by rename, which on POSIX
 * swaps an existing target in one step.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "replace_file.h"

namespace news {
namespace {

// Causes with their own message get no systemReason; any other nonzero errno keeps strerror's
// words, and errno 0 gives Other with an empty reason.
FileFailure FailureOfErrno(const std::string& path, bool reading, int error) {
    FileFailure failure{path, reading, FileFailureCause::Other, ""};
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            failure.cause = FileFailureCause::DiskFull;
            break;
        case EACCES:
        case EPERM:
        case EROFS:
            failure.cause = FileFailureCause::ReadOnly;
            break;
        case ETXTBSY:
        case EBUSY:
            failure.cause = FileFailureCause::InUse;
            break;
        default:
            if (error != 0) failure.systemReason = std::strerror(error);
    }
    return failure;
}

}  // namespace

void ClearRuntimeFailure() { errno = 0; }

FileFailure RuntimeFailure(const std::string& path, bool reading) { return FailureOfErrno(path, reading, errno); }

bool FlushToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }

bool MoveOver(const std::string& from, const std::string& to, FileFailure& failure) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    failure = FailureOfErrno(to, false, errno);
    return false;
}

}  // namespace news
