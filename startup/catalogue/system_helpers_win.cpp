#include "system_helpers_win.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstring>

#include "device_names.h"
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

std::string VersionString(const std::vector<char>& block, const std::wstring& path) {
    wchar_t* text = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&text), &length) || !text)
        return std::string();
    return AnsiText(std::wstring_view(text, wcsnlen(text, length)));
}

bool FileExists(const std::string& name) {
    // A NUL would end the name early once it is handed on.
    if (name.find('\0') != std::string::npos) return false;
    return IsRegularFile(WideText(name));
}

std::string UpperCase(std::string text) {
    if (!text.empty()) CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

std::string AnsiText(std::wstring_view text, bool* lossy) {
    if (lossy) *lossy = false;
    if (text.empty()) return std::string();
    // A UTF-8 code page takes neither the flag nor the default character, and lacks nothing.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = utf8 ? nullptr : "?";
    BOOL used = FALSE;
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, fallback, nullptr);
    std::string ansi(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, flags, text.data(), length, ansi.data(), size, fallback, utf8 ? nullptr : &used);
    if (lossy) *lossy = used != FALSE;
    return ansi;
}

std::wstring WideText(std::string_view text) {
    if (text.empty()) return std::wstring();
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    std::wstring wide(size > 0 ? size : 0, L'\0');
    if (size > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), size);
    return wide;
}

bool IsRegularFile(const std::wstring& path) {
    if (path.empty() || path.find(L'\0') != std::wstring::npos) return false;
    // Windows drops trailing blanks and dots when it resolves a name, so "prog.exe /x" cut to
    // "prog.exe " would already count; such a name is not the file's own.
    if (path.back() == L' ' || path.back() == L'.') return false;
    // Device names first: the system answers attributes for them without looking at any file.
    // Windows also takes the superscript digits one to three (U+00B9, U+00B2, U+00B3) for the
    // number of a "COM" or "LPT" name, where NamesDevice reads ASCII digits: they are checked as
    // the digits they stand for.
    std::wstring spelled = path;
    for (wchar_t& c : spelled) {
        if (c == 0xB9) c = L'1';
        if (c == 0xB2 || c == 0xB3) c = static_cast<wchar_t>(L'2' + (c - 0xB2));
    }
    if (NamesDevice(AnsiText(spelled))) return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    return !(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool ReadFileVersionInfo(const std::string& fileName, TVersionInfo& info) {
    if (fileName.empty()) return false;
    const bool read = ReadFileVersionInfo(WideText(fileName), info);
    info.FileName = fileName;
    return read;
}

bool ReadFileVersionInfo(const std::wstring& fileName, TVersionInfo& info) {
    if (fileName.empty()) return false;
    info = TVersionInfo{};
    info.FileName = AnsiText(fileName);
    // Only a name that fits a path is asked for: Wine answers a name of 64K characters and more for
    // a leading piece of it, so a long command would show another file's version.
    if (fileName.size() >= MAX_PATH || !IsRegularFile(fileName)) return false;
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(fileName.c_str(), &ignored);
    if (size == 0) return false;
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(fileName.c_str(), 0, size, block.data())) return false;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO))
        return true;
    info.Major = HIWORD(fixed->dwFileVersionMS);
    info.Minor = LOWORD(fixed->dwFileVersionMS);
    info.Release = HIWORD(fixed->dwFileVersionLS);
    info.Build = LOWORD(fixed->dwFileVersionLS);
    info.FileVersion = std::to_string(info.Major) + "." + std::to_string(info.Minor) + "." +
                       std::to_string(info.Release) + "." + std::to_string(info.Build);

    // Language first, then code page, as the string table's block name spells them.
    std::wstring translation;
    DWORD* entry = nullptr;
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&entry), &length) &&
        entry && length >= sizeof(DWORD)) {
        wchar_t text[16];
        wsprintfW(text, L"%04X%04X", LOWORD(*entry), HIWORD(*entry));
        translation = text;
    }
    const std::wstring table = L"\\StringFileInfo\\" + translation;
    info.Description = VersionString(block, table + L"\\FileDescription");
    info.Copyright = VersionString(block, table + L"\\LegalCopyright");
    info.Comments = VersionString(block, table + L"\\Comments");
    info.ProductName = VersionString(block, table + L"\\ProductName");
    info.CompanyName = VersionString(block, table + L"\\CompanyName");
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

std::wstring SpecialFolderPathWide(HWND owner, int folder) {
    // The path straight from the shell's folder table: the way through an item list
    // (SHGetSpecialFolderLocation) faults inside the shell when the user's value names a folder in
    // a form its item parser does not expect, and any program of the user can write that value.
    wchar_t path[MAX_PATH + 1] = {};
    if (FAILED(SHGetFolderPathW(owner, folder, nullptr, SHGFP_TYPE_CURRENT, path))) return std::wstring();
    return std::wstring(path, wcsnlen(path, MAX_PATH));
}

std::string SpecialFolderPath(HWND owner, int folder) { return AnsiText(SpecialFolderPathWide(owner, folder)); }

HRESULT ResolveShortcut(const std::wstring& shortcutFile, std::wstring& targetPath, std::wstring& arguments) {
    ComScope com;
    if (FAILED(com.result())) return com.result();
    ComRef<IShellLinkW> link;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out());
    if (FAILED(hr)) return hr;
    ComRef<IPersistFile> file;
    hr = link->QueryInterface(IID_IPersistFile, file.out());
    if (FAILED(hr)) return hr;

    hr = file->Load(shortcutFile.c_str(), STGM_READ);
    if (FAILED(hr)) return hr;
    hr = link->Resolve(nullptr, SLR_NO_UI);
    if (FAILED(hr)) return hr;

    // A shortcut may hold longer texts than the classic 260 and 255 characters, and the link object
    // can leave a text that does not fit without its terminating NUL: so a large buffer, and never a
    // character read beyond it.
    std::vector<wchar_t> text(kShortcutTextRoom, L'\0');
    hr = link->GetPath(text.data(), static_cast<int>(text.size()), nullptr, SLGP_UNCPRIORITY);
    if (FAILED(hr)) return hr;
    targetPath.assign(text.data(), wcsnlen(text.data(), text.size()));
    // Wine's link object gives the path from the shortcut's ANSI copy, where a character the code
    // page lacks is a '?', which no file name holds; the shortcut's item list keeps the real name.
    if (targetPath.find(L'?') != std::wstring::npos) {
        PIDLIST_ABSOLUTE items = nullptr;
        wchar_t real[MAX_PATH + 1] = {};
        if (SUCCEEDED(link->GetIDList(&items)) && items && SHGetPathFromIDListW(items, real))
            targetPath.assign(real, wcsnlen(real, MAX_PATH));
        CoTaskMemFree(items);
    }
    std::fill(text.begin(), text.end(), L'\0');
    hr = link->GetArguments(text.data(), static_cast<int>(text.size()));
    if (FAILED(hr)) return hr;
    arguments.assign(text.data(), wcsnlen(text.data(), text.size()));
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
