/*
 * Application is one process-wide object that owns the message loop: Run shows the main form and
 * calls HandleMessage until GetMessage reports quit or error, while ProcessMessages drains the
 * queue without waiting. Both pass each message to Dispatch, which offers it to the OnMessage hook
 * first and dispatches it only when the hook leaves it unhandled. A std::exception thrown there is
 * reported through ShowError, which prefers OnException over a message box.
 */
#include "application.h"

#include "form.h"

#include <commctrl.h>

namespace vcl {

Application& Application::Instance() {
    static Application app;
    // Runs once, on the first call, so the common control classes are registered before any form
    // is made.
    static bool initialised = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        return true;
    }();
    (void)initialised;
    return app;
}

void Application::SetOnMessage(MessageHook hook, const void* holder) {
    onMessage_ = std::move(hook);
    // An empty hook stores no holder, so a later ReleaseOnMessage from the old holder returns
    // false.
    onMessageHolder_ = onMessage_ ? holder : nullptr;
}

bool Application::ReleaseOnMessage(const void* holder) {
    if (!onMessage_ || onMessageHolder_ != holder) return false;
    onMessage_ = nullptr;
    onMessageHolder_ = nullptr;
    return true;
}

void Application::Dispatch(MSG& msg) {
    try {
        bool handled = false;
        if (onMessage_) {
            // If the hook released or replaced onMessage_ while running, the callable being
            // executed would be destroyed; the local copy keeps it alive until the call returns.
            MessageHook hook = onMessage_;  // the hook may give itself back while it runs
            hook(msg, handled);
        }
        if (!handled) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

bool Application::HandleMessage() {
    MSG msg;
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
        terminated_ = true;
        // GetMessage returns 0 for WM_QUIT, whose wParam is the exit code, and -1 on error, which
        // gives exit code 1.
        exitCode_ = got == 0 ? static_cast<int>(msg.wParam) : 1;
        return false;
    }
    Dispatch(msg);
    return true;
}

void Application::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is taken from the queue here; its code is recorded and the messages behind it
        // stay queued.
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            exitCode_ = static_cast<int>(msg.wParam);
            return;
        }
        Dispatch(msg);
    }
}

int Application::Run(Form& mainForm) {
    mainForm_ = &mainForm;
    terminated_ = false;
    mainForm.Show();
    while (HandleMessage()) {
    }
    mainForm_ = nullptr;
    return exitCode_;
}

void Application::Terminate() {
    terminated_ = true;
    // PostQuitMessage(0) makes the loop's next GetMessage return 0, so Run ends with exit code 0.
    PostQuitMessage(0);
}

void Application::ShowException(const std::exception& e) { ShowError(e.what()); }

void Application::ShowError(const std::string& text) {
    if (OnException) {
        OnException(text);
        return;
    }
    MessageBoxA(GetActiveWindow(), text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace vcl
