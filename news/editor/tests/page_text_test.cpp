/*
 * Unit tests of the editor's page-text helpers, each fed plain strings or a document parsed by
 * htmlview, with no running program. They cover four things: turning selected markup into text
 * with written-out links, deciding what a key press on the page does, building favourites shortcut
 * files and their names, and reading the mailbox tick boxes and the editor's form fields. Each
 * expectation pins an exact output, so a change to any helper's spacing, casing or line endings
 * shows up here.
 */
#include <gtest/gtest.h>

#include "dom.h"
#include "edit_form.h"
#include "mail_marks.h"
#include "page_text.h"

namespace dravolin::editor {
namespace {

TEST(SelectionLink, LinksAreWrittenOutAndTagsBecomeBlanks) {
    // Each plain tag becomes one blank, so "lo <b>big</B> " gives "lo  big  ". A link whose text
    // differs from its href is followed by "( href )" and a blank.
    EXPECT_EQ(SelectionLink("lo <b>big</B> <a href=http://a/>News</A> w"), "lo  big  News( http://a/ )  w");
    // A link whose text is its own address is not written out twice.
    EXPECT_EQ(SelectionLink("<A href=\"http://a/\" title=x>http://a/</A>"), "http://a/");
    EXPECT_EQ(SelectionLink("x <a name=n>anchor</a> y"), "x anchor y");
    EXPECT_EQ(SelectionLink("<a href=http://a/>A</a><a href=http://b/>B</a>"), "A( http://a/ ) B( http://b/ ) ");
    // A "<" with no closing ">" and an entity are both kept as they stand.
    EXPECT_EQ(SelectionLink("a &amp; b <unclosed"), "a &amp; b <unclosed");
    // Without "</a>" the opening tag counts as a plain tag and becomes one blank.
    EXPECT_EQ(SelectionLink("<a href=x>"), " ");  // no "</a>": only a tag
}

// The key codes are Windows virtual keys: 65 A, 80 P, 70 F, 67 C, 45 Insert, 86 V, 8 Backspace,
// 116 F5.
TEST(KeyFilter, CtrlPassesOnlyClipboardKeysAndF5NeverReachesTheView) {
    struct Case {
        int key;
        // The inputs: Ctrl and Alt held, focus in a form field, and the news page shown rather
        // than the editor.
        bool ctrl, alt, field, news;
        // The expected decision: the key is cancelled, its code is zeroed, and a refresh is run.
        bool cancel, zero, refresh;
    } cases[] = {
        {65, true, false, false, true, true, false, false},   // Ctrl+A
        {80, true, false, false, true, true, false, false},   // Ctrl+P
        {70, true, false, true, true, true, false, false},    // Ctrl+F, also in a field
        {67, true, false, false, true, false, false, false},  // Ctrl+C copies
        {45, true, false, false, true, false, false, false},  // Ctrl+Insert
        {86, true, false, true, true, false, false, false},   // Ctrl+V in a field
        {86, true, true, true, true, false, false, false},    // AltGr+V types "@"
        {8, false, false, false, true, true, false, false},   // Backspace on the page
        {8, false, false, true, false, false, false, false},  // Backspace in a field
        {116, false, false, false, true, false, true, true},  // F5 on the news page
        {116, false, false, false, false, false, true, false},  // F5 in the editor
        {116, true, false, false, true, true, false, false},  // Ctrl+F5: cancelled, no refresh
        {65, false, false, false, true, false, false, false},
    };
    // Per the table, F5 always gets a zeroed code but refreshes only on the news page. Backspace
    // is cancelled only outside a field, and Ctrl together with Alt (AltGr) passes.
    for (const Case& c : cases) {
        // Labels a failing expectation with its key code, since the table rows have no names.
        SCOPED_TRACE(c.key);
        const KeyDecision d = FilterPageKey(c.key, c.ctrl, c.alt, c.field, c.news);
        EXPECT_EQ(d.cancel, c.cancel);
        EXPECT_EQ(d.zeroKeyCode, c.zero);
        EXPECT_EQ(d.refresh, c.refresh);
    }
}

TEST(Favourites, ShortcutFilesHoldOnlyWebAndMailAddressesOnOneLine) {
    EXPECT_EQ(InternetShortcut("http://a.sk/x?y=1"), "[InternetShortcut]\r\nURL=http://a.sk/x?y=1\r\n");
    EXPECT_EQ(InternetShortcut("mailto:a@b.sk"), "[InternetShortcut]\r\nURL=mailto:a@b.sk\r\n");
    // A CR LF inside the address is percent-encoded, so the shortcut keeps exactly one URL line
    // and no extra key.
    EXPECT_EQ(InternetShortcut("http://a/\r\nIconFile=c:\\x"), "[InternetShortcut]\r\nURL=http://a/%0D%0AIconFile=c:\\x\r\n");
    // Only web and mail addresses give a shortcut; command, file and script addresses give
    // nothing.
    EXPECT_FALSE(InternetShortcut("dravolin:zmaz:1"));
    EXPECT_FALSE(InternetShortcut("file:///c:/x"));
    EXPECT_FALSE(InternetShortcut("javascript:x"));

    // Runs of blanks and tabs become one blank, the ends are trimmed, and the trailing dot goes:
    // "1.1. " becomes "1.1".
    EXPECT_EQ(ShortcutFileName("  Správy  dňa\t1.1. "), "Správy dňa 1.1");
    // Each of the six characters of "..\..\" and each of / : * ? " < > | becomes "_".
    EXPECT_EQ(ShortcutFileName("..\\..\\a/b:c*?\"<>|"), "______a_b_c______");
    // An empty name, or one left empty after the dots go, falls back to "Odkaz".
    EXPECT_EQ(ShortcutFileName(""), "Odkaz");
    EXPECT_EQ(ShortcutFileName("..."), "Odkaz");
    // The device name "con" gets a "_" appended.
    EXPECT_EQ(ShortcutFileName("con"), "con_");
    // Long names are cut to 100 characters.
    EXPECT_EQ(ShortcutFileName(std::string(300, 'x')).size(), 100u);
}

// A news page with a mailbox block as the mailbox check writes it, and boxes planted by outside
// text around it.
constexpr char kMailPage[] =
    "<ul><li><input type=checkbox name=@jan@pop.a.sk@120@1@u61> Subject 1"
    "<li><input type=checkbox name=@jan@pop.a.sk@99@2@h0123456789abcdef> Subject 2"
    "<li><input type=checkbox name=@checked@pop.a.sk@5@3@u63 title=checked> not ticked"
    "<li><input type=checkbox name=@eva@pop.b.sk@1@1@u61> a disabled mailbox's box"
    "<li><input type=checkbox name=\"@jan@pop.a.sk@1@1@u61&#13;&#10;@jan@pop.a.sk@2@2@u62\"> two lines in one"
    "<li><input type=checkbox name=@jan@pop.a.sk@x@1@u61> not a size"
    "<li><input type=checkbox name=@jan@pop.a.sk@5@1> no id"
    "<li><input type=checkbox name=@jan@POP.A.SK@7@4@u64> server case"
    "<li><input type=checkbox name=@ida@pop.c.sk@8@1@u65> a server written without a final \"/\""
    "<li><input type=checkbox checked name=@jan@pop.a.sk@8@5@u65> planted, pre-ticked"
    "<li><input type=checkbox name=@jan@pop.a.sk@9@6@u66> one of two"
    "<li><input type=text name=@jan@pop.a.sk@9@6@u66> planted twin"
    "<li><input type=radio name=@jan@pop.a.sk@1@5@u65 checked> radio"
    "<li>Označené maily : <a href=dravolin:zmazoznmaily>Zmazať</a></ul>";

// Four mailboxes: "eva" is disabled, and "ida" names its server without a scheme or final "/".
TEST(MailMarks, OnlyLiveTickedBoxesOfOwnMailboxesCount) {
    auto doc = htmlview::Document::Parse(kMailPage);
    news::WatchEntry jan;
    jan.nazov = "jan@a.sk";
    jan.url = "http://pop.a.sk/";
    jan.enabled = true;
    news::WatchEntry checkedUser = jan;
    checkedUser.nazov = "checked@a.sk";
    news::WatchEntry ida = jan;
    ida.nazov = "ida@c.sk";
    ida.url = "pop.c.sk";
    news::WatchEntry eva = jan;
    eva.nazov = "eva@b.sk";
    eva.url = "pop.b.sk";
    eva.enabled = false;  // not checked by the program: its boxes cannot be its own
    const std::vector<news::WatchEntry> entries{jan, checkedUser, ida, eva};

    // Before any tick is set nothing counts, not even the box with "checked" in its markup.
    EXPECT_EQ(TickedMailNames(*doc, entries), "");  // "checked" in markup is no tick
    // Ticks every input, text and radio fields too. The expected list keeps only checkboxes of
    // enabled listed mailboxes whose names are one line with a numeric size and an id, each
    // followed by CR LF in page order.
    for (htmlview::Node* input : doc->getElementsByTagName("INPUT")) input->setChecked(true);
    EXPECT_EQ(TickedMailNames(*doc, entries),
              "@jan@pop.a.sk@120@1@u61\r\n@jan@pop.a.sk@99@2@h0123456789abcdef\r\n@checked@pop.a.sk@5@3@u63\r\n"
              "@jan@POP.A.SK@7@4@u64\r\n@ida@pop.c.sk@8@1@u65\r\n");
    // Only boxes the mailbox checks wrote, when they say which.
    const auto written = [](const std::string& name) { return name == "@jan@pop.a.sk@99@2@h0123456789abcdef"; };
    // The third argument narrows the result to names the predicate accepts.
    EXPECT_EQ(TickedMailNames(*doc, entries, written), "@jan@pop.a.sk@99@2@h0123456789abcdef\r\n");
    // The download-limit line is added only when the line count is not zero.
    EXPECT_EQ(DeleteMailsQuestion(2, 30), "Naozaj zmazať :2 e-mailov?\r\nSťahuje sa len prvých 30 riadkov!");
    EXPECT_EQ(DeleteMailsQuestion(0, 0), "Naozaj zmazať :0 e-mailov?");
    // One line is enough for the second line of the question.
    EXPECT_EQ(DeleteMailsQuestion(3, 1), "Naozaj zmazať :3 e-mailov?\r\nSťahuje sa len prvých 1 riadkov!");
}

// A webmail entry owns no box, and a name without the leading "@" is never a mailbox name.
TEST(MailMarks, WebmailAndForeignBoxNamesAreNotOwn) {
    news::WatchEntry web;
    web.nazov = "jan@w.example";
    web.url = "webmail";
    web.enabled = true;
    EXPECT_FALSE(IsOwnMailBoxName("@jan@webmail@1@1@u61", {web}));
    EXPECT_FALSE(IsOwnMailBoxName("@jan@pop.a.sk@1@1@u61", {web}));
    EXPECT_FALSE(IsOwnMailBoxName("jan@pop.a.sk@1@1@u61", {web}));
}

// A server path counts when it matches without its final "/" and in any letter case. A name that
// lacks its id does not count.
TEST(MailMarks, TheServerAsTheCheckNamesIt) {
    news::WatchEntry box;
    box.nazov = "jan@a.sk";
    box.url = "http://pop.a.sk/mail/";
    box.enabled = true;
    EXPECT_TRUE(IsOwnMailBoxName("@jan@pop.a.sk/mail@1@1@u61", {box}));
    EXPECT_TRUE(IsOwnMailBoxName("@jan@POP.A.SK/Mail@1@1@u61", {box}));
    EXPECT_FALSE(IsOwnMailBoxName("@jan@pop.a.sk@1@1@u61", {box}));
    EXPECT_FALSE(IsOwnMailBoxName("@jan@pop.a.sk/mail/@1@1@u61", {box}));
    EXPECT_FALSE(IsOwnMailBoxName("@jan@pop.a.sk/other@1@1@u61", {box}));
    EXPECT_FALSE(IsOwnMailBoxName("@jan@pop.a.sk/mail@1@1", {box}));
    // Written as the user typed it: no "http://", no final "/".
    box.url = "pop.a.sk";
    EXPECT_TRUE(IsOwnMailBoxName("@jan@pop.a.sk@1@1@u61", {box}));
    EXPECT_FALSE(IsOwnMailBoxName("@jan@pop.a.s@1@1@u61", {box}));
    // A server with a port (POP3 over TLS) is another mailbox than the host on port 110.
    box.url = "http://pop.a.sk:995/";
    EXPECT_TRUE(IsOwnMailBoxName("@jan@pop.a.sk:995@1@1@u61", {box}));
    EXPECT_FALSE(IsOwnMailBoxName("@jan@pop.a.sk@1@1@u61", {box}));
    EXPECT_FALSE(IsOwnMailBoxName("@jan@pop.a.sk:110@1@1@u61", {box}));
}

TEST(EditForm, FieldsByNameWithTheLastOfANameWinning) {
    auto doc = htmlview::Document::Parse(
        "<input name=url value=a><input name=nazov value=N><input name=url value=b>"
        "<textarea name=url>t</textarea><input name=URL value=c>");
    // The last input of a name wins ("b" over "a"). A textarea and the differently cased "URL" do
    // not count.
    EXPECT_EQ(InputValue(*doc, "url"), "b");
    EXPECT_EQ(InputValue(*doc, "nazov"), "N");
    EXPECT_EQ(InputValue(*doc, "email"), "");
    EXPECT_EQ(FieldValue(*doc, "TEXTAREA", "url"), "t");
    // FieldValue gives nothing for a missing field, where InputValue gives an empty string.
    EXPECT_FALSE(FieldValue(*doc, "TEXTAREA", "nazov"));
}

}  // namespace
}  // namespace dravolin::editor
