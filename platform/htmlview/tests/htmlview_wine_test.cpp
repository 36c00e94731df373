// The view in a window of another process, driven through WM_COPYDATA requests as end-to-end
// tests of the programs will drive it: rendered, clicked, typed into, selected and scrolled.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string_view>
#include <vector>

#include "driver.h"
#include "testkit.h"

namespace {

const char kNewsPage[] =
    "<html><head><title>Správy</title><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head>"
    "<body bgcolor=#FFFFF0 link=#003399>\r\n"
    "<h3>Dravolin – správy</h3>\r\n"
    "<p><b>SME</b> <font color=#808080 size=2>(3 nové)</font>\r\n"
    "<ul><li><font color=red><a href=\"http://127.0.0.1/a1\">Prvá správa dňa</a></font>"
    "<li type=circle><a href=\"http://127.0.0.1/a2\">Druhá <i>dôležitá</i> správa</a> &amp; komentár"
    "<li><a href=\"dravolin:edituj:1\">Upraviť</a></ul>\r\n"
    // A block as the page composition writes it: a caption table, then bare items, the new one
    // marked with a circle.
    "<table width=100% cellspacing=0 cellpadding=2 bgcolor=#DDE6F3><tr><td><b>Počasie</b> "
    "<font size=1>(2 / 1 nové)</font></td></tr></table>\r\n"
    "<li type=circle><a href=\"http://127.0.0.1/p1\">Zajtra slnečno, teploty do 12 °C</a>\r\n"
    "<li><a href=\"http://127.0.0.1/p2\">Víkend bude daždivý</a> (SITA)\r\n"
    "<p><font face=Wingdings size=2>*</font> <b>posta@example.sk</b> <a href=\"dravolin:pozn\"><img src=\"htmlview_dot.bmp\"></a>"
    "<img src=\"http://127.0.0.1:9/never.gif\" width=12 height=12><br>\r\n"
    "<input type=checkbox name=mail1> Ponuka na zajtra<br>\r\n"
    "<input type=checkbox name=mail2 checked> Faktúra<br>\r\n"
    "<a href=\"dravolin:zmazoznmaily\">Zmazať označené</a>\r\n"
    "<hr>\r\n"
    "<table border=1 cellpadding=3><tr><th>Termín<th>Dátum</tr>"
    "<tr><td>Narodeniny</td><td>12.12.</td></tr><tr><td colspan=2 bgcolor=#E0E0FF>Poznámka na celý riadok</td></tr></table>\r\n"
    "<ol><li>jedna<li>dve</ol>\r\n"
    "<form>Názov: <input name=nazov value=\"SME\"><br>Heslo: <input type=password name=heslo><br>\r\n"
    "Šablóna:<br><textarea name=sablona rows=3 cols=30>&lt;li&gt;</textarea><br>\r\n"
    "<select name=enabled><option>Zapnuté<option>Vypnuté</select> "
    "<input type=radio name=r value=1 checked>A <input type=radio name=r value=2>B "
    "<input type=button value=\"Testuj !\"></form>\r\n"
    "<pre>pre  formátovaný\r\n  text</pre>\r\n"
    "<p><a href=\"dravolin:reload\">Obnoviť</a> <a href=\"dravolin:fill\">Vyplniť</a>"
    "<p>Koniec stránky.</p></body></html>";

// An entry editor page: a form in a table, the list of entries with their command links, and a
// text long enough to scroll.
const char kEditorPage[] =
    "<html><body bgcolor=#F4F6FA>\r\n"
    "<h3>Dravolin – úprava stránky</h3>\r\n"
    "<table cellpadding=2>\r\n"
    "<tr><td align=right>Názov:</td><td><input name=nazov size=28></td></tr>\r\n"
    "<tr><td align=right>URL:</td><td><input name=url size=28></td></tr>\r\n"
    "<tr><td align=right>Pozícia:</td><td><input name=pozicia size=3></td></tr>\r\n"
    "<tr><td align=right valign=top>Šablóna:</td><td><textarea name=sablona rows=3 cols=28></textarea></td></tr>\r\n"
    "<tr><td align=right valign=top>Zobrazenie:</td><td><textarea name=zobrazenie rows=2 cols=28></textarea></td></tr>\r\n"
    "<tr><td align=right>Prefix:</td><td><input name=prefix size=28></td></tr>\r\n"
    "<tr><td></td><td><select name=enabled><option>Zapnuté<option>Vypnuté</select> "
    "<select name=nove><option>Všetky položky<option>Iba nové položky</select></td></tr>\r\n"
    "</table>\r\n"
    "<p><a href=\"dravolin:backedit\">Uložiť zmeny</a> · <a href=\"dravolin:sabtest\">Otestovať šablónu</a> · "
    "<a href=\"dravolin:backmain\">Späť na správy</a></p>\r\n"
    "<hr><b>Editovať e-mail alebo stránku...</b>\r\n"
    "<table>\r\n"
    "<tr><td><a href=dravolin:edituj:1>SME správy</a></td><td> - </td><td><a href=dravolin:zmaz:1>[zmaž]</a></td></tr>\r\n"
    "<tr><td><a href=dravolin:edituj:2>posta@example.sk</a></td><td> - </td><td><a href=dravolin:zmaz:2>[zmaž]</a></td></tr>\r\n"
    "</table><br>\r\n"
    "<p><font size=2 color=#606060>Šablóna vyberá z každej stránky položky medzi značkami, ktoré v nej "
    "nájde; zobrazenie určuje, ako sa z nich poskladá riadok správ. Pozícia je poradie stránky v zozname.</font></p>"
    "</body></html>";

// The template wizard's list of paragraphs with check boxes: pieces of page text separated by
// NUL characters, long paragraphs offered ticked.
const char kWizardPage[] =
    "<html><body><li><input type=checkbox CHECKED>Vláda schválila rozpočet na budúci rok \0<a href=\"http://127.0.0.1/r\">"
    "\0Celý článok\0</a>\0 (TASR)\r\n<li><input type=checkbox>Krátka správa\0\r\n"
    "<li><input type=checkbox>Počasie na víkend\0</body></html>";

const char kSecondPage[] = "<html><body><p>Druhá stránka</p></body></html>";

// A 12 x 12 red picture in a 24-bit BMP file.
void WriteDot(const std::string& path) {
    const int w = 12, h = 12, stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER fh{};
    BITMAPINFOHEADER ih{};
    ih.biSize = sizeof ih;
    ih.biWidth = w;
    ih.biHeight = h;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + stride * h;
    std::string pixels(static_cast<size_t>(stride * h), '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y * stride + x * 3 + 2)] = static_cast<char>(0xFF);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    f.write(reinterpret_cast<const char*>(&ih), sizeof ih);
    f.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
}

void WriteFile(const std::string& path, std::string_view text) {
    std::ofstream f(path, std::ios::binary);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string Get(HWND view, const std::string& request) {
    std::string answer;
    EXPECT_TRUE(htmlview::DriveView(view, request, &answer)) << request << ": " << answer;
    return answer;
}

void Do(HWND view, const std::string& request) {
    std::string answer;
    EXPECT_TRUE(htmlview::DriveAndWait(view, request, &answer)) << request << ": " << answer;
}

class HtmlViewWindow : public ::testing::Test {
protected:
    virtual std::string_view Page() const { return kNewsPage; }
    void SetUp() override {
        page_ = testkit::ProgramDir() + "htmlview_news.htm";
        second_ = testkit::ProgramDir() + "htmlview_second.htm";
        WriteFile(page_, Page());
        WriteFile(second_, std::string_view(kSecondPage));
        dot_ = testkit::ProgramDir() + "htmlview_dot.bmp";
        WriteDot(dot_);
        host_ = std::make_unique<testkit::ChildProcess>("\"" + testkit::ProgramDir() + "htmlview_test_host.exe\" \"" + page_ +
                                                        "\" \"" + second_ + "\"");
        ASSERT_TRUE(host_->started());
        top_ = testkit::WaitForWindow("HtmlView test host", 20000, host_->id());
        ASSERT_NE(top_, nullptr);
        view_ = htmlview::FindViewWindow(top_);
        ASSERT_NE(view_, nullptr);
    }
    void TearDown() override {
        if (top_) PostMessageA(top_, WM_CLOSE, 0, 0);
        DWORD code = 1;
        EXPECT_TRUE(host_->Wait(10000, &code));
        EXPECT_EQ(code, 0u);
        DeleteFileA(page_.c_str());
        DeleteFileA(second_.c_str());
        DeleteFileA(dot_.c_str());
    }
    std::string page_, second_, dot_;
    std::unique_ptr<testkit::ChildProcess> host_;
    HWND top_ = nullptr, view_ = nullptr;
};

class EditorWindow : public HtmlViewWindow {
protected:
    std::string_view Page() const override { return kEditorPage; }
};

// A hostile page: thousands of fields, an enormous table, unclosed tags and a tag cut off by the
// end of the page.
class HostileWindow : public HtmlViewWindow {
protected:
    std::string_view Page() const override {
        static const std::string page = [] {
            std::string p = "<html><body><p>Začiatok<form>";
            for (int i = 0; i < 3000; ++i) p += "<input type=checkbox name=c" + std::to_string(i) + "><input name=t>";
            p += "</form><table border=1>";
            for (int i = 0; i < 5000; ++i) p += "<tr><td bgcolor=#EEEEEE>riadok " + std::to_string(i) + "<td>" + std::string(300, 'x');
            p += "</table>";
            for (int i = 0; i < 5000; ++i) p += "<div><font color=red><b>z ";
            p += "Koniec<a href=\"x";
            return p;
        }();
        return page;
    }
};

class WizardWindow : public HtmlViewWindow {
protected:
    std::string_view Page() const override { return {kWizardPage, sizeof kWizardPage - 1}; }
};

}  // namespace

TEST_F(HtmlViewWindow, ShowsThePageAndItsFields) {
    std::string url = Get(view_, "get\turl");
    EXPECT_EQ(url.rfind("file:///", 0), 0u);
    EXPECT_EQ(Get(view_, "get\ttitle"), "Správy");
    std::string text = Get(view_, "get\ttext");
    EXPECT_NE(text.find("Druhá dôležitá správa & komentár"), std::string::npos);
    // Real child controls carry the fields' state and stand inside the view.
    std::string mail2 = Get(view_, "get\tfield\tmail2");
    EXPECT_EQ(mail2.substr(0, 3), "\t1\t");
    EXPECT_EQ(Get(view_, "get\tfield\tnazov").substr(0, 4), "SME\t");
    EXPECT_EQ(Get(view_, "get\tfield\tsablona").substr(0, 5), "<li>\t");
    Sleep(300);
    EXPECT_TRUE(testkit::SaveScreenshot(top_, testkit::ProgramDir() + "htmlview_page.bmp"));
}

TEST_F(HtmlViewWindow, LinksAreClickedButNeverFollowed) {
    Do(view_, "clear-events");
    Do(view_, "click-link\tdravolin:edituj:1");
    EXPECT_EQ(Get(view_, "get\tevents"), "click A dravolin:edituj:1 cancelled\r\n");
    EXPECT_EQ(Get(view_, "get\tactive"), "A\tdravolin:edituj:1");
    Do(view_, "click-link\tdravolin:pozn");  // a link that is only a picture
    EXPECT_EQ(Get(view_, "get\tactive"), "A\tdravolin:pozn");
    Do(view_, "right-click-link\thttp://127.0.0.1/a2");
    EXPECT_EQ(Get(view_, "get\tactive"), "A\thttp://127.0.0.1/a2");
    EXPECT_EQ(Get(view_, "get\tevents"), "click A dravolin:edituj:1 cancelled\r\nclick A dravolin:pozn cancelled\r\n"
                                         "contextmenu A http://127.0.0.1/a2 cancelled\r\n");
    EXPECT_EQ(Get(view_, "get\turl").find("htmlview_news.htm") != std::string::npos, true);
    std::string missing;
    EXPECT_FALSE(htmlview::DriveView(view_, "click-link\tdravolin:nothing", &missing));
    EXPECT_EQ(missing, "error: no link dravolin:nothing");

    // A handler that replaces the page while its click runs.
    Do(view_, "click-link\tdravolin:reload");
    EXPECT_NE(Get(view_, "get\turl").find("htmlview_second.htm"), std::string::npos);
    EXPECT_EQ(Get(view_, "get\thtml"), "<BODY>\r\n<p>Druhá stránka</P></BODY>");
}

TEST_F(HtmlViewWindow, FieldsAreTickedFilledAndChosen) {
    Do(view_, "click-field\tmail1");
    EXPECT_EQ(Get(view_, "get\tchecked\tmail1"), "1");
    EXPECT_EQ(Get(view_, "get\tfield\tmail1").substr(0, 3), "\t1\t");
    std::string html = Get(view_, "get\thtml");
    EXPECT_NE(html.find("<INPUT type=checkbox name=mail1 CHECKED>"), std::string::npos);
    EXPECT_NE(html.find("<INPUT type=checkbox name=mail2 CHECKED>"), std::string::npos);

    Do(view_, "fill\tnazov\tNový názov");
    EXPECT_EQ(Get(view_, "get\tvalue\tnazov"), "Nový názov");
    EXPECT_EQ(Get(view_, "get\tfocus"), "nazov");
    EXPECT_EQ(Get(view_, "get\tactive"), "INPUT\tnazov");
    // Tab walks the fields, Shift+Tab back; the key events reach the page first.
    Do(view_, "clear-events");
    Do(view_, "key\t9");
    EXPECT_EQ(Get(view_, "get\tfocus"), "heslo");
    Do(view_, "key\t9\tshift");
    EXPECT_EQ(Get(view_, "get\tfocus"), "nazov");
    Do(view_, "key\t65\tctrl");  // Ctrl+A: cancelled by the page
    EXPECT_EQ(Get(view_, "get\tevents"), "keydown 9 default\r\nkeydown 9 default\r\nkeydown 65 cancelled\r\n");
    Do(view_, "fill\tsablona\t<li>\r\n<b>");
    EXPECT_EQ(Get(view_, "get\tvalue\tsablona"), "<li>\r\n<b>");
    Do(view_, "fill\theslo\ttajné");
    EXPECT_EQ(Get(view_, "get\tfield\theslo").substr(0, 6), "*****\t");  // typed, and never read back
    std::string refused;
    EXPECT_FALSE(htmlview::DriveView(view_, "get\tvalue\theslo", &refused));
    EXPECT_EQ(refused, "error: password fields are not read back");

    Do(view_, "choose\tenabled\t1");
    EXPECT_EQ(Get(view_, "get\tselectedIndex\tenabled"), "1");
    EXPECT_EQ(Get(view_, "get\tfield\tenabled").substr(0, 8), "Vypnuté\t");
    Do(view_, "click-field\tr\t2");
    EXPECT_EQ(Get(view_, "get\tfield\tr\t1").substr(0, 3), "\t0\t");
    EXPECT_EQ(Get(view_, "get\tfield\tr\t2").substr(0, 3), "\t1\t");
}

TEST_F(HtmlViewWindow, PageCodeChangesShowInTheControls) {
    Do(view_, "click-link\tdravolin:fill");
    EXPECT_EQ(Get(view_, "get\tfield\tnazov").substr(0, 7), "Z kódu\t");
    EXPECT_EQ(Get(view_, "get\tfield\tenabled").substr(0, 8), "Vypnuté\t");
    EXPECT_EQ(Get(view_, "get\tfield\tmail2").substr(0, 3), "\t0\t");
    EXPECT_EQ(Get(view_, "get\tfield\tsablona").substr(0, 19), "riadok 1\r\nriadok 2\t");
    // The last element scrolled to the top as far as the page allows.
    std::string scroll = Get(view_, "get\tscroll");
    int height = std::atoi(scroll.substr(scroll.find('\t') + 1).c_str());
    int client = std::atoi(scroll.substr(scroll.rfind('\t') + 1).c_str());
    EXPECT_EQ(std::atoi(scroll.c_str()), height - client);
}

TEST_F(HtmlViewWindow, SelectionScrollingAndKeys) {
    Do(view_, "select-text\tDruhá\tkomentár");
    std::string selection = Get(view_, "get\tselection");
    EXPECT_EQ(selection, "Druhá <i>dôležitá</I> správa</A> &amp; komentár");
    EXPECT_NE(Get(view_, "get\thtml").find(selection), std::string::npos);
    Sleep(200);
    EXPECT_TRUE(testkit::SaveScreenshot(top_, testkit::ProgramDir() + "htmlview_selected.bmp"));

    std::string scroll = Get(view_, "get\tscroll");
    int height = std::atoi(scroll.substr(scroll.find('\t') + 1).c_str());
    int client = std::atoi(scroll.substr(scroll.rfind('\t') + 1).c_str());
    EXPECT_GT(height, client);  // the page is longer than the window
    Do(view_, "scroll\t200");
    EXPECT_EQ(Get(view_, "get\tscroll").substr(0, 4), "200\t");
    Sleep(200);
    EXPECT_TRUE(testkit::SaveScreenshot(top_, testkit::ProgramDir() + "htmlview_scrolled.bmp"));

    Do(view_, "clear-events");
    Do(view_, "key\t40");        // down: the page scrolls a line
    Do(view_, "key\t116");       // F5: cancelled by the page
    Do(view_, "key\t65\tctrl");  // Ctrl+A: cancelled by the page
    EXPECT_EQ(Get(view_, "get\tevents"), "keydown 40 default\r\nkeydown 116 cancelled\r\nkeydown 65 cancelled\r\n");
    EXPECT_EQ(Get(view_, "get\tscroll").substr(0, 4), "216\t");
    EXPECT_NE(Get(view_, "get\tselection"), "");  // Ctrl+A did not select everything

    Do(view_, "scroll\t100000");
    scroll = Get(view_, "get\tscroll");
    EXPECT_EQ(std::atoi(scroll.c_str()), height - client);
}

TEST_F(EditorWindow, EditorFormIsFilledTypedIntoAndReadBack) {
    // The page code fills the form, as the entry editor does after its command link.
    Do(view_, "click-link\tdravolin:edituj:1");
    EXPECT_EQ(Get(view_, "get\tfield\tnazov").substr(0, 11), "SME správy\t");
    EXPECT_EQ(Get(view_, "get\tfield\tpozicia").substr(0, 2), "1\t");
    EXPECT_EQ(Get(view_, "get\tfield\tsablona").substr(0, 13), "<h2>[*]</h2>\t");
    EXPECT_EQ(Get(view_, "get\tselectedIndex\tnove"), "1");
    EXPECT_EQ(Get(view_, "get\tselectedIndex\tenabled"), "0");
    Sleep(200);
    EXPECT_TRUE(testkit::SaveScreenshot(top_, testkit::ProgramDir() + "htmlview_editor.bmp"));

    // The page cancels every click outside INPUT elements, as the news window does; a text area
    // and a list still take the focus from the mouse and work.
    Do(view_, "clear-events");
    Do(view_, "click-field\tsablona");
    EXPECT_EQ(Get(view_, "get\tevents"), "click TEXTAREA sablona cancelled\r\n");
    EXPECT_EQ(Get(view_, "get\tfocus"), "sablona");
    EXPECT_EQ(Get(view_, "get\tactive"), "TEXTAREA\tsablona");
    Do(view_, "fill\tzobrazenie\t[1] - [2]\r\n");
    EXPECT_EQ(Get(view_, "get\tvalue\tzobrazenie"), "[1] - [2]\r\n");
    EXPECT_EQ(Get(view_, "get\tfocus"), "zobrazenie");
    Do(view_, "choose\tenabled\t1");
    EXPECT_EQ(Get(view_, "get\tselectedIndex\tenabled"), "1");
    EXPECT_EQ(Get(view_, "get\tfocus"), "enabled");
    Do(view_, "fill\turl\thttp://www.sme.sk/spravy");
    EXPECT_EQ(Get(view_, "get\tvalue\turl"), "http://www.sme.sk/spravy");
    // What the page code reads back when the entry is saved: the typed value, in the markup too.
    EXPECT_NE(Get(view_, "get\thtml").find("<INPUT name=url size=28 value=\"http://www.sme.sk/spravy\">"), std::string::npos);

    // Scrolled to the end of the page.
    std::string scroll = Get(view_, "get\tscroll");
    int height = std::atoi(scroll.substr(scroll.find('\t') + 1).c_str());
    int client = std::atoi(scroll.substr(scroll.rfind('\t') + 1).c_str());
    ASSERT_GT(height, client);
    // A drag over the page text selects nothing here (the editor's handlers empty it), and a
    // drag that ends on a link does not click it.
    Do(view_, "click-link\tdravolin:sabtest");  // the active element is no field now
    Do(view_, "clear-events");
    Do(view_, "select-text\tEditovať\tposta@");
    EXPECT_EQ(Get(view_, "get\tselection"), "");
    EXPECT_EQ(Get(view_, "get\tevents"), "");
    Do(view_, "scroll\t100000");
    EXPECT_EQ(std::atoi(Get(view_, "get\tscroll").c_str()), height - client);
    Sleep(200);
    EXPECT_TRUE(testkit::SaveScreenshot(top_, testkit::ProgramDir() + "htmlview_editor_scrolled.bmp"));
}

TEST_F(WizardWindow, TickedParagraphsAreReadFromTheBodyMarkup) {
    Sleep(200);
    EXPECT_TRUE(testkit::SaveScreenshot(top_, testkit::ProgramDir() + "htmlview_wizard.bmp"));
    // The boxes have no names: an empty name picks the n-th field without one.
    Do(view_, "click-field\t\t1");
    Do(view_, "click-field\t\t3");
    std::string html = Get(view_, "get\thtml");
    ASSERT_GT(html.size(), 15u);
    // What the wizard does with it: the body's own tags cut off, then item by item the first
    // characters, lower-cased, tell whether the box is ticked.
    std::string items = html.substr(8, html.size() - 15);
    std::vector<std::string> ticked;
    for (size_t at = 0; (at = items.find("<li>", at)) != std::string::npos; at += 4) {
        std::string head = items.substr(at, 33);
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        ticked.push_back(head == "<li><input type=checkbox checked>" ? "1" : "0");
    }
    EXPECT_EQ(ticked, (std::vector<std::string>{"0", "0", "1"}));
    // The NUL separators come back where they stood.
    EXPECT_NE(html.find(std::string("rok \0<a href=\"http://127.0.0.1/r\">\0Celý článok\0</A>\0 (TASR)", 59)), std::string::npos);
}

TEST_F(HostileWindow, StaysResponsiveAndDriven) {
    EXPECT_NE(Get(view_, "get\ttext").find("Koniec<a href=\"x"), std::string::npos);  // the cut-off tag is text
    Do(view_, "click-field\tc2999");
    EXPECT_EQ(Get(view_, "get\tchecked\tc2999"), "1");
    Do(view_, "scroll\t100000000");
    std::string scroll = Get(view_, "get\tscroll");
    int height = std::atoi(scroll.substr(scroll.find('\t') + 1).c_str());
    int client = std::atoi(scroll.substr(scroll.rfind('\t') + 1).c_str());
    EXPECT_EQ(std::atoi(scroll.c_str()), height - client);
    Do(view_, "scroll\t0");
    EXPECT_EQ(Get(view_, "get\tscroll").substr(0, 2), "0\t");
    Sleep(200);
    EXPECT_TRUE(testkit::SaveScreenshot(top_, testkit::ProgramDir() + "htmlview_hostile.bmp"));
}
