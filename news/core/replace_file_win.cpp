// Windows tree only: the C runtime's rename refuses to replace an existing file, and its errno
// says "access denied" alike for a read-only file and for one another program holds; the system's
// own error code tells them apart.
#include <windows.h>
#include <io.h>

#include <cerrno>
#include <cstring>

#include "replace_file.h"

namespace news {
namespace {

// The system's own words for an error code, without the line end and full stop it ends with.
std::string SystemWords(DWORD code) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string words = n && text ? std::string(text, n) : "chyba " + std::to_string(code);
    if (text) LocalFree(text);
    return words;
}

FileFailure FailureOfCode(const std::string& path, bool reading, DWORD code) {
    FileFailure failure{path, reading, FileFailureCause::Other, ""};
    switch (code) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            failure.cause = FileFailureCause::DiskFull;
            break;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            failure.cause = FileFailureCause::ReadOnly;
            break;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
            failure.cause = FileFailureCause::InUse;
            break;
        default:
            failure.systemReason = SystemWords(code);
    }
    return failure;
}

}  // namespace

void ClearRuntimeFailure() {
    errno = 0;
    SetLastError(ERROR_SUCCESS);
}

FileFailure RuntimeFailure(const std::string& path, bool reading) {
    const DWORD code = GetLastError();
    const int error = errno;
    if (error == ENOSPC) return FileFailure{path, reading, FileFailureCause::DiskFull, ""};
    // The runtime maps a system error to errno and leaves the system's code in place.
    if (code != ERROR_SUCCESS) return FailureOfCode(path, reading, code);
    if (error == EACCES) return FileFailure{path, reading, FileFailureCause::ReadOnly, ""};
    return FileFailure{path, reading, FileFailureCause::Other, error ? std::strerror(error) : ""};
}

bool FlushToDisk(std::FILE* file) { return _commit(_fileno(file)) == 0; }

bool MoveOver(const std::string& from, const std::string& to, FileFailure& failure) {
    // A file marked read-only is not replaced, as Windows refuses it (Wine would replace it).
    const DWORD attributes = GetFileAttributesA(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        failure = FileFailure{to, false, FileFailureCause::ReadOnly, ""};
        return false;
    }
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    DWORD code = GetLastError();
    if (code == ERROR_ACCESS_DENIED) {
        // Some systems (Wine among them) refuse to replace a file that another program holds open
        // as they refuse a read-only one: a file that cannot even be opened to be deleted, for
        // sharing, is held.
        HANDLE h = CreateFileA(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
            code = ERROR_SHARING_VIOLATION;
        }
    }
    failure = FailureOfCode(to, false, code);
    return false;
}

}  // namespace news
