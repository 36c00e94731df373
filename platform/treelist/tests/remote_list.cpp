/*
 * Reads a list view and its header in another process by sending them standard messages. The
 * constructor opens the owning process and commits one page there. Each query that needs a
 * structure writes it to the start of that page, points its text buffer 512 bytes in, sends the
 * message and reads the results back. Every query uses that one page, which the destructor frees
 * before closing the process handle.
 */
#include "remote_list.h"

#include <commctrl.h>

#include <vector>

namespace {
// The structure sits at offset 0 and the text at kTextOffset. The structure must therefore fit in
// 512 bytes, and 512 + 1024 stays inside the 4096-byte page.
constexpr size_t kPage = 4096;
constexpr size_t kTextOffset = 512;
constexpr int kTextMax = 1024;
}  // namespace

RemoteList::RemoteList(HWND list) : list_(list) {
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    // The VM rights are what VirtualAllocEx, WriteProcessMemory and ReadProcessMemory need. If
    // OpenProcess fails, nothing is allocated and ok() reports false.
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                           FALSE, pid);
    if (process_)
        memory_ = static_cast<char*>(VirtualAllocEx(process_, nullptr, kPage, MEM_COMMIT, PAGE_READWRITE));
}

RemoteList::~RemoteList() {
    if (memory_) VirtualFreeEx(process_, memory_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
}

HWND RemoteList::header() const { return reinterpret_cast<HWND>(SendMessageA(list_, LVM_GETHEADER, 0, 0)); }

int RemoteList::Count() const { return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)); }

std::string RemoteList::Text(int row, int column) const {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iSubItem = column;
    item.pszText = memory_ + kTextOffset;
    item.cchTextMax = kTextMax;
    if (!WriteProcessMemory(process_, memory_, &item, sizeof item, nullptr)) return "<unwritable>";
    // The returned count of copied characters, not a terminator, sets the length of the string
    // built from the buffer that is read back.
    const int length = static_cast<int>(SendMessageA(list_, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(memory_)));
    std::vector<char> text(kTextMax);
    if (!ReadProcessMemory(process_, memory_ + kTextOffset, text.data(), text.size(), nullptr)) return "<unreadable>";
    return std::string(text.data(), length > 0 ? length : 0);
}

int RemoteList::Indent(int row) const {
    LVITEMA item{};
    item.mask = LVIF_INDENT;
    item.iItem = row;
    WriteProcessMemory(process_, memory_, &item, sizeof item, nullptr);
    if (!SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(memory_))) return -1;
    ReadProcessMemory(process_, memory_, &item, sizeof item, nullptr);
    return item.iIndent;
}

UINT RemoteList::State(int row, UINT mask) const {
    return static_cast<UINT>(SendMessageA(list_, LVM_GETITEMSTATE, row, mask));
}

int RemoteList::FocusedRow() const {
    return static_cast<int>(SendMessageA(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

std::string RemoteList::HeaderText(int column, int* format) const {
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = memory_ + kTextOffset;
    item.cchTextMax = kTextMax;
    WriteProcessMemory(process_, memory_, &item, sizeof item, nullptr);
    if (!SendMessageA(header(), HDM_GETITEMA, column, reinterpret_cast<LPARAM>(memory_))) return "<none>";
    ReadProcessMemory(process_, memory_, &item, sizeof item, nullptr);
    if (format) *format = item.fmt;
    // One byte more than is read stays zero, so the returned string ends even when the text fills
    // all kTextMax bytes.
    std::vector<char> text(kTextMax + 1);
    ReadProcessMemory(process_, memory_ + kTextOffset, text.data(), kTextMax, nullptr);
    return text.data();
}

int RemoteList::ColumnWidth(int column) const {
    return static_cast<int>(SendMessageA(list_, LVM_GETCOLUMNWIDTH, column, 0));
}

RECT RemoteList::ItemRect(int row) const {
    RECT rect{LVIR_BOUNDS, 0, 0, 0};
    WriteProcessMemory(process_, memory_, &rect, sizeof rect, nullptr);
    if (!SendMessageA(list_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(memory_))) return RECT{};
    ReadProcessMemory(process_, memory_, &rect, sizeof rect, nullptr);
    return rect;
}

std::string RemoteList::Dump() const {
    std::string out;
    for (int row = 0; row < Count(); ++row)
        out += std::to_string(Indent(row)) + ":" + Text(row, 0) + "|" + Text(row, 1) + "\n";
    return out;
}
