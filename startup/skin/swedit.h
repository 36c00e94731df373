// The platform's edit, memo, list box, check list box, list view, tree view and combo box with a
// flat two-colour frame in the style's border colour in place of their 3-D border.
#pragma once
#include "swpublic.h"

namespace skin {

class TswFramedControl : public vcl::Control {
public:
    Color BorderColor() const { return borderColor_; }
    void SetBorderColor(Color c);
    int FrameWidth() const { return frameWidth_; }

protected:
    TswFramedControl(vcl::Control* parent, const char* systemClass, DWORD style, int frameWidth);
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ColorChanged() override;
    virtual void DrawFrame();

private:
    Color borderColor_ = 0;
    int frameWidth_;
};

class TswEdit : public TswFramedControl {
public:
    explicit TswEdit(vcl::Control* parent);
    void SetReadOnly(bool v);
};

class TswMemo : public TswFramedControl {
public:
    explicit TswMemo(vcl::Control* parent);
};

class TswListBox : public TswFramedControl {
public:
    explicit TswListBox(vcl::Control* parent);
    int AddItem(const std::string& text);
    int Count() const;
};

// A list of items with flat check boxes; its border style and width always read as set and 1.
class TswCheckListBox : public TswFramedControl {
public:
    explicit TswCheckListBox(vcl::Control* parent);
    int AddItem(const std::string& text, bool checked = false);
    int Count() const;
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    bool BorderStyleSingle() const { return true; }
    int BorderWidth() const { return 1; }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TswListView : public TswFramedControl {
public:
    explicit TswListView(vcl::Control* parent);
};

class TswTreeView : public TswFramedControl {
public:
    explicit TswTreeView(vcl::Control* parent);
};

class TswComboBox : public TswFramedControl {
public:
    explicit TswComboBox(vcl::Control* parent);
    TswUIStyle UIStyle() const { return style_; }
    void SetUIStyle(TswUIStyle style);
    Color ArrowColor() const { return arrowColor_; }
    void SetArrowColor(Color c) { arrowColor_ = c; Invalidate(); }
    Color ButtonColor() const { return buttonColor_; }
    void SetButtonColor(Color c) { buttonColor_ = c; Invalidate(); }
    int AddItem(const std::string& text);
    void SetEnabled(bool enabled) override;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void PaintButton();
    TswUIStyle style_ = TswUIStyle::DeepBlue;
    Color arrowColor_ = 0, buttonColor_ = 0;
};

}  // namespace skin
