/*
 * Tests MenuModel, the menu tree kept in memory, without any window. The tests cover which bar
 * menus each WindowMode shows, which items a running refresh disables, how the skin and category
 * arrays grow and how a caption becomes menu text. Children(0) gives the bar menus, and Visible,
 * Enabled and Checked read an item's state by its id.
 */
#include <gtest/gtest.h>

#include "menu_model.h"

using namespace dravolin::menus;

namespace {
// Only visible top-level captions are collected, so a hidden bar menu drops out of the list
// instead of showing up with a flag.
std::vector<std::string> BarCaptions(const MenuModel& m) {
    std::vector<std::string> out;
    for (const MenuItem* item : m.Children(0))
        if (item->visible) out.push_back(item->caption);
    return out;
}
}  // namespace

TEST(MenuModel, ModesShowTheirBarsAndExitItems) {
    MenuModel m;
    EXPECT_EQ(BarCaptions(m), (std::vector<std::string>{"Okno", "Obnoviť..", "Nastavenie", "Pomoc"}));
    m.SetMode(WindowMode::Editor);
    EXPECT_EQ(BarCaptions(m), (std::vector<std::string>{"Okno", "Pomoc"}));
    EXPECT_TRUE(m.Visible(kH2));
    EXPECT_TRUE(m.Enabled(kExit));  // a way out whatever the editor's page shows
    EXPECT_TRUE(m.Enabled(kExit1));
    EXPECT_FALSE(m.Visible(kObnov1));
    m.SetMode(WindowMode::NewsPage);
    EXPECT_EQ(BarCaptions(m), (std::vector<std::string>{"Okno", "Obnoviť..", "Nastavenie", "Pomoc"}));
    EXPECT_TRUE(m.Visible(kH));
    EXPECT_TRUE(m.Enabled(kExit1));
    EXPECT_TRUE(m.Visible(kObnov1));
}

TEST(MenuModel, RefreshDisablesItsItemsAndTheSettingsThatChangeThePage) {
    MenuModel m;
    m.SetRefreshRunning(true);
    EXPECT_FALSE(m.Enabled(kOb));
    EXPECT_FALSE(m.Enabled(kN));
    EXPECT_FALSE(m.Enabled(kObnov1));
    // The page-changing settings items are disabled only when the settings menu opens while a
    // refresh runs; kPridBlok and kOptions stay enabled even then.
    m.SettingsMenuOpening(true);
    for (unsigned id : {kEdit, kSkin, kNewOnly, kDummy4}) EXPECT_FALSE(m.Enabled(id)) << id;
    EXPECT_TRUE(m.Enabled(kPridBlok));
    EXPECT_TRUE(m.Enabled(kOptions));
    m.SetRefreshRunning(false);
    m.SettingsMenuOpening(false);
    for (unsigned id : {kOb, kN, kObnov1, kEdit, kSkin, kNewOnly, kDummy4}) EXPECT_TRUE(m.Enabled(id)) << id;
}

TEST(MenuModel, SkinsArrayIsRebuiltCategoriesOnlyGrow) {
    MenuModel m;
    // The designed placeholder at kSkinsBase is visible but disabled while the array is empty and
    // hidden once a skin is added. AddSkin numbers ids from kSkinsBase + 1 upward, and after
    // ClearSkins the numbering starts again at + 1.
    EXPECT_TRUE(m.Visible(kSkinsBase));
    EXPECT_FALSE(m.Enabled(kSkinsBase));
    EXPECT_EQ(m.AddSkin("Jednoduchý", false), kSkinsBase + 1);
    EXPECT_EQ(m.AddSkin("Tmavý", true), kSkinsBase + 2);
    EXPECT_FALSE(m.Visible(kSkinsBase));
    ASSERT_EQ(m.Skins().size(), 2u);
    EXPECT_TRUE(m.Skins()[1]->checked);
    // The elements stand in the skins submenu before its separator.
    std::vector<std::string> names;
    for (const MenuItem* item : m.Children(kSkin)) names.push_back(item->caption);
    EXPECT_EQ(names, (std::vector<std::string>{"(prázdne)", "Jednoduchý", "Tmavý", "-", "Viac na internete..."}));
    m.ClearSkins();
    EXPECT_TRUE(m.Skins().empty());
    EXPECT_TRUE(m.Visible(kSkinsBase));
    EXPECT_EQ(m.AddSkin("Iný", false), kSkinsBase + 1);

    // Unlike the skins placeholder, the category placeholder stays visible after an item is added,
    // and each new category goes to the end of the kDummy4 submenu.
    EXPECT_EQ(m.AddCategory("Práca", true), kPKatBase + 1);
    EXPECT_TRUE(m.Visible(kPKatBase));  // the designed element stays
    EXPECT_EQ(m.Categories().size(), 1u);
    EXPECT_EQ(m.Children(kDummy4).back()->caption, "Práca");
}

TEST(MenuModel, MenuTextDoublesAmpersandsAndShowsShortcuts) {
    MenuModel m;
    m.AddSkin("Čierna & biela", false);
    // A single & would mark a mnemonic, so MenuText doubles it. A shortcut follows the caption
    // after a tab.
    EXPECT_EQ(MenuText(*m.Skins()[0]), "Čierna && biela");
    EXPECT_EQ(MenuText(*m.Find(kOKal)), "Refresh\tF5");
}
