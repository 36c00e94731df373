// Top-level forms: border style, window state, size constraints, modal result, loading flag.
#pragma once
#include "control.h"

namespace vcl {

enum class BorderStyle { None, Single, Sizeable, Dialog };
enum class WindowState { Normal, Minimized, Maximized };

struct SizeConstraints {
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;  // 0: no limit
};

class Form : public Control {
public:
    explicit Form(const std::string& caption = "", const char* className = "TForm");
    ~Form() override;

    BorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(BorderStyle style);
    WindowState GetWindowState() const;
    void SetWindowState(WindowState state);
    const SizeConstraints& Constraints() const { return constraints_; }
    void SetConstraints(const SizeConstraints& c) { constraints_ = c; }
    void SetMinSize(int width, int height);
    void SetMaxSize(int width, int height);

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    // Building the form: events that report user choices stay silent until EndLoad.
    void BeginLoad() { ++loading_; }
    void EndLoad() { if (loading_ > 0) --loading_; }
    bool Loading() const { return loading_ > 0; }

    HMENU Menu() const { return handle_menu(); }
    void SetMenu(HMENU menu);

    void CenterOnScreen();
    void Show();
    void Hide() { SetVisible(false); }
    // Closes the form; the application's main form ends the message loop.
    void Close();
    // Shows the form with the other windows of the thread disabled until ModalResult is set or the
    // form is closed; returns the modal result.
    int ShowModal();

    std::function<void(Form&)> OnDestroy;
    // A menu item was chosen (WM_COMMAND from a menu) with its identifier.
    std::function<void(Form&, int id)> OnMenuCommand;
    // Owner-drawn items of the form's menus (WM_MEASUREITEM and WM_DRAWITEM for menus); return
    // true when the item was measured or drawn.
    std::function<bool(Form&, MEASUREITEMSTRUCT&)> OnMeasureMenuItem;
    std::function<bool(Form&, const DRAWITEMSTRUCT&)> OnDrawMenuItem;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A form's background is its erase (Color); painting draws nothing more.
    void Paint(Canvas&) override {}

private:
    HMENU handle_menu() const { return Handle() ? GetMenu(Handle()) : nullptr; }
    BorderStyle borderStyle_ = BorderStyle::Sizeable;
    WindowState pendingState_ = WindowState::Normal;
    SizeConstraints constraints_;
    int modalResult_ = 0;
    int loading_ = 0;
    bool modal_ = false;
};

// The message the skinned controls show when they refuse a value ("Sorry, ..."), captioned with
// the application's title.
void ErrorBox(const std::string& text);

}  // namespace vcl
