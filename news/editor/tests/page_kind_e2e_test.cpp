// Dravolin.exe from outside: the commands a page takes follow the page that was written into the
// view, not the window's caption. A change made from the editor (a note confirmed in the dialog of
// a term opened from the editor's terms table) shows the editor's page again, and a command link
// that got onto a page of the news (here through the stored page) runs nothing wherever it shows;
// the first-run page, shown again after a skin change, still switches its two settings; a page
// file that cannot be written is reported and never leaves the user in an empty editor.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "dravolin_settings.h"
#include "driver.h"
#include "e2e_fixture.h"
#include "e2e_support.h"
#include "files.h"
#include "form_ids.h"
#include "menu_ids.h"
#include "records.h"
#include "testkit.h"

namespace {

using e2e::kPatience;
using e2e::WaitUntil;
namespace ids = dravolin::calendar::ids;

constexpr char kPageNotWritten[] =
    "Stránku sa nepodarilo zobraziť: súbor temp.htm v priečinku programu sa nedá zapísať.\r\n"
    "Skontrolujte, či je na disku voľné miesto a či sa do priečinka programu dá zapisovať.";
constexpr char kEditorNotShown[] =
    "Editor sa nepodarilo otvoriť, jeho stránka sa nezobrazila. Zostáva zobrazená stránka so správami.";

// The stored news page holds command links, as if some had slipped through: the entry deletion
// and the term of the editor's table, and a first-run setting.
constexpr char kStoredPage[] =
    "<dvcaption1>Uložené</dvcaption>\r\n"
    "<li>ULOZENA <a href=dravolin:zmaz:1>zmazať</a> <a href=dravolin:kalendar:1>termín</a>"
    " <a href=dravolin:vzdyonline>online</a>\r\n";

class PageKind : public e2e::ProgramTest {
protected:
    void SetUp() override {
        Install(::testing::UnitTest::GetInstance()->current_test_info()->name(), {"Dravolin.exe", "dv.bin", "skins\\*"});
        dravolin::SaveSetting("Options", "Animate", "0");
        dravolin::SaveSetting("Options", "net", "offline");
    }
    void Start() {
        RunToNewsWindow(kPatience);
        ASSERT_NE(view_, nullptr);
    }
    std::string Html() { return e2e::ViewGet(view_, "html"); }
    bool WaitForHtml(const std::string& part) {
        return WaitUntil([&] { return Html().find(part) != std::string::npos; }, kPatience);
    }
    std::string Click(const std::string& address, int button = IDOK) {
        return e2e::ClickLink(program_->id(), view_, address, button);
    }
    static bool WaitForSkin(const std::string& name = "") {
        return WaitUntil(
            [&] {
                const std::string active = dravolin::GetSetting("Skin", "Active");
                return name.empty() ? !active.empty() : active == name;
            },
            kPatience);
    }
    std::string Entries() { return news::ReadWholeFile(install_->File("tester.bin.pat")); }
    // The calendar's dialog (the one with the note field) of the process, shown or still hidden.
    HWND CalendarDialog(bool shownOnly) {
        for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w; w = FindWindowExA(nullptr, w, "#32770", nullptr)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid == program_->id() && GetDlgItem(w, ids::kNoteText) && (!shownOnly || IsWindowVisible(w))) return w;
        }
        return nullptr;
    }
    HWND Dialog() {
        HWND found = nullptr;
        WaitUntil([&] { return (found = CalendarDialog(true)) != nullptr; }, kPatience);
        return found;
    }
    // Clicks a link and tells whether the calendar's dialog opened (it is closed again, cancelled).
    bool OpensTheCalendar(const std::string& address) {
        std::string refusal;
        if (!e2e::ActOnPage(view_, "click-link\t" + address, &refusal, kPatience) && refusal.rfind("error", 0) == 0)
            return false;
        HWND dialog = CalendarDialog(false);
        if (!dialog) return false;
        WaitUntil([&] { return IsWindowVisible(dialog) != FALSE; }, kPatience);
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        WaitUntil([&] { return !IsWindow(dialog); }, kPatience);
        return true;
    }
};

TEST_F(PageKind, AChangeMadeFromTheEditorShowsTheEditorsPageAgain) {
    news::WatchEntry entry;
    entry.nazov = "Správy";
    entry.url = "http://127.0.0.1:9/spravy.htm";
    entry.sablona = "<li>{$}</li>";
    entry.enabled = true;
    install_->WriteEntries({entry});
    install_->SetStoreValue("ct.htm", kStoredPage);
    dravolin::SaveSetting("Kalendar", "1", "\r24.12.2040 10:00\rStretnutie\r0\rTrue\rFalse\r5\r\r");
    const std::string entries = Entries();
    Start();
    ASSERT_TRUE(WaitForHtml("ULOZENA")) << Html();
    ASSERT_TRUE(WaitForSkin());
    e2e::WaitForViewIdle(view_);

    // On the news page the planted commands run nothing.
    ASSERT_TRUE(WaitForHtml("ULOZENA"));
    EXPECT_EQ(Click("dravolin:zmaz:1", IDYES), "");
    EXPECT_FALSE(OpensTheCalendar("dravolin:kalendar:1")) << "a term opened from the news page";
    EXPECT_EQ(Click("dravolin:vzdyonline"), "");
    EXPECT_EQ(dravolin::GetSetting("Options", "net"), "offline");
    EXPECT_EQ(Entries(), entries);

    // The editor; its terms table opens the term, and a note is confirmed in the term's dialog.
    ASSERT_TRUE(e2e::OpenEditor(main_, view_)) << testkit::WindowText(main_);
    ASSERT_TRUE(WaitForHtml("dravolin:kalendar:1")) << Html();
    std::string answer;
    ASSERT_TRUE(htmlview::DriveView(view_, "click-link\tdravolin:kalendar:1", &answer)) << answer;
    HWND dialog = Dialog();
    ASSERT_NE(dialog, nullptr) << "the term's dialog";
    SendMessageA(GetDlgItem(dialog, ids::kTabs), TCM_SETCURSEL, 1, 0);
    SendMessageA(GetDlgItem(dialog, ids::kNoteText), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Poznámka z editora"));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kPatience));
    ASSERT_TRUE(e2e::WaitForViewIdle(view_));
    bool noted = false;
    for (const auto& [key, value] : dravolin::GetAllSettings("Pozn")) noted = noted || value == "Poznámka z editora";
    EXPECT_TRUE(noted) << "the note was kept";

    // The editor's page again under the editor's caption, not the news page.
    EXPECT_EQ(testkit::WindowText(main_), "Dravolin - Editovať");
    EXPECT_TRUE(WaitForHtml("dravolin:pridajstranku")) << Html();
    const std::string shown = Html();
    EXPECT_EQ(shown.find("ULOZENA"), std::string::npos) << "the news page under the editor's caption";
    // Were the stored page shown here, its planted deletion must still delete nothing.
    if (shown.find("ULOZENA") != std::string::npos) EXPECT_EQ(Click("dravolin:zmaz:1", IDYES), "");
    EXPECT_EQ(Entries(), entries);

    // Back on the news page, the planted links still run nothing.
    EXPECT_EQ(Click("dravolin:backmain"), "");
    ASSERT_TRUE(WaitUntil([&] { return testkit::WindowText(main_) == "Dravolin"; }, kPatience));
    ASSERT_TRUE(WaitForHtml("ULOZENA")) << Html();
    e2e::WaitForViewIdle(view_);
    EXPECT_EQ(Click("dravolin:zmaz:1", IDYES), "");
    EXPECT_EQ(Click("dravolin:vzdyonline"), "");
    EXPECT_EQ(Entries(), entries);
    EXPECT_EQ(dravolin::GetSetting("Options", "net"), "offline");
}

// The first-run page rendered again in another skin is still the first-run page.
TEST_F(PageKind, TheFirstRunPageShownAgainAfterASkinChangeSwitchesItsSettings) {
    Start();
    ASSERT_TRUE(WaitForHtml("dravolin:vzdyonline")) << Html();
    ASSERT_TRUE(WaitForSkin());
    ASSERT_TRUE(e2e::GiveCommand(main_, view_, dravolin::menus::kSkinsBase + 2,
                                 [] { return dravolin::GetSetting("Skin", "Active") == "Tmavý"; }));
    ASSERT_TRUE(e2e::WaitForViewIdle(view_));
    ASSERT_TRUE(WaitForHtml("dravolin:vzdyonline")) << Html();
    EXPECT_EQ(Click("dravolin:diakritika"), "");
    EXPECT_EQ(dravolin::GetSetting("Options", "niediakritika"), "1");
    EXPECT_EQ(Click("dravolin:vzdyonline"), "");
    EXPECT_EQ(dravolin::GetSetting("Options", "net"), "online");
}

// A page file that cannot be written (here a folder stands in its place): the user is told, the
// editor does not open on a page that did not show, and the program can be ended.
TEST_F(PageKind, APageThatCannotBeWrittenIsReportedAndTheEditorStaysClosed) {
    const std::string pageFile = install_->File("temp.htm");
    ASSERT_TRUE(CreateDirectoryA(pageFile.c_str(), nullptr));
    Run();
    HWND box = e2e::WaitForMessageBox(program_->id(), kPatience);
    ASSERT_NE(box, nullptr) << "no word of the page that was not written";
    EXPECT_EQ(e2e::MessageBoxText(box), kPageNotWritten);
    ASSERT_TRUE(e2e::CloseMessageBox(box, GetDlgItem(box, IDOK)));
    const e2e::NewsWindow news = e2e::WaitForNewsWindow(program_->id(), kPatience);
    ASSERT_NE(news.view, nullptr);
    main_ = news.window;
    view_ = news.view;

    // "Editovať..." (given again while start-up's refreshes hold the menu) is refused with a word.
    std::string said;
    EXPECT_TRUE(e2e::GiveCommand(main_, view_, dravolin::menus::kEdit, [&] {
        HWND b = e2e::WaitForMessageBox(program_->id(), 0);
        said = b ? e2e::MessageBoxText(b) : "";
        return !said.empty();
    }));
    EXPECT_EQ(said, kEditorNotShown);
    if (HWND b = e2e::WaitForMessageBox(program_->id(), kPatience)) e2e::CloseMessageBox(b, GetDlgItem(b, IDOK));
    EXPECT_EQ(testkit::WindowText(main_), "Dravolin");

    PostMessageA(main_, WM_COMMAND, dravolin::menus::kExit, 0);
    DWORD code = 1;
    EXPECT_TRUE(program_->Wait(kPatience, &code));
    EXPECT_EQ(code, 0u);
    program_.reset();
    RemoveDirectoryA(pageFile.c_str());
}

}  // namespace
