/*
 * Turns a panel into the whole window frame of its parent form. The constructor strips the form's
 * border, adds a title bar, and subclasses the form's window by swapping its window procedure; the
 * frame and the previous procedure are stored as window properties. It may also take the
 * application's message event for menu shortcuts. FormWndProcHook always runs the previous
 * procedure first and then lets HookMessage relayout, paint the border, hit-test resize zones or
 * take shortcuts. Style and menu setters keep the title bar, menu bar, main menu back pointer and
 * children in step.
 */
#include "swform.h"

#include "swmainmenu.h"

#include <stdexcept>

namespace skin {

namespace {
// Window properties let the static hook find the frame and the previous procedure from nothing but
// the window handle.
const char* const kFrameProp = "TswFormFrame";
const char* const kPreviousProp = "TswFormPrevious";
// The counter never resets, so only the first maximised-at-start frames of a process wait two
// WM_SIZE messages before re-maximising.
int sizeCounter = 0;  // shared by all frames of the process
}  // namespace

// Without a form parent, only the panel and title bar are built, and the constructor returns
// before any subclassing.
TswForm::TswForm(vcl::Control* parent) : vcl::Panel(parent, "TswForm") {
    owner_ = dynamic_cast<vcl::Form*>(parent);
    if (owner_) {
        for (const vcl::Control* c : owner_->Controls())
            if (c != this && dynamic_cast<const TswForm*>(c))
                throw std::runtime_error("Sorry, You can create only one TswForm component in one form!");
        owner_->SetMinSize(125, 50);
        // Bounds, maximised state and border style are read before the border is set to None.
        // WM_SIZE restores those bounds, and WM_NCHITTEST allows resizing only for a form created
        // sizeable.
        boundsAtCreation_ = owner_->BoundsRect();
        startMaximized_ = owner_->GetWindowState() == vcl::WindowState::Maximized;
        borderStyleAtCreation_ = owner_->GetBorderStyle();
    }
    titleBar_ = &Add<TswTitleBar>();
    menuBarColor_ = GetColor();
    SetBevelOuter(vcl::Bevel::None);
    vcl::Panel::SetCaption(" ");
    // PlaceInForm and PaintFormBorder return early without an owner, so styling is safe before the
    // owner check.
    SetUIStyle(TswUIStyle::DeepBlue);
    if (!owner_) return;
    titleBar_->SetTitleCaption(owner_->Caption());
    const RECT work = GetWorkAreaRect();
    // The borderless form is capped at the work area's size.
    owner_->SetMaxSize(work.right - work.left, work.bottom - work.top);
    owner_->SetBorderStyle(vcl::BorderStyle::None);
    HWND w = owner_->Handle();
    // The properties are set before the procedure is swapped, because the hook falls back to
    // DefWindowProc when it can't find kPreviousProp.
    previousProc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC));
    SetPropA(w, kFrameProp, this);
    SetPropA(w, kPreviousProp, reinterpret_cast<HANDLE>(previousProc_));
    SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FormWndProcHook));
    vcl::Application& app = vcl::Application::Instance();
    // Only one frame holds the application hook at a time. holdsAppHook_ marks the one that must
    // give it back.
    if (!app.HasOnMessage()) {
        app.SetOnMessage([this](MSG& m, bool& handled) { AppMessageHook(m, handled); }, this);
        holdsAppHook_ = true;
    }
    PlaceInForm();
    titleBar_->SetWindowRoundRegion(titleBar_->CornerDiameter());
}

TswForm::~TswForm() {
    // The main menu must not keep pointing at a destroyed frame.
    if (mainMenu_) mainMenu_->frame_ = nullptr;
    // Give the application's message event back only while it still holds this frame's hook.
    if (holdsAppHook_) vcl::Application::Instance().ReleaseOnMessage(this);
    if (owner_ && owner_->Handle()) {
        HWND w = owner_->Handle();
        // The saved procedure is restored only while this hook is still the window's procedure;
        // restoring it otherwise would cut out whoever subclassed later.
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC)) == FormWndProcHook) {
            SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
            RemovePropA(w, kPreviousProp);
        }
        // Someone subclassed the form after us: the hook stays in their chain and only forwards.
        RemovePropA(w, kFrameProp);
    }
}

LRESULT CALLBACK TswForm::FormWndProcHook(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, kPreviousProp));
    // Once the properties are gone, as after WM_NCDESTROY, the window falls back to DefWindowProc.
    if (!previous) return DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = CallWindowProcA(previous, window, message, wParam, lParam);
    // On WM_NCDESTROY the properties are removed and the frame is not consulted.
    if (message == WM_NCDESTROY) {
        RemovePropA(window, kPreviousProp);
        RemovePropA(window, kFrameProp);
        return result;
    }
    auto* frame = static_cast<TswForm*>(GetPropA(window, kFrameProp));
    if (!frame) return result;
    // Exceptions are shown and the previous result is returned, so none crosses the window
    // procedure.
    try {
        return frame->HookMessage(message, wParam, lParam, result);
    } catch (const std::exception& e) {
        vcl::Application::Instance().ShowException(e);
    } catch (...) {
        vcl::Application::Instance().ShowException(std::runtime_error("Unknown failure"));
    }
    return result;
}

LRESULT TswForm::HookMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT result) {
    HWND w = owner_->Handle();
    switch (message) {
    case WM_KEYDOWN:
        // Key-down returns 1 when a menu shortcut took the key and 0 otherwise, replacing the
        // previous result.
        return TakesShortcut(wParam) ? 1 : 0;
    case WM_SHOWWINDOW:
        owner_->SetMenu(nullptr);  // a menu shows only in the drawn menu bar
        break;
    case WM_ACTIVATE:
        titleBar_->SetFormActive(LOWORD(wParam) != 0);
        break;
    case WM_SIZE: {
        // inSize_ blocks re-entry, since restoring bounds, maximising and relayout can send
        // WM_SIZE again.
        if (inSize_) break;
        inSize_ = true;
        // A form that started maximised but is no longer zoomed gets its creation bounds back
        // once. While zoomed, the first two sizes in the process are only counted; from the third
        // on, it is re-maximised and moved to the work area's corner.
        if (startMaximized_) {
            if (!IsZoomed(w)) {
                SetFormBoundsRect(*owner_, boundsAtCreation_);
                startMaximized_ = false;
            } else if (sizeCounter < 2) {
                ++sizeCounter;
            } else {
                const RECT work = GetWorkAreaRect();
                owner_->SetWindowState(vcl::WindowState::Maximized);
                SetWindowPos(w, nullptr, work.left, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        PlaceInForm();
        PaintFormBorder();
        titleBar_->SetWindowRoundRegion(titleBar_->CornerDiameter());
        inSize_ = false;
        break;
    }
    case WM_ERASEBKGND:
        PaintFormBorder();
        break;
    case WM_NCHITTEST:
        if (!IsZoomed(w) && borderStyleAtCreation_ == vcl::BorderStyle::Sizeable) {
            // The coordinates are cast to short so positions left of or above the primary monitor
            // stay negative.
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            ScreenToClient(w, &p);
            RECT r;
            GetWindowRect(w, &r);
            // A zero zone keeps the previous procedure's hit result.
            if (const int zone = FrameHitTest(p.x, p.y, r.right - r.left, r.bottom - r.top)) return zone;
        }
        break;
    default:
        break;
    }
    return result;
}

void TswForm::AppMessageHook(MSG& message, bool& handled) {
    if (message.message == WM_KEYDOWN && owner_) handled = TakesShortcut(message.wParam);
}

bool TswForm::TakesShortcut(WPARAM key) const {
    if (!owner_) return false;
    MenuTextSource text;
    // With a skinned main menu its item texts drive the shortcuts; otherwise the text source stays
    // empty.
    if (mainMenu_) text = [menu = mainMenu_](HMENU m, int position) { return menu->ItemText(m, position); };
    return MenuTakesShortcut(menu_, key, owner_->Handle(), text);
}

void TswForm::PlaceInForm() {
    if (!owner_) return;
    const RECT c = owner_->ClientRect();
    // The client rect starts at 0,0, so right and bottom are the width and height.
    const Rc r = skin::PlaceInForm(c.right, c.bottom, borderWidth_);
    SetBounds(r.left, r.top, r.Width(), r.Height());
}

void TswForm::PaintFormBorder() {
    if (!owner_ || !owner_->Handle()) return;
    HDC dc = GetDC(owner_->Handle());
    vcl::Canvas canvas(dc);
    const RECT c = owner_->ClientRect();
    const int bw = borderWidth_;
    // The left, bottom and right strips are borderWidth_ thick, but the top gets only a one-pixel
    // line.
    canvas.Fill(RECT{0, 0, bw, c.bottom}, borderColor_);
    canvas.Fill(RECT{0, c.bottom - bw, c.right, c.bottom}, borderColor_);
    canvas.Fill(RECT{c.right - bw, 0, c.right, c.bottom}, borderColor_);
    canvas.Line(0, 0, c.right, 0, borderColor_);
    ReleaseDC(owner_->Handle(), dc);
}

void TswForm::SetUIStyle(TswUIStyle style) {
    style_ = style;
    // Custom keeps the current colours and widths and leaves the children as they are.
    if (style == TswUIStyle::Custom) return;
    borderColor_ = GetStyleColor(style, row::FormBorderColor);
    borderWidth_ = GetStyleInteger(style, row::FormBorderWidth);
    SetColor(GetStyleColor(style, row::FormColor));
    SetMenuBarColor(GetColor());
    titleBar_->SetUIStyle(style);
    // A main menu set to Custom keeps its own style.
    if (mainMenu_ && mainMenu_->UIStyle() != TswUIStyle::Custom) mainMenu_->SetUIStyle(style);
    ApplyUIStyleToContainers(*this, style);
    ApplyUIStyleToChildren(*this, style);
    // The border width may have changed, so the panel is placed again.
    PlaceInForm();
    Invalidate();
    PaintFormBorder();
}

void TswForm::SetBorderColor(Color c) {
    borderColor_ = c;
    Invalidate();
    PaintFormBorder();
}

void TswForm::SetFrameBorderWidth(int w) {
    borderWidth_ = w;
    PlaceInForm();
    Invalidate();
    PaintFormBorder();
}

void TswForm::SetCaption(const std::string& caption) {
    titleBar_->SetTitleCaption(caption);
    if (owner_) owner_->SetCaption(caption);
}

void TswForm::SetFormPanel(vcl::Control* panel) {
    if (panel == this) {
        vcl::ErrorBox("Sorry, you can't select the Form assign to FormPanel property");
        return;
    }
    formPanel_ = panel;
    if (!panel) return;
    // The panel fills the frame's client area; a vcl::Panel also loses its bevel, border and
    // caption.
    panel->SetAlign(vcl::Align::Client);
    if (auto* p = dynamic_cast<vcl::Panel*>(panel)) {
        p->SetBevelOuter(vcl::Bevel::None);
        p->SetBorderWidth(0);
        p->SetCaption("");
    }
}

void TswForm::SetMenu(HMENU menu) {
    // Clearing the menu, or switching to another handle, detaches the skinned main menu and clears
    // its back pointer.
    if (mainMenu_ && (!menu || menu != mainMenu_->Handle())) {
        mainMenu_->frame_ = nullptr;
        mainMenu_ = nullptr;
    }
    menu_ = menu;
    if (!menu) {
        if (menuBar_) Remove(*menuBar_);
        menuBar_ = nullptr;
        return;
    }
    if (!menuBar_) {
        // The menu bar is made lazily with the stored height and colour and placed after the title
        // bar.
        menuBar_ = &Add<TswMenuBar>(*this);
        menuBar_->SetHeight(menuBarHeight_);
        menuBar_->SetColor(menuBarColor_);
        PlaceChildAfter(*menuBar_, titleBar_);
    }
    RefreshMenuBar();
}

void TswForm::SetMainMenu(TswMainMenu* menu) {
    if (mainMenu_ && mainMenu_ != menu) mainMenu_->frame_ = nullptr;
    // mainMenu_ is cleared before SetMenu so SetMenu does not detach a menu that is being set
    // again.
    mainMenu_ = nullptr;
    SetMenu(menu ? menu->Handle() : nullptr);
    mainMenu_ = menu;
    if (!menu) return;
    menu->frame_ = this;
    // SetMenu refreshed while mainMenu_ was null; this second refresh applies the main menu's
    // texts and font.
    RefreshMenuBar();
}

void TswForm::RefreshMenuBar() {
    if (!menuBar_) return;
    MenuTextSource text;
    if (mainMenu_) {
        text = [menu = mainMenu_](HMENU m, int position) { return menu->ItemText(m, position); };
        menuBar_->SetFont(mainMenu_->MenuFont());
    }
    menuBar_->Rebuild(menu_, text);
}

TswUIStyle TswForm::MenuBarStyle() const { return mainMenu_ ? mainMenu_->UIStyle() : style_; }

void TswForm::SetMenuBarColor(Color c) {
    menuBarColor_ = c;
    if (menuBar_) menuBar_->SetColor(c);
}

void TswForm::SetMenuBarHeight(int h) {
    menuBarHeight_ = h;
    if (menuBar_) menuBar_->SetHeight(h);
}

void TswForm::SetFrameHeight(int h) {
    // Example: with borderWidth_ 1, SetFrameHeight(300) makes the client 301 high, and
    // SetFrameWidth(400) makes it 402 wide.
    if (owner_) owner_->SetClientSize(owner_->ClientWidth(), h + borderWidth_);
}

void TswForm::SetFrameWidth(int w) {
    if (owner_) owner_->SetClientSize(w + 2 * borderWidth_, owner_->ClientHeight());
}

void TswForm::Paint(vcl::Canvas& canvas) {
    const RECT r = ClientRect();
    // The background is drawn off-screen and copied in one step. The bitmap is at least 1x1, so an
    // empty client area still gives a valid bitmap.
    vcl::Bitmap off(std::max(1L, r.right), std::max(1L, r.bottom));
    vcl::Canvas c(off);
    BitmapPtr pattern;
    // Only MacOS and Protein have a tiled pattern. A missing or empty bitmap falls back to the
    // panel colour.
    if (style_ == TswUIStyle::MacOS) pattern = StyleBitmap("MACOS_FORM_BACKGROUND");
    if (style_ == TswUIStyle::Protein) pattern = StyleBitmap("PROTEIN_FORM_BACKGROUND");
    if (pattern && !pattern->Empty())
        TileDraw(c, *pattern, r);
    else
        c.Fill(r, GetColor());
    canvas.CopyFrom(off);
}

}  // namespace skin
