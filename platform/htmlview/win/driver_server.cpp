// The view's side of the driving requests: find what the request names, bring it into view and
// post the input a user would give; or answer with what the document holds.
#include <algorithm>
#include <vector>

#include "driver.h"
#include "htmlview_control.h"

namespace htmlview {
namespace {

// Always returns at least one piece, so args[0] exists even for an empty request; "a\t\tb" gives
// "a", "" and "b".
std::vector<std::string> SplitTabs(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = s.find('\t', start);
        out.push_back(s.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

// A 1-based ordinal among same-named items: a missing, zero, negative or non-numeric argument
// gives 1.
int Nth(const std::vector<std::string>& args, size_t at) {
    if (args.size() <= at) return 1;
    int n = std::atoi(args[at].c_str());
    return n > 0 ? n : 1;
}

// Coordinates go through short, so a negative one, such as a point above the client area, packs as
// its 16-bit two's complement in the LPARAM.
LPARAM Point(int x, int y) { return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y))); }

}  // namespace

LRESULT HtmlView::HandleCopyData(HWND replyTo, const COPYDATASTRUCT* data) {
    // Anything that is not a driving request gets 0 and no answer.
    if (!data || data->dwData != kDriveRequest || (data->cbData && !data->lpData)) return 0;
    std::vector<std::string> args = SplitTabs(std::string(static_cast<const char*>(data->lpData), data->cbData));
    // Every answer is sent back synchronously before this handler returns, which is what the
    // client waits on; the LRESULT tells it whether the request was accepted.
    auto answer = [&](const std::string& text, LRESULT result) {
        if (replyTo && IsWindow(replyTo)) {
            COPYDATASTRUCT a{kDriveAnswer, static_cast<DWORD>(text.size()), const_cast<char*>(text.data())};
            SendMessageA(replyTo, WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd_), reinterpret_cast<LPARAM>(&a));
        }
        return result;
    };
    auto fail = [&](const std::string& why) { return answer("error: " + why, 0); };
    // Used by requests that post input. The kDriveDone message is queued behind all the input just
    // posted, and pendingDrives_ is raised for it and reported by "get pending".
    auto done = [&]() {
        ++pendingDrives_;
        PostMessageA(hwnd_, kDriveDone, 0, 0);
        return answer("ok", 1);
    };
    const std::string& cmd = args[0];
    auto doc = browser_.document();
    RECT rc;
    GetClientRect(hwnd_, &rc);
    // Scrolls only when the box is not wholly inside the client area, leaving 20 pixels above it:
    // y 900, height 16, scrollY_ 0 and client height 600 give a new top of 880.
    auto reveal = [&](int y, int h) {
        if (y < scrollY_ || y + h > scrollY_ + rc.bottom) setScrollTop(y - 20);
    };
    // The n-th field with that name, counting from 1 in fields_ order.
    auto findField = [&](const std::string& name, int n) -> Field* {
        for (Field& f : fields_)
            if (f.node->name() == name && --n == 0) return &f;
        return nullptr;
    };
    auto findNamed = [&](const std::string& name) -> Node* {
        for (Node* e : doc->all())
            if (e->isFormField() && e->name() == name) return e;
        return nullptr;
    };

    if ((cmd == "click-link" || cmd == "right-click-link") && args.size() >= 2) {
        int n = Nth(args, 2);
        Node* link = nullptr;
        // Links are matched by their string form, the resolved address; the ordinal picks among
        // several links to the same address.
        for (Node* l : doc->links())
            if (l->toString() == args[1] && --n == 0) link = l;
        if (!link) return fail("no link " + args[1]);
        int x = 0, y = 0;
        auto run = std::find_if(layout_.runs.begin(), layout_.runs.end(), [&](const TextRun& r) { return r.link == link; });
        auto inLink = [&](const Node* n) {
            for (; n; n = n->parent())
                if (n == link) return true;
            return false;
        };
        auto picture = std::find_if(layout_.boxes.begin(), layout_.boxes.end(),
                                    [&](const Box& b) { return b.kind == Box::Kind::Picture && inLink(b.node); });
        if (run != layout_.runs.end()) {
            reveal(run->y, run->height);
            // The click lands 2 pixels into the link's first text run, past a leading space if the
            // run has one. It sits at mid-height, converted from document to client coordinates
            // after reveal.
            x = run->x + (run->text.size() > 1 && run->text[0] == ' ' ? run->caret[1] : 0) + 2;
            y = run->y + run->height / 2 - scrollY_;
        } else if (picture != layout_.boxes.end()) {  // a link that is only a picture
            reveal(picture->y, picture->h);
            x = picture->x + picture->w / 2;
            y = picture->y + picture->h / 2 - scrollY_;
        } else {
            return fail("link not shown");
        }
        bool right = cmd == "right-click-link";
        // Down, then up at the same point, as in a user's click; the up message carries no button
        // flag because no button is held any more.
        PostMessageA(hwnd_, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, Point(x, y));
        PostMessageA(hwnd_, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, Point(x, y));
        return done();
    }
    if ((cmd == "click-field" || cmd == "fill") && args.size() >= 2) {
        // For fill, the ordinal follows the text, so it is the fourth argument.
        Field* f = findField(args[1], Nth(args, cmd == "fill" ? 3 : 2));
        if (!f) return fail("no field " + args[1]);
        if (!RevealField(*f)) return fail("field not shown");
        std::string cls = ClassOf(f->hwnd);
        if (cmd == "click-field") {
            // Buttons are clicked through BM_CLICK; other controls get a click 3 pixels inside
            // their top-left corner.
            if (cls == "BUTTON") PostMessageA(f->hwnd, BM_CLICK, 0, 0);
            else {
                PostMessageA(f->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(3, 3));
                PostMessageA(f->hwnd, WM_LBUTTONUP, 0, Point(3, 3));
            }
            return done();
        }
        if (args.size() < 3) return fail("fill needs a text");
        if (cls != "EDIT") return fail(args[1] + " is not a text field");
        PostMessageA(f->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(3, 3));
        PostMessageA(f->hwnd, WM_LBUTTONUP, 0, Point(3, 3));
        // Selecting all of the control's text makes the typed characters replace it.
        PostMessageA(f->hwnd, EM_SETSEL, 0, -1);
        const std::string& text = args[2];
        for (size_t i = 0; i < text.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            // CR LF is typed as one CR and a lone LF as CR, so "a\r\nb" types a, Enter, b.
            if (c == '\n' && i > 0 && text[i - 1] == '\r') continue;
            if (c == '\n') c = '\r';
            // Posted key-down messages would be translated into characters a second time by
            // the program's message loop; the view types each key itself instead.
            PostMessageA(hwnd_, kDriveChar, c, reinterpret_cast<LPARAM>(f->hwnd));
        }
        return done();
    }
    if (cmd == "choose" && args.size() >= 3) {
        Field* f = findField(args[1], Nth(args, 3));
        if (!f || f->node->tagName() != "SELECT") return fail("no list " + args[1]);
        if (!RevealField(*f)) return fail("field not shown");
        // The list index goes in wParam and the control in lParam.
        PostMessageA(hwnd_, kDriveChoose, static_cast<WPARAM>(std::atoi(args[2].c_str())), reinterpret_cast<LPARAM>(f->hwnd));
        return done();
    }
    if (cmd == "select-text" && args.size() >= 2 && !args[1].empty()) {
        std::string visible = doc->visibleText();
        // Offsets are into the visible text, and the end text is searched from the start's
        // position. With "Hello world", start "Hello" and end "wor", a is 0 and b is 9.
        size_t a = visible.find(args[1]);
        if (a == std::string::npos) return fail("text not found");
        size_t b = a + args[1].size();
        if (args.size() >= 3 && !args[2].empty()) {
            size_t to = visible.find(args[2], a);
            if (to == std::string::npos) return fail("end text not found");
            b = to + args[2].size();
        }
        SelectionPoint p0, p1;
        int x0, y0, h0, x1, y1, h1;
        if (!doc->visibleRange(a, b, &p0, &p1) || !PointOf(layout_, p0, &x0, &y0, &h0) || !PointOf(layout_, p1, &x1, &y1, &h1))
            return fail("text not shown");
        reveal(y0, h0);
        // A drag from the middle of the start's line to one pixel before the end point, in client
        // coordinates.
        PostMessageA(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, Point(x0, y0 + h0 / 2 - scrollY_));
        PostMessageA(hwnd_, WM_MOUSEMOVE, MK_LBUTTON, Point(x1 - 1, y1 + h1 / 2 - scrollY_));
        PostMessageA(hwnd_, WM_LBUTTONUP, 0, Point(x1 - 1, y1 + h1 / 2 - scrollY_));
        return done();
    }
    if (cmd == "key" && args.size() >= 2) {
        // Modifier words become bits (ctrl 1, alt 2, shift 4), and unknown words are ignored:
        // "key\t65\tctrl\tshift" posts key 65 with 5.
        LPARAM mods = 0;
        for (size_t i = 2; i < args.size(); ++i) {
            if (args[i] == "ctrl") mods |= 1;
            else if (args[i] == "alt") mods |= 2;
            else if (args[i] == "shift") mods |= 4;
        }
        PostMessageA(hwnd_, kDriveKey, static_cast<WPARAM>(std::atoi(args[1].c_str())), mods);
        return done();
    }
    if (cmd == "scroll" && args.size() >= 2) {
        // Negative positions are clamped to 0.
        PostMessageA(hwnd_, kDriveScroll, static_cast<WPARAM>(std::max(0, std::atoi(args[1].c_str()))), 0);
        return done();
    }
    if (cmd == "clear-events") {
        // Clearing posts no input, so it answers without raising the pending count.
        eventLog_.clear();
        return answer("ok", 1);
    }
    if (cmd == "get" && args.size() >= 2) {
        const std::string& what = args[1];
        if (what == "pending") return answer(std::to_string(pendingDrives_), 1);
        if (what == "html") return answer(doc->body()->outerHTML(), 1);
        if (what == "selection") return answer(doc->selectionHtmlText(), 1);
        if (what == "text") return answer(doc->visibleText(), 1);
        if (what == "url") return answer(browser_.LocationURL(), 1);
        if (what == "title") return answer(doc->title(), 1);
        if (what == "events") return answer(eventLog_, 1);
        if (what == "active") {
            Node* a = doc->activeElement();
            return answer(a->tagName() + "\t" + (a->isLink() ? a->toString() : a->name()), 1);
        }
        // Answers "scroll top\tlayout height\tclient height".
        if (what == "scroll")
            return answer(std::to_string(scrollY_) + "\t" + std::to_string(layout_.height) + "\t" + std::to_string(rc.bottom), 1);
        if (what == "focus") {
            Field* f = FieldOf(GetFocus());
            // The focused field's name, "(view)" when the view itself has focus, else an empty
            // string.
            return answer(f ? f->node->name() : GetFocus() == hwnd_ ? "(view)" : "", 1);
        }
        if ((what == "value" || what == "checked" || what == "selectedIndex") && args.size() >= 3) {
            // These three read the first form field of that name in document order, not the n-th.
            Node* e = findNamed(args[2]);
            if (!e) return fail("no field " + args[2]);
            // Another process never reads a password back.
            if (what == "value" && e->type() == "password") return fail("password fields are not read back");
            if (what == "value") return answer(e->value(), 1);
            if (what == "checked") return answer(e->checked() ? "1" : "0", 1);
            return answer(std::to_string(e->selectedIndex()), 1);
        }
        if (what == "field" && args.size() >= 3) {
            // The control's own text or state, as the user sees it.
            Field* f = findField(args[2], Nth(args, 3));
            if (!f) return fail("no field " + args[2]);
            if (!EnsureControl(*f)) return fail("field not shown");
            std::string text = TextOf(f->hwnd);
            // A password's text is masked with one '*' per character, so only its length is read
            // back.
            if (f->node->tagName() == "INPUT" && f->node->type() == "password") text.assign(text.size(), '*');
            RECT r;
            GetWindowRect(f->hwnd, &r);
            // The control's rectangle is converted into view client coordinates; the answer is
            // "text\tcheck\tleft,top,width,height".
            MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
            LRESULT check = SendMessageA(f->hwnd, BM_GETCHECK, 0, 0);
            return answer(text + "\t" + std::to_string(check) + "\t" + std::to_string(r.left) + "," + std::to_string(r.top) +
                              "," + std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top),
                          1);
        }
    }
    // Unknown commands, and known ones with too few arguments, both end here.
    return fail("unknown request " + cmd);
}

}  // namespace htmlview
