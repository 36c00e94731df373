/*
 * Answers questions about the running program from its module path and its version resource,
 * keeping the title and the help path in function-local statics. PrevInstance and Version work out
 * their answer on the first call and repeat it afterwards.
 */
#include "app.h"

#include <windows.h>

#include <cstdio>
#include <optional>
#include <vector>

namespace vbrt::app {
namespace {

std::string ModulePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A truncated name returns the full buffer size, so the buffer doubles from MAX_PATH, 260,
        // to 520 and further until the name fits with room to spare.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string& TitleStore() {
    static std::string title;
    return title;
}

std::string& HelpStore() {
    static std::string help;
    return help;
}

std::string QueryString(const std::vector<char>& block, const char* language, const char* field) {
    char query[96];
    snprintf(query, sizeof query, "\\StringFileInfo\\%s\\%s", language, field);
    char* text = nullptr;
    UINT length = 0;
    // A missing string, or one of length 0, gives an empty value.
    if (!VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&text), &length) || !text || length == 0)
        return "";
    std::string value(text, length);
    const size_t nul = value.find('\0');  // the length counts the terminator
    if (nul != std::string::npos) value.resize(nul);
    return value;
}

}  // namespace

std::string Path() {
    const std::string module = ModulePath();
    const size_t slash = module.find_last_of("\\/");
    // Everything before the last slash or backslash, e.g. C:\Tools for C:\Tools\report.exe; empty
    // when there is no slash.
    return slash == std::string::npos ? std::string() : module.substr(0, slash);
}

std::string ExeName() {
    std::string name = ModulePath();
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    // Only the last extension is removed: a.b.exe gives a.b.
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

// The file name is used until SetTitle is called, and again after a call with an empty title.
std::string Title() { return TitleStore().empty() ? ExeName() : TitleStore(); }
void SetTitle(const std::string& title) { TitleStore() = title; }
std::string HelpFile() { return HelpStore(); }
void SetHelpFile(const std::string& path) { HelpStore() = path; }

bool PrevInstance(const std::string& mutexName) {
    static std::optional<bool> answer;
    static HANDLE mutex = nullptr;  // held until the process ends, which releases it
    if (!answer) {
        // Once the first answer is cached, any later name is ignored. With the title report, the
        // default name is report.Instance.
        const std::string name = mutexName.empty() ? Title() + ".Instance" : mutexName;
        mutex = CreateMutexA(nullptr, FALSE, name.c_str());
        // GetLastError is read straight after CreateMutexA, which reports an existing mutex
        // through it; a failed create counts as no other instance.
        answer = mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    }
    return *answer;
}

bool ReadVersionFacts(const std::string& filePath, VersionFacts& facts) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(filePath.c_str(), &ignored);
    if (size == 0) return false;
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(filePath.c_str(), 0, size, block.data())) return false;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // Without the fixed block, the numbers in facts keep what they held. dwFileVersionMS
    // 0x00020005 gives major 2 and minor 5; the third part, the high word of dwFileVersionLS, is
    // skipped.
    if (VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed &&
        length >= sizeof *fixed) {
        facts.major = HIWORD(fixed->dwFileVersionMS);
        facts.minor = LOWORD(fixed->dwFileVersionMS);
        facts.revision = LOWORD(fixed->dwFileVersionLS);
    }
    // The first translation names the string table; fall back to the usual US English one.
    char language[16] = "040904b0";
    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    if (VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) &&
        translation && length >= sizeof *translation)
        snprintf(language, sizeof language, "%04x%04x", translation->language, translation->codePage);
    facts.companyName = QueryString(block, language, "CompanyName");
    facts.fileDescription = QueryString(block, language, "FileDescription");
    facts.productName = QueryString(block, language, "ProductName");
    // true only means a resource was read; the strings may still be empty.
    return true;
}

const VersionFacts& Version() {
    // This is filled once, on the first call, and keeps its defaults if the resource cannot be
    // read.
    static const VersionFacts facts = [] {
        VersionFacts read;
        ReadVersionFacts(ModulePath(), read);
        return read;
    }();
    return facts;
}

}  // namespace vbrt::app
