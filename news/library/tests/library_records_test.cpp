#include "library_records.h"

#include <gtest/gtest.h>

namespace news::library {
namespace {

WatchEntry Record(std::string name, std::string url, std::string display = "<li>{$}") {
    WatchEntry e;
    e.nazov = std::move(name);
    e.url = std::move(url);
    e.sablona = "<b>{$}</b>";
    e.zobrazenie = std::move(display);
    return e;
}

TEST(LibraryRecords, OffersOnlySoundRecords) {
    EXPECT_TRUE(IsOfferableRecord(Record("Počasie", "http://www.shmu.sk/")));
    EXPECT_TRUE(IsOfferableRecord(Record("Správy", "www.sme.sk/spravy/", "<li><a href=\"http://x/\">{$}</a>")));
    struct Case { WatchEntry record; const char* why; } cases[] = {
        {Record("x@evil.example", "http://pop.evil.example/"), "a mailbox"},
        {Record("<a href=dravolin:vzdyonline>Hi</a>", "http://a.sk/"), "markup in the name"},
        {Record("", "http://a.sk/"), "no name"},
        {Record("a\tb", "http://a.sk/"), "control in the name"},
        {Record(std::string(256, 'n'), "http://a.sk/"), "name too long"},
        {Record("A", "http://a/ href=dravolin:vzdyonline"), "blank in the address"},
        {Record("A", "http://a.sk/\"x"), "quote in the address"},
        {Record("A", "nodot"), "address the editor refuses"},
        // The store keeps a page under its address: these would replace the store's own records.
        {Record("A", "ct.htm"), "the news page's key"},
        {Record("A", "CT.htm"), "the news page's key in another case"},
        {Record("A", "oldct.htm"), "the earlier page's key"},
        {Record("A", "oldct.htm-date"), "its date's key"},
        {Record("A", "todct.htm"), "today's page's key"},
        {Record("A", "http://a.sk/", "<li><a href=dravolin:zmaz:1>{$}</a>"), "command link"},
        {Record("A", "http://a.sk/", "<li><a\thref=DRAVOLIN:diakritika>{$}</a>"), "command in any case"},
        {Record("A", "http://a.sk/", "<li><a href=&#100;ravolin:vzdyonline>{$}</a>"), "reference-encoded command"},
        {Record("A", "http://a.sk/", "<li><a href=&#x64;ravolin:x>{$}</a>"), "hex reference"},
        {Record("A", "http://a.sk/", "<li><a href=&#0000000100;ravolin:x>{$}</a>"), "zero-padded reference"},
        {Record("A", "http://a.sk/", "<li><a href=&#x0000000064ravolin:x>{$}</a>"), "zero-padded hex reference"},
        {Record("A", "http://a.sk/", "<li><a href=\"&#68;&#82;&#65;&#86;&#79;&#76;&#73;&#78;:x\">{$}</a>"), "all letters"},
        {Record("A", "http://a.sk/", "<li>{$}<input type=checkbox name=m1 checked>"), "form field"},
        {Record("A", "http://a.sk/", "<li>{$}</dvcaption>"), "block tag"},
    };
    for (const Case& c : cases) EXPECT_FALSE(IsOfferableRecord(c.record)) << c.why;
    WatchEntry longText = Record("A", "http://a.sk/");
    longText.sablona.assign(65535, 'x');
    EXPECT_FALSE(IsOfferableRecord(longText));
}

TEST(LibraryRecords, AcceptsMoreThanFiveWholeRecords) {
    std::string bytes;
    for (int i = 0; i < 5; ++i) AppendWatchEntry(bytes, Record("R" + std::to_string(i), "http://a.sk/"));
    EXPECT_FALSE(IsAcceptableLibrary(bytes));
    std::string sixth;
    AppendWatchEntry(sixth, Record("R6", "http://a.sk/"));
    EXPECT_FALSE(IsAcceptableLibrary(bytes + sixth.substr(0, sixth.size() - 1)));  // a cut-off sixth
    EXPECT_TRUE(IsAcceptableLibrary(bytes + sixth));
    EXPECT_FALSE(IsAcceptableLibrary(""));
}

TEST(LibraryRecords, SearchIgnoresCaseAndDiacriticsInNameCommentAndAddress) {
    WatchEntry r = Record("Počasie", "http://www.shmu.sk/");
    r.prefix = "Predpoveď na 3 dni";
    for (const char* s : {"POCASIE", "počas", "predpoved", "SHMU.SK", ""}) EXPECT_TRUE(SearchMatches(r, PrepareSearch(s))) << s;
    EXPECT_FALSE(SearchMatches(r, PrepareSearch("{$}")));  // the template is not searched
    EXPECT_FALSE(SearchMatches(WatchEntry{}, PrepareSearch("")));
}

TEST(LibraryRecords, FreeNameAndImport) {
    EXPECT_EQ(FreeName("Šport", {"Správy"}), "Šport");
    EXPECT_EQ(FreeName("Šport", {"šport", "ŠPORT1"}), "Šport2");
    WatchEntry r = Record("Šport", "http://a.sk/");
    r.prefix = "comment";
    r.prefixKind = 2;
    r.date = 46000;
    r.pocetzob = 7;
    r.enabled = false;
    const WatchEntry copy = ImportedRecord(r, "Šport1");
    EXPECT_EQ(copy.nazov, "Šport1");
    EXPECT_TRUE(copy.prefix.empty());
    EXPECT_EQ(copy.prefixKind, 0);
    EXPECT_TRUE(copy.poslane);
    EXPECT_FALSE(copy.enabled);  // a switched-off library block arrives switched off
    EXPECT_EQ(copy.date, 46000);
    EXPECT_EQ(copy.pocetzob, 7);
    EXPECT_EQ(copy.sablona, r.sablona);
}

// Two chosen library records of one name do not share it (the editor holds no two entries of one
// name): the second one chosen takes the next free name.
TEST(LibraryRecords, ChosenRecordsOfOneNameGetNamesOfTheirOwn) {
    const std::vector<WatchEntry> own = {Record("Správy", "http://a.sk/")};
    const std::vector<WatchEntry> out = ApplyChooserChange(
        own, own, {false}, {Record("Šport", "http://f.sk/"), Record("šport", "http://g.sk/"), Record("Šport", "http://h.sk/")});
    std::vector<std::string> names;
    for (const WatchEntry& e : out) names.push_back(e.nazov);
    EXPECT_EQ(names, (std::vector<std::string>{"Správy", "Šport", "šport1", "Šport2"}));
    EXPECT_EQ(out[2].url, "http://g.sk/");
}

TEST(LibraryRecords, TheChoosersChangeGoesIntoTheFileAsItIsAtSaving) {
    const std::vector<WatchEntry> shown = {Record("Správy", "http://a.sk/"), Record("Šport", "http://b.sk/"),
                                           Record("Počasie", "http://c.sk/")};
    // Since the chooser read the file, an upload pass counted "Správy", the third entry gave way
    // to another one and a fourth came.
    std::vector<WatchEntry> current = shown;
    current[0].pocetzob = 21;
    current[0].poslane = true;
    current[2] = Record("Počasie", "http://iny.sk/");
    current[2].enabled = true;
    current.push_back(Record("Kultúra", "http://d.sk/"));
    const std::vector<WatchEntry> out =
        ApplyChooserChange(current, shown, {false, true, false}, {Record("kultúra", "http://e.sk/"), Record("Šport", "http://f.sk/")});
    ASSERT_EQ(out.size(), 6u);
    EXPECT_FALSE(out[0].enabled);
    EXPECT_EQ(out[0].pocetzob, 21);
    EXPECT_TRUE(out[0].poslane);
    EXPECT_TRUE(out[1].enabled);
    EXPECT_EQ(out[2].url, "http://iny.sk/");
    EXPECT_TRUE(out[2].enabled);  // not the block the user switched off
    EXPECT_EQ(out[3].nazov, "Kultúra");
    EXPECT_EQ(out[4].nazov, "kultúra1");
    EXPECT_TRUE(out[4].poslane);
    EXPECT_EQ(out[5].nazov, "Šport1");
}

// Meanwhile another program may have removed, added or moved blocks, or switched one: each mark
// the user changed goes to its own block (the same name and address; the second of two equal
// blocks to the second), and a mark the user left as it was changes nothing.
TEST(LibraryRecords, TheChoosersMarksFollowTheirBlocksInTheFileAsItIsAtSaving) {
    WatchEntry a = Record("Správy", "http://a.sk/"), b = Record("Šport", "http://b.sk/"), c = Record("Počasie", "http://c.sk/");
    a.enabled = b.enabled = c.enabled = true;
    WatchEntry twin = b;
    twin.pocetzob = 2;
    const std::vector<WatchEntry> shown = {a, b, c, twin};
    const std::vector<bool> marks = {true, true, false, false};  // "Počasie" and the second "Šport" switched off
    WatchEntry bOff = b;
    bOff.enabled = false;  // switched off by another program
    const struct {
        const char* name;
        std::vector<WatchEntry> current;
        std::vector<std::string> expected;  // name, "-" when switched off, then the count
    } cases[] = {
        {"unchanged", {a, b, c, twin}, {"Správy0", "Šport0", "Počasie-0", "Šport-2"}},
        {"the first removed", {b, c, twin}, {"Šport0", "Počasie-0", "Šport-2"}},
        {"reordered", {c, b, a, twin}, {"Počasie-0", "Šport0", "Správy0", "Šport-2"}},
        {"one added before", {Record("Nový", "http://n.sk/"), a, b, c, twin}, {"Nový-0", "Správy0", "Šport0", "Počasie-0", "Šport-2"}},
        {"the switched one removed", {a, b, twin}, {"Správy0", "Šport0", "Šport-2"}},
        {"one switched meanwhile", {a, bOff, c, twin}, {"Správy0", "Šport-0", "Počasie-0", "Šport-2"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> out;
        for (const WatchEntry& e : ApplyChooserChange(k.current, shown, marks, {}))
            out.push_back(e.nazov + (e.enabled ? "" : "-") + std::to_string(e.pocetzob));
        EXPECT_EQ(out, k.expected);
    }
}

}  // namespace
}  // namespace news::library
