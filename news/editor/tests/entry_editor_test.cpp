/*
 * Tests the editor's planning functions: the HTML entry table and composed edit page, the checks
 * that guard adding a page or a mailbox, PlanSave's outcomes when an edited form is saved at a
 * position, and PlanDelete with its confirmation text. Helpers build WatchEntry records, and
 * FormOf turns a record back into the EditForm the page would show, so an untouched form
 * round-trips as Unchanged. Every check is fed plain vectors and judged only by the messages,
 * plans and completed addresses it returns. The webmail test is injected, and kNoWebmail answers
 * false for every address.
 */
#include <gtest/gtest.h>

#include "entry_editor.h"
#include "store.h"

namespace dravolin::editor {
namespace {

using news::WatchEntry;

// An enabled page record with a default address; every other field keeps its default value.
WatchEntry Page(const std::string& name, const std::string& url = "http://a.sk/") {
    WatchEntry e;
    e.nazov = name;
    e.url = url;
    e.enabled = true;
    return e;
}

// Built through NewMailboxEntry so the record carries the same prefixKind, prefix and ibanove as a
// newly added mailbox, which the AddMailbox test checks.
WatchEntry Mailbox(const std::string& email, const std::string& server = "http://pop.a.sk/") {
    WatchEntry e = NewMailboxEntry(email, server, "jan", 40000);
    return e;
}

// Collects names in list order so a whole reordering can be compared in one expectation.
std::vector<std::string> Names(const std::vector<WatchEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.nazov);
    return names;
}

// The form as the editor page would read it for an entry at a position.
EditForm FormOf(const WatchEntry& e, int position, const std::string& password = "") {
    EditForm f;
    f.name = e.nazov;
    f.url = e.url;
    // Position travels as text, which lets tests feed PlanSave empty and non-numeric positions.
    f.position = std::to_string(position);
    f.templateText = e.sablona;
    // For a mailbox the display field carries the password, never zobrazenie, so mailbox records
    // keep zobrazenie empty.
    f.display = IsMailbox(e) ? password : e.zobrazenie;
    // The prefix field shows only a kind-2 prefix; a kind-0 prefix stays hidden yet must survive
    // an unchanged save.
    f.prefix = e.prefixKind == 2 ? e.prefix : "";
    f.enabled = e.enabled;
    f.ibanove = e.ibanove;
    return f;
}

// Refuses every address, so no server is ever accepted as webmail without a dot or port check.
const WebmailTest kNoWebmail = [](const std::string&, const std::string&) { return false; };

// Rows are numbered from 1 for both edit and delete links, an unnamed record still gets a row, and
// names are escaped so markup in a name becomes text rather than a link or a placeholder.
TEST(EntryTable, ListsEveryRecordWithItsNumberAndShowsNamesAsText) {
    EXPECT_EQ(EntryTable({}), "(žiadne položky)<br><br>");
    const std::string table = EntryTable({Page("Správy"), Page(""), Page("<a href=dravolin:zmaz:1>x</a> & <dravolin-kalendar>")});
    EXPECT_EQ(table,
              "<table><tr><td><a href=dravolin:edituj:1>Správy</a></td><td> - </td><td><a href=dravolin:zmaz:1>[zmaž]</a></td></tr>\r\n"
              "<tr><td><a href=dravolin:edituj:2></a></td><td> - </td><td><a href=dravolin:zmaz:2>[zmaž]</a></td></tr>\r\n"
              "<tr><td><a href=dravolin:edituj:3>&lt;a href=dravolin:zmaz:1&gt;x&lt;/a&gt; &amp; &lt;dravolin-kalendar&gt;</a>"
              "</td><td> - </td><td><a href=dravolin:zmaz:3>[zmaž]</a></td></tr>\r\n</table><br>");
}

// Only the first occurrence of each placeholder is filled, in either order, and inserted text is
// not searched again.
TEST(EntryTable, EditPageFillsEachPlaceholderOnceAndNeverWithTheOthersOutput) {
    EXPECT_EQ(ComposeEditPage("a<dravolin-edituj>b<dravolin-kalendar>c<dravolin-edituj>", "T", "K"), "aTbKc<dravolin-edituj>");
    EXPECT_EQ(ComposeEditPage("<dravolin-kalendar>x<dravolin-edituj>", "T", "K"), "KxT");
    EXPECT_EQ(ComposeEditPage("no places", "T", "K"), "no places");
    // A terms table that happens to hold the entry placeholder does not receive the entry table.
    EXPECT_EQ(ComposeEditPage("<dravolin-kalendar>|<dravolin-edituj>", "T", "<dravolin-edituj>"), "<dravolin-edituj>|T");
}

// An empty message means accepted. Name clashes ignore case, including Á, and the clash message
// stands alone without a line break, while the missing-field and @ messages each end in CRLF and
// are joined when both apply.
TEST(AddPage, MessagesAndTheCompletedAddress) {
    const std::vector<WatchEntry> entries{Page("Správy")};
    struct Case {
        const char* name;
        const char* url;
        const char* message;
    } cases[] = {
        {"Nové", "127.0.0.1/news.htm", ""},
        {"SPRÁVY", "a.sk", "Tento názov už existuje!"},
        {"", "a.sk", "Najprv napíšte názov a zadajte správnu url.\r\n"},
        {"X", "localhost", "Najprv napíšte názov a zadajte správnu url.\r\n"},
        {"X", "", "Najprv napíšte názov a zadajte správnu url.\r\n"},
        {"a@b", "a.sk", "Názov ani URL nesmie obsahovať @\r\n"},
        {"", "a@b.sk", "Najprv napíšte názov a zadajte správnu url.\r\nNázov ani URL nesmie obsahovať @\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string("|") + c.url);
        std::string url = c.url;
        EXPECT_EQ(CheckNewPage(c.name, url, entries), c.message);
    }
    // The address is an in-out argument: the scheme is written in lower case on the completed
    // address.
    std::string url = "HTTP://127.0.0.1/news.htm";
    ASSERT_EQ(CheckNewPage("Nové", url, entries), "");
    EXPECT_EQ(url, "http://127.0.0.1/news.htm");
    // The address comes out with its scheme, so it never names one of the store's own records (a
    // page is stored under its address).
    for (const char* own : {"ct.htm", "OLDCT.htm-date"}) {
        std::string address = own;
        EXPECT_EQ(CheckNewPage("Vlastný", address, entries), "") << own;
        EXPECT_FALSE(news::IsOwnStoreKey(address)) << address;
    }
    // The fractional day 46000.75 is stored as 46000; a new page starts enabled with no template
    // and prefixKind 0.
    const WatchEntry e = NewPageEntry("Nové", url, 46000.75);
    EXPECT_TRUE(e.enabled);
    EXPECT_EQ(e.date, 46000);
    EXPECT_EQ(e.sablona, "");
    EXPECT_EQ(e.prefixKind, 0);
}

// Messages gather in the order form, server, e-mail; a lone "@" counts as an unfilled form, not a
// bad address, and an existing e-mail, matched without case, replaces every other message.
TEST(AddMailbox, MessagesAndTheNewRecord) {
    const std::vector<WatchEntry> entries{Page("Správy"), Mailbox("jan@a.sk")};
    struct Case {
        const char* email;
        const char* server;
        const char* user;
        const char* password;
        const char* message;
    } cases[] = {
        {"eva@a.sk", "pop.a.sk", "eva", "x", ""},
        {"", "", "", "", "Najprv vyplňte formulár.\r\nNesprávna adresa POP servera.\r\nNesprávna e-mail adresa"},
        {"@", "pop.a.sk", "eva", "x", "Najprv vyplňte formulár.\r\n"},
        {"eva a.sk", "pop.a.sk", "eva", "x", "Nesprávna e-mail adresa"},
        // Addresses that only one rule refuses: a blank, a comma, "//".
        {"eva @a.sk", "pop.a.sk", "eva", "x", "Nesprávna e-mail adresa"},
        {"eva,jan@a.sk", "pop.a.sk", "eva", "x", "Nesprávna e-mail adresa"},
        {"eva@a//sk", "pop.a.sk", "eva", "x", "Nesprávna e-mail adresa"},
        {"eva@a.sk.", "pop.a.sk", "eva", "x", "Nesprávna e-mail adresa"},
        {".eva@a.sk", "pop.a.sk", "eva", "x", "Nesprávna e-mail adresa"},
        {"eva@a:sk", "pop.a.sk", "eva", "x", "Nesprávna e-mail adresa"},
        // A port is named with plain digits from 1 to 65535, after the host alone.
        {"eva@a.sk", "pop.a.sk:0", "eva", "x", "Nesprávna adresa POP servera.\r\n"},
        {"eva@a.sk", "pop.a.sk:65536", "eva", "x", "Nesprávna adresa POP servera.\r\n"},
        {"eva@a.sk", "pop.a.sk:99x", "eva", "x", "Nesprávna adresa POP servera.\r\n"},
        {"eva@a.sk", "pop.a.sk:", "eva", "x", "Nesprávna adresa POP servera.\r\n"},
        {"eva@a.sk", "pop.a.sk/mail:995", "eva", "x", "Nesprávna adresa POP servera.\r\n"},
        {"eva@a.sk", "pop:995", "eva", "x", "Nesprávna adresa POP servera.\r\n"},
        {"JAN@A.SK", "bad", "", "", "Tento email už existuje!"},  // replaces what was collected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.email);
        std::string server = c.server;
        EXPECT_EQ(CheckNewMailbox(c.email, server, c.user, c.password, entries, kNoWebmail), c.message);
    }
    // An address the webmail test accepts lets a dotless server through, left exactly as typed.
    std::string server = "webmail";
    const WebmailTest webmail = [](const std::string& a, const std::string& s) { return a == "eva@w.example" && s == "webmail"; };
    EXPECT_EQ(CheckNewMailbox("eva@w.example", server, "eva", "x", entries, webmail), "");
    EXPECT_EQ(server, "webmail");

    // A server with a port keeps it after the host.
    for (const char* typed : {"pop.a.sk:995", "http://pop.a.sk:995/", "pop.a.sk:0995"}) {
        server = typed;
        EXPECT_EQ(CheckNewMailbox("eva@a.sk", server, "eva", "x", entries, kNoWebmail), "") << typed;
        EXPECT_EQ(server, "http://pop.a.sk:995/") << typed;
    }
    server = "pop.a.sk:110";
    EXPECT_EQ(CheckNewMailbox("eva@a.sk", server, "eva", "x", entries, kNoWebmail), "");
    EXPECT_EQ(server, "http://pop.a.sk:110/");

    // A server address with a path is an address like any other: completed, the path kept.
    server = "pop.a.sk/mail";
    EXPECT_EQ(CheckNewMailbox("eva@a.sk", server, "eva", "x", entries, kNoWebmail), "");
    EXPECT_EQ(server, "http://pop.a.sk/mail");

    server = "pop.a.sk";
    ASSERT_EQ(CheckNewMailbox("eva@a.sk", server, "eva", "x", entries, kNoWebmail), "");
    // The user name lands in sablona; the password is not an argument, so it never reaches the
    // record.
    const WatchEntry e = NewMailboxEntry("eva@a.sk", server, "eva", 46000);
    EXPECT_EQ(e.url, "http://pop.a.sk/");
    EXPECT_EQ(e.sablona, "eva");
    EXPECT_EQ(e.prefixKind, 2);
    EXPECT_EQ(e.prefix, "<font face=Wingdings size=2>*</font> ");
    EXPECT_EQ(e.ibanove, 1);
    EXPECT_EQ(e.zobrazenie, "");
    EXPECT_TRUE(e.enabled);
}

// PlanSave takes the 1-based number of the edited record and the target position from the form;
// moving 5 to 1 shifts A to D down by one and stamps the given day on the moved record.
TEST(SaveEntry, MovingTheLastOfFiveToTheFrontKeepsTheOthersInOrder) {
    std::vector<WatchEntry> file;
    for (const char* n : {"A", "B", "C", "D", "E"}) file.push_back(Page(n));
    const SavePlan plan = PlanSave(file, 5, FormOf(file[4], 1), 46000, kNoWebmail);
    ASSERT_EQ(plan.outcome, SavePlan::Outcome::Changed);
    EXPECT_EQ(Names(plan.entries), (std::vector<std::string>{"E", "A", "B", "C", "D"}));
    EXPECT_EQ(plan.entries[0].date, 46000);

    const SavePlan back = PlanSave(plan.entries, 1, FormOf(plan.entries[0], 5), 46000, kNoWebmail);
    EXPECT_EQ(Names(back.entries), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

// Anything outside 1 to 5, or not a number, is refused; the message names 1 and the count plus
// one, 6.
TEST(SaveEntry, PositionOutsideTheListIsRefusedWithTheCountPlusOne) {
    std::vector<WatchEntry> file;
    for (const char* n : {"A", "B", "C", "D", "E"}) file.push_back(Page(n));
    for (const char* position : {"0", "6", "abc", "", "-1"}) {
        WatchEntry e = file[1];
        EditForm form = FormOf(e, 1);
        form.position = position;
        const SavePlan plan = PlanSave(file, 2, form, 46000, kNoWebmail);
        EXPECT_EQ(plan.outcome, SavePlan::Outcome::Rejected) << position;
        EXPECT_EQ(plan.message, "Pozícia nesmie byť väčšia ako 1 a menšia ako 6") << position;
    }
}

TEST(SaveEntry, AnUnnamedRecordInFrontDoesNotMakeTheSaveOverwriteANeighbour) {
    // File: "", A, B. Editing B (number 3) renames it; A must survive.
    const std::vector<WatchEntry> file{Page(""), Page("A"), Page("B")};
    EditForm form = FormOf(file[2], 2);
    form.name = "B2";
    const SavePlan plan = PlanSave(file, 3, form, 46000, kNoWebmail);
    ASSERT_EQ(plan.outcome, SavePlan::Outcome::Changed);
    // The unnamed record is dropped from the planned list, so B (number 3 in the file) lands at
    // position 2 after A.
    EXPECT_EQ(Names(plan.entries), (std::vector<std::string>{"A", "B2"}));
}

// Zero, negatives, numbers past the end and a number naming the unnamed record all give Ignored,
// not Rejected.
TEST(SaveEntry, NumbersThatNameNoEditableEntryAreIgnored) {
    const std::vector<WatchEntry> file{Page(""), Page("A")};
    for (int n : {0, -1, 1, 3, 32767})
        EXPECT_EQ(PlanSave(file, n, FormOf(file[1], 1), 46000, kNoWebmail).outcome, SavePlan::Outcome::Ignored) << n;
}

// Save messages carry no trailing CRLF; several are joined by CRLF, with the name clash before the
// address.
TEST(SaveEntry, ValidationOfPages) {
    const std::vector<WatchEntry> file{Page("A"), Page("B")};
    struct Case {
        const char* name;
        const char* url;
        const char* prefix;
        const char* message;
    } cases[] = {
        {"b", "a.sk", "", "Tento názov už existuje!"},
        {"A", "localhost", "", "Nesprávna URL"},
        {"A@", "a.sk", "", "Názov ani URL nesmie obsahovať znak @"},
        {"", "a.sk", "", "Najprv vyplňte formulár"},
        {"A", "a.sk", "<b>@</b>", "Položka HTML na začiatku nesmie obsahovať znak @"},
        {"b", "x", "", "Tento názov už existuje!\r\nNesprávna URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditForm form = FormOf(file[0], 1);
        form.name = c.name;
        form.url = c.url;
        form.prefix = c.prefix;
        const SavePlan plan = PlanSave(file, 1, form, 46000, kNoWebmail);
        EXPECT_EQ(plan.outcome, SavePlan::Outcome::Rejected);
        EXPECT_EQ(plan.message, c.message);
    }
    // The own name in another case is no clash; the address is completed.
    EditForm form = FormOf(file[0], 1);
    form.name = "a";
    form.url = "b.sk/x";
    const SavePlan plan = PlanSave(file, 1, form, 46000, kNoWebmail);
    ASSERT_EQ(plan.outcome, SavePlan::Outcome::Changed);
    EXPECT_EQ(plan.entries[0].nazov, "a");
    EXPECT_EQ(plan.entries[0].url, "http://b.sk/x");
}

// A form identical to what FormOf shows is Unchanged, so the hidden kind-0 prefix is not read as
// cleared.
TEST(SaveEntry, UnchangedFormsAskNothingAndPrefixesFollowTheField) {
    WatchEntry a = Page("A", "http://a.sk/x");
    a.sablona = "<li>{$}";
    a.zobrazenie = "<b>{$}</b>";
    a.prefix = "library comment";  // kind 0: not shown in the field, kept
    const std::vector<WatchEntry> file{a};
    EXPECT_EQ(PlanSave(file, 1, FormOf(a, 1), 46000, kNoWebmail).outcome, SavePlan::Outcome::Unchanged);

    EditForm form = FormOf(a, 1);
    form.prefix = "<b>*</b>";
    SavePlan plan = PlanSave(file, 1, form, 46000, kNoWebmail);
    ASSERT_EQ(plan.outcome, SavePlan::Outcome::Changed);
    // Typing a prefix switches the record to kind 2.
    EXPECT_EQ(plan.entries[0].prefixKind, 2);
    EXPECT_EQ(plan.entries[0].prefix, "<b>*</b>");

    // Clearing the field afterwards returns kind 0 and empties the stored prefix.
    plan = PlanSave(plan.entries, 1, [&] { EditForm f = FormOf(plan.entries[0], 1); f.prefix = ""; return f; }(), 46000,
                    kNoWebmail);
    ASSERT_EQ(plan.outcome, SavePlan::Outcome::Changed);
    EXPECT_EQ(plan.entries[0].prefixKind, 0);
    EXPECT_EQ(plan.entries[0].prefix, "");

    // Enabled and ibanove are taken from the form as given.
    form = FormOf(a, 1);
    form.enabled = false;
    form.ibanove = 1;
    plan = PlanSave(file, 1, form, 46000, kNoWebmail);
    EXPECT_FALSE(plan.entries[0].enabled);
    EXPECT_EQ(plan.entries[0].ibanove, 1);
}

TEST(SaveEntry, MailboxesKeepThePasswordOutOfTheRecord) {
    const std::vector<WatchEntry> file{Page("A"), Mailbox("jan@a.sk")};
    EditForm form = FormOf(file[1], 2, "tajne");
    form.name = "jano@a.sk";
    SavePlan plan = PlanSave(file, 2, form, 46000, kNoWebmail);
    ASSERT_EQ(plan.outcome, SavePlan::Outcome::Changed);
    // The plan carries the mailbox flag, old and new names and the password apart from the
    // entries, leaving zobrazenie empty and the prefix at kMailboxPrefix.
    EXPECT_TRUE(plan.mailbox);
    EXPECT_EQ(plan.oldName, "jan@a.sk");
    EXPECT_EQ(plan.newName, "jano@a.sk");
    EXPECT_EQ(plan.password, "tajne");
    EXPECT_EQ(plan.entries[1].zobrazenie, "");
    EXPECT_EQ(plan.entries[1].prefix, kMailboxPrefix);

    struct Case {
        const char* name;
        const char* server;
        const char* password;
        const char* message;
    } cases[] = {
        {"jan a.sk", "pop.a.sk", "x", "Nesprávna e-mail adresa"},
        {"a@x.sk", "pop.a.sk", "x", ""},
        {"jan@a.sk", "pop", "x", "Nesprávna adresa POP servera"},
        {"jan@a.sk", "pop.a.sk:995", "x", ""},
        {"jan@a.sk", "pop.a.sk:70000", "x", "Nesprávna adresa POP servera"},
        {"jan@a.sk", "pop.a.sk", "", "Najprv vyplňte formulár"},
    };
    // Unlike CheckNewMailbox, these messages have no trailing CRLF; an empty password counts as an
    // unfilled form, and ports above 65535 are refused here too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form = FormOf(file[1], 2, c.password);
        form.name = c.name;
        form.url = c.server;
        plan = PlanSave(file, 2, form, 46000, kNoWebmail);
        EXPECT_EQ(plan.message, c.message);
    }
    // A name held by the page entry: the mailbox rule names the e-mail.
    const std::vector<WatchEntry> two{Mailbox("eva@a.sk"), Mailbox("jan@a.sk")};
    form = FormOf(two[1], 2, "x");
    form.name = "EVA@a.sk";
    // The clash check ignores case in the e-mail, and the mailbox wording is used.
    EXPECT_EQ(PlanSave(two, 2, form, 46000, kNoWebmail).message, "Tento email už existuje!");
}

TEST(DeleteEntry, RemovesOnlyANamedNumberAndAsksWithNameAndAddress) {
    const std::vector<WatchEntry> file{Page("A", "http://a.sk/"), Page("B", "http://b.sk/")};
    // Numbers outside 1 to the count give no plan.
    EXPECT_FALSE(PlanDelete(file, 0));
    EXPECT_FALSE(PlanDelete(file, 3));
    const auto plan = PlanDelete(file, 1);
    ASSERT_TRUE(plan);
    EXPECT_EQ(Names(plan->entries), std::vector<std::string>{"B"});
    // The question, name and address are joined by CRLF, taken from the removed record rather than
    // the remaining list.
    EXPECT_EQ(DeleteQuestion(plan->removed), "Naozaj chcete zmazať túto položku?\r\nA\r\nhttp://a.sk/");
}

}  // namespace
}  // namespace dravolin::editor
