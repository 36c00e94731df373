/*
 * Provides test doubles and a driving thread for the calendar dialogs. FakeMain creates a plain
 * window that is never shown and registers itself as the main window until destroyed; it records
 * messages, refreshes, editor rebuilds and menu additions instead of acting on them. WhileShown
 * runs show() on the calling thread, where a modal dialog runs its own message loop. Meanwhile a
 * second thread finds the dialog by title, runs the test's steps on it, and cancels it if still
 * open, so show() returns and the thread can be joined.
 */
#include "driver.h"

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <thread>

#include "testkit.h"

namespace calendar_test {

FakeMain::FakeMain() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "CalendarTestMain";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "CalendarTestMain", "Test news window", WS_OVERLAPPEDWINDOW, 0, 0, 400, 500, nullptr,
                            nullptr, GetModuleHandleA(nullptr), nullptr);
    dravolin::SetMainWindow(this);
}

FakeMain::~FakeMain() {
    // Unregistered before the window goes, so the calendar is never left pointing at a destroyed
    // FakeMain.
    dravolin::SetMainWindow(nullptr);
    DestroyWindow(hwnd_);
}

// Runs on the thread that shows the dialog while the driver thread reads Messages(), hence the
// mutex. Answering IDOK without a box lets the dialog carry on.
int FakeMain::Msg(std::string& text, unsigned) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(text);
    return IDOK;
}

std::vector<std::string> FakeMain::Messages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

bool FakeMain::MenuChecked(const std::string& item) {
    for (const auto& [name, on] : checks)
        if (name == item) return on;
    return false;
}

void FakeMain::AddCategoryItem(const std::string& caption, const std::string& category, bool checked) {
    categories.push_back({caption, checked});
    addedCategories.push_back(category + "|" + caption + "|" + (checked ? "1" : "0"));
}

news::DayNumber At(int y, int mo, int d, int h, int mi, int s) {
    return news::MakeDate({y, mo, d, h, mi, s}).value();
}

// shown is written only by the driver thread and read after join.
bool WhileShown(const std::string& title, const std::function<void(HWND)>& steps, const std::function<void()>& show) {
    bool shown = false;
    std::atomic<bool> returned{false};
    std::thread driver([&] {
        HWND dialog = nullptr;
        // Polls about every 10 ms for up to 1000 rounds, and gives up early once show() has
        // returned without any dialog.
        for (int i = 0; i < 1000 && !dialog && !returned; ++i) {
            dialog = testkit::WaitForWindow(title, 0, GetCurrentProcessId());
            if (!dialog) Sleep(10);
        }
        if (!dialog) return;
        shown = true;
        steps(dialog);
        // Gives the steps' own click up to 5 s to close the dialog, then cancels it so show() can
        // return.
        for (int i = 0; i < 500 && IsWindow(dialog); ++i) Sleep(10);
        if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    show();
    returned = true;
    driver.join();
    return shown;
}

HWND Control(HWND dialog, int id) { return GetDlgItem(dialog, id); }
std::string Text(HWND control) { return testkit::WindowText(control); }
void SetText(HWND control, const std::string& text) {
    SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
void Type(HWND control, const std::string& text) {
    // Cast through unsigned char so bytes above 127 are not sign-extended into the WPARAM.
    for (char c : text) SendMessageA(control, WM_CHAR, static_cast<unsigned char>(c), 0);
}
void PostClick(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }
bool IsChecked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        Sleep(10);
    }
    // One last check after 500 rounds of 10 ms.
    return condition();
}

}  // namespace calendar_test
