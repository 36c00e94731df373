/*
 * Checks the charset repair. The eight letters are mapped back on every page, whatever it
 * declares. The ľ-to-ž step runs only when the page declares ISO-8859-2 in the form shown.
 */
#include <gtest/gtest.h>

#include "charset_fixup.h"

using namespace news;

TEST(FixCharset, RepairsTheEightLettersOnAnyPage) {
    const std::pair<std::string, std::string> cases[] = {
        {"ąno", "šno"},
        {"Ąno", "Ľno"},
        {"Ą…ą", "Ľ…š"},
        {"·µą»Ą©«®", "ˇľšťĽŠŤŽ"},
        {"", ""},
        {"plain text <b>ňô</b>", "plain text <b>ňô</b>"},
        {std::string("\0ą", 2), std::string("\0š", 2)},
    };
    for (const auto& [text, fixed] : cases) {
        EXPECT_EQ(FixCharset(text, ""), fixed);
        // A windows-1250 declaration does not stop the repair; the result is the same as with no
        // page text.
        EXPECT_EQ(FixCharset(text, "<meta charset=windows-1250>"), fixed);
    }
}

TEST(FixCharset, DeclaredIso88592TurnsLIntoZFirst) {
    const std::string declared = "<meta http-equiv=content-type content=\"text/html; Charset=ISO-8859-2\">";
    // The ľ-to-ž step comes before the eight-letter repair, so a µ repaired into ľ stays ľ.
    EXPECT_EQ(FixCharset("µudia", declared), "ľudia");
    EXPECT_EQ(FixCharset("ľudia", declared), "žudia");
    EXPECT_EQ(FixCharset("ľudia", "no declaration"), "ľudia");
    EXPECT_EQ(FixCharset("ľudia", "charset = iso-8859-2"), "ľudia");
    EXPECT_EQ(FixCharset("ľudia", "charset=iso8859-2"), "ľudia");
}
