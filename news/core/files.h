// The program's folder and whole-file helpers. File names are windows-1250 byte strings and reach
// the C runtime unchanged.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace news {

// "\" on Windows; "/" in the native build, so that the same code runs under the tests.
extern const char kPathSeparator;

// The folder of the running program, where the record files and working files live. Set once at
// start-up (tests point it at a scratch folder); empty means the current folder.
void SetProgramFolder(std::string folder);
const std::string& ProgramFolder();
// folder, separator, name.
std::string InProgramFolder(std::string_view name);

// The whole file as bytes; a path without ":" is relative to the program's folder. A missing or
// unreadable file gives the empty text and is not created.
std::string ReadWholeFile(std::string_view path);

// The file's length, 0 when it does not exist or cannot be read.
int32_t FileSizeIfExists(std::string_view path);

// The whole file, or nothing when it does not exist or cannot be read. Never creates it.
std::optional<std::string> ReadFileBytes(const std::string& path);

// Why a file could not be read or written, in the terms a user can act on.
enum class FileFailureCause {
    DiskFull,        // no space left on the disk
    ReadOnly,        // the file or its folder is read-only, or access to it is denied
    InUse,           // another program holds the file
    TooManyRecords,  // a record file would hold more records than the program counts
    Other,           // the system's own words say why
};

struct FileFailure {
    std::string path;      // the file as the user knows it (never the temporary file beside it)
    bool reading = false;  // it could not be read (before a rewrite), rather than written
    FileFailureCause cause = FileFailureCause::Other;
    std::string systemReason;  // the system's words, for Other
    bool operator==(const FileFailure&) const = default;
};

// Reads the whole file into bytes; a missing file gives true and no bytes. False when the file is
// there but cannot be read, so that a rewrite never starts from a store it could not see; failure
// (when given) then says why.
bool ReadFileIfPresent(const std::string& path, std::string& bytes, FileFailure* failure = nullptr);

// Writes the bytes to a temporary file beside path and then replaces path with it in one step, so
// that a crash or a full disk leaves either the old file or the new one, never a half. False when
// any step failed (the old file is then untouched, the temporary file removed); failure (when
// given) then says why.
bool ReplaceFileContents(const std::string& path, std::string_view bytes, FileFailure* failure = nullptr);

}  // namespace news
