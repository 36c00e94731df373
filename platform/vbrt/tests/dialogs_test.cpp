// The input box and the message box, answered by a helper thread as a user would.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "active_form.h"
#include "app.h"
#include "dialogs.h"
#include "testkit.h"

namespace {

// Waits for the dialog titled `title`, types `text` (unless null) and presses `button`.
std::thread Answer(const std::string& title, const char* text, int button, std::string* seenPrompt = nullptr) {
    // The lambda copies title and the pointers by value, so the thread keeps a title of its own
    // after Answer returns; text and seenPrompt must outlive the thread.
    return std::thread([=] {
        // Waits up to ten seconds for a window of this process with that title; if none appears
        // the thread ends without answering.
        HWND dialog = testkit::WaitForWindow(title, 10000, GetCurrentProcessId());
        if (!dialog) return;
        // The text of control 1000 is compared with the prompt passed to InputBox.
        if (seenPrompt) *seenPrompt = testkit::WindowText(GetDlgItem(dialog, 1000));
        if (text) SendMessageA(GetDlgItem(dialog, vbrt::kInputBoxEditId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        // Posted rather than sent, so this thread does not block on the dialog, whose modal loop
        // runs on the main thread inside InputBox or MsgBox.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    });
}

}  // namespace

TEST(InputBox, OkGivesTheTypedTextCancelGivesNothing) {
    std::string prompt;
    // The answering thread starts before InputBox, which blocks in its modal loop until the click
    // arrives.
    std::thread user = Answer("Vstup", "Ján Šťastný", IDOK, &prompt);
    const auto typed = vbrt::InputBox("Napíšte prosím svoje meno:", "Vstup");
    user.join();
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(*typed, "Ján Šťastný");
    EXPECT_EQ(prompt, "Napíšte prosím svoje meno:");

    // With text null the edit keeps the default passed as the third argument, and OK returns it.
    user = Answer("Vstup", nullptr, IDOK);
    const auto kept = vbrt::InputBox("?", "Vstup", "predvolené");
    user.join();
    EXPECT_EQ(kept, std::optional<std::string>("predvolené"));

    user = Answer("Vstup", "zahodené", IDCANCEL);
    // Cancel gives nullopt even though text was typed first.
    EXPECT_FALSE(vbrt::InputBox("?", "Vstup").has_value());
    user.join();
}

TEST(InputBox, TitledWithTheApplicationByDefault) {
    vbrt::app::SetTitle("VbrtTitle");
    std::thread user = Answer("VbrtTitle", "x", IDOK);
    EXPECT_EQ(vbrt::InputBox("?"), std::optional<std::string>("x"));
    user.join();
}

TEST(MsgBox, ReturnsTheButtonPressed) {
    std::thread user([] {
        HWND box = testkit::WaitForWindow("Otázka", 10000, GetCurrentProcessId());
        if (box) PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    });
    // MsgBox returns the ID of the pressed button, here IDNO from the posted command.
    EXPECT_EQ(vbrt::MsgBox("Naozaj?", MB_YESNO, "Otázka"), IDNO);
    user.join();
}
