// Reads a list view of another process the way a screen reader does: through its standard
// messages, with the text buffers placed in the target process's memory.
#pragma once
#include <windows.h>

#include <string>

class RemoteList {
public:
    explicit RemoteList(HWND list);
    ~RemoteList();
    RemoteList(const RemoteList&) = delete;
    RemoteList& operator=(const RemoteList&) = delete;

    bool ok() const { return memory_ != nullptr; }
    HWND header() const;
    int Count() const;
    std::string Text(int row, int column) const;
    int Indent(int row) const;
    UINT State(int row, UINT mask) const;
    int FocusedRow() const;
    std::string HeaderText(int column, int* format = nullptr) const;
    int ColumnWidth(int column) const;
    RECT ItemRect(int row) const;  // the whole row, in the list's client coordinates
    // All rows as "indent:text0|text1" lines, for one readable comparison.
    std::string Dump() const;

private:
    HWND list_;
    HANDLE process_ = nullptr;
    char* memory_ = nullptr;  // in the target process
};
