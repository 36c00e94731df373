/*
 * Checks the options form's rules without opening a dialog. It covers the silent corrections that
 * CorrectIntervals and CorrectLimits make to typed box text, the count proposed for mail lines,
 * and the conversions between stored values, shown text and stored flags. Each expectation pairs
 * an input with its expected result.
 */
#include <gtest/gtest.h>

#include "option_rules.h"

using namespace dravolin::calendar;

// Each case puts one typed string into one box of a fresh OptionBoxes through a pointer to member,
// runs both correction passes, and checks only that box. For example, pages "600" is lowered to
// "546" and timeout "3601" falls back to "60".
TEST(OptionCorrections, SilentCorrectionsOfEveryBox) {
    struct Case {
        std::string OptionBoxes::*box;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {&OptionBoxes::email, "0", "-1"},     {&OptionBoxes::email, "abc", "10"}, {&OptionBoxes::email, "15", "15"},
        {&OptionBoxes::pages, "-5", "-1"},    {&OptionBoxes::pages, "", "30"},    {&OptionBoxes::pages, "600", "546"},
        {&OptionBoxes::pages, "546", "546"},  {&OptionBoxes::limit300, "150", "200"},
        {&OptionBoxes::limit300, "abc", "abc"},  // left for the caller, which then stores nothing
        {&OptionBoxes::timeout, "29", "60"},  {&OptionBoxes::timeout, "3601", "60"}, {&OptionBoxes::timeout, "30", "30"},
        {&OptionBoxes::timeout, "3600", "3600"}, {&OptionBoxes::timeout, "x", "60"},
        {&OptionBoxes::m14, "0", "14"},       {&OptionBoxes::m14, "31", "14"},    {&OptionBoxes::m14, "1", "1"},
        {&OptionBoxes::m2, "16", "2"},        {&OptionBoxes::m2, "1", "1"},       {&OptionBoxes::m2, "y", "2"},
    };
    for (const Case& c : cases) {
        OptionBoxes b;
        b.*c.box = c.typed;
        CorrectIntervals(b);
        CorrectLimits(b);
        EXPECT_EQ(b.*c.box, c.stored) << c.typed;
    }
}

// With the tick off, the line box is stored as "0" whatever was typed. With the tick on, negative
// or unreadable text becomes "0". ProposedTop offers 30 for "0" or an empty box and keeps any
// other number.
TEST(OptionCorrections, MailLineLimit) {
    OptionBoxes b;
    b.top = "100";
    CorrectLimits(b);
    EXPECT_EQ(b.top, "0");  // unticked
    b.topChecked = true;
    for (auto [typed, stored] : {std::pair{"100", "100"}, {"-3", "0"}, {"x", "0"}}) {
        b.top = typed;
        CorrectLimits(b);
        EXPECT_EQ(b.top, stored) << typed;
    }
    EXPECT_EQ(ProposedTop("0"), "30");
    EXPECT_EQ(ProposedTop(""), "30");
    EXPECT_EQ(ProposedTop("100"), "100");
}

// ShownCount turns -1 into "0", and ShownLimit raises 150 to 200. SyncToStore keeps a ticked date,
// stores "0" when unticked, and turns a ticked "0" into "-1".
TEST(OptionForms, ShownValuesAndStoredFlags) {
    EXPECT_EQ(ShownCount(-1), "0");
    EXPECT_EQ(ShownCount(25), "25");
    EXPECT_EQ(ShownLimit(150), "200");
    EXPECT_EQ(ShownLimit(400), "400");
    EXPECT_EQ(NetToStore("offline", false, false), "offline");
    EXPECT_EQ(NetToStore("offline", false, true), "online");
    EXPECT_EQ(NetToStore("online", true, false), "auto");
    EXPECT_EQ(NetToStore("", false, false), "auto");
    EXPECT_EQ(SyncToStore("7.3.2027", true), "7.3.2027");
    EXPECT_EQ(SyncToStore("7.3.2027", false), "0");
    EXPECT_EQ(SyncToStore("0", true), "-1");
}
