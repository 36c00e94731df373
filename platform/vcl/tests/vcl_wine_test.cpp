// The class-library layer on real windows under Wine.
#include "vcl.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace vcl;

namespace {
// Runs the loop five times with short sleeps so posted messages and timers are dispatched before
// the checks.
void Pump() {
    for (int i = 0; i < 5; ++i) {
        Application::Instance().ProcessMessages();
        Sleep(5);
    }
}

// Fires once: the timer is killed, then result 2 is set on the form behind the window, which
// ShowModal then returns.
void CALLBACK EndModal(HWND w, UINT, UINT_PTR id, DWORD) {
    KillTimer(w, id);
    static_cast<Form*>(Control::FromHandle(w))->SetModalResult(2);
}

std::string ClassOf(HWND w) {
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    return name;
}
}  // namespace

TEST(Layer, ControlsAreChildWindowsOfTheirOwnClass) {
    Form form("Layer test");
    Panel& panel = form.Add<Panel>();
    EXPECT_EQ(GetParent(panel.Handle()), form.Handle());
    EXPECT_EQ(ClassOf(panel.Handle()), "TPanel");
    EXPECT_EQ(ClassOf(form.Handle()), "TForm");
    EXPECT_EQ(Control::FromHandle(panel.Handle()), &panel);
    EXPECT_EQ(panel.ParentForm(), &form);
    ASSERT_EQ(form.Controls().size(), 1u);
    panel.SetCaption("hello");
    EXPECT_EQ(panel.Text(), "hello");
    panel.SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(panel.Handle()));
    form.Remove(panel);
    EXPECT_TRUE(form.Controls().empty());
}

TEST(Layer, AlignAndAnchorsFollowTheParentsSize) {
    Form form("Layout");
    form.SetBorderStyle(BorderStyle::None);
    form.SetBounds(10, 10, 300, 200);
    Panel& top = form.Add<Panel>();
    top.SetHeight(30);
    top.SetAlign(Align::Top);
    Panel& bottom = form.Add<Panel>();
    bottom.SetHeight(20);
    bottom.SetAlign(Align::Bottom);
    Panel& client = form.Add<Panel>();
    client.SetBorderWidth(10);
    client.SetAlign(Align::Client);
    Panel& right = client.Add<Panel>();
    right.SetBounds(200, 10, 50, 20);
    right.SetAnchors(akRight | akBottom);
    Panel& stretched = client.Add<Panel>();
    stretched.SetBounds(5, 5, 100, 50);
    stretched.SetAnchors(akLeft | akTop | akRight | akBottom);
    Panel& fill = client.Add<Panel>();
    fill.SetAlign(Align::Client);

    // Borderless 300x200: top takes rows 0 to 30, bottom 180 to 200 and client the 150 between;
    // fill sits inside client's border of 10, 300 - 20 = 280 wide.
    EXPECT_EQ(top.BoundsRect().bottom, 30);
    EXPECT_EQ(top.Width(), 300);
    EXPECT_EQ(bottom.Top(), 180);
    EXPECT_EQ(client.Top(), 30);
    EXPECT_EQ(client.Height(), 150);
    EXPECT_EQ(fill.Left(), 10);  // inside the border width
    EXPECT_EQ(fill.Width(), 280);

    // Growth of 100 by 60 reaches client as 210 high; right, anchored right and bottom, moves from
    // (200, 10) to (300, 70); stretched, anchored on all four sides, grows from 100x50 to 200x110.
    form.SetBounds(10, 10, 400, 260);
    EXPECT_EQ(bottom.Top(), 240);
    EXPECT_EQ(client.Height(), 210);
    EXPECT_EQ(right.Left(), 300);
    EXPECT_EQ(right.Top(), 70);
    EXPECT_EQ(stretched.Width(), 200);
    EXPECT_EQ(stretched.Height(), 110);
}

TEST(Layer, SizeLimitsHoldThroughMinMaxInfo) {
    Form form("Limits");
    form.SetMinSize(200, 150);
    form.SetMaxSize(500, 400);
    // Both sizes outside the limits are clamped: 100x100 to 200x150 and 900x900 to 500x400.
    form.SetBounds(0, 0, 100, 100);
    EXPECT_EQ(form.Width(), 200);
    EXPECT_EQ(form.Height(), 150);
    form.SetBounds(0, 0, 900, 900);
    EXPECT_EQ(form.Width(), 500);
    EXPECT_EQ(form.Height(), 400);
}

TEST(Layer, FailureInAWindowProcedureIsShownAndTheLoopGoesOn) {
    Application& app = Application::Instance();
    app.SetTitle("Layer");
    std::vector<std::string> shown;
    app.OnException = [&](const std::string& m) { shown.push_back(m); };
    Form form("Failing");
    Panel& panel = form.Add<Panel>();
    panel.OnMouseDown = [](Control&, MouseButton, int, int) { throw std::runtime_error("Invalid data type for 'x'"); };
    PostMessageA(panel.Handle(), WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    PostMessageA(panel.Handle(), WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    // Two presses: the second is still dispatched after the first threw, which shows the loop went
    // on.
    Pump();
    // Application is one instance for all tests, so the handler is removed before the checks.
    app.OnException = nullptr;
    EXPECT_EQ(shown, (std::vector<std::string>{"Invalid data type for 'x'", "Invalid data type for 'x'"}));
}

TEST(Layer, OnMessageRunsBeforeDispatchAndOnlyItsHolderReleasesIt) {
    Application& app = Application::Instance();
    Form form("Hooked");
    int clicks = 0, seen = 0;
    Panel& panel = form.Add<Panel>();
    panel.OnMouseDown = [&](Control&, MouseButton, int, int) { ++clicks; };
    int holderA = 0, holderB = 0;
    // The hook sees both presses before dispatch; marking the first handled keeps it from
    // OnMouseDown, so clicks is 1.
    app.SetOnMessage(
        [&](MSG& m, bool& handled) {
            if (m.message == WM_LBUTTONDOWN) {
                ++seen;
                handled = seen == 1;  // the first press is swallowed
            }
        },
        &holderA);
    PostMessageA(panel.Handle(), WM_LBUTTONDOWN, 0, 0);
    PostMessageA(panel.Handle(), WM_LBUTTONDOWN, 0, 0);
    Pump();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(clicks, 1);
    // A different holder address cannot release the hook.
    EXPECT_FALSE(app.ReleaseOnMessage(&holderB));
    EXPECT_TRUE(app.HasOnMessage());
    EXPECT_TRUE(app.ReleaseOnMessage(&holderA));
    EXPECT_FALSE(app.HasOnMessage());
}

TEST(Layer, PaintsIntoAPassedDeviceContextWithSystemColoursResolved) {
    Form form("Paint");
    form.SetBounds(0, 0, 200, 100);
    Panel& panel = form.Add<Panel>();
    panel.SetBounds(0, 0, 40, 30);
    panel.SetBevelOuter(Bevel::None);
    panel.SetColor(clBtnFace);
    Bitmap target(40, 30);
    // WM_PRINTCLIENT paints into the passed DC, with clBtnFace coming out as the current system
    // colour. Pixel returns 0x00BBGGRR, the COLORREF layout, so the values compare directly.
    SendMessageA(panel.Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(target.Dc()), PRF_CLIENT);
    EXPECT_EQ(target.Pixel(20, 15), GetSysColor(COLOR_BTNFACE));
    panel.SetColor(0x123456);
    // WM_PAINT with a DC in wParam also paints into that DC.
    SendMessageA(panel.Handle(), WM_PAINT, reinterpret_cast<WPARAM>(target.Dc()), 0);
    EXPECT_EQ(target.Pixel(20, 15), 0x123456u);
}

TEST(Layer, BitmapRotationGreyAndImageList) {
    Bitmap b(3, 2);
    b.Fill(0x0000FF);
    b.SetPixel(0, 0, 0x00FF00);
    b.SetPixel(2, 1, 0xFF0000);
    // Red fill, green (0, 0), blue (2, 1); once rotated to 2x3, (2, 1) lands at (1, 3 - 1 - 2) =
    // (1, 0).
    Bitmap r = b.Rotated90();
    ASSERT_EQ(r.Width(), 2);
    ASSERT_EQ(r.Height(), 3);
    EXPECT_EQ(r.Pixel(0, 2), 0x00FF00u);  // (x, y) -> (y, width - 1 - x)
    EXPECT_EQ(r.Pixel(1, 0), 0xFF0000u);
    Bitmap g = b.Greyed();
    EXPECT_EQ(g.Pixel(0, 0), 0x00FF00u);  // the mask colour stays
    // Red, DIB 0x00FF0000, has lum 76 and becomes grey 166 in all three channels.
    const Color p = g.Pixel(1, 0);
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);
    EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);

    ImageList list(16, 16);
    Bitmap picture(16, 16);
    picture.Fill(0x00FF00);
    // The masked picture gets index 0 and the icon 1; deleting 1 leaves one.
    EXPECT_EQ(list.Add(picture, true), 0);
    EXPECT_EQ(list.AddIcon(LoadIcon(nullptr, IDI_APPLICATION)), 1);
    EXPECT_EQ(list.Count(), 2);
    list.Delete(1);
    EXPECT_EQ(list.Count(), 1);
}

TEST(Layer, CachedResourceBitmapIsNullWhenMissing) {
    EXPECT_EQ(ResourceBitmap(ProgramModule(), "NO_SUCH_PICTURE"), nullptr);
    // The second call gets the cached null without loading again.
    EXPECT_EQ(ResourceBitmap(ProgramModule(), "NO_SUCH_PICTURE"), nullptr);
}

TEST(Layer, ClosingTheMainFormEndsTheLoopAndModalResultEndsShowModal) {
    Application& app = Application::Instance();
    Form dialog("Modal");
    // Posted before ShowModal, so its own loop must dispatch it; the timer ends the loop 10 ms
    // later with result 2.
    PostMessageA(dialog.Handle(), WM_USER, 0, 0);
    SetTimer(dialog.Handle(), 1, 10, EndModal);
    EXPECT_EQ(dialog.ShowModal(), 2);
    EXPECT_FALSE(IsWindowVisible(dialog.Handle()));

    Form main("Main");
    // WM_CLOSE on the main form ends Run with 0 and destroys the window.
    PostMessageA(main.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(main), 0);
    EXPECT_EQ(main.Handle(), nullptr);
}
