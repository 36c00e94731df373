/*
 * Checks how skin description text is read and used: sections and their keys, splitting a fragment
 * at a tag, storing a chosen skin, picking a skin by name, the file name rule, and the list of
 * files a skin needs. StoreSkin gets a reader that returns a file's text or nothing, and a writer
 * of key and value. Fixture backs the reader with an in-memory map and records each write in
 * order. That lets the tests check both what is stored and where a failure stops.
 */
#include <gtest/gtest.h>

#include <map>

#include "skins.h"

using namespace dravolin::menus;

TEST(SkinFile, SectionsKeysAndTheirEdges) {
    const std::string text =
        "[Plain] header=ignored.htm\r\n"        // a key on the bracket line is not found
        "HEADER=plain.htm\r\n"                  // capitals are found
        "caption=cap.htm\r\n"
        "li=li.htm\r\n"
        "header=second.htm\r\n"                 // the first occurrence counts
        "\r\n"
        "[Dark]\r\n"
        "header=dark.htm\r\n"
        "caption=dcap.htm\r\n"
        "semili=dsemi.htm\r\n"
        "li=dli.htm";                           // last line without CR LF: the rest of the text
    const auto sections = ParseSkinFile(text);
    // Only the bracket lines start sections, so the blank line and the second "header=" add none.
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].name, "Plain");
    EXPECT_EQ(sections[0].header, "plain.htm");
    EXPECT_EQ(sections[0].caption, "cap.htm");
    EXPECT_EQ(sections[0].li, "li.htm");
    EXPECT_FALSE(sections[0].semili.has_value());
    EXPECT_EQ(sections[1].name, "Dark");
    EXPECT_EQ(sections[1].header, "dark.htm");
    EXPECT_EQ(sections[1].semili.value_or("?"), "dsemi.htm");
    EXPECT_EQ(sections[1].li, "dli.htm");

    // Keys before the first bracket line belong to no section and are dropped.
    EXPECT_TRUE(ParseSkinFile("no sections here\r\nheader=x\r\n").empty());
    // A section cut off before its "]" names everything after the "[" (the Part's text position).
    ASSERT_EQ(ParseSkinFile("[Broken").size(), 1u);
    EXPECT_EQ(ParseSkinFile("[Broken")[0].name, "Broken");
    // A line feed alone does not start a key line.
    EXPECT_EQ(ParseSkinFile("[A]\nheader=x.htm\n")[0].header, "");
}

TEST(SkinFile, SplitAtTagFindsAnyCaseAndDropsIt) {
    // The tag is matched in any case and is dropped, and only its first occurrence splits.
    EXPECT_EQ(SplitAtTag("<html>top<DRAVOLIN-Middle>bottom</html>", "<dravolin-middle>"),
              std::make_pair(std::string("<html>top"), std::string("bottom</html>")));
    EXPECT_EQ(SplitAtTag("a<dravolin-middle>b<dravolin-middle>c", "<dravolin-middle>"),
              std::make_pair(std::string("a"), std::string("b<dravolin-middle>c")));
    // With no tag the whole text is the first part and the second part is empty.
    EXPECT_EQ(SplitAtTag("no tag", "<dravolin-middle>"), std::make_pair(std::string("no tag"), std::string()));
}

namespace {

struct Fixture {
    // h.htm splits at <dravolin-middle> into "<body>TOP" and "END". c.htm splits at <dravolin-lis>
    // into "<b><dravolin-caption></b>" and "<hr>".
    std::map<std::string, std::string> files{{"h.htm", "<body>TOP<dravolin-middle>END"},
                                             {"c.htm", "<b><dravolin-caption></b><dravolin-lis><hr>"},
                                             {"l.htm", "<li><dravolin-li>"},
                                             {"s.htm", "<li><dravolin-li1><dravolin-li2>"}};
    // Key and value pairs in the order StoreSkin wrote them.
    std::vector<std::pair<std::string, std::string>> written;

    bool Store(const SkinSection& s) {
        return StoreSkin(
            s,
            [this](const std::string& name) -> std::optional<std::string> {
                auto it = files.find(name);
                // A name missing from the map reads as nothing, which is how a missing file is
                // simulated.
                if (it == files.end()) return std::nullopt;
                return it->second;
            },
            [this](const std::string& k, const std::string& v) { written.emplace_back(k, v); });
    }
};

SkinSection Section(std::string caption, std::optional<std::string> semili) {
    // Field order is name, header, caption, li, semili.
    return SkinSection{"Moja", "h.htm", std::move(caption), "l.htm", std::move(semili)};
}

}  // namespace

TEST(StoreSkin, StoresEveryFragmentThenTheName) {
    Fixture f;
    ASSERT_TRUE(f.Store(Section("c.htm", "s.htm")));
    // The header and caption files are each stored as two parts, and the name under "Active" comes
    // last.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"header", "<body>TOP"}, {"footer", "END"}, {"caption", "<b><dravolin-caption></b>"},
        {"caption-ft", "<hr>"}, {"li", "<li><dravolin-li>"}, {"semili", "<li><dravolin-li1><dravolin-li2>"},
        {"Active", "Moja"}};
    EXPECT_EQ(f.written, expected);

    Fixture g;  // without a "semili=" line the stored marker fragment is emptied
    ASSERT_TRUE(g.Store(Section("c.htm", std::nullopt)));
    EXPECT_EQ(g.written[5], std::make_pair(std::string("semili"), std::string()));
}

TEST(StoreSkin, AMissingFileStopsThereAndKeepsWhatWasStored) {
    // A missing caption file: header and footer are stored already, the name is not.
    Fixture f;
    EXPECT_FALSE(f.Store(Section("missing.htm", "s.htm")));
    ASSERT_EQ(f.written.size(), 2u);
    EXPECT_EQ(f.written[0].first, "header");
    EXPECT_EQ(f.written[1].first, "footer");

    Fixture g;  // a named marker file that is missing
    EXPECT_FALSE(g.Store(Section("c.htm", "gone.htm")));
    // li is written before the marker file is read, so the failure leaves li as the last write.
    EXPECT_EQ(g.written.back().first, "li");

    Fixture h;  // a section without "header=" names no file
    SkinSection s = Section("c.htm", std::nullopt);
    s.header.clear();
    // The empty header name fails before anything is read or written.
    EXPECT_FALSE(h.Store(s));
    EXPECT_TRUE(h.written.empty());
}

TEST(ChooseSkin, ByCaptionOrTheFirstWhenNoneIsActive) {
    const std::vector<std::vector<SkinSection>> files{
        {SkinSection{"A", "", "", "", {}}, SkinSection{"B", "", "", "", {}}},
        {SkinSection{"C", "", "", "", {}}, SkinSection{"B", "x", "", "", {}}}};
    EXPECT_EQ(ChooseSkin(files, "C", 3, false)->name, "C");
    // "B" is in both files, and the one in the first file (empty header) wins.
    EXPECT_EQ(ChooseSkin(files, "B", 2, false)->header, "");  // the first of two equal names
    // With the flag set, this caption gives the first section of the first file.
    EXPECT_EQ(ChooseSkin(files, "(prázdne)", 0, true)->name, "A");
    EXPECT_FALSE(ChooseSkin(files, "(prázdne)", 0, false).has_value());
    // A name found nowhere gives nothing, even with the flag set.
    EXPECT_FALSE(ChooseSkin(files, "Z", 1, true).has_value());
    EXPECT_FALSE(ChooseSkin({}, "A", 0, true).has_value());
}

// A name from a description file is opened only when it can name nothing but a file below the
// skins folder: no device, no drive, no way up, no stream.
TEST(SkinFile, OnlyPlainNamesBelowTheFolderAreOpened) {
    // A device name is refused only when the part before the extension is exactly that name, so
    // "com10", "console" and "lpt" pass. Both slash kinds separate folders.
    for (const char* plain : {"hlava.htm", "obrázky/pruh.bmp", "tmavý\\nadpis.htm", "console.htm", "com10.htm",
                              "lpt.htm", "nul1.htm", "x.htm.", "a..b.htm", "CONFIG.htm"})
        EXPECT_TRUE(PlainSkinFileName(plain)) << plain;
    // The refused names include device names with an extension, COM0, a space before the dot, and
    // ".." or "." parts. They also include leading, doubled or trailing separators, drive letters,
    // a colon, wildcards, quotes, angle brackets, pipes and control characters.
    for (const char* refused : {"", "COM1", "com1.htm", "Com9 .htm", "sub\\lpt1", "NUL", "aux.bmp", "con", "prn.txt",
                                "CONOUT$", "conin$.htm", "COM0", "..\\jan.bin.pat", "../dv.bin", "sub\\..\\..\\x",
                                ".", "a\\.\\b", ". .\\x", "\\x.htm", "/x.htm", "C:\\x.htm", "C:x.htm", "x.htm:stream",
                                "\\\\server\\share\\x", "a\\\\b", "sub\\", "*.htm", "x?.htm", "a\"b", "a<b", "a>b", "a|b",
                                "a\tb", "a\x01"})
        EXPECT_FALSE(PlainSkinFileName(refused)) << refused;
}

TEST(SkinFile, TheFilesASkinNeedsAreItsFragmentsAndThePicturesTheyShowFromTheFolder) {
    // Only src or background values starting with "skins/" or "skins\" in any case count, quoted
    // or not, and the rest of the value is returned. data-src, full URLs, "skins" deeper in a path
    // and an empty remainder are skipped.
    EXPECT_EQ(SkinPictures("<img src=\"skins/obrazky_pruh.bmp\" width=256><IMG SRC=Skins\\list.bmp>"
                           "<body background='skins/pozadie.bmp'><img src=\"http://x/skins/y.bmp\">"
                           "<img data-src=\"skins/nie.bmp\"><img src=\"obr/skins/nie.bmp\"><img src=skins/>"),
              (std::vector<std::string>{"obrazky_pruh.bmp", "list.bmp", "pozadie.bmp"}));

    SkinSection section{"Obrázkový", "hlava.htm", "nadpis.htm", "polozka.htm", std::nullopt};
    // Fragment names come first, then pictures from each text in order, with names that differ
    // only in case kept once.
    EXPECT_EQ(SkinFilesNeeded(section, {"<img src=skins/pruh.bmp>", "", "<img src=\"skins/PRUH.bmp\"><img src=skins/list.bmp>"}),
              (std::vector<std::string>{"hlava.htm", "nadpis.htm", "polozka.htm", "pruh.bmp", "list.bmp"}));
    section.semili = "hlava.htm";
    // A semili name equal to one already listed is not repeated.
    EXPECT_EQ(SkinFilesNeeded(section, {}), (std::vector<std::string>{"hlava.htm", "nadpis.htm", "polozka.htm"}));
}
