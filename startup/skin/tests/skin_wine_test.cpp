// The skinned controls on real windows under Wine, drawn with the test pictures (one colour per
// slice and per state), driven by window messages and real input.
#include "skin.h"
#include "skin_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

using namespace skin;
using namespace skin::testing;

namespace {

// Each channel is read on its own because the test pictures mark the slice in green or blue and
// the state in red, as the expectations below show.
int Red(COLORREF c) { return GetRValue(c); }
int Green(COLORREF c) { return GetGValue(c); }
int Blue(COLORREF c) { return GetBValue(c); }

// Single steps still go through Input, so messages keep being handled while the move or click is
// delivered.
void MoveTo(int x, int y) { Input({{Step::Move, x, y}}, 60); }
void Button(bool down) { Input({{down ? Step::Down : Step::Up}}, 60); }

// A form with a frame, built in code as a program would.
struct TestForm {
    vcl::Form form{"Skin test"};
    TswForm* frame = nullptr;
    // Bounds and the maximised state are set before the frame is added; the maximised-creation
    // test expects a restore to exactly these bounds.
    explicit TestForm(TswUIStyle style, bool maximized = false) {
        form.SetBounds(100, 80, 420, 300);
        if (maximized) form.SetWindowState(vcl::WindowState::Maximized);
        frame = &form.Add<TswForm>();
        frame->SetUIStyle(style);
        frame->SetCaption("Skin test");
    }
    // Brings the form to the foreground and pumps 150 ms, so it is painted and receives real input
    // before any pixel is read.
    void Show() {
        form.Show();
        SetForegroundWindow(form.Handle());
        Pump(150);
    }
};

}  // namespace

// Adding a TswForm replaces the form's window procedure, clears its caption and sizing border, and
// takes the application's message hook. Removing it must put back the original procedure and free
// the hook.
TEST(Frame, TakesOverTheWindowProcedureAndGivesItBack) {
    vcl::Form form("Hook test");
    const LONG_PTR original = GetWindowLongPtrA(form.Handle(), GWLP_WNDPROC);
    EXPECT_NE(GetWindowLongA(form.Handle(), GWL_STYLE) & WS_CAPTION, 0);
    {
        TswForm& frame = form.Add<TswForm>();
        EXPECT_NE(GetWindowLongPtrA(form.Handle(), GWLP_WNDPROC), original);
        const LONG style = GetWindowLongA(form.Handle(), GWL_STYLE);
        EXPECT_EQ(style & WS_CAPTION, 0);
        EXPECT_EQ(style & WS_THICKFRAME, 0);
        EXPECT_EQ(vcl::Application::Instance().OnMessageHolder(), &frame);
        form.Remove(frame);
    }
    EXPECT_EQ(GetWindowLongPtrA(form.Handle(), GWLP_WNDPROC), original);
    EXPECT_FALSE(vcl::Application::Instance().HasOnMessage());
}

// If another owner already holds the message hook, the frame neither takes it nor releases it,
// while it lives or after its form is gone; only that owner's release succeeds.
TEST(Frame, LeavesSomeoneElsesMessageHookAlone) {
    vcl::Application& app = vcl::Application::Instance();
    int other = 0;
    app.SetOnMessage([](MSG&, bool&) {}, &other);
    {
        vcl::Form form("Hook owner");
        form.Add<TswForm>();
        EXPECT_EQ(app.OnMessageHolder(), &other);
    }
    EXPECT_EQ(app.OnMessageHolder(), &other);
    EXPECT_TRUE(app.ReleaseOnMessage(&other));
}

// The second Add throws, and the form keeps just the first frame.
TEST(Frame, ASecondFrameIsRefused) {
    vcl::Form form("Two frames");
    form.Add<TswForm>();
    try {
        form.Add<TswForm>();
        FAIL() << "no refusal";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Sorry, You can create only one TswForm component in one form!");
    }
    EXPECT_EQ(form.Controls().size(), 1u);
}

TEST(Frame, RoundTopCornersBorderAndFill) {
    TestForm t(TswUIStyle::WinXP);
    t.Show();
    HWND w = t.form.Handle();
    RECT r;
    GetWindowRect(w, &r);
    const int W = r.right - r.left, H = r.bottom - r.top;
    vcl::GdiObject region(CreateRectRgn(0, 0, 0, 0));
    // GetWindowRgn copies the window's region into the empty one created above; ERROR would mean
    // the window has no region.
    ASSERT_NE(GetWindowRgn(w, static_cast<HRGN>(region.get())), ERROR);
    HRGN rgn = static_cast<HRGN>(region.get());
    EXPECT_FALSE(PtInRegion(rgn, 0, 0));
    EXPECT_FALSE(PtInRegion(rgn, W - 1, 0));
    EXPECT_TRUE(PtInRegion(rgn, W / 2, 0));
    EXPECT_TRUE(PtInRegion(rgn, 0, H - 1));  // bottom corners stay square
    EXPECT_TRUE(PtInRegion(rgn, W - 1, H - 1));
    EXPECT_TRUE(PtInRegion(rgn, 6, 6));

    // WinXP: border 3 pixels in 0xC82C00, frame filled with 0xDEEBEF.
    EXPECT_EQ(t.frame->FrameBorderWidth(), 3);
    // Points one or two pixels inside the left, bottom and right edges lie in the 3-pixel border;
    // 20 pixels past it is the fill.
    EXPECT_EQ(ScreenPixel(r.left + 1, r.top + H / 2), 0xC82C00u);
    EXPECT_EQ(ScreenPixel(r.left + W / 2, r.bottom - 2), 0xC82C00u);
    EXPECT_EQ(ScreenPixel(r.right - 3, r.top + H / 2), 0xC82C00u);
    EXPECT_EQ(ScreenPixel(r.left + 3 + 20, r.top + H / 2), 0xDEEBEFu);
    // The frame lies inside the border: 3 from the left, W - 6 wide and H - 3 high. The border is
    // counted on both sides and below, but not above.
    EXPECT_EQ(t.frame->Left(), 3);
    EXPECT_EQ(t.frame->Width(), W - 6);
    EXPECT_EQ(t.frame->Height(), H - 3);
}

// Here the client is 1 pixel taller and 2 wider than the frame, the same pattern as the WinXP
// border counted below and on both sides: 300 gives 301, 350 gives 352.
TEST(Frame, HeightAndWidthSetTheFormsClientSize) {
    TestForm t(TswUIStyle::BlueGlass);
    t.frame->SetFrameHeight(300);
    EXPECT_EQ(t.form.ClientHeight(), 301);
    t.frame->SetFrameWidth(350);
    EXPECT_EQ(t.form.ClientWidth(), 352);
}

// Custom keeps the previous WinXP colours and leaves the child's style alone. A named style then
// overrides the button's own Protein and gives it MacOS's 23-pixel height.
TEST(Frame, CustomStyleChangesNothing) {
    TestForm t(TswUIStyle::WinXP);
    TswButton& b = t.frame->Add<TswButton>();
    b.SetUIStyle(TswUIStyle::Protein);
    t.frame->SetUIStyle(TswUIStyle::Custom);
    EXPECT_EQ(t.frame->BorderColor(), 0xC82C00u);
    EXPECT_EQ(t.frame->GetColor(), 0xDEEBEFu);
    EXPECT_EQ(b.UIStyle(), TswUIStyle::Protein);
    t.frame->SetUIStyle(TswUIStyle::MacOS);
    EXPECT_EQ(b.UIStyle(), TswUIStyle::MacOS);
    EXPECT_EQ(b.Height(), 23);
}

// Resize zones exist only if the form had a sizeable border before the frame cleared it; a form
// with a single border answers HTCLIENT at its edge.
TEST(Frame, ResizeZonesOnlyForAFormThatWasSizeable) {
    TestForm sizeable(TswUIStyle::BlueGlass);
    sizeable.Show();
    RECT r;
    GetWindowRect(sizeable.form.Handle(), &r);
    auto hit = [](HWND w, int x, int y) { return SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(x, y)); };
    // The corner zone is 5 pixels wide: offset 4 is still HTTOPLEFT, while offset 5 is already
    // HTTOP.
    EXPECT_EQ(hit(sizeable.form.Handle(), r.left + 4, r.top + 4), HTTOPLEFT);
    EXPECT_EQ(hit(sizeable.form.Handle(), r.left + 5, r.top + 4), HTTOP);
    EXPECT_EQ(hit(sizeable.form.Handle(), r.right - 2, r.bottom - 2), HTBOTTOMRIGHT);
    EXPECT_EQ(hit(sizeable.form.Handle(), r.left + 100, r.top + 100), HTCLIENT);

    vcl::Form fixed("Fixed");
    fixed.SetBorderStyle(vcl::BorderStyle::Single);
    fixed.SetBounds(100, 80, 300, 200);
    fixed.Add<TswForm>();
    fixed.Show();
    GetWindowRect(fixed.Handle(), &r);
    EXPECT_EQ(hit(fixed.Handle(), r.left + 2, r.top + 2), HTCLIENT);
}

// The cursor sits in the screen corner, so the rendered bar shows every button's normal picture.
TEST(TitleBar, SectionsButtonsAndCaptionCut) {
    TestForm t(TswUIStyle::BlueGlass);
    t.Show();
    SetCursorPos(0, 0);
    TswTitleBar& bar = t.frame->TitleBar();
    EXPECT_EQ(bar.Height(), 28);
    vcl::Bitmap b = Render(bar);
    const int W = bar.Width();
    // Column 161 is the last copied left column and 162 the first stretched one; W - 102 is the
    // last stretched column before the right section.
    EXPECT_EQ(Green(b.Pixel(10, 26)), 0x30);       // left section, 162 wide, copied
    EXPECT_EQ(Green(b.Pixel(161, 26)), 0x30);
    EXPECT_EQ(Green(b.Pixel(162, 26)), 0x70);      // the stretched client section
    EXPECT_EQ(Green(b.Pixel(W - 101, 27)), 0xB0);  // right section, 101 wide
    EXPECT_EQ(Green(b.Pixel(W - 102, 27)), 0x70);

    const TitleButtonsLayout layout = bar.ButtonsLayout();
    ASSERT_EQ(layout.rects.size(), 4u);
    EXPECT_EQ(layout.rects[1].right, W - 3 + 1 - 1);  // close, from the right edge
    EXPECT_EQ(layout.rects[1].top, 6);
    EXPECT_EQ(layout.rects[0].left, 4);               // control box at the left offset
    // Normal pictures while the cursor is elsewhere.
    EXPECT_EQ(Red(b.Pixel(layout.rects[1].left + 5, layout.rects[1].top + 5)), 0x20);

    // The form keeps the full caption and only the drawn text is cut. With 8 pixels per character,
    // CutCaption keeps two W's and the ellipsis within the caption span.
    t.frame->SetCaption(std::string(200, 'W'));
    EXPECT_EQ(t.form.Caption(), std::string(200, 'W'));
    EXPECT_EQ(CutCaption(std::string(200, 'W'), layout.captionRight - layout.captionLeft,
                         [](const std::string& s) { return static_cast<int>(s.size()) * 8; }),
              "WW...");
}

// Each refused setter reports through Application::OnException instead of throwing, and the
// property keeps its old value. The handler is cleared before the check.
TEST(TitleBar, RefusalsShowTheirMessages) {
    std::vector<std::string> shown;
    vcl::Application::Instance().OnException = [&](const std::string& m) { shown.push_back(m); };
    TestForm t(TswUIStyle::DeepBlue);
    TswTitleBar& bar = t.frame->TitleBar();
    // Another button already has swControlBox, so index 2 stays swMax.
    bar.Buttons()[2].SetButtonType(TswTitleBarBtnType::swControlBox);
    EXPECT_EQ(bar.Buttons()[2].ButtonType(), TswTitleBarBtnType::swMax);
    // Button 1 is neither swCustom nor swControlBox, so its normal picture cannot be cleared.
    bar.Buttons()[1].SetPicNormal(nullptr);
    // Another section already has swClient, so section 0 stays swLeft.
    bar.Sections()[0].SetAlign(TswTitleBarAlign::swClient);
    EXPECT_EQ(bar.Sections()[0].Align(), TswTitleBarAlign::swLeft);
    vcl::Panel& other = t.frame->Add<vcl::Panel>();
    // The frame itself is refused both times, and the panel accepted in between stays: five
    // messages in all.
    t.frame->SetFormPanel(t.frame);
    t.frame->SetFormPanel(&other);
    t.frame->SetFormPanel(t.frame);
    EXPECT_EQ(t.frame->FormPanel(), &other);
    vcl::Application::Instance().OnException = nullptr;
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Sorry, only one button's ButtonType property can be \"swControlBox\"",
                         "Sorry, this button is not a \"swCustom\" or \"swControlBox\"(ButtonType property) button!",
                         "Sorry, only one section's Align property can be \"swClient\"",
                         "Sorry, you can't select the Form assign to FormPanel property",
                         "Sorry, you can't select the Form assign to FormPanel property"}));
}

// With the work area moved to 60,40 and 900,700, a maximised form must be 840 by 660 at 60,40. The
// old area is put back after the block, once the form is gone.
TEST(TitleBar, MaximiseToAnOffsetWorkAreaAndRestore) {
    RECT old;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &old, 0);
    RECT work{60, 40, 900, 700};
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &work, 0);
    {
        TestForm t(TswUIStyle::WinXP);
        t.Show();
        const RECT before = t.form.BoundsRect();
        TswTitleBarButton& max = t.frame->TitleBar().Buttons()[2];
        ASSERT_EQ(max.ButtonType(), TswTitleBarBtnType::swMax);
        // The first click maximises and swaps the button to the restore pictures; the second
        // restores the earlier position and size and the max pictures.
        max.DoClick();
        Pump();
        RECT r;
        GetWindowRect(t.form.Handle(), &r);
        EXPECT_TRUE(IsZoomed(t.form.Handle()));
        EXPECT_EQ(r.left, 60);
        EXPECT_EQ(r.top, 40);
        EXPECT_EQ(r.right - r.left, 840);
        EXPECT_EQ(r.bottom - r.top, 660);
        EXPECT_EQ(max.PicNormal(), StyleBitmap(TswUIStyle::WinXP, row::TitleBtnRestore));  // restore pictures
        max.DoClick();
        Pump();
        EXPECT_FALSE(IsZoomed(t.form.Handle()));
        const RECT after = t.form.BoundsRect();
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.right - after.left, before.right - before.left);
        EXPECT_EQ(max.PicNormal(), StyleBitmap(TswUIStyle::WinXP, row::TitleBtnMax));
    }
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &old, 0);
}

// Maximised before the frame was added, the form fills the work area on show. It still restores to
// the 100,80 420 by 300 bounds set at creation.
TEST(Frame, AFormCreatedMaximisedRestoresTheBoundsItHadAtCreation) {
    TestForm t(TswUIStyle::BlueGlass, true);
    t.Show();
    EXPECT_TRUE(IsZoomed(t.form.Handle()));
    const RECT work = GetWorkAreaRect();
    EXPECT_EQ(t.form.Width(), work.right - work.left);
    t.form.SetWindowState(vcl::WindowState::Normal);
    Pump();
    EXPECT_FALSE(IsZoomed(t.form.Handle()));
    EXPECT_EQ(t.form.BoundsRect().left, 100);
    EXPECT_EQ(t.form.BoundsRect().top, 80);
    EXPECT_EQ(t.form.Width(), 420);
    EXPECT_EQ(t.form.Height(), 300);
}

// A drag sent as real input from a second thread runs through the move loop, and the form moves by
// the total mouse offset of 40 by 30.
TEST(TitleBar, DragWithRealInputDoubleClickMaximisesAndHoverShows) {
    TestForm t(TswUIStyle::BlueGlass);
    t.Show();
    TswTitleBar& bar = t.frame->TitleBar();
    const RECT before = t.form.BoundsRect();
    POINT p = ScreenOf(bar, 200, 12);
    Input({{Step::Move, p.x, p.y}, {Step::Down}, {Step::Move, p.x + 20, p.y + 10}, {Step::Move, p.x + 40, p.y + 30},
           {Step::Up}});
    RECT moved;
    GetWindowRect(t.form.Handle(), &moved);
    EXPECT_EQ(moved.left - before.left, 40);
    EXPECT_EQ(moved.top - before.top, 30);

    // The hover picture of the close button.
    const TitleButtonsLayout layout = bar.ButtonsLayout();
    const Rc close = layout.rects[1];
    // Six pixels into the close button, hovering makes it the hot button and shows its mouse-on
    // picture, red 0x60.
    p = ScreenOf(bar, close.left + 6, close.top + 6);
    MoveTo(p.x, p.y);
    Pump(60);
    EXPECT_EQ(bar.HotButton(), 1);
    EXPECT_EQ(Red(ScreenPixel(p.x, p.y)), 0x60);

    // A double click on a button does not maximise; on the caption it does.
    bar.Buttons()[3].SetButtonType(TswTitleBarBtnType::swHelp);  // keep the form open
    // The double click on the help button gives one callback with index 3 and no maximise. The
    // same clicks on the caption at x 120 maximise the form.
    int help = -1;
    bar.OnHelpBtnClick = [&](TswTitleBar&, int index) { help = index; };
    const Rc helpRect = bar.ButtonsLayout().rects[3];
    p = ScreenOf(bar, helpRect.left + 5, helpRect.top + 5);
    Input({{Step::Move, p.x, p.y}, {Step::Down}, {Step::Up}, {Step::Down}, {Step::Up}});
    EXPECT_EQ(help, 3);
    EXPECT_FALSE(IsZoomed(t.form.Handle()));
    p = ScreenOf(bar, 120, 12);
    Input({{Step::Move, p.x, p.y}, {Step::Down}, {Step::Up}, {Step::Down}, {Step::Up}});
    EXPECT_TRUE(IsZoomed(t.form.Handle()));
}

TEST(Buttons, FaceCutAndStatesPixelByPixel) {
    TestForm t(TswUIStyle::WinXP);
    TswButton& b = t.frame->Add<TswButton>();
    b.SetBounds(10, 40, 75, 30);
    SetCursorPos(0, 0);
    vcl::Bitmap p = Render(b);
    // Face 21 x 23: columns 0-9 left, 10 stretched, 11-20 right; rows 0-10 top, 11 stretched,
    // 11-22 fitted into the last 12 rows.
    struct Case {
        int x, y, green, blue;
    } cases[] = {{3, 3, 0x10, 0x10}, {9, 3, 0x10, 0x10}, {10, 3, 0x60, 0x10}, {64, 3, 0x60, 0x10}, {65, 3, 0xB0, 0x10},
                 {3, 11, 0x10, 0x60}, {3, 17, 0x10, 0x60}, {3, 18, 0x10, 0x60}, {3, 29, 0x10, 0xB0}, {70, 28, 0xB0, 0xB0}};
    // Traced for 75 by 30, columns 10..64 show the stretched column and 65..74 the right ten. Rows
    // 11..17 show the stretched row 11 and rows 18..29 show rows 11-22, so row 18 is still middle
    // blue and row 29 bottom blue.
    for (const Case& c : cases) {
        EXPECT_EQ(Green(p.Pixel(c.x, c.y)), c.green) << c.x << "," << c.y;
        EXPECT_EQ(Blue(p.Pixel(c.x, c.y)), c.blue) << c.x << "," << c.y;
    }
    EXPECT_EQ(Red(p.Pixel(3, 3)), 0x20);
    // Disabling does not grey a WinXP button: red and green at 3,3 match the enabled normal
    // picture.
    b.SetEnabled(false);  // WinXP: the normal picture, not greyed
    p = Render(b);
    EXPECT_EQ(Red(p.Pixel(3, 3)), 0x20);
    EXPECT_EQ(Green(p.Pixel(3, 3)), 0x10);
}

// Pressed clears when the cursor leaves, so a release outside gives no click. A full click inside
// sets the form's ModalResult before OnClick runs, and Click from code fires nothing.
TEST(Buttons, PressLeaveReleaseDoesNotClickAndModalResultComesFirst) {
    TestForm t(TswUIStyle::WinXP);
    TswButton& b = t.frame->Add<TswButton>();
    b.SetBounds(40, 60, 75, 23);
    b.SetCaption("Close");
    b.SetModalResult(2);
    int clicks = 0, resultSeen = -1;
    b.OnClick = [&](vcl::Control&) {
        ++clicks;
        resultSeen = t.form.ModalResult();
    };
    t.Show();
    POINT p = ScreenOf(b, 20, 10);
    MoveTo(p.x, p.y);
    EXPECT_TRUE(b.Hot());
    EXPECT_EQ(Red(ScreenPixel(p.x, p.y)), 0x60);  // the mouse-on picture
    Button(true);
    EXPECT_TRUE(b.Pressed());
    EXPECT_EQ(Red(ScreenPixel(p.x, p.y)), 0xA0);  // the mouse-down picture
    MoveTo(p.x + 200, p.y + 100);
    EXPECT_FALSE(b.Pressed());
    Button(false);
    EXPECT_EQ(clicks, 0);

    MoveTo(p.x, p.y);
    Button(true);
    Button(false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(resultSeen, 2);

    b.Click();  // from program code: nothing
    EXPECT_EQ(clicks, 1);
}

// A picture set by resource name turns the style to Custom and auto-sizes the button to the
// picture, 3 wide. A named style clears the name; MacOS fixes 23 pixels against SetHeight, and
// BlueGlass makes it transparent.
TEST(Buttons, StyleRulesOfThePushButton) {
    TestForm t(TswUIStyle::WinXP);
    TswButton& b = t.frame->Add<TswButton>();
    EXPECT_EQ(b.UIStyle(), TswUIStyle::WinXP);
    b.SetPicNormalResName("WINXP_TAB_LINE");
    EXPECT_EQ(b.UIStyle(), TswUIStyle::Custom);
    EXPECT_TRUE(b.AutoSize());
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.GetPicNormalResName(), "WINXP_TAB_LINE");
    b.SetUIStyle(TswUIStyle::MacOS);
    EXPECT_EQ(b.Height(), 23);
    b.SetHeight(30);
    EXPECT_EQ(b.Height(), 23);
    EXPECT_EQ(b.GetPicNormalResName(), "");
    b.SetUIStyle(TswUIStyle::BlueGlass);
    EXPECT_TRUE(b.Transparent());
}

// Clicks are posted as messages at 5,5. The check box toggles on each, a radio button stays
// checked when clicked again, and checking r2 unchecks r1 of group 0 but not other in group 1.
TEST(Buttons, CheckBoxTogglesAndRadioButtonsShareAGroup) {
    TestForm t(TswUIStyle::WinXP);
    TswCheckBox& box = t.frame->Add<TswCheckBox>();
    box.SetBounds(10, 40, 93, 17);
    TswRadioButton& r1 = t.frame->Add<TswRadioButton>();
    TswRadioButton& r2 = t.frame->Add<TswRadioButton>();
    TswRadioButton& other = t.frame->Add<TswRadioButton>();
    r1.SetBounds(10, 60, 93, 17);
    r2.SetBounds(10, 80, 93, 17);
    other.SetGroupIndex(1);
    other.SetBounds(10, 100, 93, 17);
    other.SetChecked(true);
    t.Show();
    EXPECT_EQ(box.Caption(), "swCheckBox");
    auto click = [](vcl::Control& c) {
        PostMessageA(c.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageA(c.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        Pump(30);
    };
    click(box);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(Red(Render(box).Pixel(6, 8)), 0x20);  // normal checked picture (state code 0x20)
    click(box);
    EXPECT_FALSE(box.Checked());
    click(r1);
    click(r1);
    EXPECT_TRUE(r1.Checked());  // never unchecked by the user
    click(r2);
    EXPECT_TRUE(r2.Checked());
    EXPECT_FALSE(r1.Checked());
    EXPECT_TRUE(other.Checked());
}

// The index set between BeginLoad and EndLoad fires nothing. Afterwards each click on a tab fires,
// the active one included, while a click on a border fires nothing.
TEST(Tabs, OnTabActiveFiresOnEveryClickButNotWhileLoading) {
    TestForm t(TswUIStyle::WinXP);
    std::vector<int> fired;
    t.form.BeginLoad();
    TswTabControl& tabs = t.frame->Add<TswTabControl>();
    tabs.SetBounds(10, 40, 380, 200);
    tabs.OnTabActive = [&](TswTab&, int i) { fired.push_back(i); };
    tabs.SetTabs({"Startup folders", "Registry", "INI files", "Services (NT only)", "Drivers (NT only)"});
    tabs.SetTabIndex(0);
    t.form.EndLoad();
    t.Show();
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(tabs.GetColor(), vcl::clWhite);  // WinXP pages are white
    // Slots is read after the strip has been rendered once. X positions take the first tab to
    // start 10 pixels in, so second is the middle of tab 1.
    Render(tabs.Strip());
    const TabSlots& slots = tabs.Strip().Slots();
    ASSERT_GT(slots[1], 20);
    const int second = 10 + slots[0] + slots[1] / 2;
    auto click = [&](int x) {
        PostMessageA(tabs.Strip().Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 8));
        PostMessageA(tabs.Strip().Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, 8));
        Pump(30);
    };
    click(second);
    click(second);              // the active tab again
    click(10 + slots[0]);       // exactly on the border: neither
    click(15);
    EXPECT_EQ(fired, (std::vector<int>{1, 1, 0}));
    // Index 5 is past the five tabs and is ignored; -1 fires, giving four calls in all.
    tabs.SetTabIndex(5);
    tabs.SetTabIndex(-1);
    EXPECT_EQ(fired.back(), -1);
    EXPECT_EQ(fired.size(), 4u);
    // With no tabs, index 0 is out of range and the index stays -1.
    tabs.SetTabs({});
    tabs.SetTabIndex(0);
    EXPECT_EQ(tabs.TabIndex(), -1);
}

// In the 80-wide active tab, x 3 lies in the left 8-pixel third, x 76 in the right one (72..79)
// and x 40 in the stretched middle. Its top row is at y 1, while the inactive neighbour starts at
// y 0.
TEST(Tabs, ThreePartTabsAndTheActiveOneLower) {
    TestForm t(TswUIStyle::DeepBlue);
    TswTabControl& tabs = t.frame->Add<TswTabControl>();
    tabs.SetBounds(10, 40, 380, 200);
    tabs.SetTabs({"", "Registry"});
    tabs.SetTabIndex(0);
    vcl::Bitmap p = Render(tabs.Strip());
    const TabSlots& slots = tabs.Strip().Slots();
    EXPECT_EQ(slots[0], 80);  // empty caption
    EXPECT_EQ(tabs.Strip().TabHeight(), 19);
    // The active tab: 1 pixel lower; its thirds are 8 wide at both ends and stretched between.
    EXPECT_EQ(Green(p.Pixel(10 + 3, 5)), 0x10);
    EXPECT_EQ(Green(p.Pixel(10 + 40, 5)), 0x60);
    EXPECT_EQ(Green(p.Pixel(10 + 76, 5)), 0xB0);
    EXPECT_EQ(Blue(p.Pixel(10 + 40, 1)), 0x10);
    EXPECT_EQ(Red(p.Pixel(10 + 40, 5)), 0x20);       // the active picture
    EXPECT_EQ(Red(p.Pixel(10 + 80 + 20, 5)), 0x40);  // the inactive one beside it, at the top
    EXPECT_EQ(Blue(p.Pixel(10 + 80 + 20, 0)), 0x10);
}

// Each added sheet becomes active and adds its caption to the strip. Selecting a tab switches the
// visible sheet and fires OnTabActive, SetPageIndex reorders the tabs, hiding b's tab leaves a
// active, and removing a renumbers b to 0.
TEST(PageControl, SheetsFollowTheirTabs) {
    TestForm t(TswUIStyle::WinXP);
    TswPageControl& pages = t.frame->Add<TswPageControl>();
    pages.SetBounds(10, 40, 380, 200);
    TswTabSheet& a = pages.Add<TswTabSheet>();
    a.SetCaption("One");
    TswTabSheet& b = pages.Add<TswTabSheet>();
    b.SetCaption("Two");
    EXPECT_EQ(pages.PageCount(), 2);
    EXPECT_EQ(pages.ActivePage(), &b);
    EXPECT_EQ(pages.Strip().Tabs(), (std::vector<std::string>{"One", "Two"}));
    std::vector<int> fired;
    pages.OnTabActive = [&](TswTab&, int i) { fired.push_back(i); };
    pages.Strip().SetTabIndex(0);
    EXPECT_EQ(pages.ActivePage(), &a);
    EXPECT_TRUE(a.Visible());
    EXPECT_FALSE(b.Visible());
    EXPECT_EQ(fired, std::vector<int>{0});
    b.SetPageIndex(0);
    EXPECT_EQ(pages.Strip().Tabs(), (std::vector<std::string>{"Two", "One"}));
    b.SetTabVisible(false);
    EXPECT_EQ(pages.ActivePage(), &a);
    pages.Remove(a);
    EXPECT_EQ(pages.PageCount(), 1);
    EXPECT_EQ(b.PageIndex(), 0);
}

// A TswEdit on a form without a frame has border colour 0. On a WinXP frame it takes 0x686868 and
// draws a one-pixel line of it around its own colour.
TEST(Framed, EditFrameAndImagePanels) {
    vcl::Form plain("No frame");
    TswEdit& loose = plain.Add<TswEdit>();
    EXPECT_EQ(loose.BorderColor(), 0u);

    TestForm t(TswUIStyle::WinXP);
    TswImagePanel& header = t.frame->Add<TswImagePanel>();
    header.SetBounds(0, 30, 300, 60);
    header.SetColor(0xE18662);
    TswImagePanel& glass = header.Add<TswImagePanel>();
    glass.SetTransparent(true);
    glass.SetCaption("Hi");
    glass.SetBounds(200, 5, 80, 50);
    TswEdit& edit = t.frame->Add<TswEdit>();
    edit.SetBounds(10, 120, 120, 19);
    edit.SetColor(0xFFFBF0);
    EXPECT_EQ(edit.BorderColor(), 0x686868u);
    edit.SetText("Count: 3");
    EXPECT_EQ(edit.Text(), "Count: 3");
    t.Show();

    // The transparent panel paints only its parent's colour at 2,2, nothing of its own.
    vcl::Bitmap g = Render(glass);
    EXPECT_EQ(g.Pixel(2, 2), 0xE18662u);  // only the parent's background
    HWND e = edit.Handle();
    RECT r;
    GetWindowRect(e, &r);
    EXPECT_EQ(ScreenPixel(r.left, r.top + 9), 0x686868u);
    EXPECT_EQ(ScreenPixel(r.left + 1, r.top + 9), 0xFFFBF0u);

    // Aligned to the top with AutoSize, the panel takes the picture's height, 30, and keeps its
    // aligned width.
    TswImagePanel& top = t.frame->Add<TswImagePanel>();
    top.SetAlign(vcl::Align::Top);
    top.SetAutoSize(true);
    const int width = top.Width();
    top.SetPicture(StyleBitmap("WINXP_TITLE_LEFT"));
    EXPECT_EQ(top.Height(), 30);
    EXPECT_EQ(top.Width(), width);

    TswComboBox& combo = t.frame->Add<TswComboBox>();
    // Switched to Custom, the combo box leaves its button and arrow colours at 0.
    combo.SetUIStyle(TswUIStyle::Custom);
    EXPECT_EQ(combo.ButtonColor(), 0u);
    EXPECT_EQ(combo.ArrowColor(), 0u);
}

// The menu becomes a 22-pixel bar right under the title bar, filled with the frame's colour, and
// top-aligned controls move down below it.
TEST(Frame, MenuBarUnderTheTitleBarWithShortcuts) {
    TestForm t(TswUIStyle::WinXP);
    TswImagePanel& header = t.frame->Add<TswImagePanel>();
    header.SetHeight(40);
    header.SetAlign(vcl::Align::Top);
    HMENU menu = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 101, "&Open\tCtrl+O");
    AppendMenuA(file, MF_STRING | MF_GRAYED, 102, "&Delete\tDel");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(menu, MF_STRING, 200, "&Help");
    std::vector<int> commands;
    t.form.OnMenuCommand = [&](vcl::Form&, int id) { commands.push_back(id); };
    t.frame->SetMenu(menu);
    TswMenuBar* bar = t.frame->MenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Top(), t.frame->TitleBar().Height());  // right under the title bar
    EXPECT_EQ(bar->Height(), 22);
    EXPECT_EQ(header.Top(), bar->Top() + 22);
    ASSERT_EQ(bar->ButtonCount(), 2);
    EXPECT_EQ(bar->ButtonCaption(0), "File");
    EXPECT_EQ(bar->GetColor(), 0xDEEBEFu);
    t.Show();

    // Hot item: filled with the style's selection colour.
    const RECT help = bar->ButtonRect(1);
    // Starting one pixel beside the target makes the second step a real move onto it. The hot item
    // then fills with the selection colour, and a click sends command 200.
    POINT p = ScreenOf(*bar, help.left + 2, help.bottom - 3);
    MoveTo(p.x + 1, p.y);
    MoveTo(p.x, p.y);
    EXPECT_EQ(bar->HotButton(), 1);
    EXPECT_EQ(ScreenPixel(p.x + 1, p.y), 0xEFD3C6u);
    Input({{Step::Down}, {Step::Up}});
    EXPECT_EQ(commands, std::vector<int>{200});

    // Shortcuts reach the menu wherever the focus is; a greyed item's shortcut does nothing.
    TswEdit& edit = t.frame->Add<TswEdit>();
    // With the edit focused, Ctrl+O still reaches the menu as command 101. Del belongs to the
    // greyed item 102 and sends nothing.
    edit.SetBounds(10, 100, 100, 20);
    edit.SetFocus();
    Input({{Step::KeyDown, VK_CONTROL}, {Step::KeyDown, 'O'}, {Step::KeyUp, 'O'}, {Step::KeyUp, VK_CONTROL},
           {Step::KeyDown, VK_DELETE}, {Step::KeyUp, VK_DELETE}});
    EXPECT_EQ(commands, (std::vector<int>{200, 101}));

    // The bar is removed before DestroyMenu, which also frees the File popup.
    t.frame->SetMenu(nullptr);
    EXPECT_EQ(t.frame->MenuBar(), nullptr);
    DestroyMenu(menu);
}
