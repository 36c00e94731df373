/*
 * Unit tests for the note helpers, with no window or registry involved: per-category key
 * numbering, categories read from keys, the category list, skin wrappers, line sorting, menu
 * additions and the HTML notes block. Rows are key/value pairs as stored. NotesContext carries the
 * all-notes flag, the menu's categories with their ticks, and callbacks for wrappers, HTML
 * conversion and unscrambling. The tests fill these with small lambdas whose output shows which
 * one ran.
 */
#include <gtest/gtest.h>

#include "notes.h"
#include "setting_names.h"

using namespace dravolin::calendar;

TEST(NoteKeys, NewKeysTakeTheSmallestFreeNumberOfTheirCategory) {
    const Rows notes = {{"1Bežné", "a"}, {"3Bežné", "b"}, {"1Linky", "c"}, {"1Moje: veci", "d"}};
    struct Case {
        const char* category;
        const char* key;
    };
    const Case cases[] = {
        {"Bežné", "2Bežné"},
        {"Linky", "2Linky"},
        {"Iné", "1Iné"},
        // Stored names ignore case: "1linky" would overwrite "1Linky".
        {"linky", "2linky"},
        // Blanks and colons compare as "_".
        {"Moje__veci", "2Moje__veci"},
        {"Moje veci", "1Moje veci"},
    };
    // "Moje veci" compares as "Moje_veci", one underscore, unlike "Moje: veci", which gives
    // "Moje__veci"; so it starts at 1.
    for (const Case& c : cases) EXPECT_EQ(NewNoteKey(notes, c.category), c.key) << c.category;
    // With no rows, any category starts at 1.
    EXPECT_EQ(NewNoteKey({}, "Heslá"), "1Heslá");
}

TEST(NoteKeys, NumbersOfTenAndMoreInOneCategory) {
    Rows notes;
    // Keys 1Bežné through 12Bežné.
    for (int n = 1; n <= 12; ++n) notes.push_back({std::to_string(n) + "Bežné", "x"});
    EXPECT_EQ(NewNoteKey(notes, "Bežné"), "13Bežné");
    // "1Bežné" is free although "10Bežné" ... "12Bežné" start with its number; so are 2 and 11.
    EXPECT_EQ(NewNoteKey({notes.begin() + 9, notes.end()}, "Bežné"), "1Bežné");
    Rows gaps = notes;
    gaps.erase(gaps.begin() + 10);  // 11Bežné
    // With 11 removed and 1 to 10 taken, 11 is the smallest free number.
    EXPECT_EQ(NewNoteKey(gaps, "Bežné"), "11Bežné");
    gaps.erase(gaps.begin() + 1);   // 2Bežné
    // Removing 2 as well makes 2 the smallest free number.
    EXPECT_EQ(NewNoteKey(gaps, "Bežné"), "2Bežné");
    EXPECT_EQ(CategoryOfKey("10Bežné"), "Bežné");
    EXPECT_EQ(CategoryOfKey("123Áno: nie"), "Áno: nie");
    // ": " becomes two underscores in the link form.
    EXPECT_EQ(LinkKey("10Áno: nie"), "10Áno__nie");
    EXPECT_TRUE(IsNumberKey("10"));
    // Each of them has its own link in the notes block.
    NotesContext c;
    c.allNotes = true;
    c.skin = [](const std::string&) { return Wrapper{}; };
    // The added space, plus the one the block puts before the link, gives two blanks in each line.
    c.toHtml = [](const std::string& t) { return t + " "; };
    c.unscramble = [](const std::string& t) { return t; };
    const std::string block = NotesBlock({{"10Bežné", "a"}, {"1Bežné", "b"}}, false, c);
    EXPECT_EQ(block,
              "<li>a  <a href=\"dravolin:poznzmaz:10Bežné\">[zmeniť]</a>\r\n"
              "<li>b  <a href=\"dravolin:poznzmaz:1Bežné\">[zmeniť]</a>\r\n"
              "<li><a href=dravolin:poznnova>Nová poznámka</a> / <a href=dravolin:pridajkalendar>Nový termín</a>\r\n");
}

TEST(NoteKeys, CategoryAndLinkForms) {
    EXPECT_EQ(CategoryOfKey("12Bežné"), "Bežné");
    EXPECT_EQ(CategoryOfKey("1a"), "a");
    // An all-digit key has an empty category.
    EXPECT_EQ(CategoryOfKey("12"), "");
    // A key without a number (a hand edit) is all category, its first letter too.
    EXPECT_EQ(CategoryOfKey("Linky"), "Linky");
    EXPECT_EQ(CategoryOfKey("x"), "x");
    EXPECT_TRUE(IsNumberKey("12"));
    EXPECT_FALSE(IsNumberKey("1a"));
    EXPECT_EQ(LinkKey("1Moje: veci"), "1Moje__veci");
    // Diacritics are ignored but case is not.
    EXPECT_TRUE(SameCategory("Heslá", "Hesla"));
    EXPECT_FALSE(SameCategory("Hesla", "hesla"));
}

TEST(NoteCategories, FixedListThenStoredCategoriesComparedWithoutDiacritics) {
    // "Hesla", "Dolezite" and "Kalendar" match fixed names, "5" has no category, and two Recepty
    // keys give one entry. "linky" differs from Linky in case and is added; additions follow row
    // order.
    const Rows notes = {{"1Hesla", "x"}, {"1Recepty", "y"}, {"2Recepty", "z"}, {"5", "n"}, {"1Dolezite", "w"},
                        {"12Iné", "i"}, {"1Kalendar", "k"}, {"1linky", "l"}, {"3Áno: nie", "a"}};
    // Compared without diacritics but with case, as the stored keys give them.
    EXPECT_EQ(CategoryList(notes), (std::vector<std::string>{"Bežné", "Dôležité", "Linky", "Heslá", "Kalendár",
                                                             "Recepty", "Iné", "linky", "Áno: nie"}));
    EXPECT_EQ(CategoryList({}), (std::vector<std::string>{"Bežné", "Dôležité", "Linky", "Heslá", "Kalendár"}));
}

TEST(NoteWrappers, ImportantIsRedUntilTheSkinSaysOtherwise) {
    EXPECT_EQ(WrapperOf("Dôležité", "", "").prefix, "<font color=red>");
    const Wrapper w = WrapperOf("Dôležité", "<b>", "");
    EXPECT_EQ(w.prefix, "<b>");
    // Replacing the prefix keeps the </font> suffix.
    EXPECT_EQ(w.suffix, "</font>");
    EXPECT_EQ(WrapperOf("Linky", "", "").prefix, "");
    // A skin suffix replaces the empty default.
    EXPECT_EQ(WrapperOf("Linky", "", "<hr>").suffix, "<hr>");
}

TEST(NoteLines, SortByTheCharactersNotTheirBytes) {
    // "š" is byte 0x9A, below "á" (0xE1); as characters it comes after.
    EXPECT_EQ(SortNoteLines("<li>šb\r\n<li>áb\r\n<li>ab\r\ntail"), "<li>ab\r\n<li>áb\r\n<li>šb\r\n");
    EXPECT_EQ(SortNoteLines(""), "");
}

namespace {

NotesContext Context(bool allNotes, std::vector<MenuCategory> menu) {
    NotesContext c;
    c.allNotes = allNotes;
    c.menu = std::move(menu);
    // The skin gives Linky an <i> prefix, toHtml brackets the text and unscramble wraps it in
    // plain(...).
    c.skin = [](const std::string& cat) { return cat == "Linky" ? Wrapper{"<i>", ""} : Wrapper{}; };
    c.toHtml = [](const std::string& t) { return "[" + t + "] "; };
    c.unscramble = [](const std::string& t) { return "plain(" + t + ")"; };
    return c;
}

const std::string kFooter =
    "<li><a href=dravolin:poznnova>Nová poznámka</a> / <a href=dravolin:pridajkalendar>Nový termín</a>\r\n";

}  // namespace

TEST(NotesBlock, FooterOnlyWithNotesOrTermLines) {
    // No notes and no term lines give an empty block; with the second argument true, the footer
    // stands alone.
    EXPECT_EQ(NotesBlock({}, false, Context(true, {})), "");
    EXPECT_EQ(NotesBlock({}, true, Context(true, {})), kFooter);
}

TEST(NotesBlock, LinesSortedByWrapperWithQuotedLinks) {
    const Rows notes = {{"1Linky", "http"}, {"1Dôležité", "pozor"}, {"1Moje: \"veci\"", "m"}};
    // Lines sort by the rendered text, prefix included: "<font" before "<i>" before "[m]". Quotes
    // in the key become &quot; inside the quoted href.
    EXPECT_EQ(NotesBlock(notes, false, Context(true, {})),
              "<li><font color=red>[pozor] </font> <a href=\"dravolin:poznzmaz:1Dôležité\">[zmeniť]</a>\r\n"
              "<li><i>[http]  <a href=\"dravolin:poznzmaz:1Linky\">[zmeniť]</a>\r\n"
              "<li>[m]  <a href=\"dravolin:poznzmaz:1Moje__&quot;veci&quot;\">[zmeniť]</a>\r\n" +
                  kFooter);
}

TEST(NotesBlock, CategoryVisibilityAndSecrets) {
    const Rows notes = {{"1Heslá", "SCR"}, {"1Linky", "l"}, {"1Dôležité", "d"}, {"7", "n"}, {"1Iné", "i"}};
    auto shownKeys = [&](const NotesContext& c) {
        std::string keys;
        for (const auto& row : notes)
            if (NoteShown(row.first, c)) keys += row.first + ";";
        return keys;
    };
    // "Všetky poznámky" shows everything but the secrets.
    EXPECT_EQ(shownKeys(Context(true, {{"Heslá", false}, {"Linky", false}})), "1Linky;1Dôležité;7;1Iné;");
    // Without it, unticked categories hide; untracked, numbered and important ones stay.
    EXPECT_EQ(shownKeys(Context(false, {{"Hesla", false}, {"Linky", false}})), "1Dôležité;7;1Iné;");
    // An important note shows even while its own category's item is unticked.
    EXPECT_EQ(shownKeys(Context(false, {{"Dôležité", false}, {"Iné", false}})), "1Linky;1Dôležité;7;");
    // Secrets show, unscrambled, only while their item is ticked.
    const NotesContext ticked = Context(false, {{"Hesla", true}});
    EXPECT_EQ(shownKeys(ticked), "1Heslá;1Linky;1Dôležité;7;1Iné;");
    EXPECT_EQ(NotesBlock({notes[0]}, false, ticked),
              "<li>[plain(SCR)]  <a href=\"dravolin:poznzmaz:1Heslá\">[zmeniť]</a>\r\n" + kFooter);
    // With all notes and no Heslá item, the secret hides. With no line and no term lines, the
    // footer is left out too.
    EXPECT_EQ(NotesBlock({notes[0]}, false, Context(true, {})), "");
}

TEST(CategoryMenu, NewItemsWithTheirFirstTick) {
    const Rows notes = {{"1Heslá", "x"}, {"1Linky", "a"}, {"2Linky", "b"}, {"1Dôležité", "c"},
                        {"1Čítať", "d"}, {"1Skryté", "e"}, {"3", "n"}};
    // The callback refuses only Skryté, which starts unticked. Heslá is captioned without
    // diacritics and starts unticked although the callback accepts it. Linky, Dôležité and the
    // bare "3" get no item.
    const auto added = MenuCategoriesToAdd(notes, {{"Linky", true}}, true,
                                           [](const std::string& c) { return c != "Skryté"; });
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0].category, "Heslá");
    EXPECT_EQ(added[0].caption, "Hesla");
    EXPECT_FALSE(added[0].checked);
    EXPECT_EQ(added[1].caption, "Citat");
    EXPECT_TRUE(added[1].checked);
    EXPECT_EQ(added[2].category, "Skryté");
    EXPECT_FALSE(added[2].checked);
}

TEST(CategoryMenu, GeneralsOwnNamesAreReserved) {
    // Dotted position names and "sync22" are reserved; "sync25" and a bare "left" are not.
    for (const char* name : {"ontop", "ID", "sync22", "Dravolin.left", "x.Height"}) EXPECT_TRUE(dravolin::IsReservedGeneralName(name)) << name;
    for (const char* name : {"Linky", "sync25", "left"}) EXPECT_FALSE(dravolin::IsReservedGeneralName(name)) << name;
}
