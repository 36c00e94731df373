/*
 * Shows a browser's document in a Win32 child window: it lays the document out, paints text runs,
 * boxes and pictures into an off-screen bitmap, scrolls vertically, and turns mouse and key input
 * into the document's Dispatch calls. Form elements found by the layout become EDIT, BUTTON,
 * COMBOBOX and LISTBOX child controls, made lazily by PlaceFields when near the visible part and
 * subclassed through FieldProc so that their input also reaches the page. State flows both ways:
 * edit and selection changes are written into the node, and StateChanged pushes node state back
 * through SyncField, with syncing_ keeping the two from echoing each other. When the browser
 * replaces the document, DocumentReplaced retires the old controls (hidden now, destroyed later by
 * a posted message), resets scroll and focus, lays out again and rebuilds the field list. Driving
 * messages deliver keys, characters, scrolls and list choices along the same paths as a user's
 * input.
 */
#include "htmlview_control.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <unordered_map>

#include "cp1250.h"
#include "dispatch_guard.h"
#include "driver.h"
#include "url.h"

namespace htmlview {
namespace {

// Private message posted by RetireFields; when it arrives, Handle destroys the retired controls,
// after the message that replaced the page has returned.
constexpr UINT kDestroyRetired = WM_APP + 0x3C1;
// Child-control IDs for fields count up from here and restart with each new document in
// CreateFields; kDriveChoose reads the ID back through GetDlgCtrlID to build its WM_COMMAND.
constexpr int kFieldIdBase = 0x3000;
// Pixels per scroll line, used by the arrow keys, the scroll bar arrows and the wheel (three lines
// per notch); a page is the client height less one line, but at least one line.
constexpr int kLineStep = 16;

// Lets a unique_ptr own a memory DC from CreateCompatibleDC and free it with DeleteDC; a null
// handle is skipped.
struct DcDeleter {
    void operator()(HDC dc) const {
        if (dc) DeleteDC(dc);
    }
};

// True when x lies in the half-open range [a, b) by the document's ordering, so the point at a
// counts as selected and the point at b does not.
bool Between(const SelectionPoint& a, const SelectionPoint& x, const SelectionPoint& b) {
    return !Document::Before(x, a) && Document::Before(x, b);
}

// Color packs red, green and blue as 0xRRGGBB, while RGB takes them as separate bytes; e.g.
// 0x336699 becomes RGB(0x33, 0x66, 0x99).
COLORREF Rgb(Color c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// The high bit of GetKeyState means the key is held as of the message being handled, which is why
// the driving code can fake modifiers with SetKeyboardState.
bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Draws characters [from, to) of a run at their measured places, leaving out control characters.
void PaintRunText(HDC dc, const TextRun& r, size_t from, size_t to, int top) {
    // Alternates two scans: skip control characters, then take the longest printable stretch and
    // draw it with one TextOutA at the x of its first character; e.g. for "abXc" where X is a
    // control character, "ab" is drawn at caret[0] and "c" at caret[3].
    while (from < to) {
        while (from < to && GdiMeasurer::IsControl(r.text[from])) ++from;
        size_t end = from;
        while (end < to && !GdiMeasurer::IsControl(r.text[end])) ++end;
        // Run y is in document coordinates; subtracting top (the scroll offset) turns it into a
        // bitmap row.
        if (end > from) TextOutA(dc, r.x + r.caret[from], r.y - top, r.text.data() + from, static_cast<int>(end - from));
        from = end;
    }
}

// A SELECT shown as a list box rather than a drop-down list.
bool IsListBox(const Node* n) {
    // atoi yields 0 for a missing or non-numeric size, which keeps such a SELECT a drop-down
    // unless it has the multiple attribute.
    return n->hasAttribute("multiple") || std::atoi(n->getAttribute("size").c_str()) > 1;
}

}  // namespace

// Reads a control's text: the buffer has room for the terminator and is then cut back to the count
// actually copied, so an empty control or a failed read gives an empty string.
std::string HtmlView::TextOf(HWND control) {
    int length = GetWindowTextLengthA(control);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), length + 1)));
    return text;
}

// Upper-cased window class name, compared by callers against "BUTTON", "EDIT", "COMBOBOX" and
// "LISTBOX"; a name longer than 31 characters is cut short.
std::string HtmlView::ClassOf(HWND control) {
    char cls[32] = {};
    GetClassNameA(control, cls, sizeof cls);
    return text1250::Upper(cls);
}

// Window procedure of the view class. The HtmlView pointer arrives as the creation parameter on
// WM_NCCREATE and is kept in GWLP_USERDATA; messages before that, or after it is cleared, go to
// DefWindowProcA.
LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* view = static_cast<HtmlView*>(cs->lpCreateParams);
        // Set here rather than after CreateWindowExA returns, so messages sent during creation
        // already find the view with its window handle.
        view->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    }
    auto* view = reinterpret_cast<HtmlView*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!view) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Last message for the window: the view is unlinked, and a null hwnd_ tells Create and the
    // destructor that the window is gone.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        view->hwnd_ = nullptr;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    return view->Handle(msg, wParam, lParam);
}

// Subclass procedure of each field control; ref is the owning HtmlView. A message is first offered
// to HandleField and goes on to the control's own procedure when it is not consumed.
LRESULT CALLBACK FieldProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref) {
    auto* view = reinterpret_cast<HtmlView*>(ref);
    if (msg == WM_NCDESTROY) {
        // Pairs with SetWindowSubclass in EnsureControl, so the control stops calling into the
        // view once it is being destroyed.
        RemoveWindowSubclass(hwnd, vbrt::GuardedSubclassProc<FieldProc>, 0);
        return DefSubclassProc(hwnd, msg, wParam, lParam);
    }
    // A control retired on a page change is no longer in fields_, so it gets plain default
    // handling until the posted message destroys it.
    if (HtmlView::Field* f = view->FieldOf(hwnd)) {
        LRESULT result = 0;
        if (view->HandleField(*f, msg, wParam, lParam, &result)) return result;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

// Registers the window class once per process (the static lambda runs on the first call only),
// then hooks the browser's callbacks to the view and creates the window. Returns null if
// registration or creation fails.
std::unique_ptr<HtmlView> HtmlView::Create(HWND parent, int id, int x, int y, int width, int height) {
    static bool registered = [] {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = vbrt::GuardedWindowProc<ViewProc>;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kViewClassName;
        return RegisterClassA(&wc) != 0;
    }();
    if (!registered) return nullptr;
    std::unique_ptr<HtmlView> view(new HtmlView());
    // The lambdas hold a raw pointer to the view; the destructor clears onDocumentReplaced before
    // the view goes away.
    view->browser_.onDocumentReplaced = [v = view.get()](const std::shared_ptr<Document>& d) { v->DocumentReplaced(d); };
    view->browser_.onNavigateComplete = [v = view.get()](const std::string& url) {
        // The host's handler is read at each call, so it may be set or changed after Create
        // returns.
        if (auto h = v->onNavigateComplete) h(url);
    };
    view->browser_.onDocumentComplete = [v = view.get()](const std::string& url) {
        if (auto h = v->onDocumentComplete) h(url);
    };
    CreateWindowExA(WS_EX_CLIENTEDGE, kViewClassName, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | WS_CLIPCHILDREN,
                    x, y, width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                    GetModuleHandleA(nullptr), view.get());
    // hwnd_ is set inside ViewProc during WM_NCCREATE; if it is still null the window was not
    // made.
    if (!view->hwnd_) return nullptr;
    // The first document goes through the same path as later replacements, now that there is a
    // client area to lay it out in.
    view->DocumentReplaced(view->browser_.document());
    return view;
}

// Order matters: the document's host and the replacement callback are cleared first, and the
// window's user data is zeroed so that ViewProc no longer reaches this object while DestroyWindow
// runs.
HtmlView::~HtmlView() {
    browser_.onDocumentReplaced = nullptr;
    if (auto& d = browser_.document()) d->setHost(nullptr);
    if (hwnd_) {
        SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

// Checks the class name before reading GWLP_USERDATA as an HtmlView, so a null window or one of
// another class yields null.
HtmlView* HtmlView::FromWindow(HWND window) {
    char name[32] = {};
    if (!window || !GetClassNameA(window, name, sizeof name) || std::string(name) != kViewClassName) return nullptr;
    return reinterpret_cast<HtmlView*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void HtmlView::Move(int x, int y, int width, int height) { MoveWindow(hwnd_, x, y, width, height, TRUE); }

// ---- document and layout ----

void HtmlView::DocumentReplaced(const std::shared_ptr<Document>& doc) {
    // The view becomes host first, so focus and state calls the document makes during the rebuild
    // come here.
    doc->setHost(this);
    // Old controls are hidden and queued, not destroyed, because this may run inside one of their
    // own message handlers.
    RetireFields();
    measurer_.ForgetPictures();
    focusedLink_ = nullptr;
    dragging_ = false;
    scrollY_ = 0;
    // -1 never equals a client width, so a later WM_SIZE lays out again even if Relayout below
    // returns early for want of a window.
    layoutWidth_ = -1;
    // The layout must exist before CreateFields, which builds one Field per FieldBox in
    // layout_.fields.
    Relayout();
    CreateFields();
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

// Lays the document out at the current client width (at least 1) and copies each new FieldBox into
// the existing Field with the same node, so controls keep their windows and are only moved.
void HtmlView::Relayout() {
    if (!hwnd_) return;
    RECT rc;
    GetClientRect(hwnd_, &rc);
    layoutWidth_ = rc.right;
    layout_ = LayOut(*browser_.document(), std::max(1, static_cast<int>(rc.right)), measurer_);
    std::unordered_map<const Node*, const FieldBox*> boxes;
    // Element-to-box map, so matching each field is one lookup instead of a scan of the boxes.
    for (const FieldBox& b : layout_.fields) boxes.emplace(b.element, &b);
    // A field whose node has no box in the new layout keeps its old box.
    for (Field& f : fields_)
        if (auto it = boxes.find(f.node); it != boxes.end()) f.box = *it->second;
    // The scroll bar comes before placement: UpdateScrollBar may clamp scrollY_ when the page got
    // shorter, and PlaceFields places controls against that value.
    UpdateScrollBar();
    PlaceFields();
}

void HtmlView::UpdateScrollBar() {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    // E.g. a 1000-pixel page in a 300-pixel client can scroll 0..700; a page shorter than the
    // client gives 0.
    int maxScroll = std::max(0, layout_.height - static_cast<int>(rc.bottom));
    scrollY_ = std::clamp(scrollY_, 0, maxScroll);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    // SIF_DISABLENOSCROLL keeps the bar shown, greyed, when the page fits, instead of hiding it.
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // nMax is inclusive, so a range 0..height-1 with nPage equal to the client height lets the
    // thumb reach exactly maxScroll.
    si.nMax = std::max(0, layout_.height - 1);
    si.nPage = static_cast<UINT>(std::max(0L, rc.bottom));
    si.nPos = scrollY_;
    SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
}

// The one place the scroll position changes apart from UpdateScrollBar's clamp: clamps, moves the
// bar, repositions controls and repaints, and does nothing when the clamped value is unchanged.
void HtmlView::setScrollTop(int y) {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    int maxScroll = std::max(0, layout_.height - static_cast<int>(rc.bottom));
    y = std::clamp(y, 0, maxScroll);
    if (y == scrollY_) return;
    scrollY_ = y;
    SetScrollPos(hwnd_, SB_VERT, scrollY_, TRUE);
    PlaceFields();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void HtmlView::CreateFields() {
    // Reset because RetireFields emptied fields_; this appends to fields_, so it must follow
    // RetireFields.
    nextFieldId_ = kFieldIdBase;
    // Each Field starts without a window; PlaceFields makes windows only for the ones near the
    // view.
    for (const FieldBox& b : layout_.fields) fields_.push_back({b.element, b});
    PlaceFields();
}

// Creates the control for a field on first need, picking class and style from the tag and type,
// then loading options, length limit and state. Returns false for a field whose creation failed
// before (it is not retried) or when the view has no window.
bool HtmlView::EnsureControl(Field& f) {
    if (f.hwnd) return true;
    if (f.failed || !hwnd_) return false;
    HFONT font = measurer_.Font(FontSpec{"Tahoma", 13});
    const FieldBox& b = f.box;
    Node* n = b.element;
    const std::string& tag = n->tagName();
    std::string type = n->type();
    // Anything not matched below (text, password, unknown types) becomes a one-line EDIT.
    const char* cls = "EDIT";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    DWORD exStyle = 0;
    std::string text;
    if (tag == "TEXTAREA") {
        style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
        exStyle = WS_EX_CLIENTEDGE;
    } else if (tag == "SELECT") {
        bool list = IsListBox(n);
        cls = list ? "LISTBOX" : "COMBOBOX";
        style |= list ? (LBS_NOTIFY | WS_VSCROLL) : (CBS_DROPDOWNLIST | WS_VSCROLL);
        exStyle = list ? WS_EX_CLIENTEDGE : 0;
    } else if (tag == "BUTTON" || (tag == "INPUT" && (type == "submit" || type == "reset" || type == "button" || type == "image"))) {
        cls = "BUTTON";
        style |= BS_PUSHBUTTON;
        // A BUTTON element shows its inner text, an INPUT its value; when that is empty, reset
        // shows "Reset" and every other button type "Submit".
        text = tag == "BUTTON" ? n->innerText() : n->value();
        if (text.empty()) text = type == "reset" ? "Reset" : "Submit";
    } else if (tag == "INPUT" && type == "checkbox") {
        cls = "BUTTON";
        // BS_CHECKBOX and BS_RADIOBUTTON, unlike their automatic forms, do not change their own
        // check on a click; the check shown comes only from the node through SyncField.
        style |= BS_CHECKBOX;
    } else if (tag == "INPUT" && type == "radio") {
        cls = "BUTTON";
        style |= BS_RADIOBUTTON;
    } else {
        style |= ES_AUTOHSCROLL | (type == "password" ? ES_PASSWORD : 0);
        exStyle = WS_EX_CLIENTEDGE;
    }
    if (n->hasAttribute("disabled")) style |= WS_DISABLED;
    if (n->hasAttribute("readonly") && cls == std::string("EDIT")) style |= ES_READONLY;
    // A drop-down's window height includes its list, so 200 extra pixels leave room for the list
    // to open; the box height alone would hold only the closed part.
    int height = cls == std::string("COMBOBOX") ? b.h + 200 : b.h;
    // Placed at the box's document y less the scroll offset, which gives client coordinates.
    HWND w = CreateWindowExA(exStyle, cls, text.c_str(), style, b.x, b.y - scrollY_, b.w, height, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextFieldId_++)), GetModuleHandleA(nullptr), nullptr);
    // Marking the failure keeps PlaceFields and RevealField from trying again on every scroll.
    if (!w) {
        f.failed = true;
        return false;
    }
    SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (cls == std::string("COMBOBOX") || cls == std::string("LISTBOX")) {
        bool combo = cls == std::string("COMBOBOX");
        // Options are added in document order, so list index i matches the node's selectedIndex i
        // used by SyncField and WM_COMMAND.
        for (Node* o : n->options())
            SendMessageA(w, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(o->innerText().c_str()));
    }
    // A missing or zero maxlength leaves the edit's default limit.
    int maxLength = std::atoi(n->getAttribute("maxlength").c_str());
    if (maxLength > 0 && cls == std::string("EDIT")) SendMessageA(w, EM_LIMITTEXT, static_cast<WPARAM>(maxLength), 0);
    f.hwnd = w;
    // The placed* values record where the control was last put, letting PlaceFields skip controls
    // whose box has not moved.
    f.placedY = b.y - scrollY_;
    f.placedX = b.x;
    f.placedW = b.w;
    SetWindowSubclass(w, vbrt::GuardedSubclassProc<FieldProc>, 0, reinterpret_cast<DWORD_PTR>(this));
    // State is pushed last, after the subclass is in place; SyncField sets syncing_ so the
    // resulting EN_CHANGE is not written back to the node.
    SyncField(f);
    return true;
}

// Scrolls only when the box is not wholly visible, putting its top 20 pixels below the client top,
// then makes sure its control exists; false when there is no control to focus.
bool HtmlView::RevealField(Field& f) {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    if (f.box.y < scrollY_ || f.box.y + f.box.h > scrollY_ + rc.bottom) setScrollTop(f.box.y - 20);
    return EnsureControl(f);
}

void HtmlView::RetireFields() {
    for (Field& f : fields_) {
        if (!f.hwnd) continue;
        ShowWindow(f.hwnd, SW_HIDE);
        retired_.push_back(f.hwnd);
    }
    // The list is emptied at once so FieldOf no longer finds the old controls; a handler holding a
    // copy of a field can test that to learn the page changed.
    fields_.clear();
    // A handler running inside one of these controls may have replaced the page: destroy them
    // once that message has returned.
    if (!retired_.empty() && hwnd_) PostMessageA(hwnd_, kDestroyRetired, 0, 0);
}

// Makes controls for fields near the visible area and moves existing ones to follow the scroll,
// batching the moves in one deferred position update.
void HtmlView::PlaceFields() {
    if (fields_.empty() || !hwnd_) return;
    RECT rc;
    GetClientRect(hwnd_, &rc);
    // Controls within a screen of the visible part are made and placed; one that leaves it is
    // moved once more, out of sight, and then left alone.
    const int margin = std::max(200, static_cast<int>(rc.bottom));
    // E.g. a 300-pixel client gives a margin of 300, so a box is near if any part lies between
    // -300 and 600 in client coordinates.
    auto nearView = [&](int y, int h) { return y + h > -margin && y < rc.bottom + margin; };
    std::vector<Field*> moves;
    for (Field& f : fields_) {
        int y = f.box.y - scrollY_;
        bool wanted = nearView(y, f.box.h);
        // A control last placed near the view still needs moving, even if its new place is far
        // away; one last placed far away is left where it is.
        bool shown = f.hwnd && nearView(f.placedY, f.box.h);
        if (!wanted && !shown) continue;
        if (!f.hwnd) {
            // A new control is made at its current place, so it needs no move.
            EnsureControl(f);
            continue;
        }
        if (f.placedY != y || f.placedX != f.box.x || f.placedW != f.box.w) moves.push_back(&f);
    }
    if (moves.empty()) return;
    // DeferWindowPos returns null on failure, after which the remaining calls are skipped.
    HDWP defer = BeginDeferWindowPos(static_cast<int>(moves.size()));
    for (Field* f : moves) {
        bool combo = f->node->tagName() == "SELECT" && !IsListBox(f->node);
        // Same height rule as EnsureControl, so a drop-down keeps room for its list after a move.
        int h = combo ? f->box.h + 200 : f->box.h;
        f->placedY = f->box.y - scrollY_;
        f->placedX = f->box.x;
        f->placedW = f->box.w;
        if (defer) defer = DeferWindowPos(defer, f->hwnd, nullptr, f->box.x, f->placedY, f->box.w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (defer) EndDeferWindowPos(defer);
}

// Copies the node's state into its control: the check for checkboxes and radio buttons, the
// current selection for lists, the text for edits.
void HtmlView::SyncField(Field& f) {
    if (!f.hwnd) return;  // the control takes the state when it is made
    // syncing_ tells StateChanged and the WM_COMMAND handler that the control is changing from the
    // node, so neither writes the change back.
    syncing_ = true;
    const std::string& tag = f.node->tagName();
    std::string type = f.node->type();
    std::string c = ClassOf(f.hwnd);
    if (c == "BUTTON") {
        if (type == "checkbox" || type == "radio")
            SendMessageA(f.hwnd, BM_SETCHECK, f.node->checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    } else if (c == "COMBOBOX") {
        // If selectedIndex is -1, the cast gives (WPARAM)-1, which clears the control's selection.
        SendMessageA(f.hwnd, CB_SETCURSEL, static_cast<WPARAM>(f.node->selectedIndex()), 0);
    } else if (c == "LISTBOX") {
        SendMessageA(f.hwnd, LB_SETCURSEL, static_cast<WPARAM>(f.node->selectedIndex()), 0);
    } else if (tag == "INPUT" || tag == "TEXTAREA") {
        std::string want = f.node->value();
        if (tag == "TEXTAREA") {
            // The edit control wants CR LF line ends.
            std::string crlf;
            for (size_t i = 0; i < want.size(); ++i) {
                // E.g. "a\nb\r\nc" becomes "a\r\nb\r\nc": a LF already preceded by CR is left
                // alone.
                if (want[i] == '\n' && (i == 0 || want[i - 1] != '\r')) crlf += '\r';
                crlf += want[i];
            }
            want = crlf;
        }
        // Compared first so that unchanged text is not set again, which would move the caret and
        // raise EN_CHANGE.
        if (TextOf(f.hwnd) != want) SetWindowTextA(f.hwnd, want.c_str());
    }
    syncing_ = false;
}

// Linear search over fields_; null for a window that is not a current field, including a retired
// control.
HtmlView::Field* HtmlView::FieldOf(HWND window) {
    for (Field& f : fields_)
        if (f.hwnd == window) return &f;
    return nullptr;
}

// Linear search by node; null when the node has no field in the current page.
HtmlView::Field* HtmlView::FieldOf(const Node* node) {
    for (Field& f : fields_)
        if (f.node == node) return &f;
    return nullptr;
}

// ---- DocumentHost ----

void HtmlView::FocusElement(Node* element) {
    // A form element gets the focus in its control, scrolled into view and created if needed; any
    // other element focuses the view itself, and a link among them becomes focusedLink_, which
    // gets a focus rectangle and answers Enter.
    if (!hwnd_) return;
    if (Field* f = FieldOf(element)) {
        HWND w = RevealField(*f) ? f->hwnd : nullptr;
        if (w && GetFocus() != w) SetFocus(w);
        return;
    }
    focusedLink_ = element && element->isLink() ? element : nullptr;
    if (GetFocus() != hwnd_) SetFocus(hwnd_);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// alignTop puts the element's top at the client top; otherwise 24 pixels above the client bottom,
// e.g. top 900 in a 300-pixel client scrolls to 624. Elements with no recorded top are ignored.
void HtmlView::ScrollIntoView(Node* element, bool alignTop) {
    auto it = layout_.tops.find(element);
    if (it == layout_.tops.end() || !hwnd_) return;
    RECT rc;
    GetClientRect(hwnd_, &rc);
    setScrollTop(alignTop ? it->second : it->second - rc.bottom + 24);
}

// A change to a field's node goes to its control; anything else, including a null element,
// repaints the view. While syncing_ is set the change came from the control or from SyncField and
// is not echoed.
void HtmlView::StateChanged(Node* element) {
    if (!hwnd_) return;
    if (element)
        if (Field* f = FieldOf(element)) {
            if (!syncing_) SyncField(*f);
            return;
        }
    InvalidateRect(hwnd_, nullptr, FALSE);
}

// ---- painting ----

void HtmlView::Paint(HDC target, const RECT& area) {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    // A minimized or zero-sized client has nothing to paint and no bitmap to make.
    if (rc.right <= 0 || rc.bottom <= 0) return;
    // The whole client is drawn into an off-screen bitmap and copied out at the end; returning 1
    // for WM_ERASEBKGND relies on this covering every pixel.
    std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter> dc(CreateCompatibleDC(target));
    std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter> bitmap(CreateCompatibleBitmap(target, rc.right, rc.bottom));
    HGDIOBJ oldBitmap = SelectObject(dc.get(), bitmap.get());
    HDC d = dc.get();
    // The visible range of document y; items wholly outside [top, bottom) are skipped.
    const int top = scrollY_, bottom = scrollY_ + rc.bottom;

    // Takes document coordinates and shifts y by the scroll offset.
    auto fill = [&](int x, int y, int w, int h, COLORREF c) {
        RECT r{x, y - top, x + w, y - top + h};
        std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter> brush(CreateSolidBrush(c));
        FillRect(d, &r, brush.get());
    };
    // Background first, spanning the client: document y = top maps to bitmap row 0.
    fill(0, top, rc.right, rc.bottom, Rgb(layout_.background));
    for (const Box& b : layout_.fills)
        if (b.y < bottom && b.y + b.h > top) fill(b.x, b.y, b.w, b.h, Rgb(b.color));

    SetBkMode(d, TRANSPARENT);
    Document* doc = browser_.document().get();
    SelectionPoint s0 = doc->selectionStart(), s1 = doc->selectionEnd();
    bool selection = doc->hasSelection();
    for (const TextRun& r : layout_.runs) {
        if (r.y >= bottom || r.y + r.height <= top) continue;
        HGDIOBJ oldFont = SelectObject(d, measurer_.Font(r.font));
        SetTextColor(d, Rgb(r.color));
        if (GdiMeasurer::IsSymbol(r.font)) PaintSymbols(d, r, top);
        else PaintRunText(d, r, 0, r.text.size(), top);
        if (selection && r.node) {
            // i0 starts past the end and i1 at 0, so i0 < i1 only when some character is selected;
            // afterwards [i0, i1) runs from the first to the last selected character.
            size_t i0 = r.text.size(), i1 = 0;
            for (size_t i = 0; i < r.text.size(); ++i)
                if (Between(s0, {r.node, r.offsets[i]}, s1)) {
                    i0 = std::min(i0, i);
                    i1 = i + 1;
                }
            if (i0 < i1) {
                // The selected stretch is painted over the normal text: highlight background, then
                // the same characters again in the highlight text colour.
                fill(r.x + r.caret[i0], r.y, r.caret[i1] - r.caret[i0], r.height, GetSysColor(COLOR_HIGHLIGHT));
                SetTextColor(d, GetSysColor(COLOR_HIGHLIGHTTEXT));
                PaintRunText(d, r, i0, i1, top);
            }
        }
        // The rectangle shows only while the view itself has the focus; WM_SETFOCUS and
        // WM_KILLFOCUS repaint to show or hide it.
        if (focusedLink_ && r.link == focusedLink_ && GetFocus() == hwnd_) {
            RECT fr{r.x, r.y - top, r.x + r.width, r.y - top + r.height};
            DrawFocusRect(d, &fr);
        }
        SelectObject(d, oldFont);
    }

    // Boxes come after text, so rules, borders, markers and pictures draw over it.
    for (const Box& b : layout_.boxes) {
        if (b.y >= bottom || b.y + b.h <= top) continue;
        RECT r{b.x, b.y - top, b.x + b.w, b.y - top + b.h};
        switch (b.kind) {
        case Box::Kind::Rule:
            // A rule is a grey bar whose bottom row is white.
            fill(b.x, b.y, b.w, b.h, RGB(160, 160, 160));
            fill(b.x, b.y + b.h - 1, b.w, 1, RGB(255, 255, 255));
            break;
        case Box::Kind::Border: {
            std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter> brush(CreateSolidBrush(Rgb(b.color)));
            FrameRect(d, &r, brush.get());
            break;
        }
        case Box::Kind::Disc:
        case Box::Kind::Circle:
        case Box::Kind::Square: {
            std::unique_ptr<std::remove_pointer_t<HPEN>, GdiObjectDeleter> pen(CreatePen(PS_SOLID, 1, Rgb(b.color)));
            std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter> brush(CreateSolidBrush(Rgb(b.color)));
            HGDIOBJ oldPen = SelectObject(d, pen.get());
            // Circle is outlined only; Disc and Square are filled in the same colour as the
            // outline.
            HGDIOBJ oldBrush = SelectObject(d, b.kind == Box::Kind::Circle ? GetStockObject(NULL_BRUSH) : brush.get());
            if (b.kind == Box::Kind::Square) Rectangle(d, r.left, r.top, r.right, r.bottom);
            else Ellipse(d, r.left, r.top, r.right, r.bottom);
            SelectObject(d, oldBrush);
            SelectObject(d, oldPen);
            break;
        }
        case Box::Kind::Picture: {
            // The picture source is resolved against the document's URL; one that cannot be loaded
            // shows as a sunken frame of the box's size.
            if (const Picture* picture = measurer_.LoadPicture(ResolveUrl(doc->url(), b.node->getAttribute("src"))))
                picture->Draw(d, r.left, r.top, b.w, b.h);
            else
                DrawEdge(d, &r, EDGE_SUNKEN, BF_RECT);
            break;
        }
        case Box::Kind::Fill:
            break;
        }
    }
    // Only the area to be repainted is copied from the bitmap to the window.
    BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, d, area.left, area.top, SRCCOPY);
    // The bitmap is selected out before the unique_ptrs delete it and the DC.
    SelectObject(d, oldBitmap);
}

// Draws a symbol-font run one character at a time: the font's own glyph when it has one, otherwise
// a small GDI shape in the text colour, centred in the character's advance and resting on the
// baseline.
void HtmlView::PaintSymbols(HDC d, const TextRun& r, int top) {
    for (size_t i = 0; i < r.text.size(); ++i) {
        int x = r.x + r.caret[i];
        if (r.text[i] == ' ' || GdiMeasurer::IsControl(r.text[i])) continue;
        if (measurer_.HasGlyph(r.font, r.text[i])) {
            TextOutA(d, x, r.y - top, &r.text[i], 1);
            continue;
        }
        // Our own drawing of the Wingdings pictures pages use as markers, for a machine whose
        // font lacks them.
        int size = std::max(6, r.font.size * 3 / 4);
        // caret holds an entry past the last character, so each character's width is the
        // difference of neighbouring entries.
        int w = r.caret[i + 1] - r.caret[i];
        // left centres the shape in the advance; y puts its bottom on the baseline.
        int left = x + (w - size) / 2, y = r.y - top + r.baseline - size;
        std::unique_ptr<std::remove_pointer_t<HPEN>, GdiObjectDeleter> pen(CreatePen(PS_SOLID, 1, Rgb(r.color)));
        std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter> brush(CreateSolidBrush(Rgb(r.color)));
        HGDIOBJ oldPen = SelectObject(d, pen.get());
        // Shapes are outlined by default; the cases that fill select the brush themselves.
        HGDIOBJ oldBrush = SelectObject(d, GetStockObject(NULL_BRUSH));
        const int q = size / 4, cx = left + size / 2, cy = y + size / 2;
        switch (static_cast<unsigned char>(r.text[i])) {
        case '*': {  // envelope
            int h = size * 3 / 4, ey = y + size - h;
            Rectangle(d, left, ey, left + size, ey + h);
            MoveToEx(d, left, ey, nullptr);
            LineTo(d, cx, ey + h / 2);
            LineTo(d, left + size, ey);
            break;
        }
        case 'm':  // hollow circle
            Ellipse(d, left + q / 2, y + q / 2, left + size - q / 2, y + size - q / 2);
            break;
        case 'n':  // filled square
        case 0xA7:
            SelectObject(d, brush.get());
            Rectangle(d, left + q, y + q, left + size - q, y + size - q);
            break;
        case 'o':
        case 'p':
        case 'q':
        case 'r':  // hollow square
            Rectangle(d, left + q / 2, y + q / 2, left + size - q / 2, y + size - q / 2);
            break;
        case 'u':
        case 't':
        case 'v': {  // diamond
            SelectObject(d, brush.get());
            POINT p[4] = {{cx, y + q / 2}, {left + size - q / 2, cy}, {cx, y + size - q / 2}, {left + q / 2, cy}};
            Polygon(d, p, 4);
            break;
        }
        case 0xD8:
        case 0xE0:
        case 0xE8:
        case 0xF0: {  // arrow to the right
            SelectObject(d, brush.get());
            POINT p[3] = {{left + q, y + q}, {left + size - q, cy}, {left + q, y + size - q}};
            Polygon(d, p, 3);
            break;
        }
        case 0xFC:  // check mark
            MoveToEx(d, left + q, cy, nullptr);
            LineTo(d, cx - q / 2, y + size - q);
            LineTo(d, left + size - q / 2, y + q / 2);
            break;
        default:  // a bullet
            SelectObject(d, brush.get());
            Ellipse(d, left + q, y + q, left + size - q, y + size - q);
            break;
        }
        // Pen and brush are restored before the unique_ptrs delete them at the end of the
        // iteration.
        SelectObject(d, oldBrush);
        SelectObject(d, oldPen);
    }
}

// ---- input ----

Hit HtmlView::HitAt(int x, int y) { return HitTest(layout_, *browser_.document(), x, y + scrollY_); }

// Keeps a running CR LF event log; once it passes 200000 characters the oldest part is cut so the
// last 100000 remain, so trimming happens about once per 100000 added rather than on every line.
void HtmlView::Log(const std::string& line) {
    eventLog_ += line;
    eventLog_ += "\r\n";
    if (eventLog_.size() > 200000) eventLog_.erase(0, eventLog_.size() - 100000);
}

namespace {
// Short label for the log: the tag, then the link's string form for a link or the name when there
// is one; "-" for no element.
std::string Describe(Node* e) {
    if (!e) return "-";
    std::string s = e->tagName();
    if (e->isLink()) s += " " + e->toString();
    else if (!e->name().empty()) s += " " + e->name();
    return s;
}
}  // namespace

// Dispatches a click to the document and logs it; returns whether the page let the default action
// proceed. The logged element is the document's active element after dispatch, which need not be
// target.
bool HtmlView::Click(Node* target, int x, int y) {
    auto doc = browser_.document();
    bool proceeded = doc->DispatchClick(target, x, y);
    Log("click " + Describe(doc->activeElement()) + (proceeded ? " default" : " cancelled"));
    return proceeded;
}

void HtmlView::OnMouseDown(int x, int y) {
    if (GetFocus() != hwnd_) SetFocus(hwnd_);
    Hit hit = HitAt(x, y);
    // The press is only recorded; the click is dispatched on the button going up, and only when
    // the mouse has not moved past half the system drag distance.
    dragging_ = true;
    dragMoved_ = false;
    downAt_ = {x, y};
    anchor_ = hit.point;
    // Any earlier selection goes with the press.
    browser_.document()->emptySelection();
    // Capture keeps moves and the release coming here when the mouse leaves the window, which
    // drives the auto-scroll below.
    SetCapture(hwnd_);
}

void HtmlView::OnMouseMove(int x, int y, bool buttonDown) {
    auto doc = browser_.document();
    Hit hit = HitAt(x, y);
    if (dragging_ && buttonDown) {
        // More than half the system drag distance either way counts as a drag; e.g. with an
        // SM_CXDRAG of 4, a 3-pixel move makes it one.
        if (std::abs(x - downAt_.x) > GetSystemMetrics(SM_CXDRAG) / 2 || std::abs(y - downAt_.y) > GetSystemMetrics(SM_CYDRAG) / 2)
            dragMoved_ = true;
        // The selection spans from the press point to the current point; when either has no node,
        // the selection is left as it was.
        if (dragMoved_ && anchor_.node && hit.point.node) doc->select(anchor_, hit.point);
        RECT rc;
        GetClientRect(hwnd_, &rc);
        // Dragging above or below the client scrolls by the distance outside it, e.g. y = -10
        // scrolls up 10 pixels per move.
        if (y < 0) setScrollTop(scrollY_ + y);
        else if (y > rc.bottom) setScrollTop(scrollY_ + (y - rc.bottom));
    }
    // Over text the target is the text's node, else the element hit; the event goes to the
    // document with or without a button down.
    doc->DispatchMouseMove(hit.onText ? hit.point.node : hit.element, x, y);
}

void HtmlView::OnMouseUp(int x, int y) {
    // A release with no press on the view, or after capture was lost (WM_CAPTURECHANGED), does
    // nothing.
    if (!dragging_) return;
    dragging_ = false;
    ReleaseCapture();
    // A drag is no click, even when the page's handlers emptied the selection it made (the
    // entry editor does): a drag that ends on a link must not run the link's command.
    if (dragMoved_) return;
    Hit hit = HitAt(x, y);
    Click(hit.onText ? hit.point.node : hit.element, x, y);
}

// Dispatches a context-menu event and logs it; the return tells a field whether its control may
// show its own menu.
bool HtmlView::OnContextMenu(Node* target, int x, int y) {
    auto doc = browser_.document();
    bool proceeded = doc->DispatchContextMenu(target, x, y);
    Log("contextmenu " + Describe(doc->activeElement()) + (proceeded ? " default" : " cancelled"));
    // The view has no menu of its own; fields show their control's menu when the page allows it.
    return proceeded;
}

// Passes a key to the document, logging only key downs; the return says whether the default
// handling should run.
bool HtmlView::OnKey(bool down, Node* target, int vk, bool ctrl, bool alt, bool shift) {
    auto doc = browser_.document();
    Document::KeyResult r = doc->DispatchKey(down, target, vk, ctrl, alt, shift);
    if (down) Log("keydown " + std::to_string(vk) + (r.proceed ? " default" : " cancelled"));
    return r.proceed;
}

// The view's own keys, run after the page lets them proceed: scrolling, Tab to the first field,
// Enter on the focused link, Ctrl+C or Ctrl+Insert to copy, and Ctrl+A to select all visible text.
void HtmlView::DefaultViewKey(int vk, bool ctrl) {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    switch (vk) {
    case VK_UP: setScrollTop(scrollY_ - kLineStep); break;
    case VK_DOWN: setScrollTop(scrollY_ + kLineStep); break;
    case VK_PRIOR: setScrollTop(scrollY_ - std::max(kLineStep, static_cast<int>(rc.bottom) - kLineStep)); break;
    case VK_NEXT:
    case VK_SPACE: setScrollTop(scrollY_ + std::max(kLineStep, static_cast<int>(rc.bottom) - kLineStep)); break;
    case VK_HOME: setScrollTop(0); break;
    // layout_.height is past maxScroll; setScrollTop clamps it to the bottom.
    case VK_END: setScrollTop(layout_.height); break;
    case VK_TAB:
        if (!fields_.empty() && RevealField(fields_.front())) SetFocus(fields_.front().hwnd);
        break;
    case VK_RETURN:
        // A keyboard click has no mouse position, so 0,0 is passed.
        if (focusedLink_) Click(focusedLink_, 0, 0);
        break;
    case 'C':
    case VK_INSERT:
        if (ctrl) CopySelection();
        break;
    case 'A':
        if (ctrl) {
            auto doc = browser_.document();
            doc->selectVisible(0, doc->visibleText().size());
        }
        break;
    default: break;
    }
}

// Puts the selection on the clipboard as CF_TEXT; an empty selection, or a clipboard that cannot
// be opened, does nothing.
void HtmlView::CopySelection() {
    std::string text = browser_.document()->selectionText();
    if (text.empty() || !OpenClipboard(hwnd_)) return;
    EmptyClipboard();
    // One byte more for the terminator CF_TEXT needs.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (memory) {
        char* p = static_cast<char*>(GlobalLock(memory));
        std::copy(text.begin(), text.end(), p);
        p[text.size()] = '\0';
        GlobalUnlock(memory);
        // On success the clipboard owns the memory; it is freed here only when SetClipboardData
        // fails.
        if (!SetClipboardData(CF_TEXT, memory)) GlobalFree(memory);
    }
    CloseClipboard();
}

// Runs a field control's messages through the page first. Returns true with *result set when the
// message is consumed, false to let the control handle it as usual.
bool HtmlView::HandleField(Field& field, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // A handler may replace the page (and the field list) while an event runs: keep copies.
    const Field f = field;
    Node* node = f.node;
    switch (msg) {
    case WM_LBUTTONDOWN: {
        // Buttons are left to the control; their click reaches the page through BN_CLICKED in
        // WM_COMMAND, so it is not dispatched twice.
        if (ClassOf(f.hwnd) == "BUTTON") return false;  // clicked through BN_CLICKED
        // The focus, the caret and an opening list come with the button going down, before the
        // click: the page's answer to the click cannot take them back (the news window cancels
        // every click outside INPUT elements, and its text areas and lists must still work).
        Click(node, f.box.x + GET_X_LPARAM(lParam), f.box.y - scrollY_ + GET_Y_LPARAM(lParam));
        if (!FieldOf(f.hwnd)) {  // the handler replaced the page
            *result = 0;
            return true;
        }
        // Otherwise the control still gets the press, whatever the page answered.
        return false;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
        int vk = static_cast<int>(wParam);
        bool proceed = OnKey(down, node, vk, KeyDown(VK_CONTROL), KeyDown(VK_MENU), KeyDown(VK_SHIFT));
        // FieldOf re-checks that the key's handlers did not replace the page, so fields_ is still
        // the list this control belongs to and find_if finds it.
        if (down && proceed && vk == VK_TAB && FieldOf(f.hwnd)) {
            // Tab walks the page's fields.
            auto it = std::find_if(fields_.begin(), fields_.end(), [&](const Field& x) { return x.hwnd == f.hwnd; });
            size_t i = static_cast<size_t>(it - fields_.begin());
            size_t n = fields_.size();
            // Wraps both ways: with 3 fields, Tab from index 2 goes to 0 and Shift+Tab from 0 goes
            // to 2.
            size_t next = KeyDown(VK_SHIFT) ? (i + n - 1) % n : (i + 1) % n;
            // The field taking the focus comes into view, as in a browser.
            if (RevealField(fields_[next])) SetFocus(fields_[next].hwnd);
            // The WM_CHAR produced from this key down is swallowed through dropChar_.
            dropChar_ = true;
            *result = 0;
            return true;
        }
        if (!proceed) {
            // A cancelled key down also drops the character it would produce, so the page can stop
            // typing.
            if (down) dropChar_ = true;
            *result = 0;
            return true;
        }
        return false;
    }
    case WM_CHAR:
    case WM_SYSCHAR:
        if (dropChar_) {
            dropChar_ = false;
            *result = 0;
            return true;
        }
        if (wParam == '\t' || (wParam == '\r' && node->tagName() != "TEXTAREA")) {
            *result = 0;
            return true;  // no beep in a one-line field
        }
        return false;
    case WM_SETFOCUS:
        // A field taking the focus becomes the document's active element and takes the focus
        // rectangle away from any link.
        browser_.document()->setActive(node);
        focusedLink_ = nullptr;
        return false;
    case WM_CONTEXTMENU: {
        // The point arrives in screen coordinates.
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd_, &p);
        // When the page cancels, the control's own menu is suppressed.
        if (!OnContextMenu(node, p.x, p.y)) {
            *result = 0;
            return true;
        }
        return false;
    }
    case WM_MOUSEMOVE:
        // Same conversion to view-client coordinates as for the button press.
        browser_.document()->DispatchMouseMove(node, f.box.x + GET_X_LPARAM(lParam), f.box.y - scrollY_ + GET_Y_LPARAM(lParam));
        return false;
    default:
        return false;
    }
}

// Message handling for the view window itself; unhandled messages end in DefWindowProcA.
LRESULT HtmlView::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        Paint(dc, ps.rcPaint);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Paint covers the whole client from its bitmap, so the erase is skipped to avoid flicker.
        return 1;
    case WM_SIZE: {
        RECT rc;
        GetClientRect(hwnd_, &rc);
        // Only a width change needs a new layout; a height change only alters the scroll range.
        if (rc.right != layoutWidth_) Relayout();
        else UpdateScrollBar();
        // Placed again for the new height either way.
        PlaceFields();
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    }
    case WM_VSCROLL: {
        RECT rc;
        GetClientRect(hwnd_, &rc);
        int page = std::max(kLineStep, static_cast<int>(rc.bottom) - kLineStep);
        switch (LOWORD(wParam)) {
        case SB_LINEUP: setScrollTop(scrollY_ - kLineStep); break;
        case SB_LINEDOWN: setScrollTop(scrollY_ + kLineStep); break;
        case SB_PAGEUP: setScrollTop(scrollY_ - page); break;
        case SB_PAGEDOWN: setScrollTop(scrollY_ + page); break;
        case SB_TOP: setScrollTop(0); break;
        case SB_BOTTOM: setScrollTop(layout_.height); break;
        // The track position is read with GetScrollInfo rather than the 16-bit position in wParam,
        // so pages taller than 65535 pixels scroll correctly.
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_TRACKPOS;
            GetScrollInfo(hwnd_, SB_VERT, &si);
            setScrollTop(si.nTrackPos);
            break;
        }
        default: break;
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // One notch (WHEEL_DELTA) scrolls three lines, 48 pixels; integer division drops a partial
        // notch, e.g. a delta of 60 scrolls nothing and -240 scrolls 96 pixels down.
        setScrollTop(scrollY_ - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3 * kLineStep);
        return 0;
    case WM_LBUTTONDOWN:
    // A double-click starts a press like a single one.
    case WM_LBUTTONDBLCLK:
        OnMouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), (wParam & MK_LBUTTON) != 0);
        return 0;
    case WM_LBUTTONUP:
        OnMouseUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_CAPTURECHANGED:
        // Losing capture ends the drag, so the next button up is not taken as a click.
        dragging_ = false;
        return 0;
    case WM_RBUTTONDOWN:
        // The right button only takes the focus; the menu event comes with WM_CONTEXTMENU.
        if (GetFocus() != hwnd_) SetFocus(hwnd_);
        return 0;
    case WM_CONTEXTMENU: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        Node* target = browser_.document()->activeElement();
        // lParam -1 means the menu came from the keyboard: the active element is the target and
        // the point is passed on as given.
        if (lParam != -1) {
            ScreenToClient(hwnd_, &p);
            Hit hit = HitAt(p.x, p.y);
            target = hit.onText ? hit.point.node : hit.element;
        }
        OnContextMenu(target, p.x, p.y);
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == hwnd_) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(hwnd_, &p);
            Hit hit = HitAt(p.x, p.y);
            // Hand over links, I-beam over text, arrow elsewhere; other hit areas and child
            // controls get default handling.
            SetCursor(LoadCursor(nullptr, hit.link ? IDC_HAND : hit.onText ? IDC_IBEAM : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_GETDLGCODE:
        // Without these the dialog manager would take arrow keys and characters for itself.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        bool ctrl = KeyDown(VK_CONTROL);
        // The page sees the key first; the view's default runs only if the page does not cancel
        // it.
        if (OnKey(true, nullptr, static_cast<int>(wParam), ctrl, KeyDown(VK_MENU), KeyDown(VK_SHIFT)))
            DefaultViewKey(static_cast<int>(wParam), ctrl);
        return 0;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        OnKey(false, nullptr, static_cast<int>(wParam), KeyDown(VK_CONTROL), KeyDown(VK_MENU), KeyDown(VK_SHIFT));
        return 0;
    case kDriveKey: {
        // A key sent by a driving request, with its modifiers in lParam.
        int vk = static_cast<int>(wParam);
        // Modifier bits: 1 Ctrl, 2 Alt, 4 Shift; e.g. lParam 5 means Ctrl and Shift.
        bool ctrl = lParam & 1, alt = lParam & 2, shift = lParam & 4;
        HWND focus = GetFocus();
        if (FieldOf(focus)) {
            // The focused field gets the key itself, with the modifiers held as the key state
            // says, so that its events and its own handling (Tab, arrows, Delete) run as for
            // a user's key.
            BYTE saved[256], held[256];
            GetKeyboardState(saved);
            std::copy(std::begin(saved), std::end(saved), std::begin(held));
            held[VK_CONTROL] = ctrl ? 0x80 : 0;
            held[VK_MENU] = alt ? 0x80 : 0;
            held[VK_SHIFT] = shift ? 0x80 : 0;
            SetKeyboardState(held);
            // lParam 1 is a repeat count of one; 0xC0000001 adds the previous-state and transition
            // bits of a key release.
            SendMessageA(focus, WM_KEYDOWN, wParam, 1);
            // The key down's handlers may have replaced the page and destroyed the control.
            if (IsWindow(focus)) SendMessageA(focus, WM_KEYUP, wParam, static_cast<LPARAM>(0xC0000001u));
            // The real keyboard state is restored whatever the field did.
            SetKeyboardState(saved);
            dropChar_ = false;  // no character follows a key sent this way
            return 0;
        }
        // With no field focused, the key goes to the view as a down and an up, the down's default
        // running only if the page lets it.
        if (OnKey(true, nullptr, vk, ctrl, alt, shift)) DefaultViewKey(vk, ctrl);
        OnKey(false, nullptr, vk, ctrl, alt, shift);
        return 0;
    }
    case kDriveChar: {
        // One typed character for a field: its key events, then the character itself.
        Field* f = FieldOf(reinterpret_cast<HWND>(lParam));
        if (!f) return 0;
        HWND field = f->hwnd;
        Node* node = f->node;
        CHAR c = static_cast<CHAR>(wParam);
        SHORT scan = VkKeyScanA(c);
        // VkKeyScanA gives -1 for a character no key makes, leaving vk 0 and no Shift; otherwise
        // the low byte is the key and bit 0x100 is Shift.
        int vk = scan == -1 ? 0 : (scan & 0xFF);
        bool shift = scan != -1 && (scan & 0x100);
        // Each step re-checks that the field still exists, since a key handler may replace the
        // page; the character goes in only if the key down was not cancelled.
        if (OnKey(true, node, vk, false, false, shift) && FieldOf(field)) SendMessageA(field, WM_CHAR, wParam, 1);
        if (FieldOf(field)) OnKey(false, node, vk, false, false, shift);
        return 0;
    }
    case kDriveScroll:
        setScrollTop(static_cast<int>(wParam));
        return 0;
    case kDriveDone:
        // Counts down finished driving requests, never below zero.
        if (pendingDrives_ > 0) --pendingDrives_;
        return 0;
    case kDriveChoose: {
        // As the user does it: a click on the list (its event, the focus), then an option picked,
        // which the control reports as a change of its selection.
        Field* f = FieldOf(reinterpret_cast<HWND>(lParam));
        if (!f) return 0;
        HWND field = f->hwnd;
        // The click is given a point 3 pixels inside the box's top-left corner, in client
        // coordinates.
        Click(f->node, f->box.x + 3, f->box.y - scrollY_ + 3);
        // Looked up again: the click's handlers may have replaced the page.
        f = FieldOf(field);
        if (!f) return 0;
        if (GetFocus() != field) SetFocus(field);
        bool combo = ClassOf(field) == "COMBOBOX";
        SendMessageA(field, combo ? CB_SETCURSEL : LB_SETCURSEL, wParam, 0);
        // Setting the selection by message raises no notification, so the one the control would
        // send is sent here, running the WM_COMMAND path that writes the index into the node.
        SendMessageA(hwnd_, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(field), combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(field));
        // Logged only if the field outlived the change's handlers.
        if ((f = FieldOf(field))) Log("change " + Describe(f->node) + " " + std::to_string(f->node->selectedIndex()));
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The repaint shows or hides the focused link's rectangle.
        InvalidateRect(hwnd_, nullptr, FALSE);
        return 0;
    case WM_COMMAND: {
        // Notifications from windows that are not current fields fall through to DefWindowProcA.
        Field* f = FieldOf(reinterpret_cast<HWND>(lParam));
        if (!f) break;
        int code = HIWORD(wParam);
        Node* node = f->node;
        std::string cls = ClassOf(f->hwnd);
        if (cls == "BUTTON" && code == BN_CLICKED) {
            // Click at the box's top-left corner in client coordinates.
            Click(node, f->box.x, f->box.y - scrollY_);
        } else if (cls == "EDIT" && code == EN_CHANGE && !syncing_) {
            std::string text = TextOf(f->hwnd);
            syncing_ = true;
            node->setValue(text);
            syncing_ = false;
        } else if ((cls == "COMBOBOX" && code == CBN_SELCHANGE) || (cls == "LISTBOX" && code == LBN_SELCHANGE)) {
            bool combo = cls == "COMBOBOX";
            LRESULT i = SendMessageA(f->hwnd, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
            syncing_ = true;
            node->setSelectedIndex(static_cast<int>(i));
            syncing_ = false;
        }
        return 0;
    }
    case WM_COPYDATA:
        return HandleCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case kDestroyRetired: {
        std::vector<HWND> old;
        // Swapped out first, so a control retired while these are destroyed joins a fresh list
        // instead of the one being walked.
        old.swap(retired_);
        for (HWND w : old) DestroyWindow(w);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

}  // namespace htmlview
