// Where a window comes up from its stored placement: a placement that would put it off the
// screen's work area, or give it no size, is brought back onto the work area as it is read.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "dravolin_settings.h"
#include "files.h"
#include "host.h"
#include "htmlview_control.h"
#include "testkit.h"
#include "window_placement.h"

namespace dravolin {
namespace {

constexpr char kCaption[] = "Umiestnenie okna";

class Placement : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "PlacementTestWindow";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, wc.lpszClassName, kCaption, WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        ASSERT_NE(window_, nullptr);
        DeleteStored();
    }
    void TearDown() override {
        DeleteStored();
        DestroyWindow(window_);
    }
    void DeleteStored() {
        for (const char* side : {".left", ".top", ".width", ".height"}) DeleteSetting("General", std::string(kCaption) + side);
    }
    void Store(const char* side, const std::string& value) { SaveSetting("General", std::string(kCaption) + side, value); }
    RECT Load() {
        int left = 1500, top = 1500, width = 6000, height = 4500;
        LoadFormPlacement(window_, left, top, width, height);
        RECT r{};
        GetWindowRect(window_, &r);
        return r;
    }
    HWND window_ = nullptr;
};

RECT WorkArea() {
    RECT area{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

TEST_F(Placement, APlacementOnTheScreenIsKept) {
    Store(".left", "1500");
    Store(".top", "750");
    Store(".width", "6000");
    Store(".height", "4500");
    const RECT r = Load();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
}

TEST_F(Placement, AWindowHangingALittleOverAnEdgeStaysWhereTheUserLeftIt) {
    const RECT area = WorkArea();
    Store(".left", std::to_string((area.right - 394) * 15));
    Store(".top", "750");
    Store(".width", "6000");
    Store(".height", "4500");
    const RECT r = Load();
    EXPECT_EQ(r.left, area.right - 394);  // 6 pixels over the right edge
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 400);
}

TEST_F(Placement, AWindowOffTheWorkAreaOrWithoutSizeComesBackOntoIt) {
    const RECT area = WorkArea();
    ASSERT_GT(area.right - area.left, 400);
    struct Case {
        const char *left, *top, *width, *height;
        int expectWidth, expectHeight;  // 0: whatever fits the work area
    } cases[] = {
        {"2000000000", "2000000000", "6000", "4500", 400, 300},
        {"-60000", "-60000", "6000", "4500", 400, 300},
        {"2000000000", "-60000", "6000", "4500", 400, 300},
        {"1500", "750", "0", "4500", 300, 300},       // no width: the window keeps its own
        {"1500", "750", "6000", "-4500", 400, 200},   // a negative height: likewise
        {"1500", "750", "-1", "0", 300, 200},
        {"0", "0", "999999999", "999999999", 0, 0},   // larger than the screen: as large as the work area
    };
    for (const Case& c : cases) {
        MoveWindow(window_, 10, 20, 300, 200, FALSE);
        Store(".left", c.left);
        Store(".top", c.top);
        Store(".width", c.width);
        Store(".height", c.height);
        const RECT r = Load();
        const std::string what = std::string(c.left) + " " + c.top + " " + c.width + " " + c.height;
        EXPECT_GE(r.left, area.left) << what;
        EXPECT_GE(r.top, area.top) << what;
        EXPECT_LE(r.right, area.right) << what;
        EXPECT_LE(r.bottom, area.bottom) << what;
        EXPECT_GT(r.right - r.left, 0) << what;
        EXPECT_GT(r.bottom - r.top, 0) << what;
        if (c.expectWidth) {
            EXPECT_EQ(r.right - r.left, c.expectWidth) << what;
            EXPECT_EQ(r.bottom - r.top, c.expectHeight) << what;
        }
    }
}

constexpr char kPageNotWrittenText[] =
    "Stránku sa nepodarilo zobraziť: súbor temp.htm v priečinku programu sa nedá zapísať.\r\n"
    "Skontrolujte, či je na disku voľné miesto a či sa do priečinka programu dá zapisovať.";

// Keeps what the user would be told instead of showing a message box.
class TellingHost : public Host {
public:
    int Msg(std::string& text, unsigned) override {
        told.push_back(text);
        return IDOK;
    }
    std::vector<std::string> told;
};

// A page that cannot be written into the page file (another program holds it, reading allowed) is
// reported once while the writes keep failing, and the view shows nothing instead of the file's old
// page, which belongs to another window or an earlier result.
TEST_F(Placement, APageThatCannotBeWrittenIsReportedOnceAndNothingStaleIsShown) {
    news::SetProgramFolder(testkit::ProgramDir());
    TellingHost host;
    SetHost(&host);
    auto view = htmlview::HtmlView::Create(window_, 1, 0, 0, 280, 150);
    ASSERT_NE(view, nullptr);
    auto shown = [&] { return view->document()->body() ? view->document()->body()->innerText() : std::string(); };

    ShowHtml(view.get(), "<html><body>stará stránka</body></html>");
    EXPECT_EQ(shown(), "stará stránka");
    HANDLE held = CreateFileA(PageFilePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ShowHtml(view.get(), "<html><body>výsledok šablóny</body></html>");
    EXPECT_EQ(shown(), "");
    ShowHtml(view.get(), "<html><body>ďalší výsledok</body></html>");
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(host.told, std::vector<std::string>{kPageNotWrittenText});

    // Written again: shown, and the next failure is reported again.
    CloseHandle(held);
    ShowHtml(view.get(), "<html><body>nová stránka</body></html>");
    EXPECT_EQ(shown(), "nová stránka");
    held = CreateFileA(PageFilePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ShowHtml(view.get(), "<html><body>výsledok</body></html>");
    CloseHandle(held);
    EXPECT_EQ(host.told.size(), 2u);
    EXPECT_EQ(shown(), "");

    view.reset();
    SetHost(nullptr);
    DeleteFileA(PageFilePath().c_str());
}

}  // namespace
}  // namespace dravolin
