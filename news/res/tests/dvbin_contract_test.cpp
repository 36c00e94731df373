// The shipped page store as the program reads it: every page it needs, the fields and lists the
// editor reads and writes, the placeholders it fills, and on each page exactly the commands that
// page may carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "cp1250.h"
#include "dom.h"
#include "records.h"

namespace {

using Commands = std::set<std::string>;

std::map<std::string, std::string> Pages() {
    std::map<std::string, std::string> pages;
    for (const auto& r : news::ReadStoreFile(DVBIN_PATH)) pages[r.key] = r.value;
    return pages;
}

std::shared_ptr<htmlview::Document> Parse(const std::string& page) {
    return htmlview::Document::Parse(page, "file:///C:/Dravolin/temp.htm");
}

// The command words of the page's "dravolin:" links; every other link must stay inside the page.
Commands CommandsOf(const htmlview::Document& doc) {
    Commands commands;
    for (const htmlview::Node* link : doc.links()) {
        std::string address = text1250::Lower(link->toString());
        if (address.rfind("dravolin:", 0) == 0) {
            std::string word = address.substr(9);
            commands.insert(word.substr(0, word.find(':')));
        } else {
            EXPECT_EQ(address.back(), '#') << "a link that leaves the page: " << address;
        }
    }
    return commands;
}

const htmlview::Node* Field(const htmlview::Document& doc, std::string_view tag, std::string_view name) {
    const htmlview::Node* found = nullptr;
    int count = 0;
    for (const htmlview::Node* e : doc.getElementsByTagName(tag))
        if (e->name() == name) found = e, ++count;
    EXPECT_EQ(count, 1) << tag << " " << name;
    return found;
}

int Count(std::string_view text, std::string_view part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(PageStore, HoldsEveryPageInItsOrder) {
    auto records = news::ReadStoreFile(DVBIN_PATH);
    std::vector<std::string> keys;
    for (const auto& r : records) {
        keys.push_back(r.key);
        EXPECT_FALSE(r.value.empty()) << r.key;
        // Every page goes through the block renderer, which would take these for blocks.
        EXPECT_EQ(text1250::FindNoCase(r.value, "dvcaption"), std::string::npos) << r.key;
        // ... and would put the skin's item template in place of every list item.
        EXPECT_EQ(text1250::FindNoCase(r.value, "<li"), std::string::npos) << r.key;
        // The view runs no scripts: nothing may depend on one.
        EXPECT_EQ(text1250::FindNoCase(r.value, "<script"), std::string::npos) << r.key;
        EXPECT_EQ(text1250::FindNoCase(r.value, "javascript:"), std::string::npos) << r.key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"intro", "prazdne", "edit", "editweb", "editmail"}));
}

TEST(PageStore, EachPageCarriesExactlyItsCommands) {
    auto pages = Pages();
    const std::map<std::string, Commands> expected = {
        {"intro", {"vzdyonline", "diakritika"}},
        {"prazdne", {}},
        {"edit", {"backmain", "pridajstranku", "pridajemail", "vybrat", "pridajkalendar"}},
        {"editweb", {"backedit", "sabtest", "sabinet", "backmain"}},
        {"editmail", {"backedit", "backmain"}},
    };
    for (const auto& [key, commands] : expected) EXPECT_EQ(CommandsOf(*Parse(pages[key])), commands) << key;
    // The first-run page is shown behind the empty-list page: together they still carry only these.
    EXPECT_EQ(CommandsOf(*Parse(pages["prazdne"] + pages["intro"])), (Commands{"vzdyonline", "diakritika"}));
}

TEST(PageStore, EditorPageHasItsPlaceholdersFormsAndInPageLinks) {
    const std::string page = Pages()["edit"];
    EXPECT_EQ(Count(page, "<dravolin-edituj>"), 1);
    EXPECT_EQ(Count(page, "<dravolin-kalendar>"), 1);
    auto doc = Parse(page);
    for (std::string_view name : {"nazov", "url", "email", "pop3", "meno", "heslo"}) {
        const htmlview::Node* input = Field(*doc, "INPUT", name);
        ASSERT_NE(input, nullptr) << name;
        EXPECT_EQ(input->type(), name == "heslo" ? "password" : "text") << name;
    }
    int editLinks = 0, calendarLinks = 0;
    for (const htmlview::Node* link : doc->links()) {
        if (link->innerText() == "Editovať e-mail alebo stránku...") {
            ++editLinks;
            EXPECT_EQ(link->getAttribute("href"), "#");
        }
        if (link->innerHTML() == "Editovať kalendár") {
            ++calendarLinks;
            EXPECT_EQ(link->getAttribute("href"), "#");
        }
    }
    EXPECT_EQ(editLinks, 1);
    EXPECT_EQ(calendarLinks, 1);
}

// The lists are told apart by their text: the one holding "Iba" sets "only new items", the other
// shows or hides the block.
void ExpectLists(const htmlview::Document& doc, const std::string& key) {
    int onlyNew = 0, shown = 0;
    for (const htmlview::Node* select : doc.getElementsByTagName("SELECT")) {
        ASSERT_EQ(select->options().size(), 2u) << key;
        if (select->innerText().find("Iba") != std::string::npos) ++onlyNew;
        else ++shown;
    }
    EXPECT_EQ(onlyNew, 1) << key;
    EXPECT_EQ(shown, 1) << key;
}

TEST(PageStore, EntryPagesHaveTheFieldsTheEditorFills) {
    auto pages = Pages();
    auto web = Parse(pages["editweb"]);
    for (std::string_view name : {"nazov", "url", "pozicia", "prefix"}) EXPECT_NE(Field(*web, "INPUT", name), nullptr) << name;
    for (std::string_view name : {"sablona", "zobrazenie"}) EXPECT_NE(Field(*web, "TEXTAREA", name), nullptr) << name;
    ExpectLists(*web, "editweb");

    auto mail = Parse(pages["editmail"]);
    for (std::string_view name : {"nazov", "url", "pozicia", "sablona", "prefix"}) {
        const htmlview::Node* input = Field(*mail, "INPUT", name);
        ASSERT_NE(input, nullptr) << name;
        EXPECT_EQ(input->type(), "text") << name;
    }
    const htmlview::Node* password = Field(*mail, "INPUT", "zobrazenie");
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->type(), "password");
    EXPECT_TRUE(mail->getElementsByTagName("TEXTAREA").empty());
    ExpectLists(*mail, "editmail");
}

TEST(PageStore, TextsAreWindows1250) {
    // The generator converts from UTF-8: no UTF-8 lead bytes may survive ("ť" is 0x9D in the code page).
    const std::string intro = Pages()["intro"];
    EXPECT_NE(intro.find("Vitajte"), std::string::npos);
    EXPECT_EQ(intro.find("\xC5\xA5"), std::string::npos);
    EXPECT_NE(Pages()["edit"].find("Editovať"), std::string::npos);
}

}  // namespace
