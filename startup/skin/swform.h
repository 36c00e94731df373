// A panel that replaces its form's whole window frame: borderless form, drawn border, drawn title
// bar, resizing by the border, round top corners, maximising to the work area.
#pragma once
#include "swpublic.h"
#include "swmenubar.h"
#include "swtitlebar.h"

namespace skin {

class TswMainMenu;

class TswForm : public vcl::Panel {
public:
    // parent: the form. A second TswForm on one form fails with "Sorry, You can create only one
    // TswForm component in one form!".
    explicit TswForm(vcl::Control* parent);
    ~TswForm() override;

    TswUIStyle UIStyle() const { return style_; }
    void SetUIStyle(TswUIStyle style);
    Color BorderColor() const { return borderColor_; }
    void SetBorderColor(Color c);
    int FrameBorderWidth() const { return borderWidth_; }
    void SetFrameBorderWidth(int w);
    // The title bar's caption; setting it also sets the form's caption.
    std::string Caption() const { return titleBar_->TitleCaption(); }
    void SetCaption(const std::string& caption);
    vcl::Control* FormPanel() const { return formPanel_; }
    // The frame itself is refused with an error box.
    void SetFormPanel(vcl::Control* panel);
    TswTitleBarButtons& TitleBarButtons() { return titleBar_->Buttons(); }
    TswTitleBarSections& TitleBarSections() { return titleBar_->Sections(); }
    bool TitleBarDrawAppIcon() const { return titleBar_->DrawAppIcon(); }
    void SetTitleBarDrawAppIcon(bool v) { titleBar_->SetDrawAppIcon(v); }
    void SetTitleFont(const vcl::Font& f) { titleBar_->SetFont(f); }
    // The menu shown as a bar under the title bar (the form's own menu stays off); null removes it.
    HMENU Menu() const { return menu_; }
    void SetMenu(HMENU menu);
    // A skinned main menu as the menu: its style and font draw the menu bar, its item texts give
    // the shortcuts. A main menu joins its form's frame by itself when it is made.
    TswMainMenu* MainMenu() const { return mainMenu_; }
    void SetMainMenu(TswMainMenu* menu);
    // The menu's captions and font again, after the menu changed.
    void RefreshMenuBar();
    // The menu bar's style: the skinned main menu's, else the frame's.
    TswUIStyle MenuBarStyle() const;
    TswMenuBar* MenuBar() const { return menuBar_; }
    Color MenuBarColor() const { return menuBarColor_; }
    void SetMenuBarColor(Color c);
    int MenuBarHeight() const { return menuBarHeight_; }
    void SetMenuBarHeight(int h);
    // The panel's size; the form's client area becomes this plus the border.
    void SetFrameHeight(int h);
    void SetFrameWidth(int w);
    void SetOnTitleBarCustomBtnsClick(TswTitleBarButtonClickEvent e) { titleBar_->OnCustomBtnsClick = std::move(e); }
    void SetOnTitleBarHelpBtnClick(TswTitleBarButtonClickEvent e) { titleBar_->OnHelpBtnClick = std::move(e); }

    TswTitleBar& TitleBar() { return *titleBar_; }
    void PlaceInForm();
    void PaintFormBorder();

protected:
    void Paint(vcl::Canvas& canvas) override;
    bool EraseBackground(HDC) override {
        PaintFormBorder();
        return true;
    }

private:
    static LRESULT CALLBACK FormWndProcHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HookMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT result);
    void AppMessageHook(MSG& message, bool& handled);

    vcl::Form* owner_ = nullptr;
    TswTitleBar* titleBar_ = nullptr;
    TswMenuBar* menuBar_ = nullptr;
    bool TakesShortcut(WPARAM key) const;
    HMENU menu_ = nullptr;
    TswMainMenu* mainMenu_ = nullptr;
    vcl::Control* formPanel_ = nullptr;
    WNDPROC previousProc_ = nullptr;
    vcl::BorderStyle borderStyleAtCreation_ = vcl::BorderStyle::Sizeable;
    RECT boundsAtCreation_{};
    bool startMaximized_ = false;
    bool holdsAppHook_ = false;
    bool inSize_ = false;
    TswUIStyle style_ = TswUIStyle::DeepBlue;
    Color borderColor_ = 0;
    int borderWidth_ = 1;
    Color menuBarColor_ = 0;
    int menuBarHeight_ = 22;
};

}  // namespace skin
