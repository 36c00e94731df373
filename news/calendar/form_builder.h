// A small base for the calendar's and the options' modal dialogs: an empty dialog template filled
// with standard controls at pixel positions, the dialog's font on every control, tool tips, and
// the modal show with the news window's always-on-top switched off while it is open.
#pragma once
#include <windows.h>

#include <string>

namespace dravolin::calendar {

class FormBuilder {
public:
    explicit FormBuilder(HWND dialog);
    HWND Add(const char* className, const std::string& text, DWORD style, int id, int x, int y, int width,
             int height, DWORD exStyle = 0);
    HWND Label(const std::string& text, int x, int y, int width, int height = 16, int id = -1);
    HWND Button(const std::string& text, int id, int x, int y, int width = 80, int height = 24);
    HWND CheckBox(const std::string& text, int id, int x, int y, int width, int height = 20);
    HWND Edit(int id, int x, int y, int width, int height = 22, DWORD extraStyle = 0);
    // A number box with a spinner on its right (0 to 32767, no thousands separators).
    HWND NumberBox(int id, int spinnerId, int x, int y, int width);
    void ToolTip(HWND control, const std::string& text);
    HWND tips() const { return tips_; }

private:
    HWND dialog_;
    HFONT font_;
    HWND tips_ = nullptr;
};

// Shows a modal dialog of the given outer size (pixels) whose controls the procedure makes on
// WM_INITDIALOG (lParam arrives there as usual). Owned by the news window when it exists, with its
// always-on-top suspended meanwhile. Returns EndDialog's result, -1 when it could not be shown.
INT_PTR ShowModalForm(DLGPROC procedure, LPARAM parameter, int width, int height);

std::string TextOf(HWND control);
void SetText(HWND control, const std::string& text);
bool Checked(HWND control);
void SetChecked(HWND control, bool checked);

// The message box of the news window (with its title and topmost handling), or the plain one.
int Message(const std::string& text, unsigned flags = MB_OK);

}  // namespace dravolin::calendar
