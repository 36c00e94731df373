// Progress bar, group boxes, check group, side channel, main menu, track bar and tool bar on real
// windows under Wine with the program's pictures: state through their interfaces, colours through
// pixels, real input where the control answers the mouse, and a screenshot of a form of them in
// each style (controls_<style>.bmp beside this program).
#include "skin.h"
#include "skin_test_support.h"
#include "testkit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace skin;
using namespace skin::testing;

namespace {

// Builds a move step to an absolute screen point.
Step MoveStep(POINT p) { return {Step::Move, p.x, p.y}; }

// Moves one pixel beside the point first and then onto it, so the target sees a move even when the
// cursor already rests there; then it presses and releases.
void Click(POINT p) { Input({MoveStep({p.x + 1, p.y}), MoveStep(p), {Step::Down}, {Step::Up}}); }

// A form with a TswForm frame child in the given style. Controls added to the frame pick up its
// style when they are created.
struct TestForm {
    vcl::Form form{"Controls test"};
    TswForm* frame = nullptr;
    explicit TestForm(TswUIStyle style, int w = 460, int h = 340) {
        form.SetBounds(80, 60, w, h);
        frame = &form.Add<TswForm>();
        frame->SetUIStyle(style);
        frame->SetCaption("Controls test");
    }
    // Brings the form to the foreground and pumps messages, so painting and layout have happened
    // before pixels are read or input is sent.
    void Show() {
        form.Show();
        SetForegroundWindow(form.Handle());
        Pump(150);
    }
};

// Small glyphs for menu items and tool buttons, on a magenta key.
vcl::Bitmap Glyph(Color fill, bool round) {
    vcl::Bitmap b(16, 16);
    // Magenta is the key colour; images.Add with the flag set later masks it out.
    b.Fill(0xFF00FF);
    HDC dc = b.Dc();
    vcl::GdiObject brush(CreateSolidBrush(fill));
    vcl::GdiObject pen(CreatePen(PS_SOLID, 1, 0x404040));
    // The old brush and pen are saved and selected back before the GdiObject wrappers release
    // theirs. GdiFlush then makes batched drawing reach the bitmap before it is returned.
    HGDIOBJ oldBrush = SelectObject(dc, brush.get()), oldPen = SelectObject(dc, pen.get());
    if (round) Ellipse(dc, 2, 2, 14, 14);
    else Rectangle(dc, 2, 3, 14, 13);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    GdiFlush();
    return b;
}

}  // namespace

TEST(ProgressBar, CaptionSizeOrientationAndFill) {
    TestForm t(TswUIStyle::WinXP);
    TswProgressBar& bar = t.frame->Add<TswProgressBar>();
    EXPECT_EQ(bar.Width(), 150);
    EXPECT_EQ(bar.Height(), 12);
    EXPECT_EQ(bar.Caption(), "50%");
    EXPECT_EQ(bar.UIStyle(), TswUIStyle::WinXP);
    EXPECT_EQ(bar.BorderColor(), 0x686868u);
    EXPECT_EQ(bar.GetColor(), 0xDEEBEFu);
    // A thickness other than 12 refuses the whole call, so the width stays at 150 too.
    bar.SetBounds(10, 40, 201, 20);  // not 12 thick: refused
    EXPECT_EQ(bar.Height(), 12);
    EXPECT_EQ(bar.Width(), 150);
    bar.SetBounds(10, 40, 201, 12);
    EXPECT_EQ(bar.Width(), 201);
    t.Show();

    // Half full: the picture up to x 100 of the 200 inside, the bar's colour after it.
    vcl::Bitmap b = Render(bar);
    EXPECT_EQ(b.Pixel(0, 5), 0x686868u);  // frame
    // 200 wide with a position of 50 fills up to x 100, so x 150 shows the bar's plain colour.
    EXPECT_EQ(b.Pixel(150, 3), 0xDEEBEFu);
    EXPECT_NE(b.Pixel(50, 3), 0xDEEBEFu);
    bar.SetPosition(0);
    b = Render(bar);
    EXPECT_EQ(bar.Caption(), "0%");
    EXPECT_EQ(b.Pixel(50, 3), 0xDEEBEFu);

    bar.SetMin(10);
    bar.SetMax(10);
    // An empty range reports 0%, whatever the position.
    EXPECT_EQ(bar.Caption(), "0%");
    bar.SetMax(20);
    bar.SetPosition(40);  // past Max: all of it filled, the caption says so
    // (40 - 10) / (20 - 10) gives 300%.
    EXPECT_EQ(bar.Caption(), "300%");
    b = Render(bar);
    EXPECT_NE(b.Pixel(195, 3), 0xDEEBEFu);

    bar.SetOrientation(TswProgressBarOrientation::swVertical);
    // The orientation change swaps the 201 x 12 bounds.
    EXPECT_EQ(bar.Width(), 12);
    EXPECT_EQ(bar.Height(), 201);
    // (15 - 10) / (20 - 10) is half, so the filled part is the lower 100 of the 200 inside.
    bar.SetPosition(15);  // half: the bottom half filled
    b = Render(bar);
    EXPECT_EQ(b.Pixel(5, 50), 0xDEEBEFu);
    EXPECT_NE(b.Pixel(5, 150), 0xDEEBEFu);

    // Custom keeps its look when the form changes style; a named one follows.
    TswProgressBar& custom = t.frame->Add<TswProgressBar>();
    custom.SetUIStyle(TswUIStyle::Custom);
    custom.SetColor(0x123456);
    // Only the named-style bar follows the form: the custom one keeps its colour and style, and
    // bar takes MacOS colours.
    t.frame->SetUIStyle(TswUIStyle::MacOS);
    EXPECT_EQ(custom.UIStyle(), TswUIStyle::Custom);
    EXPECT_EQ(custom.GetColor(), 0x123456u);
    EXPECT_EQ(bar.UIStyle(), TswUIStyle::MacOS);
    EXPECT_EQ(bar.BorderColor(), 0x7F7F7Fu);
}

TEST(GroupBox, FrameAroundTheCaptionAndEnablingTheChildren) {
    TestForm t(TswUIStyle::WinXP);
    TswGroupBox& group = t.frame->Add<TswGroupBox>();
    EXPECT_EQ(group.Width(), 185);
    EXPECT_EQ(group.Height(), 105);
    EXPECT_EQ(group.Caption(), " ");
    EXPECT_TRUE(group.Transparent());
    EXPECT_EQ(group.BorderColor(), 0x686868u);
    EXPECT_EQ(group.GetFont().color, 0xCF4602u);
    group.SetBounds(10, 40, 185, 105);
    group.SetCaption("Sources");
    TswCheckBox& inside = group.Add<TswCheckBox>();
    inside.SetBounds(10, 20, 90, 17);
    t.Show();

    vcl::Bitmap b = Render(group);
    // The top frame line runs through the middle of the caption's height, one pixel below half the
    // font height.
    const int y = std::abs(group.GetFont().height) / 2 + 1;
    HDC dc = GetDC(group.Handle());
    const int captionWidth = vcl::Canvas(dc).TextWidth("Sources", group.GetFont());
    ReleaseDC(group.Handle(), dc);
    EXPECT_EQ(b.Pixel(1, y), 0x686868u);
    EXPECT_EQ(b.Pixel(0, 60), 0x686868u);
    EXPECT_EQ(b.Pixel(184, 60), 0x686868u);
    EXPECT_EQ(b.Pixel(90, 104), 0x686868u);
    // The caption starts at x 6, and the line goes on two pixels after its measured width.
    EXPECT_EQ(b.Pixel(6 + captionWidth + 2, y), 0x686868u);
    EXPECT_NE(b.Pixel(3, y), 0x686868u);  // the gap the caption stands in
    // The children's area starts below the caption's full height.
    EXPECT_EQ(group.InnerRect().top, std::abs(group.GetFont().height));

    group.SetEnabled(false);
    // Disabling the group disables its children; enabling it enables them again.
    EXPECT_FALSE(inside.Enabled());
    group.SetEnabled(true);
    EXPECT_TRUE(inside.Enabled());

    // The frame's style reaches the group and, through it, the check box inside.
    t.frame->SetUIStyle(TswUIStyle::Protein);
    EXPECT_EQ(group.BorderColor(), 0x000000u);
    EXPECT_EQ(group.GetColor(), 0xFBFBFBu);
    EXPECT_EQ(inside.UIStyle(), TswUIStyle::Protein);
}

TEST(CheckGroup, GridClicksAndNoItems) {
    TestForm t(TswUIStyle::DeepBlue);
    TswCheckGroup& group = t.frame->Add<TswCheckGroup>();
    EXPECT_EQ(group.Caption(), "swCheckGroup");
    EXPECT_FALSE(group.Transparent());
    EXPECT_EQ(group.GetColor(), t.frame->GetColor());  // the parent's colour
    group.SetBounds(10, 40, 185, 105);
    // Setting no items must lay out nothing without dividing by the item count.
    group.SetItems({});  // no items: nothing to lay out, no division by zero
    EXPECT_EQ(group.Count(), 0);
    group.SetColumns(2);
    group.SetItems({"Run", "RunOnce", "Services", "Drivers", "INI"});
    ASSERT_EQ(group.Count(), 5);
    // The second column starts at 8 + (185 - 10) / 2 = 95, as CheckGroupPlaces computes.
    EXPECT_EQ(group.CheckBox(3).Left(), 8 + (185 - 10) / 2);
    EXPECT_EQ(group.CheckBox(0).Left(), 8);
    // Rows are evenly spaced, and the fourth item begins the second column at the first row's top.
    EXPECT_EQ(group.CheckBox(1).Top() - group.CheckBox(0).Top(), group.CheckBox(2).Top() - group.CheckBox(1).Top());
    EXPECT_EQ(group.CheckBox(3).Top(), group.CheckBox(0).Top());
    EXPECT_EQ(group.CheckBox(4).Caption(), "INI");
    EXPECT_EQ(group.CheckBox(0).UIStyle(), TswUIStyle::DeepBlue);
    // A column count of zero is refused and the old value stays.
    group.SetColumns(0);  // refused
    EXPECT_EQ(group.Columns(), 2);
    group.SetItems({"Run", "RunOnce"});
    EXPECT_EQ(group.Count(), 2);
    EXPECT_EQ(group.CheckBox(1).Caption(), "RunOnce");
    int clicks = 0;
    group.OnClick = [&](vcl::Control&) { ++clicks; };
    t.Show();

    TswCheckBox& box = group.CheckBox(1);
    // Clicks six pixels in, at the box's vertical middle, where its check mark is drawn.
    Click(ScreenOf(box, 6, box.Height() / 2));
    EXPECT_TRUE(group.Checked(1));
    EXPECT_FALSE(group.Checked(0));
    // A click on a child box toggles only that item and raises the group's OnClick once.
    EXPECT_EQ(clicks, 1);

    group.SetUIStyle(TswUIStyle::WinXP);
    EXPECT_EQ(group.BorderColor(), 0x686868u);
    EXPECT_EQ(group.CheckBox(0).UIStyle(), TswUIStyle::WinXP);
    // A style set on the group passes on to its boxes, and they take the group's colour.
    EXPECT_EQ(group.CheckBox(0).GetColor(), group.GetColor());
}

TEST(SideChannel, OpensOverTheBarClosesAfterTheMouseLeftAndPins) {
    TestForm t(TswUIStyle::BlueGlass);
    TswSideChannel& side = t.frame->Add<TswSideChannel>();
    side.SetChannelCaption("Tools");
    side.SetOpenWidth(160);
    EXPECT_FALSE(side.IsOpen());
    // Closed, the channel is only its side bar, 10 wide.
    EXPECT_EQ(side.Width(), 10);
    EXPECT_EQ(side.GetColor(), t.frame->GetColor());
    int pops = 0, pushes = 0;
    side.OnPop = [&](TswSideChannel&) { ++pops; };
    side.OnPush = [&](TswSideChannel&) { ++pushes; };
    t.Show();

    // Over the bar: it slides open.
    std::vector<int> widths;
    // Replaces the handler so the width at the moment of each pop is recorded too.
    side.OnPop = [&](TswSideChannel& s) {
        ++pops;
        widths.push_back(s.Width());
    };
    const POINT bar = ScreenOf(side.SideBar(), 5, side.SideBar().Height() / 2);
    // In the default popup mode, pointing at the bar is enough to open it.
    Input({MoveStep({bar.x + 1, bar.y}), MoveStep(bar)});
    Pump(200);
    EXPECT_TRUE(side.IsOpen());
    EXPECT_EQ(side.Width(), 160);
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(side.CaptionStrip().Caption(), "Tools");
    EXPECT_TRUE(side.Pin().Visible());

    // Away from it: the half-second timer closes it.
    const POINT away = ScreenOf(*t.frame, 400, 250);
    Input({MoveStep(away)});
    // Long enough for the half-second close timer and the slide back.
    Pump(1300);
    EXPECT_FALSE(side.IsOpen());
    EXPECT_EQ(side.Width(), 10);
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(side.CaptionStrip().Caption(), "");
    EXPECT_FALSE(side.Pin().Visible());

    // Pinned open: the mouse may leave.
    side.SetStayOn(true);
    EXPECT_TRUE(side.IsOpen());
    EXPECT_TRUE(side.PinDown());
    Pump(1000);
    EXPECT_TRUE(side.IsOpen());
    // A user resize of the open channel is its new open width; below 50 is refused.
    side.SetWidth(120);
    EXPECT_EQ(side.OpenWidth(), 120);
    side.SetWidth(40);
    EXPECT_EQ(side.Width(), 120);
    // Clearing StayOn closes at once, without sliding.
    widths.clear();
    side.SetStayOn(false);
    EXPECT_FALSE(side.IsOpen());
    EXPECT_EQ(side.Width(), 10);

    // The pin clicked with the mouse keeps it open and says so.
    side.SetPopupMode(TswSideChannelPopupMode::swMouseClick);
    Input({MoveStep({bar.x + 1, bar.y}), MoveStep(bar)});
    // In click mode the move alone does not open it; the press and release that follow, with the
    // cursor still on the bar, do.
    EXPECT_FALSE(side.IsOpen());  // click mode: pointing is not enough
    Input({{Step::Down}, {Step::Up}});
    Pump(200);
    ASSERT_TRUE(side.IsOpen());
    const POINT pin = ScreenOf(side.Pin(), 10, 8);
    // Clicking the pin sets StayOn, so moving away afterwards does not close it.
    Click(pin);
    EXPECT_TRUE(side.StayOn());
    EXPECT_TRUE(side.PinDown());
    Input({MoveStep(away)});
    Pump(1000);
    EXPECT_TRUE(side.IsOpen());

    // On the right: folded to the bar at the right edge of its parent.
    side.SetStayOn(false);
    // Moving the channel to the right puts its right edge on the frame's client edge, with the bar
    // at the channel's own right side.
    side.SetChannelAlign(TswSideChannelAlign::swRight);
    EXPECT_EQ(side.Left() + side.Width(), t.frame->ClientWidth());
    EXPECT_EQ(side.SideBar().Left() + side.SideBar().Width(), side.ClientWidth());
}

TEST(SideChannel, TriggersWhileSlidingAreNotTakenUp) {
    TestForm t(TswUIStyle::DeepBlue);
    TswSideChannel& side = t.frame->Add<TswSideChannel>();
    side.SetOpenWidth(200);
    t.Show();
    // The cursor is parked outside the channel before it opens, so any close tick taken up would
    // close it.
    Input({MoveStep(ScreenOf(*t.frame, 400, 250))});
    int pops = 0, pushes = 0;
    side.OnPop = [&](TswSideChannel&) { ++pops; };
    side.OnPush = [&](TswSideChannel&) { ++pushes; };
    // While the channel slides open it handles messages; close timer ticks arrive among them (the
    // cursor is outside, so a tick taken up would close it half open and report it closed).
    std::atomic<bool> sliding{true};
    // Posts close-timer ticks every 2 ms from another thread for as long as Open runs, so they
    // reach the queue while the slide is still handling messages.
    std::thread poster([&] {
        while (sliding) {
            PostMessageA(side.Handle(), WM_TIMER, 1, 0);
            Sleep(2);
        }
    });
    std::vector<int> seen;
    side.OnMouseMove = nullptr;
    // Any exception raised in a handler during the slide is reported as a test failure. The hook
    // is cleared afterwards so other tests do not report through it.
    vcl::Application::Instance().OnException = [](const std::string& m) { ADD_FAILURE() << m; };
    side.Open();
    // Open has returned with the slide done, so the poster is stopped and joined before the
    // checks.
    sliding = false;
    poster.join();
    vcl::Application::Instance().OnException = nullptr;
    EXPECT_TRUE(side.IsOpen());
    EXPECT_FALSE(side.Animating());
    EXPECT_EQ(side.Width(), 200);
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(pushes, 0);
    // Once open, a tick with the cursor outside closes it, once.
    Pump(1200);
    EXPECT_FALSE(side.IsOpen());
    EXPECT_EQ(pushes, 1);
}

TEST(MainMenu, OwnerDrawnPopupFromTheFramesMenuBarAndShortcuts) {
    TestForm t(TswUIStyle::WinXP);
    // A menu bar with a File popup holding a plain item, a separator, a checked item and a grayed
    // item, plus a Help command.
    HMENU menu = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 101, "&Open\tCtrl+O");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING | MF_CHECKED, 102, "&Sorted\tCtrl+S");
    AppendMenuA(file, MF_STRING | MF_GRAYED, 103, "&Delete\tDel");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(menu, MF_STRING, 200, "&Help");
    SetMenu(t.form.Handle(), menu);
    std::vector<int> commands;
    t.form.OnMenuCommand = [&](vcl::Form&, int id) { commands.push_back(id); };
    // The menu leaves the form's own menu bar and is shown by the frame's menu bar instead.
    TswMainMenu main(t.form);  // takes the form's own menu and joins the frame
    EXPECT_EQ(main.Handle(), menu);
    EXPECT_EQ(GetMenu(t.form.Handle()), nullptr);
    EXPECT_EQ(t.frame->MainMenu(), &main);
    EXPECT_EQ(main.Frame(), t.frame);
    EXPECT_TRUE(main.OwnerDraw());
    EXPECT_EQ(main.UIStyle(), TswUIStyle::WinXP);
    EXPECT_EQ(main.MenuItemHeight(), 21);
    EXPECT_EQ(main.SeparatorHeight(), 5);
    TswMenuBar* bar = t.frame->MenuBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->ButtonCount(), 2);
    EXPECT_EQ(bar->ButtonCaption(0), "File");
    EXPECT_EQ(main.ItemText(file, 2), "&Sorted\tCtrl+S");
    // Separators read back as "-".
    EXPECT_EQ(main.ItemText(file, 1), "-");
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    // TRUE makes the index a position, so this reads the first item's type.
    GetMenuItemInfoA(file, 0, TRUE, &info);
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    t.Show();

    // Open the popup from the menu bar with the mouse; read the item heights while it shows, point
    // at the first item (drawn selected in the style's fill), then leave with Escape.
    const RECT fileButton = bar->ButtonRect(0);
    // Aims at the middle of the File button, 10 pixels down.
    const POINT at = ScreenOf(*bar, (fileButton.left + fileButton.right) / 2, 10);
    RECT open{}, separator{};
    COLORREF selected = 0, unselected = 0;
    Input({MoveStep({at.x + 1, at.y}), MoveStep(at), {Step::Down}, {Step::Up},
           {Step::Call, 0, 0,
            [&] {
                // These calls run while the popup is open. A null window asks for the item's
                // screen rectangle, and the cursor is then sent over the first item.
                GetMenuItemRect(nullptr, file, 0, &open);
                GetMenuItemRect(nullptr, file, 1, &separator);
                SendStep(MoveStep({open.left + 60, open.top + 10}));
            }},
           {Step::Call, 0, 0,
            [&] {
                // Waits for the selection to be painted before sampling the selected item and the
                // unselected third item.
                Sleep(150);
                selected = ScreenPixel(open.left + 50, open.top + 2);
                RECT sorted{};
                GetMenuItemRect(nullptr, file, 2, &sorted);
                unselected = ScreenPixel(sorted.left + 60, sorted.top + 2);
            }},
           {Step::KeyDown, VK_ESCAPE}, {Step::KeyUp, VK_ESCAPE}, {Step::KeyDown, VK_ESCAPE}, {Step::KeyUp, VK_ESCAPE}},
          250);
    EXPECT_EQ(open.bottom - open.top, 21);
    EXPECT_EQ(separator.bottom - separator.top, 5);
    EXPECT_EQ(selected, 0xEFD3C6u);   // row 11 of WinXP
    EXPECT_EQ(unselected, 0xFFFFFFu);  // row 14
    // Leaving with Escape sends no command.
    EXPECT_TRUE(commands.empty());

    // The shortcuts come from the menu's own item texts.
    SetForegroundWindow(t.form.Handle());
    Pump(100);
    Input({{Step::KeyDown, VK_CONTROL}, {Step::KeyDown, 'S'}, {Step::KeyUp, 'S'}, {Step::KeyUp, VK_CONTROL},
           {Step::KeyDown, VK_DELETE}, {Step::KeyUp, VK_DELETE}});
    // Ctrl+S sends 102; Del belongs to the grayed item 103, which sends nothing.
    EXPECT_EQ(commands, std::vector<int>{102});

    // MacOS fixes the heights; a new item shows after Changed.
    main.SetUIStyle(TswUIStyle::MacOS);
    EXPECT_EQ(main.MenuItemHeight(), 20);
    EXPECT_EQ(main.SeparatorHeight(), 12);
    // MacOS fixes the item height, so 30 is ignored and it stays 20.
    main.SetMenuItemHeight(30);
    EXPECT_EQ(main.MenuItemHeight(), 20);
    EXPECT_EQ(t.frame->MenuBarStyle(), TswUIStyle::MacOS);
    AppendMenuA(menu, MF_STRING, 300, "&Window");
    // The item is appended straight to the menu handle; Changed rebuilds the bar's buttons from
    // it.
    main.Changed();
    EXPECT_EQ(bar->ButtonCount(), 3);
    EXPECT_EQ(bar->ButtonCaption(2), "Window");

    MEASUREITEMSTRUCT m{};
    m.CtlType = ODT_MENU;
    info.fMask = MIIM_DATA;
    GetMenuItemInfoA(file, 1, TRUE, &info);
    // The separator's item data selects it, and its measured height is the MacOS separator height
    // of 12.
    m.itemData = info.dwItemData;
    ASSERT_TRUE(main.Measure(m));
    EXPECT_EQ(m.itemHeight, 12u);
}

TEST(MainMenu, AFrameWithoutItsMenuAndAMenuWithoutItsFrame) {
    auto t = std::make_unique<TestForm>(TswUIStyle::DeepBlue);
    {
        // The menu lives only in this scope, so the checks after it see a frame whose menu has
        // gone.
        TswMainMenu main(t->form);
        EXPECT_NE(t->frame->MenuBar(), nullptr);
    }
    // The menu went: the frame shows no menu bar and holds no menu.
    EXPECT_EQ(t->frame->MainMenu(), nullptr);
    EXPECT_EQ(t->frame->MenuBar(), nullptr);
    EXPECT_EQ(t->frame->Menu(), nullptr);
    // The frame goes first: the menu forgets it and goes later on its own.
    auto menu = std::make_unique<TswMainMenu>(t->form);
    EXPECT_EQ(menu->Frame(), t->frame);
    // Removing the frame makes the menu drop its frame pointer before the menu itself is
    // destroyed.
    t->form.Remove(*t->frame);
    EXPECT_EQ(menu->Frame(), nullptr);
    menu.reset();

    // A form without a frame keeps the menu in its own menu bar, drawn by the menu.
    vcl::Form plain("No frame");
    HMENU own = CreateMenu();
    AppendMenuA(own, MF_STRING, 1, "&Go");
    plain.SetMenu(own);
    // Without a frame, the menu stays in the form's own menu bar and draws the items itself.
    TswMainMenu bare(plain);
    EXPECT_EQ(GetMenu(plain.Handle()), own);
    EXPECT_EQ(bare.Frame(), nullptr);
    plain.Show();
    Pump(100);
    RECT item{};
    EXPECT_TRUE(GetMenuItemRect(plain.Handle(), own, 0, &item));
    EXPECT_GT(item.right - item.left, 40);  // measured: caption + side bar + 40
}

TEST(TrackBar, ClickAtBothEndsDragAndEmptyRanges) {
    TestForm t(TswUIStyle::WinXP);
    TswTrackBar& track = t.frame->Add<TswTrackBar>();
    track.SetBounds(20, 60, 200, 25);
    EXPECT_EQ(track.GetColor(), 0xDEEBEFu);
    ASSERT_NE(track.BarImage(), nullptr);
    ASSERT_NE(track.SliderImage(), nullptr);
    // The slider panel sizes itself to the style's slider picture.
    EXPECT_EQ(track.Slider().Width(), track.SliderImage()->Width());
    track.SetMin(10);
    track.SetMax(110);
    std::vector<int> changes;
    track.OnChange = [&](TswTrackBar& tb) { changes.push_back(tb.Position()); };
    t.Show();

    // The last pixel of a 200 wide track gives Max, and the slider ends flush with the track's
    // end.
    Click(ScreenOf(track, 199, 12));
    EXPECT_EQ(track.Position(), 110);
    EXPECT_EQ(track.Slider().Left(), 200 - track.SliderLength());
    Click(ScreenOf(track, 0, 12));  // the very start: Min
    EXPECT_EQ(track.Position(), 10);
    EXPECT_EQ(track.Slider().Left(), 0);
    // Each click that changes the position reports it once.
    EXPECT_EQ(changes, (std::vector<int>{110, 10}));

    // Drag the slider by its middle half way along.
    const int half = track.SliderLength() / 2;
    const POINT grab = ScreenOf(track.Slider(), half, 5);
    // Half of the slider's travel, so the slider's middle lands near the middle of the range,
    // around 60.
    const int travel = (200 - track.SliderLength()) / 2;
    // The last move drifts 30 pixels off the slider; the drag continues, and only the coordinate
    // along the track counts.
    Input({MoveStep({grab.x + 1, grab.y}), MoveStep(grab), {Step::Down}, MoveStep({grab.x + 20, grab.y}),
           MoveStep({grab.x + travel, grab.y + 30})});
    EXPECT_TRUE(track.Dragging());
    // It was grabbed by its middle, so the slider's left edge moves by exactly the cursor's
    // travel.
    EXPECT_EQ(track.Slider().Left(), travel);
    EXPECT_EQ(track.Position(), TrackPositionFromPoint(travel + half, track.SliderLength(), 200, 10, 110));
    EXPECT_NEAR(track.Position(), 60, 1);
    // A move far past the end holds the slider at the track's end and gives Max.
    Input({MoveStep({grab.x + 400, grab.y})});  // held within the track
    EXPECT_EQ(track.Slider().Left(), 200 - track.SliderLength());
    EXPECT_EQ(track.Position(), 110);
    Input({{Step::Up}});
    EXPECT_FALSE(track.Dragging());
    // At least the two clicks and two drag moves changed the position.
    EXPECT_GE(changes.size(), 4u);

    // Max = Min and a track no longer than the slider: no division by zero, the slider at the start.
    track.SetMax(10);
    Click(ScreenOf(track, 150, 12));
    EXPECT_EQ(track.Position(), 10);
    track.SetMax(110);
    // With no room to travel, a click gives Min and the slider stays at the start.
    track.SetWidth(track.SliderLength());
    Click(ScreenOf(track, 2, 12));
    EXPECT_EQ(track.Position(), 10);
    EXPECT_EQ(track.Slider().Left(), 0);

    // Standing: the bar picture turned, the standing slider; the top is Min, the bottom Max.
    const int lyingBarHeight = track.BarImage()->Height();
    const int lyingBarWidth = track.BarImage()->Width();
    track.SetOrientation(TswTrackBarOrientation::trVertical);
    // The standing bar picture is the lying one turned, so its width and height swap.
    EXPECT_EQ(track.BarImage()->Width(), lyingBarHeight);
    EXPECT_EQ(track.BarImage()->Height(), lyingBarWidth);
    // Compared by pointer: the slider picture is the very bitmap StyleBitmap returns for that
    // name.
    EXPECT_EQ(track.SliderImage(), StyleBitmap("WINXP_TRACKBAR_SLIDER_V"));
    track.SetBounds(20, 60, 25, 150);
    Click(ScreenOf(track, 12, 149));
    EXPECT_EQ(track.Position(), 110);
    EXPECT_EQ(track.Slider().Top(), 150 - track.SliderLength());
    // The standing slider is centred across the 25 wide track.
    EXPECT_EQ(track.Slider().Left(), (25 - track.Slider().Width()) / 2);
    // A style equal to the current one changes nothing; another one loads its pictures.
    const BitmapPtr slider = track.SliderImage();
    track.SetUIStyle(TswUIStyle::WinXP);
    EXPECT_EQ(track.SliderImage(), slider);
    track.SetUIStyle(TswUIStyle::Protein);
    EXPECT_EQ(track.GetColor(), 0xFBFBFBu);
}

TEST(ToolBar, StyleColoursHotPressedAndChecked) {
    TestForm t(TswUIStyle::WinXP);
    TswToolBar& tools = t.frame->Add<TswToolBar>();
    tools.SetAlign(vcl::Align::Top);
    EXPECT_EQ(tools.ButtonBorderColor(), 0xC66931u);
    EXPECT_EQ(tools.ButtonColor(), 0xEFD3C6u);
    EXPECT_EQ(tools.ButtonDownColor(), 0xE1AC93u);
    EXPECT_EQ(tools.GetColor(), 0xDEEBEFu);
    EXPECT_FALSE(tools.Transparent());
    tools.SetShowCaptions(true);
    std::vector<int> clicks;
    auto clicked = [&](int i) { clicks.push_back(i); };
    tools.AddButton({"Refresh", -1, TswToolButtonStyle::tbsButton, false, true, clicked});
    tools.AddButton({"", -1, TswToolButtonStyle::tbsSeparator});
    tools.AddButton({"Details", -1, TswToolButtonStyle::tbsCheck, false, true, clicked});
    t.Show();

    const RECT first = tools.ButtonRect(0);
    const POINT p = ScreenOf(tools, first.left + 3, first.top + 3);
    // Hovering makes button 0 hot, filled with the button colour and framed three pixels to the
    // left in the border colour.
    Input({MoveStep({p.x + 1, p.y}), MoveStep(p)});
    EXPECT_EQ(tools.HotButton(), 0);
    EXPECT_EQ(ScreenPixel(p.x, p.y), 0xEFD3C6u);
    EXPECT_EQ(ScreenPixel(p.x - 3, p.y), 0xC66931u);  // its frame
    Input({{Step::Down}});
    EXPECT_EQ(ScreenPixel(p.x, p.y), 0xE1AC93u);
    Input({{Step::Up}});
    EXPECT_EQ(clicks, std::vector<int>{0});

    // Pressed, then released off the button: no click.
    Input({{Step::Down}, MoveStep({p.x, p.y + 60}), {Step::Up}});
    EXPECT_EQ(clicks, std::vector<int>{0});

    const RECT check = tools.ButtonRect(2);
    Click(ScreenOf(tools, check.left + 3, check.top + 3));
    // A check button stays down after the click and reports its index.
    EXPECT_TRUE(tools.Button(2).down);
    EXPECT_EQ(clicks, (std::vector<int>{0, 2}));
    // Moving away clears the hot button, so the render shows the checked and plain looks.
    Input({MoveStep(ScreenOf(*t.frame, 300, 250))});
    vcl::Bitmap b = Render(tools);
    EXPECT_EQ(b.Pixel(check.left + 3, check.top + 3), 0xEFD3C6u);  // checked, not hot: the button colour
    EXPECT_EQ(b.Pixel(first.left + 3, first.top + 3), 0xDEEBEFu);   // plain

    t.frame->SetUIStyle(TswUIStyle::MacOS);
    // In MacOS the tool bar turns transparent.
    EXPECT_TRUE(tools.Transparent());
    EXPECT_EQ(tools.ButtonBorderColor(), 0x474747u);
}

TEST(Look, TheControlsInEachStyle) {
    for (TswUIStyle style : {TswUIStyle::MacOS, TswUIStyle::WinXP, TswUIStyle::DeepBlue, TswUIStyle::Protein,
                             TswUIStyle::BlueGlass}) {
        SCOPED_TRACE(StyleName(style));
        vcl::Form form(std::string("Controls ") + StyleName(style));
        form.SetBounds(40, 40, 520, 400);
        TswForm& frame = form.Add<TswForm>();
        frame.SetCaption(std::string("Skinned controls - ") + StyleName(style));
        vcl::ImageList images(16, 16);
        // Each glyph is added with its magenta key masked.
        images.Add(Glyph(0x3CB371, true), true);
        images.Add(Glyph(0x2F8FE8, false), true);
        HMENU menu = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, 1, "&Refresh\tF5");
        AppendMenuA(file, MF_STRING, 2, "&Export...\tCtrl+E");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file, MF_STRING | MF_CHECKED, 3, "&Details");
        AppendMenuA(file, MF_STRING | MF_GRAYED, 4, "De&lete\tDel");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(file, MF_STRING, 5, "E&xit");
        // FALSE takes 1 as a command identifier, so Refresh is the default item.
        SetMenuDefaultItem(file, 1, FALSE);
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "&View");
        AppendMenuA(menu, MF_STRING, 6, "&Help");
        TswMainMenu main(form, menu);
        main.SetImages(&images);
        main.SetItemImage(1, 0);
        main.SetItemImage(2, 1);

        TswToolBar& tools = frame.Add<TswToolBar>();
        tools.SetAlign(vcl::Align::Top);
        tools.SetShowCaptions(true);
        tools.SetImages(&images);
        tools.AddButton({"Refresh", 0});
        tools.AddButton({"Details", -1, TswToolButtonStyle::tbsCheck, true});
        tools.AddButton({"", -1, TswToolButtonStyle::tbsSeparator});
        tools.AddButton({"Export", 1});

        TswSideChannel& side = frame.Add<TswSideChannel>();
        side.SetChannelCaption("Tools");
        side.SetOpenWidth(100);
        side.SetQuickMove(true);
        TswListBox& startup = side.Add<TswListBox>();
        startup.SetAlign(vcl::Align::Client);
        startup.AddItem("Explorer");
        startup.AddItem("Tray helper");
        startup.AddItem("Updater");

        TswGroupBox& group = frame.Add<TswGroupBox>();
        group.SetBounds(170, 100, 180, 110);
        group.SetCaption("Progress");
        TswProgressBar& bar = group.Add<TswProgressBar>();
        bar.SetBounds(12, 30, 156, 12);
        bar.SetPosition(64);
        TswProgressBar& low = group.Add<TswProgressBar>();
        low.SetBounds(12, 56, 156, 12);
        low.SetPosition(20);
        TswTrackBar& track = group.Add<TswTrackBar>();
        track.SetBounds(10, 78, 160, 25);
        track.SetPosition(35);

        TswCheckGroup& checks = frame.Add<TswCheckGroup>();
        checks.SetBounds(360, 100, 148, 110);
        checks.SetCaption("Sources");
        checks.SetColumns(2);
        checks.SetItems({"Run", "Once", "Services", "Drivers", "INI"});
        checks.CheckBox(0).SetChecked(true);
        checks.CheckBox(3).SetChecked(true);

        TswProgressBar& standing = frame.Add<TswProgressBar>();
        standing.SetOrientation(TswProgressBarOrientation::swVertical);
        standing.SetBounds(116, 100, 12, 190);
        standing.SetPosition(70);
        TswTrackBar& upright = frame.Add<TswTrackBar>();
        upright.SetOrientation(TswTrackBarOrientation::trVertical);
        upright.SetBounds(136, 100, 25, 190);
        upright.SetPosition(60);

        TswGroupBox& plain = frame.Add<TswGroupBox>();
        plain.SetBounds(170, 220, 338, 70);
        plain.SetCaption("Options");
        TswRadioButton& r1 = plain.Add<TswRadioButton>();
        r1.SetBounds(12, 24, 100, 17);
        r1.SetCaption("By name");
        r1.SetChecked(true);
        TswRadioButton& r2 = plain.Add<TswRadioButton>();
        r2.SetBounds(12, 48, 100, 17);
        r2.SetCaption("By place");
        TswButton& ok = plain.Add<TswButton>();
        ok.SetBounds(250, 44, 75, 23);
        ok.SetCaption("Apply");

        frame.SetUIStyle(style);
        // The group's children are given the style directly as well.
        ApplyUIStyleToChildren(group, style);
        r1.SetTransparent(true);
        r2.SetTransparent(true);
        EXPECT_EQ(main.UIStyle(), style);
        EXPECT_EQ(track.UIStyle(), style);
        EXPECT_EQ(checks.UIStyle(), style);
        form.Show();
        SetForegroundWindow(form.Handle());
        // The cursor is moved away so no hover look appears in the shot; the pin then holds the
        // side channel open at its open width.
        SetCursorPos(0, 0);
        side.SetStayOn(true);
        Pump(400);
        const std::string shot = testkit::ProgramDir() + "controls_" + StyleName(style) + ".bmp";
        EXPECT_TRUE(testkit::SaveScreenshot(form.Handle(), shot)) << shot;
        EXPECT_EQ(side.Width(), 100);

        // The File menu open from the menu bar, its second item under the mouse.
        TswMenuBar* menuBar = frame.MenuBar();
        ASSERT_NE(menuBar, nullptr);
        const RECT fileButton = menuBar->ButtonRect(0);
        const POINT at = ScreenOf(*menuBar, (fileButton.left + fileButton.right) / 2, 10);
        const std::string menuShot = testkit::ProgramDir() + "controls_menu_" + StyleName(style) + ".bmp";
        // The same steps as the menu test open File. The second item comes under the cursor, the
        // shot is saved while the popup shows, and two Escapes close the popup and leave the menu
        // bar.
        Input({MoveStep({at.x + 1, at.y}), MoveStep(at), {Step::Down}, {Step::Up},
               {Step::Call, 0, 0,
                [&] {
                    RECT item{};
                    GetMenuItemRect(nullptr, file, 1, &item);
                    SendStep(MoveStep({item.left + 40, item.top + 8}));
                }},
               {Step::Call, 0, 0, [&] { EXPECT_TRUE(testkit::SaveScreenshot(form.Handle(), menuShot)); }},
               {Step::KeyDown, VK_ESCAPE}, {Step::KeyUp, VK_ESCAPE}, {Step::KeyDown, VK_ESCAPE},
               {Step::KeyUp, VK_ESCAPE}},
              250);
        // The pin is released before the form goes at the end of the iteration.
        side.SetStayOn(false);
    }
}
