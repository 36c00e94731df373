// What the template tools' three windows share: a top-level window whose messages go to one
// object, child controls, messages and waits through the news window. Placement and the page file
// are the program's (news/placement).
#pragma once
#include <windows.h>

#include <string>

#include "window_placement.h"

namespace htmlview {
class HtmlView;
}

namespace dravolin::tools {

class Form {
public:
    virtual ~Form();
    Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    HWND hwnd() const { return hwnd_; }
    bool Created() const { return hwnd_ != nullptr; }
    bool Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

protected:
    // Creates the window (hidden) with the caption, diacritics stripped when the options say so.
    void CreateForm(const char* caption, DWORD style, int width, int height);
    virtual LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    HWND AddControl(const char* className, const std::string& text, DWORD style, int id, int x, int y, int w, int h,
                    DWORD exStyle = 0);
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }

    HWND hwnd_ = nullptr;

private:
    friend LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
};

// A control's text (exact length) and setting it.
std::string ControlText(HWND control);
void SetControlText(HWND control, const std::string& text);

// A message with the program's title (through the news window when there is one).
int ToolsMsg(const std::string& text);
// The text as shown: without diacritics when the options say so.
std::string Shown(const std::string& text);
// Waits while the message loop runs.
void ToolsWait(long milliseconds);

}  // namespace dravolin::tools
