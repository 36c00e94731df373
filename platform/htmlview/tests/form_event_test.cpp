// Form state and the events with their default actions, as the page handlers see them.
#include <gtest/gtest.h>

#include "browser.h"
#include "dom.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using htmlview::Document;
using htmlview::Node;

namespace {

// Writes the document's focus and scroll requests into log and counts state changes, so tests can
// check what the page asks of its window.
class RecordingHost : public htmlview::DocumentHost {
public:
    void FocusElement(Node* e) override { log += "focus " + e->tagName() + ";"; }
    void ScrollIntoView(Node* e, bool top) override { log += "scroll " + e->tagName() + (top ? " top;" : ";"); }
    void StateChanged(Node*) override { ++changes; }
    std::string log;
    int changes = 0;
};

// Field order the tests rely on: INPUT 0 is text, 1 is a password, 2 and 3 are radios in group r,
// and 4 is a checkbox. The first SELECT is a drop-down and the second a three-row list box. The
// form's last child is the text after the link.
const char* kEditor =
    "<form><input name=nazov value='Sme'><input type=password name=zobrazenie>"
    "<textarea name=sablona>\n<li>&lt;b&gt;</textarea>"
    "<select name=enabled><option>Zapnuté<option value=off>Vypnuté</select>"
    "<select size=3><option>a</select>"
    "<input type=radio name=r value=1 checked><input type=radio name=r value=2>"
    "<input type=checkbox name=mail1><a href='dravolin:backedit'>Uložiť</a> text</form>";

}  // namespace

TEST(Form, ValuesTicksAndChosenOptions) {
    auto doc = Document::Parse(kEditor);
    auto inputs = doc->getElementsByTagName("INPUT");
    auto area = doc->getElementsByTagName("TEXTAREA")[0];
    auto selects = doc->getElementsByTagName("SELECT");
    EXPECT_EQ(inputs[0]->value(), "Sme");
    EXPECT_EQ(inputs[0]->type(), "text");
    EXPECT_EQ(inputs[1]->type(), "password");
    EXPECT_EQ(area->value(), "<li><b>");  // first line break dropped, references decoded
    EXPECT_EQ(area->type(), "textarea");
    EXPECT_EQ(selects[0]->selectedIndex(), 0);
    EXPECT_EQ(selects[0]->value(), "Zapnuté");
    EXPECT_EQ(selects[0]->options()[1]->innerText(), "Vypnuté");
    EXPECT_EQ(selects[1]->selectedIndex(), -1);  // a list box chooses nothing by itself

    inputs[0]->setValue("Nový");
    area->setValue("<li>x");
    selects[0]->setSelectedIndex(1);
    EXPECT_EQ(inputs[0]->value(), "Nový");
    EXPECT_EQ(area->value(), "<li>x");
    EXPECT_EQ(selects[0]->value(), "off");
    // An out-of-range index leaves no option chosen; it does not keep the previous choice.
    selects[0]->setSelectedIndex(7);
    EXPECT_EQ(selects[0]->selectedIndex(), -1);

    inputs[3]->setChecked(true);  // a radio button unticks the others of its group
    EXPECT_FALSE(inputs[2]->checked());
    EXPECT_TRUE(inputs[3]->checked());
}

TEST(Events, ClickAnswerDecidesTheDefaultAction) {
    auto doc = Document::Parse(kEditor);
    RecordingHost host;
    doc->setHost(&host);
    Node* box = doc->getElementsByTagName("INPUT")[4];
    Node* link = doc->links()[0];
    bool answer = false;
    std::string seen;
    // The recorded pairs show that activeElement is already set when the handler runs. srcElement
    // is the element that received the click.
    doc->onclick = [&] {
        seen += doc->activeElement()->tagName() + ":" + doc->event()->srcElement->tagName() + ";";
        return answer;
    };
    // The handler answers false, so the checkbox's default action, ticking it, does not run.
    EXPECT_FALSE(doc->DispatchClick(box));
    EXPECT_FALSE(box->checked());
    answer = true;
    // click() goes through the same dispatch, adding a second INPUT:INPUT entry. Across both
    // clicks the host receives one focus request.
    box->click();
    EXPECT_TRUE(box->checked());
    EXPECT_EQ(host.log, "focus INPUT;");

    // A link never navigates by itself; it becomes the active element and gets the focus.
    EXPECT_TRUE(doc->DispatchClick(link->children()[0]));
    EXPECT_EQ(doc->activeElement(), link);
    EXPECT_EQ(link->toString(), "dravolin:backedit");
    // Plain text makes the body active.
    Node* text = link->parent()->children().back();
    // Text has no element of its own: srcElement is its parent FORM, while the body becomes
    // active.
    doc->DispatchClick(text);
    EXPECT_EQ(doc->activeElement(), doc->body());
    EXPECT_EQ(seen, "INPUT:INPUT;INPUT:INPUT;A:A;BODY:FORM;");
    EXPECT_EQ(doc->event(), nullptr);  // outside a dispatch

    // returnValue = false cancels as well.
    doc->onclick = [&] {
        // The handler returns true yet clears returnValue, and the click is still cancelled, so
        // the box stays ticked.
        doc->event()->returnValue = false;
        return true;
    };
    box->click();
    EXPECT_TRUE(box->checked());
    doc->onclick = nullptr;
    // With no handler the click toggles the box, so it ends unticked.
    box->click();  // no handler: the default runs
    EXPECT_FALSE(box->checked());
}

TEST(Events, KeysContextMenuAndMouseMove) {
    auto doc = Document::Parse(kEditor);
    Node* field = doc->getElementsByTagName("INPUT")[0];
    // Ctrl with any key but 67 is cancelled outright. Key 116 only has its keyCode zeroed.
    doc->onkeydown = [&] {
        htmlview::Event* e = doc->event();
        if (e->ctrlKey && !e->altKey && e->keyCode != 67) {
            e->returnValue = false;
            e->keyCode = 0;
        }
        if (e->keyCode == 116) e->keyCode = 0;
    };
    // The result carries the keyCode as the handler left it, here 0.
    auto r = doc->DispatchKey(true, field, 65, true, false, false);
    EXPECT_FALSE(r.proceed);
    EXPECT_EQ(r.keyCode, 0);
    EXPECT_TRUE(doc->DispatchKey(true, field, 67, true, false, false).proceed);
    // Zeroing keyCode alone is enough to stop the default, since returnValue is never set for 116
    // without Ctrl.
    EXPECT_FALSE(doc->DispatchKey(true, nullptr, 116, false, false, false).proceed);  // F5
    EXPECT_TRUE(doc->DispatchKey(false, nullptr, 116, false, false, false).proceed);  // no key-up handler

    std::string menu;
    // The answer decides whether the menu opens, and the target is active during the handler. A
    // link's toString is its address; the INPUT gives "[object]".
    doc->oncontextmenu = [&] {
        menu += doc->activeElement()->toString() + ";";
        return doc->activeElement()->is("INPUT");
    };
    EXPECT_FALSE(doc->DispatchContextMenu(doc->links()[0]));
    EXPECT_TRUE(doc->DispatchContextMenu(field));
    EXPECT_EQ(menu, "dravolin:backedit;[object];");

    int moves = 0;
    doc->onmousemove = [&] {
        ++moves;
        EXPECT_EQ(doc->event()->clientX, 5);
    };
    // clientX takes the first coordinate passed, 5.
    doc->DispatchMouseMove(field, 5, 6);
    EXPECT_EQ(moves, 1);
}

TEST(Events, HandlerThatNavigatesAwayKeepsTheOldDocumentAlive) {
    htmlview::Browser browser;
    browser.Load("<a href=dravolin:x>x</a>", "about:blank");
    Node* link = browser.document()->links()[0];
    // The handler replaces the browser's document while the old one is still dispatching the
    // click.
    browser.document()->onclick = [&] {
        browser.Load("<p>new</p>", "about:blank");
        return true;
    };
    link->click();  // must not touch a freed document
    EXPECT_EQ(browser.document()->body()->innerText(), "new");
}

TEST(Browser, NavigatesToLocalFilesOnly) {
    // The directory name carries the process id, so test runs at the same time use separate files.
    auto dir = std::filesystem::temp_directory_path() / ("htmlview_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto page = dir / "temp.htm";
    {
        std::ofstream f(page, std::ios::binary);
        // The link text is a lone byte that is not valid UTF-8, even though the page declares
        // UTF-8.
        f << "<meta charset=utf-8><a href=\"sub/x.htm\">\xe8</a><a href=#top>t</a>";
    }
    htmlview::Browser browser;
    std::string events;
    browser.onNavigateComplete = [&](const std::string& url) { events += "nav " + url + ";"; };
    browser.onDocumentComplete = [&](const std::string&) {
        events += "doc;";
        EXPECT_FALSE(browser.Busy());
    };
    // Offline mode does not block local files; the navigation below still succeeds.
    browser.setOffline(true);
    EXPECT_TRUE(browser.Offline());
    ASSERT_TRUE(browser.Navigate(page.string()));
    std::string url = "file://" + page.string();
    // The navigation notice comes before the document notice, and the browser is no longer busy
    // when the document notice arrives.
    EXPECT_EQ(events, "nav " + url + ";doc;");
    auto links = browser.document()->links();
    EXPECT_EQ(links[0]->innerText(), "\xe8");  // bytes as the ANSI code page holds them
    // A relative address resolves against the page's directory, and a fragment alone keeps the
    // page address.
    EXPECT_EQ(links[0]->toString(), "file://" + (dir / "sub" / "x.htm").string());
    EXPECT_EQ(links[1]->toString(), url + "#top");
    // A path that names a machine is never opened ("//tmp/..." here would be the same file).
    EXPECT_FALSE(browser.Navigate("/" + page.string()));
    // Network share paths are refused, and a refused navigation leaves an empty page.
    EXPECT_FALSE(browser.Navigate("\\\\127.0.0.1\\share\\temp.htm"));
    EXPECT_EQ(browser.document()->body()->innerText(), "");
    std::filesystem::remove_all(dir);  // the file was closed after reading

    EXPECT_FALSE(browser.Navigate("http://127.0.0.1/x.htm"));  // nothing remote
    EXPECT_EQ(browser.LocationURL(), "about:blank");
    EXPECT_EQ(browser.document()->body()->innerText(), "");
    EXPECT_FALSE(browser.Navigate(page.string()));  // gone: an empty page, still notified
    // The scheme is matched regardless of case. The blank page holds three elements.
    EXPECT_TRUE(browser.Navigate("ABOUT:BLANK"));
    EXPECT_EQ(browser.document()->all().size(), 3u);
}
