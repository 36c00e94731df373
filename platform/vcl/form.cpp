/*
 * Implements top-level windows on top of Control. A form has no parent, is created with the
 * sizeable overlapped style, and starts at 100, 100 with a size of 400 by 300. Its WndProc applies
 * size limits, passes menu commands and owner-drawn menu items to callbacks, and turns WM_CLOSE
 * into either cancelling a modal loop or destroying the window. ShowModal runs the application's
 * message loop itself until a modal result is set, the window is gone or the application
 * terminates. WM_DESTROY of the main form posts the quit message.
 */
#include "form.h"

#include "application.h"
#include "dispatch_guard.h"

#include <vector>

namespace vcl {

Form::Form(const std::string& caption, const char* className)
    : Control(nullptr, WindowSpec{className, false, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0}) {
    SetBounds(100, 100, 400, 300);
    if (!caption.empty()) SetCaption(caption);
}

Form::~Form() {
    // When Control's destructor later destroys the window, the object is no longer a Form, so
    // Form::WndProc will not see WM_DESTROY; OnDestroy is therefore called here. If WM_DESTROY
    // already ran, Handle() is null and OnDestroy is not called a second time.
    if (Handle() && OnDestroy) OnDestroy(*this);
}

void Form::SetBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    if (!Handle()) return;
    LONG s = GetWindowLongA(Handle(), GWL_STYLE);
    // Every frame bit is cleared before the new style's bits are set, so switching from Sizeable
    // to Dialog drops WS_THICKFRAME.
    s &= ~(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_POPUP | WS_DLGFRAME | WS_BORDER);
    switch (style) {
    case BorderStyle::None: s |= WS_POPUP; break;
    case BorderStyle::Single: s |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
    case BorderStyle::Sizeable: s |= WS_OVERLAPPEDWINDOW; break;
    case BorderStyle::Dialog: s |= WS_CAPTION | WS_SYSMENU | WS_DLGFRAME; break;
    }
    SetWindowLongA(Handle(), GWL_STYLE, s);
    // SWP_FRAMECHANGED makes the system recompute the frame for the new style bits.
    SetWindowPos(Handle(), nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

WindowState Form::GetWindowState() const {
    // While hidden, the state last requested is reported, which is the state Show will use.
    if (!Handle() || !IsWindowVisible(Handle())) return pendingState_;
    if (IsZoomed(Handle())) return WindowState::Maximized;
    if (IsIconic(Handle())) return WindowState::Minimized;
    return WindowState::Normal;
}

void Form::SetWindowState(WindowState state) {
    pendingState_ = state;
    if (!Handle() || !IsWindowVisible(Handle())) return;
    ShowWindow(Handle(), state == WindowState::Maximized   ? SW_MAXIMIZE
                         : state == WindowState::Minimized ? SW_MINIMIZE
                                                           : SW_RESTORE);
}

void Form::SetMinSize(int width, int height) {
    constraints_.minWidth = width;
    constraints_.minHeight = height;
}

void Form::SetMaxSize(int width, int height) {
    constraints_.maxWidth = width;
    constraints_.maxHeight = height;
}

void Form::SetMenu(HMENU menu) {
    if (Handle()) ::SetMenu(Handle(), menu);
}

void Form::CenterOnScreen() {
    // On a 1920 by 1080 screen, a 400 by 300 form moves to 760, 390.
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2, Width(),
              Height());
}

void Form::Show() {
    if (!Handle()) return;
    ShowWindow(Handle(), pendingState_ == WindowState::Maximized   ? SW_SHOWMAXIMIZED
                         : pendingState_ == WindowState::Minimized ? SW_SHOWMINIMIZED
                                                                   : SW_SHOW);
    // Keeps visible_ in step with the window just shown.
    SetVisible(true);
    UpdateWindow(Handle());
}

void Form::Close() {
    if (Handle()) SendMessageA(Handle(), WM_CLOSE, 0, 0);
}

int Form::ShowModal() {
    modalResult_ = 0;
    modal_ = true;
    std::vector<HWND> disabled;
    // Only windows that are visible and enabled are collected, so exactly those are re-enabled
    // afterwards.
    vbrt::GuardedEnumThreadWindows(GetCurrentThreadId(), [&disabled](HWND w) {
        if (IsWindowVisible(w) && IsWindowEnabled(w)) disabled.push_back(w);
        return true;
    });
    for (HWND w : disabled) EnableWindow(w, FALSE);
    Show();
    Application& app = Application::Instance();
    while (Handle() && modalResult_ == 0 && !app.Terminated()) app.HandleMessage();
    // Re-enabling happens whichever condition ended the loop.
    for (HWND w : disabled) EnableWindow(w, TRUE);
    if (Handle()) Hide();
    modal_ = false;
    return modalResult_;
}

LRESULT Form::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETMINMAXINFO: {
        LRESULT r = DefaultHandler(message, wParam, lParam);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // Only positive limits replace the system's values.
        if (constraints_.minWidth > 0) info->ptMinTrackSize.x = constraints_.minWidth;
        if (constraints_.minHeight > 0) info->ptMinTrackSize.y = constraints_.minHeight;
        if (constraints_.maxWidth > 0) {
            info->ptMaxTrackSize.x = constraints_.maxWidth;
            info->ptMaxSize.x = constraints_.maxWidth;
        }
        if (constraints_.maxHeight > 0) {
            info->ptMaxTrackSize.y = constraints_.maxHeight;
            info->ptMaxSize.y = constraints_.maxHeight;
        }
        return r;
    }
    case WM_COMMAND:
        // lParam 0 with notification code 0 is how a menu choice arrives.
        if (lParam == 0 && HIWORD(wParam) == 0 && OnMenuCommand) {
            OnMenuCommand(*this, LOWORD(wParam));
            return 0;
        }
        return Control::WndProc(message, wParam, lParam);
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_MENU && OnMeasureMenuItem && OnMeasureMenuItem(*this, *item)) return TRUE;
        return Control::WndProc(message, wParam, lParam);
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_MENU && OnDrawMenuItem && OnDrawMenuItem(*this, *item)) return TRUE;
        return Control::WndProc(message, wParam, lParam);
    }
    case WM_CLOSE:
        if (modal_) {
            // The window stays alive; ShowModal's loop ends on the new result and hides the form.
            // A result already set is kept.
            if (modalResult_ == 0) modalResult_ = 2;  // closing a modal form cancels it
            return 0;
        }
        // A form shown without ShowModal is destroyed on close.
        DestroyWindow(Handle());
        return 0;
    case WM_DESTROY:
        if (OnDestroy) OnDestroy(*this);
        // Clearing OnDestroy keeps the destructor from calling it again.
        OnDestroy = nullptr;
        // Only the main form's destruction ends the message loop.
        if (Application::Instance().MainForm() == this) PostQuitMessage(0);
        return DefaultHandler(message, wParam, lParam);
    default:
        return Control::WndProc(message, wParam, lParam);
    }
}

void ErrorBox(const std::string& text) { Application::Instance().ShowError(text); }

}  // namespace vcl
