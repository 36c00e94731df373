/*
 * Checks the address parser, the page-kind table and the number reader against case tables. Each
 * row runs under SCOPED_TRACE, so a failure names the address or word that broke.
 */
#include <gtest/gtest.h>

#include "page_commands.h"

namespace dravolin::editor {
namespace {

TEST(PageCommands, AddressesAreReadAsTheWordAndTheTextAfterTheLastColon) {
    struct Case {
        const char* address;
        bool command;
        const char* word;
        const char* argument;
    } cases[] = {
        {"dravolin:edituj:7", true, "edituj", "7"},
        {"DRAVOLIN:EDITUJ:7", true, "edituj", "7"},
        {"dravolin:kalendar:a:5", true, "kalendar", "5"},
        {"dravolin:backmain:", true, "backmain", ""},
        {"dravolin:backedit", true, "backedit", "backedit"},
        {"dravolin:", true, "", ""},
        {"dravolin:poznzmaz:Ab", true, "poznzmaz", "Ab"},
        {"http://x/dravolin:zmaz:1", false, "", ""},
        {"dravolin", false, "", ""},
        {" dravolin:zmaz:1", false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const auto parsed = ParseCommandAddress(c.address);
        // ASSERT stops the row before any dereference when the parse result is wrong; addresses
        // that are not commands are skipped after that check.
        ASSERT_EQ(parsed.has_value(), c.command);
        if (!parsed) continue;
        EXPECT_EQ(parsed->word, c.word);
        EXPECT_EQ(parsed->argument, c.argument);
    }
}

TEST(PageCommands, EachCommandRunsOnlyOnThePagesThatCarryIt) {
    using K = PageKind;
    struct Case {
        const char* word;
        bool news, firstRun, list, entry;
    } cases[] = {
        {"backmain", false, false, true, true},
        {"backedit", false, false, false, true},
        {"edituj", false, false, true, false},
        {"zmaz", false, false, true, false},
        {"pridajstranku", false, false, true, false},
        {"pridajemail", false, false, true, false},
        {"vybrat", false, false, true, false},
        {"sabinet", false, false, false, true},
        {"sabtest", false, false, false, true},
        {"vzdyonline", false, true, false, false},
        {"diakritika", false, true, false, false},
        {"zmazoznmaily", true, false, false, false},
        {"kalendarzmaz", true, true, false, false},
        {"poznzmaz", true, true, false, false},
        {"poznnova", true, true, false, false},
        {"kalendar", false, false, true, false},  // only the editor's terms table writes it
        {"pridajkalendar", true, true, true, false},
        {"foo", false, false, false, false},
        {"", false, false, false, false},
        {"BACKMAIN", false, false, false, false},  // words are compared after lower-casing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(CommandAccepted(c.word, K::News), c.news);
        EXPECT_EQ(CommandAccepted(c.word, K::FirstRun), c.firstRun);
        EXPECT_EQ(CommandAccepted(c.word, K::EditorList), c.list);
        EXPECT_EQ(CommandAccepted(c.word, K::EditorEntry), c.entry);
        // A page of unknown kind must reject every word, known ones included.
        EXPECT_FALSE(CommandAccepted(c.word, K::Unknown));
    }
}

TEST(PageCommands, NumbersAreWholeDecimalsWithinSixteenBits) {
    EXPECT_EQ(NumberArgument("7"), 7);
    // Leading zeros are accepted, and both ends of the 16-bit range are checked exactly.
    EXPECT_EQ(NumberArgument("007"), 7);
    EXPECT_EQ(NumberArgument("-3"), -3);
    EXPECT_EQ(NumberArgument("32767"), 32767);
    EXPECT_EQ(NumberArgument("-32768"), -32768);
    // These cover values just outside the range, blanks on either side, a hex prefix, a fraction,
    // an exponent, a lone sign, and a value too large even for 32 bits.
    for (const char* bad : {"", "abc", "32768", "-32769", "1.5", "&H10", " 1", "1 ", "1e3", "99999999999", "+", "-"})
        EXPECT_FALSE(NumberArgument(bad).has_value()) << bad;
    EXPECT_TRUE(TakesNumber("zmaz"));
    EXPECT_TRUE(TakesNumber("kalendarzmaz"));
    EXPECT_FALSE(TakesNumber("poznzmaz"));  // a note key is text
}

}  // namespace
}  // namespace dravolin::editor
