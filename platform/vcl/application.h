// The application object: title, main form, the message loop with its OnMessage hook, and the
// place where failures are shown.
#pragma once
#include <windows.h>

#include <exception>
#include <functional>
#include <string>

namespace vcl {

class Form;

class Application {
public:
    static Application& Instance();

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title) { title_ = title; }
    Form* MainForm() const { return mainForm_; }
    void SetMainForm(Form* form) { mainForm_ = form; }

    // Called for every message the loop takes, before it is dispatched; handled = true drops it.
    // The holder tells who set the hook, so that only the holder gives it back.
    using MessageHook = std::function<void(MSG& message, bool& handled)>;
    bool HasOnMessage() const { return static_cast<bool>(onMessage_); }
    const void* OnMessageHolder() const { return onMessageHolder_; }
    void SetOnMessage(MessageHook hook, const void* holder);
    // Clears the hook only when holder still holds it; true when it did.
    bool ReleaseOnMessage(const void* holder);

    // Shows the main form and runs the loop until the main form is closed; returns the exit code.
    int Run(Form& mainForm);
    // Takes and handles one message, waiting for it; false once the loop should end.
    bool HandleMessage();
    // Handles the messages that are waiting, without waiting for more.
    void ProcessMessages();
    bool Terminated() const { return terminated_; }
    void Terminate();

    // A failure caught while a message was handled: shown in a message box captioned with the
    // title (or given to OnException when a test or a host set it).
    void ShowException(const std::exception& e);
    // A refused value or similar error message, shown the same way.
    void ShowError(const std::string& text);
    std::function<void(const std::string& message)> OnException;

private:
    Application() = default;
    void Dispatch(MSG& msg);
    std::string title_;
    Form* mainForm_ = nullptr;
    MessageHook onMessage_;
    const void* onMessageHolder_ = nullptr;
    bool terminated_ = false;
    int exitCode_ = 0;
};

}  // namespace vcl
