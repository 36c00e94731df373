// Test helpers: a small window standing for the news window, a clock of the test's own, and a
// second thread that drives a modal dialog while the test's thread shows it.
#pragma once
#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "host.h"
#include "main_window.h"

namespace calendar_test {

class FakeMain : public dravolin::MainWindow {
public:
    FakeMain();
    ~FakeMain() override;
    HWND Handle() override { return hwnd_; }
    htmlview::HtmlView* View() override { return nullptr; }
    std::string Caption() override { return caption; }
    void SetStatus(std::string&, int) override {}
    int Msg(std::string& text, unsigned buttons) override;
    void Cakaj(long) override {}
    void Obnov(const std::string& mode) override { refreshes.push_back(mode); }
    bool RefreshBusy() override { return false; }
    void Output(const std::string&) override {}
    void SuspendTopmost(int) override {}
    void FillEditPage() override { ++editorPages; }
    bool MenuChecked(const std::string& item) override;
    std::vector<std::pair<std::string, bool>> CategoryItems() override { return categories; }
    void AddCategoryItem(const std::string& caption, const std::string& category, bool checked) override;

    std::vector<std::string> Messages();

    std::string caption = "Dravolin";
    std::vector<std::string> refreshes;
    std::vector<std::pair<std::string, bool>> checks;  // menu items by name
    std::vector<std::pair<std::string, bool>> categories;
    std::vector<std::string> addedCategories;          // "category|caption|1"
    int editorPages = 0;

private:
    HWND hwnd_ = nullptr;
    std::mutex mutex_;
    std::vector<std::string> messages_;
};

// A clock in winter time (UTC+1): setting now moves the UTC with it, as setting the clock does.
class FakeClock : public dravolin::Host {
public:
    news::DayNumber Now() override { return now; }
    news::DayNumber UtcNow() override { return now - 1.0 / 24; }
    news::DayNumber now = 0;
};

news::DayNumber At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0);

// Runs steps on a second thread once a visible window of this process titled title shows, while
// show() runs on this thread. A dialog still open after the steps is cancelled. Returns false when
// the window never showed.
bool WhileShown(const std::string& title, const std::function<void(HWND)>& steps, const std::function<void()>& show);

HWND Control(HWND dialog, int id);
std::string Text(HWND control);
void SetText(HWND control, const std::string& text);
// Typed key by key, so that the box's change handling sees every step.
void Type(HWND control, const std::string& text);
// A click that may open something modal: posted, not waited for.
void PostClick(HWND button);
bool IsChecked(HWND box);
// Waits (up to 5 s) until the condition holds.
bool WaitFor(const std::function<bool()>& condition);

}  // namespace calendar_test
