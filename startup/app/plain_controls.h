// The window's small controls on the class-library layer: labels and an icon that paint over
// their parent's background, a bevel line, and the platform's own push button, read-only edit and
// tab control, whose notifications reach them through a panel that passes them back.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "vcl.h"

namespace tolvaro {

// A control that handles the WM_COMMAND or WM_NOTIFY its window sent to its parent.
class Notified {
public:
    virtual ~Notified() = default;
    virtual void Notify(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Passes the notifications of its children back to them.
class HostPanel : public vcl::Panel {
public:
    explicit HostPanel(vcl::Control* parent);

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Paints the parent's background into the control's device context, for controls drawn over it.
void PaintParentBackground(const vcl::Control& control, HDC dc);

class Label : public vcl::Control {
public:
    explicit Label(vcl::Control* parent);
    void SetWordWrap(bool on) { wordWrap_ = on; Invalidate(); }
    void SetCentreVertically(bool on) { centreVertically_ = on; Invalidate(); }
    void SetHandCursor(bool on) { handCursor_ = on; }
    // Width follows the caption (single-line labels); the right edge stays where it is when
    // anchoredRight.
    void FitWidth(bool keepRightEdge);

protected:
    void Paint(vcl::Canvas& canvas) override;
    bool EraseBackground(HDC) override { return true; }
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void TextChanged() override { Invalidate(); }

private:
    bool wordWrap_ = false;
    bool centreVertically_ = false;
    bool handCursor_ = false;
};

// A picture (an icon) centred over the parent's background.
class IconImage : public vcl::Control {
public:
    explicit IconImage(vcl::Control* parent);
    ~IconImage() override;
    void SetIcon(HICON icon);  // owned from now on

protected:
    void Paint(vcl::Canvas& canvas) override;
    bool EraseBackground(HDC) override { return true; }

private:
    HICON icon_ = nullptr;
};

// A two-pixel line: dark above, light below.
class BevelLine : public vcl::Control {
public:
    explicit BevelLine(vcl::Control* parent);

protected:
    void Paint(vcl::Canvas& canvas) override;
};

class PushButton : public vcl::Control, public Notified {
public:
    explicit PushButton(vcl::Control* parent);
    void SetHandCursor(bool on) { handCursor_ = on; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    void Notify(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool handCursor_ = false;
    int modalResult_ = 0;
};

class ReadOnlyEdit : public vcl::Control {
public:
    explicit ReadOnlyEdit(vcl::Control* parent);
};

// The tab control: OnTabActive runs for every tab chosen by the user, also when the active tab is
// clicked again.
class TabStrip : public vcl::Control, public Notified {
public:
    explicit TabStrip(vcl::Control* parent);
    void SetTabs(const std::vector<std::string>& captions);
    int TabIndex() const;
    void SetHandCursor(bool on) { handCursor_ = on; }
    // The area below the tabs, in the control's client coordinates.
    RECT DisplayRect() const;
    void Notify(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::function<void(TabStrip&, int tabIndex)> OnTabActive;
    std::function<void(TabStrip&)> OnResize;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Resized() override;

private:
    bool handCursor_ = false;
};

}  // namespace tolvaro
