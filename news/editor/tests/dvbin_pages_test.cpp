// The editor's rules over the real pages of the shipped "dv.bin".
#include <gtest/gtest.h>

#include "dom.h"
#include "edit_form.h"
#include "entry_editor.h"
#include "page_commands.h"
#include "records.h"

namespace dravolin::editor {
namespace {

std::string Page(const std::string& key) {
    // The whole store file is read on each call, and the first record with the key wins.
    for (const news::StoreRecord& r : news::ReadStoreFile(DVBIN_PATH))
        if (r.key == key) return r.value;
    // A missing page is a non-fatal failure; the empty page returned makes the later checks fail
    // instead of crashing.
    ADD_FAILURE() << "no page " << key;
    return {};
}

std::shared_ptr<htmlview::Document> Parse(const std::string& html) {
    // Links resolve against the same file address the test window loads its pages with, so link
    // addresses match the window's.
    return htmlview::Document::Parse(html, "file:///C:/Dravolin/temp.htm");
}

// Every command link of a page, as the view reads it.
std::vector<std::string> CommandWords(const htmlview::Document& doc) {
    std::vector<std::string> words;
    for (const htmlview::Node* link : doc.links())
        if (auto c = ParseCommandAddress(link->toString())) words.push_back(c->word);
    return words;
}

news::WatchEntry SamplePage() {
    news::WatchEntry e = NewPageEntry("Správy", "http://a.sk/x.htm", 46000);
    e.sablona = "<ul>{$}</ul>";
    e.zobrazenie = "<li>{$}";
    e.prefix = "<b>»</b> ";
    e.prefixKind = 2;
    // enabled false and ibanove 1 are chosen so that setting every list to its first choice later
    // visibly changes both fields.
    e.ibanove = 1;
    e.enabled = false;
    return e;
}

TEST(DvBinPages, EveryCommandOfTheEditorPagesIsAcceptedWhereItIsShown) {
    const news::WatchEntry entry = SamplePage();
    // The terms table passed in adds a "kalendar" link, so the main page must also accept that
    // word.
    const std::string edit = ComposeEditPage(Page("edit"), EntryTable({entry}), "<a href=dravolin:kalendar:3>1.1.</a>");
    const struct {
        std::string html;
        PageKind kind;
        size_t atLeast;
    } pages[] = {{edit, PageKind::EditorList, 7}, {Page("editweb"), PageKind::EditorEntry, 4},
                 {Page("editmail"), PageKind::EditorEntry, 2},
                 {Page("prazdne") + Page("intro"), PageKind::FirstRun, 2}};
    for (const auto& page : pages) {
        const auto doc = Parse(page.html);
        const std::vector<std::string> words = CommandWords(*doc);
        // The minimum count keeps a page that yields no command links from passing the per-word
        // check with nothing to check.
        EXPECT_GE(words.size(), page.atLeast);
        for (const std::string& w : words) EXPECT_TRUE(CommandAccepted(w, page.kind)) << w;
    }
    // The first-run commands stay off the news page and the editor.
    for (PageKind kind : {PageKind::News, PageKind::EditorList, PageKind::EditorEntry}) {
        EXPECT_FALSE(CommandAccepted("vzdyonline", kind));
        EXPECT_FALSE(CommandAccepted("diakritika", kind));
    }
}

TEST(DvBinPages, AnEntryFilledIntoItsPageReadsBackUnchanged) {
    const news::WatchEntry entry = SamplePage();
    auto doc = Parse(Page("editweb"));
    ASSERT_TRUE(HasLinkTo(*doc, "dravolin:backedit"));
    FillEditForm(*doc, entry, 1, "");
    const EditForm form = ReadEditForm(*doc);
    EXPECT_EQ(form.name, "Správy");
    EXPECT_EQ(form.url, "http://a.sk/x.htm");
    EXPECT_EQ(form.position, "1");
    EXPECT_EQ(form.templateText, "<ul>{$}</ul>");
    EXPECT_EQ(form.display, "<li>{$}");
    EXPECT_EQ(form.prefix, "<b>»</b> ");
    EXPECT_EQ(form.enabled, false);
    EXPECT_EQ(form.ibanove, 1);
    // The date differs from the entry's, yet the plan is Unchanged; the new date is applied only
    // to a changed entry, as the check at the end shows.
    EXPECT_EQ(PlanSave({entry}, 1, form, 46001, nullptr).outcome, SavePlan::Outcome::Unchanged);

    // The user changes the list choices and the template: saved as typed.
    for (htmlview::Node* select : doc->getElementsByTagName("SELECT")) select->setSelectedIndex(0);
    for (htmlview::Node* area : doc->getElementsByTagName("TEXTAREA"))
        if (area->name() == "sablona") area->setValue("<ol>{$}</ol>");
    const SavePlan plan = PlanSave({entry}, 1, ReadEditForm(*doc), 46001, nullptr);
    ASSERT_EQ(plan.outcome, SavePlan::Outcome::Changed);
    EXPECT_TRUE(plan.entries[0].enabled);
    EXPECT_EQ(plan.entries[0].ibanove, 0);
    EXPECT_EQ(plan.entries[0].sablona, "<ol>{$}</ol>");
    EXPECT_EQ(plan.entries[0].date, 46001);
}

TEST(DvBinPages, AMailboxPageCarriesThePasswordAndTheSaveTakesItOut) {
    const news::WatchEntry mailbox = NewMailboxEntry("jan@a.sk", "http://pop.a.sk/", "jan", 46000);
    auto doc = Parse(Page("editmail"));
    ASSERT_TRUE(HasLinkTo(*doc, "dravolin:backedit"));
    // The password fills the display field yet is absent from the serialized markup, as checked
    // below.
    FillEditForm(*doc, mailbox, 2, "tajne");
    const EditForm form = ReadEditForm(*doc);
    EXPECT_EQ(form.name, "jan@a.sk");
    EXPECT_EQ(form.url, "http://pop.a.sk/");
    EXPECT_EQ(form.templateText, "jan");
    EXPECT_EQ(form.display, "tajne");
    EXPECT_EQ(form.prefix, kMailboxPrefix);
    EXPECT_EQ(form.ibanove, 1);
    EXPECT_EQ(form.enabled, true);
    // The password never reaches the page's markup.
    EXPECT_EQ(doc->body()->outerHTML().find("tajne"), std::string::npos);

    // The mailbox sits at position 2 of two entries. The plan carries the password apart from the
    // entry, whose zobrazenie is stored empty.
    const SavePlan plan = PlanSave({NewPageEntry("A", "http://a.sk/", 1), mailbox}, 2, form, 46001, nullptr);
    ASSERT_EQ(plan.outcome, SavePlan::Outcome::Changed);
    EXPECT_EQ(plan.password, "tajne");
    EXPECT_EQ(plan.entries[1].zobrazenie, "");
}

TEST(DvBinPages, TheEditorsMainPageHoldsTheTablesAndTheWayBack) {
    const std::string edit = ComposeEditPage(Page("edit"), EntryTable({}), "");
    // An empty entry table shows the "(žiadne položky)" line, and no "<dravolin-" placeholder is
    // left in the composed page.
    EXPECT_NE(edit.find("(žiadne položky)<br><br>"), std::string::npos);
    EXPECT_EQ(edit.find("<dravolin-"), std::string::npos);
    auto doc = Parse(edit);
    EXPECT_FALSE(HasLinkTo(*doc, "dravolin:backedit"));
    EXPECT_TRUE(HasLinkTo(*doc, "dravolin:backmain"));  // the editor opens only on a page with it
    bool back = false;
    for (const htmlview::Node* a : doc->getElementsByTagName("A")) back = back || a->innerText() == "Editovať e-mail alebo stránku...";
    EXPECT_TRUE(back);
    EXPECT_EQ(InputValue(*doc, "url"), "http://");  // a bare "http://" is no address
    std::string url = InputValue(*doc, "url");
    EXPECT_EQ(CheckNewPage("X", url, {}), "Najprv napíšte názov a zadajte správnu url.\r\n");
}

}  // namespace
}  // namespace dravolin::editor
