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

std::string& FolderStorage() {
    static std::string folder;
    return folder;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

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

ReadResult ReadAll(const std::string& path, std::string& bytes) {
    bytes.clear();
    errno = 0;
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    char buf[65536];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) bytes.append(buf, got);
    return std::ferror(f.get()) ? ReadResult::Failed : ReadResult::Read;
}

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path) {
    std::string bytes;
    if (ReadAll(path, bytes) != ReadResult::Read) return std::nullopt;
    return bytes;
}

bool ReadFileIfPresent(const std::string& path, std::string& bytes) {
    const ReadResult r = ReadAll(path, bytes);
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
    return size > 0 ? static_cast<int32_t>(size) : 0;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
    const std::string temp = path + ".new";
    {
        File f(std::fopen(temp.c_str(), "wb"));
        if (!f) return false;
        bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size() &&
                       std::fflush(f.get()) == 0 && FlushToDisk(f.get());
        // Closed before it is removed: Windows does not delete a file that is still open, and a
        // half-written copy would stay behind on a full disk.
        if (std::fclose(f.release()) != 0) written = false;
        if (!written) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (!MoveOver(temp, path)) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace news
