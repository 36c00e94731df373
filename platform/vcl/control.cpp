/*
 * Wraps each control around a real window. The constructor either registers the control's own
 * class on first use or subclasses a system class, stores the object pointer in a window property,
 * and links the control into its parent's child list. Every message goes through StaticProc, which
 * finds the object through that property and runs the virtual WndProc. WndProc turns messages into
 * the overridable paint, mouse and size handlers, and for subclassed windows passes them on to the
 * saved class procedure. Bounds are cached from the window after each move or resize, and Realign
 * places aligned children in passes before anchored children follow the parent's size change.
 */
#include "control.h"

#include "application.h"
#include "form.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace vcl {

namespace {
// This is the property name under which each window carries its Control pointer. The constructor
// sets it, FromHandle reads it, and the destructor and WM_NCDESTROY remove it.
const char* const kControlProp = "VclControl";

// The static set makes registration happen at most once per class name per run, because insert
// reports false for a name already seen. CS_DBLCLKS is what makes the system send the
// WM_LBUTTONDBLCLK handled in WndProc.
void RegisterOwnClass(const char* name, WNDPROC proc) {
    static std::set<std::string> registered;
    if (!registered.insert(name).second) return;
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = ProgramModule();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}
}  // namespace

HINSTANCE ProgramModule() { return GetModuleHandleA(nullptr); }

void PaintParentBackground(HDC dc, const Control& control) {
    const Control* parent = control.Parent();
    // There is nothing to paint without a parent window, for example behind a top-level form.
    if (!parent || !parent->Handle()) return;
    SavedDc saved(dc);
    POINT old;
    // Moving the origin by minus the control's position puts the parent's coordinates onto the
    // control's surface. For a control at (10, 20), the parent's point (10, 20) lands at the
    // control's (0, 0).
    OffsetViewportOrgEx(dc, -control.Left(), -control.Top(), &old);
    const RECT pr = parent->ClientRect();
    IntersectClipRect(dc, 0, 0, pr.right, pr.bottom);
    SendMessageA(parent->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SendMessageA(parent->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}

Control::Control(Control* parent, const WindowSpec& spec) : parent_(parent) {
    if (parent_) {
        // The font and colour are copied from the parent before the window exists, so the
        // WM_SETFONT below already sends the parent's font.
        font_ = parent_->font_;
        color_ = parent_->color_;
    }
    DWORD style = spec.style;
    // Own-class windows clip their child windows, so Paint never draws over them.
    if (!spec.systemClass) style |= WS_CLIPCHILDREN;
    // A child always gets WS_VISIBLE, so visible_ starts true for children. A top-level window
    // starts visible only if spec.style asks for it.
    if (parent_) style |= WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE;
    visible_ = (style & WS_VISIBLE) != 0;
    if (!spec.systemClass) RegisterOwnClass(spec.className, StaticProc);
    // The window is created with zero size; ReadBounds below reads what the system actually gave
    // it, and callers size it later through SetBounds.
    handle_ = CreateWindowExA(spec.exStyle, spec.className, "", style, 0, 0, 0, 0, parent_ ? parent_->handle_ : nullptr,
                              nullptr, ProgramModule(), nullptr);
    if (!handle_) throw std::runtime_error(std::string("Cannot create a window of class ") + spec.className);
    // Messages sent during CreateWindowExA arrive before this property exists, so StaticProc hands
    // them straight to DefWindowProcA.
    SetPropA(handle_, kControlProp, this);
    if (spec.systemClass) {
        // The system class procedure is kept in oldProc_ for DefaultHandler. A non-null oldProc_
        // is also how WndProc, SetFont and PaintTo recognise a subclassed system control.
        oldProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StaticProc)));
        SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), 0);
    }
    ReadBounds();
    if (parent_) {
        parent_->children_.push_back(this);
        // ChildAdded runs while only the Control base of the child has been constructed, so the
        // child's derived parts are not usable yet.
        parent_->ChildAdded(*this);
    }
}

// Owned children are destroyed first, newest first. Each one's destructor unlinks itself from
// children_ while this window still exists.
Control::~Control() {
    while (!owned_.empty()) owned_.pop_back();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_->ChildRemoved(*this);
    }
    for (Control* child : children_) child->parent_ = nullptr;  // not owned by us; they outlive the window
    if (handle_) {
        HWND window = handle_;
        // The property is removed and the original procedure restored before DestroyWindow, so the
        // destroy messages no longer reach this half-destroyed object.
        RemovePropA(window, kControlProp);
        if (oldProc_) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc_));
        handle_ = nullptr;
        DestroyWindow(window);
    }
}

Control* Control::FromHandle(HWND window) {
    // Returns null for a null handle or for a window that carries no Control property.
    return window ? static_cast<Control*>(GetPropA(window, kControlProp)) : nullptr;
}

// Walks parent_ links up to the root. The dynamic_cast gives null when the root is not a Form.
Form* Control::ParentForm() const {
    const Control* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<Form*>(const_cast<Control*>(c));
}

// Only controls created through Add are found here. Erasing the unique_ptr runs the child's
// destructor, which also takes it out of children_.
void Control::Remove(Control& child) {
    auto it = std::find_if(owned_.begin(), owned_.end(), [&](const auto& p) { return p.get() == &child; });
    if (it != owned_.end()) owned_.erase(it);
}

// For children [A, B, C], PlaceChildAfter(C, &A) removes C to leave [A, B], finds A at index 0 and
// inserts after it, giving [A, C, B]. A null or absent after puts the child first. Realign follows
// because the list order decides which aligned child sits nearer the edge.
void Control::PlaceChildAfter(Control& child, const Control* after) {
    auto it = std::find(children_.begin(), children_.end(), &child);
    if (it == children_.end()) return;
    children_.erase(it);
    auto at = std::find(children_.begin(), children_.end(), after);
    children_.insert(at == children_.end() ? children_.begin() : at + 1, &child);
    Realign();
}

LRESULT CALLBACK Control::StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Control* self = FromHandle(window);
    // Windows without the property, before it is set or after it is removed, get plain default
    // handling.
    if (!self) return DefWindowProcA(window, message, wParam, lParam);
    // A failure never unwinds through the platform's window procedure: it is shown per message.
    try {
        LRESULT result = self->Dispatch(message, wParam, lParam);
        // WM_NCDESTROY is the window's last message. Clearing handle_ turns later DefaultHandler,
        // Invalidate and similar calls into no-ops, and lets the destructor skip DestroyWindow.
        if (message == WM_NCDESTROY) {
            RemovePropA(window, kControlProp);
            self->handle_ = nullptr;
        }
        return result;
    } catch (const std::exception& e) {
        Application::Instance().ShowException(e);
    } catch (...) {
        Application::Instance().ShowException(std::runtime_error("Unknown failure"));
    }
    // A message whose handler threw reports 0 after the failure has been shown.
    return 0;
}

LRESULT Control::DefaultHandler(UINT message, WPARAM wParam, LPARAM lParam) {
    // Once the window is gone there is no procedure to forward to, so 0 is returned.
    if (!handle_) return 0;
    if (oldProc_) return CallWindowProcA(oldProc_, handle_, message, wParam, lParam);
    return DefWindowProcA(handle_, message, wParam, lParam);
}

LRESULT Control::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) { return WndProc(message, wParam, lParam); }

static MouseButton ButtonOf(UINT message) {
    switch (message) {
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return MouseButton::Right;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return MouseButton::Middle;
    // Any message that is not a right or middle button message counts as the left button.
    default: return MouseButton::Left;
    }
}

LRESULT Control::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Casting through short keeps positions left of or above the client area negative while the
    // mouse is captured, so 0xFFFB becomes -5. These values only mean something for mouse
    // messages.
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    switch (message) {
    case WM_PAINT:
        // Subclassed system controls paint themselves.
        if (oldProc_) return DefaultHandler(message, wParam, lParam);
        // A non-zero wParam is a device context supplied by the sender, as PaintParentBackground
        // does. In that case no BeginPaint runs, so the update region stays invalid.
        if (wParam) {
            Canvas canvas(reinterpret_cast<HDC>(wParam));
            Paint(canvas);
        } else {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(handle_, &ps);
            Canvas canvas(dc);
            Paint(canvas);
            EndPaint(handle_, &ps);
        }
        return 0;
    case WM_PRINTCLIENT:
        if (oldProc_) return DefaultHandler(message, wParam, lParam);
        PaintTo(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        if (oldProc_) return DefaultHandler(message, wParam, lParam);
        // Returning 1 tells the system the background has been erased.
        return EraseBackground(reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_SIZE: {
        // The default handling runs first, then ReadBounds, so width_ and height_ already hold the
        // new size when Realign and Resized run.
        LRESULT r = DefaultHandler(message, wParam, lParam);
        ReadBounds();
        Realign();
        Resized();
        return r;
    }
    case WM_MOVE: {
        LRESULT r = DefaultHandler(message, wParam, lParam);
        ReadBounds();
        return r;
    }
    case WM_MOUSEMOVE: {
        // Own-class windows answer mouse messages with 0 and skip default handling.
        LRESULT r = oldProc_ ? DefaultHandler(message, wParam, lParam) : 0;
        if (!mouseInside_) {
            mouseInside_ = true;
            // A leave report is delivered once per request. mouseInside_ makes the request again
            // on the first move after each leave, which is also when MouseEnter fires.
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, handle_, 0};
            TrackMouseEvent(&tme);
            MouseEnter();
        }
        MouseMove(x, y);
        return r;
    }
    case WM_MOUSELEAVE:
        mouseInside_ = false;
        MouseLeave();
        return oldProc_ ? DefaultHandler(message, wParam, lParam) : 0;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: {
        LRESULT r = oldProc_ ? DefaultHandler(message, wParam, lParam) : 0;
        // Capturing on left down keeps WM_LBUTTONUP coming when the button is released outside,
        // and MouseUp's bounds check then decides whether it was a click.
        if (!oldProc_ && message == WM_LBUTTONDOWN) SetCapture(handle_);
        MouseDown(ButtonOf(message), x, y);
        return r;
    }
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: {
        LRESULT r = oldProc_ ? DefaultHandler(message, wParam, lParam) : 0;
        if (!oldProc_ && message == WM_LBUTTONUP && GetCapture() == handle_) ReleaseCapture();
        MouseUp(ButtonOf(message), x, y);
        return r;
    }
    case WM_LBUTTONDBLCLK: {
        LRESULT r = oldProc_ ? DefaultHandler(message, wParam, lParam) : 0;
        // The second press of a double click arrives as this message instead of WM_LBUTTONDOWN, so
        // capture and MouseDown are repeated here. handle_ is checked in case DblClick destroyed
        // the window.
        if (!oldProc_) SetCapture(handle_);
        DblClick();
        if (handle_) MouseDown(MouseButton::Left, x, y);
        return r;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (Control* child = FromHandle(item->hwndItem)) return SendMessageA(child->handle_, kReflectedDrawItem, wParam, lParam);
        return DefaultHandler(message, wParam, lParam);
    }
    case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX: case WM_CTLCOLORSTATIC: {
        Control* child = FromHandle(reinterpret_cast<HWND>(lParam));
        // Only subclassed system controls get their own text and background colours. Own-class
        // children fall through to default handling.
        if (child && child->oldProc_) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, ColorToRGB(child->font_.color));
            SetBkColor(dc, ColorToRGB(child->color_));
            static std::map<COLORREF, GdiObject> brushes;  // one per colour for the run
            const COLORREF c = ColorToRGB(child->color_);
            // operator[] inserts an empty entry for a new colour, and the brush is created on that
            // colour's first use.
            auto& brush = brushes[c];
            if (!brush.get()) brush.reset(CreateSolidBrush(c));
            return reinterpret_cast<LRESULT>(brush.get());
        }
        return DefaultHandler(message, wParam, lParam);
    }
    default:
        return DefaultHandler(message, wParam, lParam);
    }
}

void Control::Paint(Canvas& canvas) { canvas.Fill(ClientRect(), color_); }

bool Control::EraseBackground(HDC dc) {
    Canvas canvas(dc);
    canvas.Fill(ClientRect(), color_);
    return true;
}

void Control::MouseDown(MouseButton button, int x, int y) {
    if (OnMouseDown) OnMouseDown(*this, button, x, y);
}

void Control::MouseUp(MouseButton button, int x, int y) {
    if (OnMouseUp) OnMouseUp(*this, button, x, y);
    // Only a left release inside the control's bounds clicks, and only for own-class windows. With
    // width_ 80, x = 80 is already outside.
    if (button == MouseButton::Left && x >= 0 && y >= 0 && x < width_ && y < height_ && OnClick && !oldProc_)
        OnClick(*this);
}

void Control::MouseMove(int x, int y) {
    if (OnMouseMove) OnMouseMove(*this, x, y);
}

void Control::DblClick() {}

void Control::MouseEnter() {
    if (OnMouseEnter) OnMouseEnter(*this);
}

void Control::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(*this);
}

void Control::ReadBounds() {
    if (!handle_) return;
    RECT r;
    GetWindowRect(handle_, &r);
    // GetWindowRect gives screen coordinates, and mapping both corners turns them into the
    // parent's client coordinates. Top-level windows keep screen coordinates.
    if (parent_ && parent_->handle_) MapWindowPoints(HWND_DESKTOP, parent_->handle_, reinterpret_cast<POINT*>(&r), 2);
    left_ = r.left;
    top_ = r.top;
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
}

RECT Control::ClientRect() const {
    RECT r{0, 0, 0, 0};
    if (handle_) GetClientRect(handle_, &r);
    return r;
}

void Control::SetBounds(int left, int top, int width, int height) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    // CanResize may change the size through its references and still return true. Returning false
    // keeps the old size, but the new position is still applied.
    if ((width != width_ || height != height_) && !CanResize(width, height)) {
        width = width_;
        height = height_;
    }
    if (handle_) SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ReadBounds();
    // realigning_ stops the recursion when Realign itself calls SetBounds on its children.
    if (parent_ && align_ != Align::None && !parent_->realigning_) parent_->Realign();
}

void Control::SetClientSize(int width, int height) {
    RECT c = ClientRect();
    // The frame size is preserved. A 400 by 300 window with a 384 by 261 client area asked for 500
    // by 400 becomes 516 by 439.
    SetBounds(left_, top_, width_ + (width - c.right), height_ + (height - c.bottom));
}

void Control::SetAlign(Align align) {
    align_ = align;
    if (parent_) parent_->Realign();
}

// Each pass takes a strip off the free area. For a 400 by 300 client, a Top child 30 high gets (0,
// 0, 400, 30), a Left child 100 wide gets (0, 30, 100, 270), and a Client child gets the remaining
// (100, 30, 300, 270). Hidden children are skipped.
void Control::Realign() {
    if (!handle_ || realigning_) return;
    realigning_ = true;
    const RECT client = ClientRect();
    RECT area = AlignRect();
    // dw and dh are the client size change since the last Realign. The first call only records the
    // baseline and gives 0.
    const int dw = lastClientW_ < 0 ? 0 : client.right - lastClientW_;
    const int dh = lastClientH_ < 0 ? 0 : client.bottom - lastClientH_;
    lastClientW_ = client.right;
    lastClientH_ = client.bottom;
    for (Align pass : {Align::Top, Align::Bottom, Align::Left, Align::Right, Align::Client}) {
        for (Control* c : children_) {
            if (c->align_ != pass || !c->visible_) continue;
            switch (pass) {
            case Align::Top:
                c->SetBounds(area.left, area.top, area.right - area.left, c->height_);
                area.top += c->height_;
                break;
            case Align::Bottom:
                c->SetBounds(area.left, area.bottom - c->height_, area.right - area.left, c->height_);
                area.bottom -= c->height_;
                break;
            case Align::Left:
                c->SetBounds(area.left, area.top, c->width_, area.bottom - area.top);
                area.left += c->width_;
                break;
            case Align::Right:
                c->SetBounds(area.right - c->width_, area.top, c->width_, area.bottom - area.top);
                area.right -= c->width_;
                break;
            default:
                c->SetBounds(area.left, area.top, area.right - area.left, area.bottom - area.top);
                break;
            }
        }
    }
    if (dw || dh) ApplyAnchors(dw, dh);
    realigning_ = false;
}

// Only unaligned children move. With dw = 50, a child anchored left and right grows from 100 to
// 150 wide, while one anchored only right moves from 200 to 250. The default left and top anchors
// change nothing.
void Control::ApplyAnchors(int dw, int dh) {
    for (Control* c : children_) {
        if (c->align_ != Align::None) continue;
        int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
        if (c->anchors_ & akRight) {
            if (c->anchors_ & akLeft) w += dw; else l += dw;
        }
        if (c->anchors_ & akBottom) {
            if (c->anchors_ & akTop) h += dh; else t += dh;
        }
        if (l != c->left_ || t != c->top_ || w != c->width_ || h != c->height_) c->SetBounds(l, t, w, h);
    }
}

void Control::SetEnabled(bool enabled) {
    // Setting the current value again does nothing and fires no EnabledChanged.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (handle_) EnableWindow(handle_, enabled);
    EnabledChanged();
    Invalidate();
}

void Control::SetVisible(bool visible) {
    visible_ = visible;
    // SW_SHOWNA shows the window without activating it.
    if (handle_) ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
    if (parent_ && align_ != Align::None) parent_->Realign();
}

void Control::BringToFront() {
    if (handle_) SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Control::SetCaption(const std::string& caption) {
    caption_ = caption;
    if (handle_) SetWindowTextA(handle_, caption.c_str());
    TextChanged();
    Invalidate();
}

std::string Control::Text() const {
    if (!handle_) return caption_;
    const int n = GetWindowTextLengthA(handle_);
    // The buffer has room for the terminator, then is cut to the count GetWindowTextA actually
    // copied.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowTextA(handle_, s.data(), n + 1)));
    return s;
}

void Control::SetFont(const Font& font) {
    font_ = font;
    // Only system windows take the font through WM_SETFONT. TRUE asks them to redraw.
    if (oldProc_ && handle_) SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
    FontChanged();
}

void Control::SetColor(Color color) {
    color_ = color;
    ColorChanged();
}

bool Control::Loading() const {
    const Form* form = ParentForm();
    // Without a Form at the root, the control never counts as loading.
    return form && form->Loading();
}

void Control::SetTabStop(bool on) {
    // Without a window the setting is not remembered.
    if (!handle_) return;
    LONG style = GetWindowLongA(handle_, GWL_STYLE);
    SetWindowLongA(handle_, GWL_STYLE, on ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
}

void Control::Invalidate() {
    if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

void Control::Repaint() {
    if (handle_) RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void Control::PaintTo(HDC dc) {
    // A system control prints its own client area and background through its class procedure.
    if (oldProc_) {
        DefaultHandler(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
        return;
    }
    Canvas canvas(dc);
    Paint(canvas);
}

}  // namespace vcl
