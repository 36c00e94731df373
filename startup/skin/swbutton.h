// Owner-drawn buttons whose face is a picture per state: the push button and the check box and
// radio button.
#pragma once
#include "swpublic.h"

namespace skin {

// Where the glyph sits relative to the caption.
enum class TswButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TswCustomButton : public vcl::Control {
public:
    TswCustomButton(vcl::Control* parent, const char* className);

    TswUIStyle UIStyle() const { return style_; }
    void SetUIStyle(TswUIStyle style);
    std::string Caption() const { return vcl::Control::Caption(); }
    void SetCaption(const std::string& c);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v);
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int v) { modalResult_ = v; }
    // With no module set, pictures come from the program's own module.
    HINSTANCE ResHandle() const { return module_ ? module_ : vcl::ProgramModule(); }
    void SetResHandle(HINSTANCE module) { module_ = module; }
    void SetEnabled(bool enabled) override;

    bool Hot() const { return hot_; }
    bool Pressed() const { return pressed_; }
    // Clicks only when the button itself started it (mouse, key, accelerator) and is enabled.
    void Click();

    virtual void SetPicNormalResName(const std::string& n);
    virtual void SetPicMouseOnResName(const std::string& n);
    virtual void SetPicMouseDownResName(const std::string& n);
    // Slot 0 names the normal picture, 1 the mouse-over picture, 2 the pressed picture.
    virtual std::string GetPicNormalResName() const { return names_[0]; }
    virtual std::string GetPicMouseOnResName() const { return names_[1]; }
    virtual std::string GetPicMouseDownResName() const { return names_[2]; }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(vcl::Canvas& canvas) override;
    // Returns true without drawing anything, so all of the face is left to Paint.
    bool EraseBackground(HDC) override { return true; }
    void MouseDown(vcl::MouseButton button, int x, int y) override;
    void MouseUp(vcl::MouseButton button, int x, int y) override;
    void MouseMove(int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    // A font change only repaints; the Ex subclass also resizes.
    void FontChanged() override { Invalidate(); }

    virtual void ApplyAutoSize();
    virtual void CaptionChanged() {}
    // mask_ simply follows transparent_ here.
    virtual void TransparentChanged() { mask_ = transparent_; }
    virtual void UIStyleChanged();
    virtual void PaintFace(vcl::Canvas& canvas, const vcl::Bitmap& state);
    virtual void PaintCaption(vcl::Canvas& canvas, const std::string& caption);
    virtual void PaintFocus(vcl::Canvas& canvas);
    virtual BitmapPtr LoadNormalPic() const { return Load(names_[0]); }
    virtual BitmapPtr LoadMouseOnPic() const { return Load(names_[1]); }
    virtual BitmapPtr LoadMouseDownPic() const { return Load(names_[2]); }
    // By default the disabled state reuses the normal picture.
    virtual BitmapPtr LoadDisabledPic() const { return LoadNormalPic(); }
    // Each concrete button fills its picture slots for the given style.
    virtual void LoadStylePictures(TswUIStyle style) = 0;
    // Space / Enter released, a click with the mouse: what the button does before Click.
    virtual void Released() {}

    BitmapPtr Load(const std::string& name) const;
    BitmapPtr StateBitmap() const;
    // i must be 0..2 and uses the same slots as the getters. The name is stored without calling
    // any setter.
    void StoreName(int i, const std::string& n) { names_[i] = n; }
    void SelfClick();

    TswUIStyle style_ = TswUIStyle::DeepBlue;
    // Set from transparent_ by TransparentChanged.
    bool mask_ = false;
    bool hot_ = false;
    bool pressed_ = false;

private:
    // Null means the program module; see ResHandle.
    HINSTANCE module_ = nullptr;
    std::string names_[3];
    bool selfClick_ = false;
    bool transparent_ = false;
    bool tabStop_ = false;
    int modalResult_ = 0;
    bool autoSize_ = false;
};

class TswButton : public TswCustomButton {
public:
    explicit TswButton(vcl::Control* parent);

    const vcl::Bitmap& Glyph() const { return glyph_; }
    // Glyph, layout and spacing setters all repaint at once.
    void SetGlyph(vcl::Bitmap glyph) { glyph_ = std::move(glyph); Invalidate(); }
    TswButtonLayout Layout() const { return layout_; }
    void SetLayout(TswButtonLayout l) { layout_ = l; Invalidate(); }
    int Spacing() const { return spacing_; }
    void SetSpacing(int s) { spacing_ = s; Invalidate(); }

    // Naming a picture makes the button Custom first.
    void SetPicNormalResName(const std::string& n) override;
    void SetPicMouseOnResName(const std::string& n) override;
    void SetPicMouseDownResName(const std::string& n) override;
    std::string GetPicNormalResName() const override;
    std::string GetPicMouseOnResName() const override;
    std::string GetPicMouseDownResName() const override;

protected:
    bool CanResize(int& width, int& height) override;
    void UIStyleChanged() override;
    void PaintFace(vcl::Canvas& canvas, const vcl::Bitmap& state) override;
    void PaintCaption(vcl::Canvas& canvas, const std::string& caption) override;
    void PaintFocus(vcl::Canvas& canvas) override;
    void LoadStylePictures(TswUIStyle style) override;

private:
    vcl::Bitmap glyph_;
    TswButtonLayout layout_ = TswButtonLayout::blGlyphLeft;
    // Default gap between the glyph and the caption.
    int spacing_ = 4;
};

class TswCustomButtonEx : public TswCustomButton {
public:
    TswCustomButtonEx(vcl::Control* parent, const char* className, const char* caption);

    bool Checked() const { return checked_; }
    virtual void SetChecked(bool v);
    void SetEnabled(bool enabled) override;

protected:
    void UIStyleChanged() override;
    void PaintFace(vcl::Canvas& canvas, const vcl::Bitmap& state) override;
    void PaintCaption(vcl::Canvas& canvas, const std::string& caption) override;
    void PaintFocus(vcl::Canvas& canvas) override;
    void LoadStylePictures(TswUIStyle style) override;
    // The disabled picture has its own resource name instead of reusing the normal picture.
    BitmapPtr LoadDisabledPic() const override { return Load(disabledName_); }
    void ApplyAutoSize() override;
    void Resized() override;
    // A new caption can change the size, so autosize runs again.
    void CaptionChanged() override { ApplyAutoSize(); }
    void FontChanged() override;
    virtual int FirstRow() const = 0;  // 26 check box, 34 radio button

    bool checked_ = false;
    // Protected so check box and radio button code can share it.
    RECT captionRect_{};

private:
    std::string disabledName_;
    bool sizing_ = false;
};

class TswCheckBox : public TswCustomButtonEx {
public:
    explicit TswCheckBox(vcl::Control* parent);

protected:
    void UIStyleChanged() override;
    // Every release toggles the check box.
    void Released() override { SetChecked(!checked_); }
    int FirstRow() const override { return row::CheckDisabledChecked; }
};

class TswRadioButton : public TswCustomButtonEx {
public:
    explicit TswRadioButton(vcl::Control* parent);
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int g) { groupIndex_ = g; }
    void SetChecked(bool v) override;

protected:
    // A release only ever checks the radio button, so clicking a checked one leaves it checked.
    void Released() override { SetChecked(true); }
    int FirstRow() const override { return row::RadioFirst; }

private:
    // Defaults to group 0.
    int groupIndex_ = 0;
};

}  // namespace skin
