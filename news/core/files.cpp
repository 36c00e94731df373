/*
 * Locates files in the program's folder and reads or rewrites whole files. The folder is held in a
 * function-local static that SetProgramFolder sets and InProgramFolder and ReadWholeFile join
 * names to. ReadAll is the shared reader for ReadFileBytes and ReadFileIfPresent and tells a
 * missing file from a failed read. ReplaceFileContents writes a ".new" file beside the target and
 * hands it to MoveOver. ClearRuntimeFailure is called before each step whose failure
 * RuntimeFailure may describe.
 */
#include "files.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "replace_file.h"

namespace news {

#ifdef _WIN32
const char kPathSeparator = '\\';
#else
const char kPathSeparator = '/';
#endif

namespace {

// A function-local static is constructed on first use, so it is ready whatever the order of static
// initialization.
std::string& FolderStorage() {
    static std::string folder;
    return folder;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A ":" marks a drive-letter path; outside Windows a leading "/" also counts as absolute.
bool IsAbsolute(std::string_view path) {
#ifdef _WIN32
    return path.find(':') != std::string_view::npos;
#else
    return path.find(':') != std::string_view::npos || (!path.empty() && path.front() == '/');
#endif
}

}  // namespace

void SetProgramFolder(std::string folder) { FolderStorage() = std::move(folder); }
const std::string& ProgramFolder() { return FolderStorage(); }

std::string InProgramFolder(std::string_view name) {
    std::string path = ProgramFolder();
    if (path.empty()) return std::string(name);
    if (path.back() != kPathSeparator) path += kPathSeparator;  // a drive's root ends in one already
    path += name;
    return path;
}

namespace {

enum class ReadResult { Read, Missing, Failed };

ReadResult ReadAll(const std::string& path, std::string& bytes, FileFailure* failure) {
    bytes.clear();
    ClearRuntimeFailure();
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        // Only a nonexistent file counts as Missing; any other open failure is reported as Failed.
        if (errno == ENOENT) return ReadResult::Missing;
        if (failure) *failure = RuntimeFailure(path, true);
        return ReadResult::Failed;
    }
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) bytes.append(buf, got);
    // The loop ends at end of file or on an error; ferror tells the two apart.
    if (!std::ferror(f.get())) return ReadResult::Read;
    if (failure) *failure = RuntimeFailure(path, true);
    return ReadResult::Failed;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::string bytes;
    if (ReadAll(path, bytes, nullptr) != ReadResult::Read) return std::nullopt;
    return bytes;
}

bool ReadFileIfPresent(const std::string& path, std::string& bytes, FileFailure* failure) {
    const ReadResult r = ReadAll(path, bytes, failure);
    // A failed read may leave part of the file in bytes, so it is emptied.
    if (r == ReadResult::Failed) bytes.clear();
    return r != ReadResult::Failed;
}

std::string ReadWholeFile(std::string_view path) {
    const std::string full = IsAbsolute(path) ? std::string(path) : InProgramFolder(path);
    return ReadFileBytes(full).value_or(std::string());
}

int32_t FileSizeIfExists(std::string_view path) {
    File f(std::fopen(std::string(path).c_str(), "rb"));
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return 0;
    const long size = std::ftell(f.get());
    // A failed ftell returns -1 and so gives 0, as an empty or missing file does.
    return size > 0 ? static_cast<int32_t>(size) : 0;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes, FileFailure* failure) {
    // Opening with "wb" truncates any leftover file of this name.
    const std::string temp = path + ".new";
    FileFailure why;
    // Why is taken at the first step that fails, before anything else can change errno; the user
    // knows the file by its own name, not by the temporary one.
    auto failed = [&](FileFailure cause) {
        cause.path = path;
        if (failure) *failure = std::move(cause);
        return false;
    };
    {
        ClearRuntimeFailure();
        File f(std::fopen(temp.c_str(), "wb"));
        if (!f) return failed(RuntimeFailure(path, false));
        ClearRuntimeFailure();
        bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size() &&
                       std::fflush(f.get()) == 0 && FlushToDisk(f.get());
        if (!written) why = RuntimeFailure(path, false);
        ClearRuntimeFailure();
        // Closed before it is removed: Windows does not delete a file that is still open, and a
        // half-written copy would stay behind on a full disk.
        if (std::fclose(f.release()) != 0 && written) {
            why = RuntimeFailure(path, false);
            written = false;
        }
        if (!written) {
            std::remove(temp.c_str());
            return failed(std::move(why));
        }
    }
    // MoveOver fills in why itself. The temporary file is removed so that no stale ".new" remains.
    if (!MoveOver(temp, path, why)) {
        std::remove(temp.c_str());
        return failed(std::move(why));
    }
    return true;
}

}  // namespace news
