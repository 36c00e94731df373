// Controls as real windows: every control is a window of its own class (or a subclassed system
// control), knows its parent and children, and lays its aligned and anchored children out.
#pragma once
#include "canvas.h"
#include "graphics.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vcl {

class Form;

enum class Align { None, Top, Bottom, Left, Right, Client };
enum Anchors : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

enum class MouseButton { Left, Right, Middle };

// WM_DRAWITEM sent to a parent is passed on to the owner-drawn child with this message (same
// parameters), so a control draws its own items.
constexpr UINT kReflectedDrawItem = WM_USER + 0x7F0;

// How a control's window is made: its own class (registered on first use) or a system class that
// is subclassed.
struct WindowSpec {
    const char* className;      // our class name, or the system class (EDIT, LISTBOX, ...)
    bool systemClass = false;   // subclass an existing class instead of registering one
    DWORD style = 0;            // added to WS_CHILD | WS_CLIPSIBLINGS (WS_VISIBLE is managed)
    DWORD exStyle = 0;
};

class Control {
public:
    // parent null: a top-level window (forms).
    Control(Control* parent, const WindowSpec& spec);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    HWND Handle() const { return handle_; }
    Control* Parent() const { return parent_; }
    const std::vector<Control*>& Controls() const { return children_; }
    // The top-level form this control stands on (itself for a form).
    Form* ParentForm() const;
    static Control* FromHandle(HWND window);

    // Makes a control owned by this one (freed with it) with this one as parent.
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto made = std::make_unique<T>(this, std::forward<Args>(args)...);
        T& result = *made;
        owned_.push_back(std::move(made));
        return result;
    }
    // Frees an owned control now.
    void Remove(Control& child);
    // Moves a child in the layout order to just after another one (to the front for null).
    void PlaceChildAfter(Control& child, const Control* after);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetBounds(int left, int top, int width, int height);
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    RECT ClientRect() const;
    int ClientWidth() const { return ClientRect().right; }
    int ClientHeight() const { return ClientRect().bottom; }
    // Resizes so that the client area gets this size.
    void SetClientSize(int width, int height);

    Align GetAlign() const { return align_; }
    void SetAlign(Align align);
    unsigned GetAnchors() const { return anchors_; }
    void SetAnchors(unsigned anchors) { anchors_ = anchors; }

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void BringToFront();

    std::string Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    std::string Text() const;  // the window's text (what the user typed, for an edit)
    void SetText(const std::string& text) { SetCaption(text); }

    const Font& GetFont() const { return font_; }
    void SetFont(const Font& font);
    Color GetColor() const { return color_; }
    void SetColor(Color color);

    // The form this control stands on is being built: events that report user choices stay silent.
    bool Loading() const;
    bool MouseInside() const { return mouseInside_; }
    bool Focused() const { return handle_ && GetFocus() == handle_; }
    void SetFocus() { if (handle_) ::SetFocus(handle_); }
    void SetTabStop(bool on);

    void Invalidate();
    void Repaint();  // invalidate and paint now
    // Paints the control into a device context (as WM_PRINTCLIENT does).
    void PaintTo(HDC dc);

    std::function<void(Control&)> OnClick;
    std::function<void(Control&)> OnMouseEnter;
    std::function<void(Control&)> OnMouseLeave;
    std::function<void(Control&, MouseButton, int x, int y)> OnMouseDown;
    std::function<void(Control&, MouseButton, int x, int y)> OnMouseUp;
    std::function<void(Control&, int x, int y)> OnMouseMove;

protected:
    // The message switch of the window; the default runs the handlers below.
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    // What the window class itself does with the message.
    LRESULT DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam);

    virtual void Paint(Canvas& canvas);
    // WM_ERASEBKGND: fills with Color; controls that paint everything themselves return true early.
    virtual bool EraseBackground(HDC dc);
    virtual void MouseDown(MouseButton button, int x, int y);
    virtual void MouseUp(MouseButton button, int x, int y);
    virtual void MouseMove(int x, int y);
    virtual void DblClick();
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void Resized() {}
    virtual void TextChanged() {}
    virtual void FontChanged() { Invalidate(); }
    virtual void ColorChanged() { Invalidate(); }
    virtual void EnabledChanged() {}
    // A new size is about to be set; false keeps the old one.
    virtual bool CanResize(int& width, int& height) {
        (void)width;
        (void)height;
        return true;
    }
    virtual void ChildAdded(Control& child) { (void)child; }
    virtual void ChildRemoved(Control& child) { (void)child; }

    void Realign();
    // The area that aligned children share (a panel leaves its border width free).
    virtual RECT AlignRect() const { return ClientRect(); }
    bool IsSystemClass() const { return oldProc_ != nullptr; }

private:
    static LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void ApplyAnchors(int dw, int dh);
    void ReadBounds();

    HWND handle_ = nullptr;
    WNDPROC oldProc_ = nullptr;
    Control* parent_ = nullptr;
    std::vector<Control*> children_;
    std::vector<std::unique_ptr<Control>> owned_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int lastClientW_ = -1, lastClientH_ = -1;
    Align align_ = Align::None;
    unsigned anchors_ = akLeft | akTop;
    bool enabled_ = true;
    bool visible_ = true;
    bool mouseInside_ = false;
    bool realigning_ = false;
    std::string caption_;
    Font font_;
    Color color_ = clBtnFace;
};

// Paints the control's parent into dc as if dc were the control's own surface: the parent is sent
// WM_ERASEBKGND and WM_PAINT with dc, its origin moved by the control's position and clipped to the
// parent's client area. How transparent controls show what is behind them.
void PaintParentBackground(HDC dc, const Control& control);

// The module whose resources the program's pictures come from.
HINSTANCE ProgramModule();

}  // namespace vcl
