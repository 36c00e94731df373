#include "system_helpers_win.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstring>

#include "registry_reader_win.h"

namespace {

// Room for far more than any real shortcut's target or arguments; a longer text is cut.
constexpr size_t kShortcutTextRoom = 65536;

// Releases a COM interface when it goes out of scope.
template <typename T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (p_) p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T* operator->() const { return p_; }
    void** out() { return reinterpret_cast<void**>(&p_); }

private:
    T* p_ = nullptr;
};

class ComScope {
public:
    ComScope() : result_(CoInitialize(nullptr)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    HRESULT result() const { return result_; }

private:
    HRESULT result_;
};

std::string VersionString(const std::vector<char>& block, const std::string& path) {
    char* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) || !text)
        return std::string();
    return std::string(text, strnlen(text, length));
}

bool FileExists(const std::string& name) {
    if (name.find('\0') != std::string::npos) return false;
    // Windows drops trailing blanks and dots when it resolves a name, so "prog.exe /x" cut to
    // "prog.exe " would already count; such a name is not the file's own.
    if (!name.empty() && (name.back() == ' ' || name.back() == '.')) return false;
    DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string UpperCase(std::string text) {
    if (!text.empty()) CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

bool ReadFileVersionInfo(const std::string& fileName, TVersionInfo& info) {
    if (fileName.empty()) return false;
    info = TVersionInfo{};
    info.FileName = fileName;
    // Only a name that fits a path (and holds no NUL) is asked for: Wine answers a name of 64K
    // characters and more for a leading piece of it, so a long command would show another file's
    // version.
    if (fileName.size() >= MAX_PATH || fileName.find('\0') != std::string::npos) return false;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(fileName.c_str(), &ignored);
    if (size == 0) return false;
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(fileName.c_str(), 0, size, block.data())) return false;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO))
        return true;
    info.Major = HIWORD(fixed->dwFileVersionMS);
    info.Minor = LOWORD(fixed->dwFileVersionMS);
    info.Release = HIWORD(fixed->dwFileVersionLS);
    info.Build = LOWORD(fixed->dwFileVersionLS);
    info.FileVersion = std::to_string(info.Major) + "." + std::to_string(info.Minor) + "." +
                       std::to_string(info.Release) + "." + std::to_string(info.Build);

    // Language first, then code page, as the string table's block name spells them.
    std::string translation;
    DWORD* entry = nullptr;
    if (VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&entry), &length) &&
        entry && length >= sizeof(DWORD)) {
        char text[16];
        wsprintfA(text, "%04X%04X", LOWORD(*entry), HIWORD(*entry));
        translation = text;
    }
    std::string table = "\\StringFileInfo\\" + translation;
    info.Description = VersionString(block, table + "\\FileDescription");
    info.Copyright = VersionString(block, table + "\\LegalCopyright");
    info.Comments = VersionString(block, table + "\\Comments");
    info.ProductName = VersionString(block, table + "\\ProductName");
    info.CompanyName = VersionString(block, table + "\\CompanyName");
    return true;
}

std::string FileVersionText(const std::string& fileName) {
    TVersionInfo info;
    return ReadFileVersionInfo(fileName, info) ? info.FileVersion : std::string();
}

std::string FileCopyrightText(const std::string& fileName) {
    TVersionInfo info;
    return ReadFileVersionInfo(fileName, info) ? info.Copyright : std::string();
}

std::string SpecialFolderPath(HWND owner, int folder) {
    // The path straight from the shell's folder table: the way through an item list
    // (SHGetSpecialFolderLocation) faults inside the shell when the user's value names a folder in
    // a form its item parser does not expect, and any program of the user can write that value.
    char path[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathA(owner, folder, nullptr, SHGFP_TYPE_CURRENT, path))) return std::string();
    return std::string(path, strnlen(path, MAX_PATH));
}

HRESULT ResolveShortcut(const std::string& shortcutFile, std::string& targetPath, std::string& arguments) {
    ComScope com;
    if (FAILED(com.result())) return com.result();
    ComRef<IShellLinkA> link;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.out());
    if (FAILED(hr)) return hr;
    ComRef<IPersistFile> file;
    hr = link->QueryInterface(IID_IPersistFile, file.out());
    if (FAILED(hr)) return hr;

    wchar_t wide[520] = {};
    MultiByteToWideChar(CP_ACP, 0, shortcutFile.c_str(), -1, wide, 519);
    hr = file->Load(wide, STGM_READ);
    if (FAILED(hr)) return hr;
    hr = link->Resolve(nullptr, SLR_NO_UI);
    if (FAILED(hr)) return hr;

    // A shortcut may hold longer texts than the classic 260 and 255 characters, and the link object
    // can leave a text that does not fit without its terminating NUL: so a large buffer, and never a
    // byte read beyond it.
    std::vector<char> text(kShortcutTextRoom, '\0');
    hr = link->GetPath(text.data(), static_cast<int>(text.size()), nullptr, SLGP_UNCPRIORITY);
    if (FAILED(hr)) return hr;
    targetPath.assign(text.data(), strnlen(text.data(), text.size()));
    std::fill(text.begin(), text.end(), '\0');
    hr = link->GetArguments(text.data(), static_cast<int>(text.size()));
    if (FAILED(hr)) return hr;
    arguments.assign(text.data(), strnlen(text.data(), text.size()));
    return hr;
}

std::vector<std::string> ReadEnvironment() {
    std::vector<std::string> lines;
    char* block = GetEnvironmentStringsA();
    if (!block) return lines;
    size_t length = 0;
    while (block[length] != '\0') length += strlen(block + length) + 1;  // to the empty entry
    lines = ParseEnvironmentBlock(std::string_view(block, length + 1));
    FreeEnvironmentStringsA(block);
    return lines;
}

std::string ExpandEnvironmentRefs(const std::string& text) {
    return ExpandEnvironmentRefs(text, ReadEnvironment());
}

std::string TFileProbes::ExpandEnvironmentRefs(const std::string& text) {
    if (!environmentRead_) {
        environment_ = ReadEnvironment();
        environmentRead_ = true;
    }
    return ::ExpandEnvironmentRefs(text, environment_);
}

bool TFileProbes::FileExists(const std::string& name) {
    auto found = exists_.find(name);
    if (found == exists_.end()) found = exists_.emplace(name, ::FileExists(name)).first;
    return found->second;
}

std::string CommandToExistingFile(const std::string& command) {
    TFileProbes probes;
    return CommandToExistingFile(command, probes);
}

std::string CommandToExistingFile(const std::string& command, TFileProbes& probes) {
    // Cut one character at a time from the end, dropping a pair of enclosing quotes after each
    // cut, until what is left names a file. The cuts work on a window of the text, so a run value
    // megabytes long costs time in proportion to its length; the file system is only asked once
    // the window is short enough to be a path at all (the ANSI file functions stop at MAX_PATH).
    const std::string text = probes.ExpandEnvironmentRefs(command);
    std::size_t begin = 0, end = text.size();
    while (end > begin) {
        if (end - begin < MAX_PATH && probes.FileExists(text.substr(begin, end - begin))) break;
        --end;
        if (end - begin > 1 && text[begin] == '"' && text[end - 1] == '"') {
            ++begin;
            --end;
        }
    }
    return text.substr(begin, end - begin);
}

void WriteRegistryValue(HKEY root, const std::string& keyPath, const std::string& valueName, int kind,
                        const TVariant& value) {
    TRegistryReader registry(root);
    if (!registry.OpenKey(keyPath, true)) return;
    if (kind == rvkString || kind == rvkExpandString)
        registry.WriteString(valueName, VariantToText(value));
    else if (kind == rvkInteger)
        registry.WriteInteger(valueName, static_cast<std::int32_t>(VariantToInteger(value)));
}

std::string ReadComputerName() {
    char buffer[256] = {};
    DWORD size = 255;
    std::string name = GetComputerNameA(buffer, &size) ? std::string(buffer, size) : std::string();
    TRegistryReader registry(HKEY_LOCAL_MACHINE);
    if (registry.OpenKeyReadOnly("\\SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName")) {
        DWORD type = registry.GetDataType("ComputerName");
        // Read at start-up: a value of the wrong type must not end the program.
        if (type == REG_SZ || type == REG_EXPAND_SZ) name = registry.ReadString("ComputerName");
    }
    return name;
}

const std::string& LocalComputerName() {
    static const std::string name = UpperCase(ReadComputerName());
    return name;
}

namespace {
// Recorded when the program starts, as the service queries expect it.
[[maybe_unused]] const bool computerNameRecorded = !LocalComputerName().empty() || true;
}  // namespace

int UserLocaleCompareText(std::string_view a, std::string_view b) {
    const int r = CompareStringA(LOCALE_USER_DEFAULT, 0, a.data(), static_cast<int>(a.size()), b.data(),
                                 static_cast<int>(b.size()));
    return r == 0 ? 0 : r - CSTR_EQUAL;
}

int CompareVariantValues(const TVariant& a, const TVariant& b) {
    return CompareVariantValues(a, b, UserLocaleCompareText);
}
