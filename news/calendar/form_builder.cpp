/*
 * Builds and runs modal dialogs whose controls are created in code rather than from a resource.
 * ShowModalForm builds an empty in-memory template and shows it owned by the news window when
 * there is one. Its SizingProc sits in front of the caller's procedure: on WM_INITDIALOG it sizes
 * and centres the dialog, then forwards every message. The caller's procedure then uses
 * FormBuilder to create child controls in the dialog's font. Small helpers read and write control
 * text, read and set check states, and route message boxes through the news window.
 */
#include "form_builder.h"

#include <commctrl.h>

#include <vector>

#include "dialogs.h"
#include "dispatch_guard.h"
#include "main_window.h"

namespace dravolin::calendar {

// The font is the one the template's DS_SETFONT gave the dialog. When there is none, controls keep
// the default font.
FormBuilder::FormBuilder(HWND dialog)
    : dialog_(dialog), font_(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0))) {}

HWND FormBuilder::Add(const char* className, const std::string& text, DWORD style, int id, int x, int y,
                      int width, int height, DWORD exStyle) {
    // WS_CHILD | WS_VISIBLE are always added. The id goes in as the child identifier, so
    // GetDlgItem finds the control and WM_COMMAND carries the id.
    HWND control = CreateWindowExA(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width,
                                   height, dialog_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleA(nullptr), nullptr);
    if (control && font_) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return control;
}

HWND FormBuilder::Label(const std::string& text, int x, int y, int width, int height, int id) {
    return Add("STATIC", text, SS_LEFT, id, x, y, width, height);
}

HWND FormBuilder::Button(const std::string& text, int id, int x, int y, int width, int height) {
    // Only IDOK is drawn as the default button.
    const DWORD kind = id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    return Add("BUTTON", text, kind | WS_TABSTOP, id, x, y, width, height);
}

HWND FormBuilder::CheckBox(const std::string& text, int id, int x, int y, int width, int height) {
    return Add("BUTTON", text, BS_AUTOCHECKBOX | WS_TABSTOP, id, x, y, width, height);
}

HWND FormBuilder::Edit(int id, int x, int y, int width, int height, DWORD extraStyle) {
    return Add("EDIT", "", ES_AUTOHSCROLL | WS_TABSTOP | extraStyle, id, x, y, width, height, WS_EX_CLIENTEDGE);
}

// The spinner is created with zero size and UDS_ALIGNRIGHT, and attaches itself to the right edge
// of the box. Its range 0..32767 matches what the calendar form accepts. Only the box is returned;
// the spinner is reached by its id.
HWND FormBuilder::NumberBox(int id, int spinnerId, int x, int y, int width) {
    HWND box = Edit(id, x, y, width);
    HWND spin = Add(UPDOWN_CLASSA, "", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                    spinnerId, 0, 0, 0, 0);
    SendMessageA(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(box), 0);
    SendMessageA(spin, UDM_SETRANGE32, 0, 32767);
    SetText(box, "0");
    return box;
}

// One tooltip window per builder, created on the first call and owned by the dialog. TTF_SUBCLASS
// lets it watch the control's own mouse messages. The maximum width makes long texts wrap.
void FormBuilder::ToolTip(HWND control, const std::string& text) {
    if (!control || text.empty()) return;
    if (!tips_) {
        tips_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog_, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        SendMessageA(tips_, TTM_SETMAXTIPWIDTH, 0, 360);
    }
    TOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V2_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = dialog_;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = const_cast<char*>(text.c_str());
    SendMessageA(tips_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

namespace {

// Writes each character as one WORD, including the terminating zero.
void PutWide(std::vector<WORD>& out, const wchar_t* text) {
    do out.push_back(static_cast<WORD>(*text)); while (*text++);
}

// Lives on ShowModalForm's stack for the modal loop.
struct Sizing {
    DLGPROC procedure;
    LPARAM parameter;
    int width, height;
};

// On WM_INITDIALOG it stores the caller's procedure in DWLP_USER and sizes the dialog in pixels.
// It then centres the dialog over a visible owner, or else over the work area, with negative
// coordinates clamped to 0. It forwards the caller's parameter in place of the Sizing. Messages
// before WM_INITDIALOG find no procedure and return FALSE.
INT_PTR CALLBACK SizingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* s = reinterpret_cast<Sizing*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(s->procedure));
        SetWindowPos(dialog, nullptr, 0, 0, s->width, s->height, SWP_NOMOVE | SWP_NOZORDER);
        RECT owner{}, self{};
        HWND parent = GetWindow(dialog, GW_OWNER);
        if (parent && IsWindowVisible(parent)) GetWindowRect(parent, &owner);
        else SystemParametersInfoA(SPI_GETWORKAREA, 0, &owner, 0);
        GetWindowRect(dialog, &self);
        const int x = owner.left + ((owner.right - owner.left) - (self.right - self.left)) / 2;
        const int y = owner.top + ((owner.bottom - owner.top) - (self.bottom - self.top)) / 2;
        SetWindowPos(dialog, nullptr, x > 0 ? x : 0, y > 0 ? y : 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return s->procedure(dialog, message, wParam, s->parameter);
    }
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_USER));
    return procedure ? procedure(dialog, message, wParam, lParam) : FALSE;
}

}  // namespace

INT_PTR ShowModalForm(DLGPROC procedure, LPARAM parameter, int width, int height) {
    static bool initialised = false;
    // Common controls are registered once per process, before the first dialog creates a date
    // picker, tab control or spinner.
    if (!initialised) {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_DATE_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS |
                                                           ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        initialised = true;
    }
    // An empty template: style, no controls, no menu, the standard class, no title, the shell font.
    std::vector<WORD> buffer(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* dlg = reinterpret_cast<DLGTEMPLATE*>(buffer.data());
    dlg->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    // Placeholder size in dialog units; SizingProc sets the real one.
    dlg->cx = 10;
    dlg->cy = 10;
    buffer.push_back(0);  // menu
    buffer.push_back(0);  // class
    buffer.push_back(0);  // title
    buffer.push_back(8);  // point size
    PutWide(buffer, L"MS Shell Dlg");
    MainWindow* main = CurrentMainWindow();
    HWND owner = main ? main->Handle() : nullptr;
    // Called with 0 before the modal loop and with -1 after it returns, whatever the result.
    if (main) main->SuspendTopmost(0);
    Sizing sizing{procedure, parameter, width, height};
    const INT_PTR result = DialogBoxIndirectParamA(
        GetModuleHandleA(nullptr), reinterpret_cast<DLGTEMPLATE*>(buffer.data()), owner,
        vbrt::GuardedDialogProc<SizingProc>,
        reinterpret_cast<LPARAM>(&sizing));
    if (main) main->SuspendTopmost(-1);
    return result;
}

// Room for the terminator, then cut to the count actually copied.
std::string TextOf(HWND control) {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

void SetText(HWND control, const std::string& text) { SetWindowTextA(control, text.c_str()); }
bool Checked(HWND control) { return SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void SetChecked(HWND control, bool checked) {
    SendMessageA(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Goes through the news window's Msg when one exists, else through vbrt::MsgBox. A copy is passed,
// so the caller's text cannot be changed.
int Message(const std::string& text, unsigned flags) {
    std::string copy = text;
    if (MainWindow* main = CurrentMainWindow()) return main->Msg(copy, flags);
    return vbrt::MsgBox(copy, flags);
}

}  // namespace dravolin::calendar
