// The window's own small controls on the class-library layer: labels and an icon drawn over their
// parent's background, a bevel line, and the skinned tab control and button as this window uses
// them (hand cursor; tabs that outside readers can find through the standard tab messages).
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "skin.h"
#include "vcl.h"

namespace tolvaro {

// Paints the parent's background into the control's device context, for controls drawn over it.
void PaintParentBackground(const vcl::Control& control, HDC dc);

class Label : public vcl::Control {
public:
    explicit Label(vcl::Control* parent);
    void SetWordWrap(bool on) { wordWrap_ = on; Invalidate(); }
    void SetCentreVertically(bool on) { centreVertically_ = on; Invalidate(); }
    void SetHandCursor(bool on) { handCursor_ = on; }
    // The width follows the caption; keepRightEdge: the right edge stays where it is.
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

class HandButton : public skin::TswButton {
public:
    explicit HandButton(vcl::Control* parent) : skin::TswButton(parent) {}
    void SetHandCursor(bool on) { handCursor_ = on; }

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool handCursor_ = false;
};

// The tab control of the window. Besides the skinned control's own behaviour it answers
// TCM_GETITEMCOUNT, TCM_GETCURSEL and TCM_GETITEMRECT (in its client coordinates, where a click
// on the strip chooses the tab), so that a screen reader or a test driver finds the tabs.
class StartupTabs : public skin::TswTabControl {
public:
    explicit StartupTabs(vcl::Control* parent) : skin::TswTabControl(parent) {}
    void SetHandCursor(bool on) { handCursor_ = on; }
    std::function<void()> OnResize;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Resized() override;

private:
    bool TabRect(int index, RECT& rect);
    bool handCursor_ = false;
};

}  // namespace tolvaro
