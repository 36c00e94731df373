// A flat tool bar whose hot, pressed and checked buttons are drawn in its style's colours.
#pragma once
#include "swpublic.h"

#include <functional>
#include <string>
#include <vector>

namespace skin {

// tbsCheck buttons toggle down on each click. Separators are 8 pixels wide and never take a press.
enum class TswToolButtonStyle { tbsButton, tbsCheck, tbsSeparator };

// A plain value type; AddButton stores a copy, so changing the original later has no effect on the
// bar.
struct TswToolButton {
    std::string caption;
    // -1 means the button has no image.
    int imageIndex = -1;
    TswToolButtonStyle style = TswToolButtonStyle::tbsButton;
    bool down = false;  // a check button that is down
    bool enabled = true;
    // Called with the button's index. An empty function means no call.
    std::function<void(int index)> onClick;
};

class TswToolBar : public vcl::Control {
public:
    explicit TswToolBar(vcl::Control* parent);

    TswUIStyle UIStyle() const { return style_; }
    void SetUIStyle(TswUIStyle style);
    Color ButtonColor() const { return buttonColor_; }
    void SetButtonColor(Color c) { buttonColor_ = c; Invalidate(); }
    Color ButtonBorderColor() const { return buttonBorderColor_; }
    void SetButtonBorderColor(Color c) { buttonBorderColor_ = c; Invalidate(); }
    Color ButtonDownColor() const { return buttonDownColor_; }
    void SetButtonDownColor(Color c) { buttonDownColor_ = c; Invalidate(); }
    // Paints the parent's background under the buttons (MacOS).
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v) { transparent_ = v; Invalidate(); }
    bool ShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool v);
    vcl::ImageList* Images() const { return images_; }
    void SetImages(vcl::ImageList* images);

    int AddButton(const TswToolButton& button);
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    // Uses at(), so a bad index throws std::out_of_range. The reference becomes invalid after
    // AddButton, which can reallocate the vector.
    TswToolButton& Button(int i) { return buttons_.at(static_cast<size_t>(i)); }
    RECT ButtonRect(int i) const;
    // Both are -1 when there is no such button.
    int HotButton() const { return hot_; }
    int PressedButton() const { return pressed_; }
    int ButtonWidth() const { return buttonWidth_; }
    int ButtonHeight() const { return buttonHeight_; }

protected:
    void Paint(vcl::Canvas& canvas) override;
    bool EraseBackground(HDC) override { return true; }
    void MouseMove(int x, int y) override;
    void MouseLeave() override;
    void MouseDown(vcl::MouseButton button, int x, int y) override;
    void MouseUp(vcl::MouseButton button, int x, int y) override;

private:
    int ButtonAt(int x, int y) const;
    void Measure();
    void PaintButton(vcl::Canvas& c, int i);

    TswUIStyle style_ = TswUIStyle::DeepBlue;
    // These defaults are used only until a style other than Custom replaces them. The constructor
    // applies the owner form's style straight away.
    Color buttonColor_ = 0xEFEFEF, buttonBorderColor_ = 0x474747, buttonDownColor_ = 0xD8D8D8;
    bool transparent_ = false;
    bool showCaptions_ = false;
    vcl::ImageList* images_ = nullptr;
    std::vector<TswToolButton> buttons_;
    // Measure never goes below these sizes: 23 wide and 22 high.
    int buttonWidth_ = 23, buttonHeight_ = 22;
    int hot_ = -1, pressed_ = -1;
};

}  // namespace skin
