// The program's own pictures: every resource name is present, and a test form in each style is
// shown and saved as a screenshot (skin_<style>.bmp beside this program) for people to look at.
#include "skin.h"
#include "skin_test_support.h"
#include "testkit.h"

#include <gtest/gtest.h>

#include <string>

using namespace skin;
using namespace skin::testing;

// Every bitmap name the skin knows must be linked into this executable as a bitmap resource; the
// null module means the program's own image, and a missing name is printed with the failure.
TEST(Look, EveryPictureIsAResourceOfTheProgram) {
    for (const std::string& name : AllBitmapResourceNames())
        EXPECT_NE(FindResourceA(nullptr, name.c_str(), MAKEINTRESOURCEA(2)), nullptr) << name;  // RT_BITMAP
    EXPECT_NE(LoadImageA(vcl::ProgramModule(), "MAINICON", IMAGE_ICON, 16, 16, 0), nullptr);
    EXPECT_NE(StyleBitmap("BLUEGLASS_TITLE_LEFT"), nullptr);
    // The BlueGlass left title section is 162 pixels wide, the width at which the Wine title bar
    // test expects the copied left section to end.
    EXPECT_EQ(StyleBitmap("BLUEGLASS_TITLE_LEFT")->Width(), 162);
}

// Builds the same form once per style, shows it and saves skin_<style>.bmp in the program's
// folder; the form lives only for one pass of the loop.
TEST(Look, ATestFormInEachStyle) {
    for (TswUIStyle style : {TswUIStyle::MacOS, TswUIStyle::WinXP, TswUIStyle::DeepBlue, TswUIStyle::Protein,
                             TswUIStyle::BlueGlass}) {
        SCOPED_TRACE(StyleName(style));
        vcl::Form form(std::string("Skin look ") + StyleName(style));
        form.SetBounds(60, 60, 460, 360);
        TswForm& frame = form.Add<TswForm>();
        // Only DeepBlue draws the application icon in its title bar, so one screenshot shows that
        // option switched on.
        frame.SetTitleBarDrawAppIcon(style == TswUIStyle::DeepBlue);
        frame.SetCaption(std::string("Tolvaro - ") + StyleName(style));

        TswImagePanel& header = frame.Add<TswImagePanel>();
        header.SetHeight(48);
        header.SetAlign(vcl::Align::Top);
        header.SetColor(0xE18662);
        // GetFont gives a local copy, so the colour and weight reach the header only through the
        // SetFont call below.
        vcl::Font white = header.GetFont();
        white.color = vcl::clWhite;
        white.bold = true;
        header.SetFont(white);
        header.SetCaption("  Programs that start with Windows");
        header.SetAlignment(vcl::TextAlign::Left);

        vcl::Panel& bottom = frame.Add<vcl::Panel>();
        bottom.SetBevelOuter(vcl::Bevel::None);
        bottom.SetHeight(36);
        bottom.SetAlign(vcl::Align::Bottom);
        TswButton& ok = bottom.Add<TswButton>();
        ok.SetBounds(10, 6, 75, 23);
        ok.SetCaption("Properties");
        TswButton& off = bottom.Add<TswButton>();
        off.SetBounds(92, 6, 75, 23);
        off.SetCaption("Manage");
        off.SetEnabled(false);
        TswCheckBox& check = bottom.Add<TswCheckBox>();
        check.SetBounds(180, 9, 80, 17);
        check.SetCaption("Details");
        check.SetChecked(true);
        TswRadioButton& radio = bottom.Add<TswRadioButton>();
        radio.SetBounds(265, 9, 80, 17);
        radio.SetCaption("Sorted");
        radio.SetChecked(true);

        TswTabControl& tabs = frame.Add<TswTabControl>();
        tabs.SetAlign(vcl::Align::Client);
        tabs.SetTabs({"Startup folders", "Registry", "INI files"});
        tabs.SetTabIndex(1);
        TswListBox& list = tabs.Add<TswListBox>();
        list.SetBounds(10, 40, 250, 150);
        list.AddItem("Explorer");
        list.AddItem("Notification area helper");
        TswEdit& count = tabs.Add<TswEdit>();
        count.SetBounds(10, 200, 120, 19);
        count.SetText("Count: 2");
        TswComboBox& combo = tabs.Add<TswComboBox>();
        combo.SetBounds(270, 40, 150, 200);
        combo.AddItem("HKEY_CURRENT_USER");
        TswCheckListBox& checks = tabs.Add<TswCheckListBox>();
        checks.SetBounds(270, 80, 150, 60);
        checks.AddItem("Run", true);
        checks.AddItem("RunOnce");

        // Two empty drop-downs and one plain item give the frame a menu bar to draw.
        HMENU menu = CreateMenu();
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "&File");
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), "&View");
        AppendMenuA(menu, MF_STRING, 1, "&Help");
        frame.SetMenu(menu);
        // The style is set once all controls exist: on the frame, on the tab control, and on the
        // bottom panel's children. The two checks confirm that a button and the tab control carry
        // it.
        frame.SetUIStyle(style);
        tabs.SetUIStyle(style);
        ApplyUIStyleToChildren(bottom, style);
        EXPECT_EQ(ok.UIStyle(), style);
        EXPECT_EQ(tabs.UIStyle(), style);
        form.Show();
        // With the cursor in the screen corner, no control shows its hover picture in the
        // screenshot.
        SetCursorPos(0, 0);
        // 400 milliseconds of messages let the form finish painting before the screen is read.
        Pump(400);
        RECT r;
        GetWindowRect(form.Handle(), &r);
        const std::string file = testkit::ProgramDir() + "skin_" + StyleName(style) + ".bmp";
        EXPECT_TRUE(testkit::SaveScreenshot(form.Handle(), file)) << file;
        // The title bar shows the style's left section, not the form colour.
        EXPECT_EQ(frame.TitleBar().Height(), StyleBitmap(style, row::TitleLeft)->Height());
        // The frame lets go of the menu before DestroyMenu, which also destroys the two drop-downs
        // appended to it.
        frame.SetMenu(nullptr);
        DestroyMenu(menu);
    }
}
