#include "window_placement.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "convert.h"
#include "dravolin_settings.h"
#include "files.h"
#include "host.h"
#include "htmlview_control.h"
#include "options.h"
#include "text_helpers.h"

namespace dravolin {
namespace {

int Dpi(int index) {
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, index) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int ToPixels(int twips, int perPixel) { return static_cast<int>(std::lround(static_cast<double>(twips) / perPixel)); }

// The work area (the screen without the task bar) of the monitor nearest to the rectangle.
RECT WorkAreaNear(const RECT& r) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// Whether the user can take the window by its caption: the caption lies on the work area from top
// to bottom, and a good piece of it (all of a narrow window) from left to right.
bool Reachable(const RECT& r, const RECT& area) {
    constexpr LONG kVisibleWidth = 64;
    const LONG caption = std::max(GetSystemMetrics(SM_CYCAPTION), 16);
    const LONG across = std::min(r.right, area.right) - std::max(r.left, area.left);
    return r.top >= area.top && r.top + caption <= area.bottom && across >= std::min(r.right - r.left, kVisibleWidth);
}

// The placement as stored while the user can reach the window; otherwise moved wholly onto the
// work area. A size larger than the work area shrinks to it; no width or height keeps the
// window's own.
RECT OnWorkArea(const TwipsRect& target, const TwipsRect& own) {
    const int tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    const int width = ToPixels(target.width > 0 ? target.width : own.width, tx);
    const int height = ToPixels(target.height > 0 ? target.height : own.height, ty);
    const int left = ToPixels(target.left, tx), top = ToPixels(target.top, ty);
    // Beyond these the sums below could overflow; any such place is far off every screen.
    constexpr int kFar = 1 << 28;
    const RECT wanted{std::clamp(left, -kFar, kFar), std::clamp(top, -kFar, kFar),
                      std::clamp(left, -kFar, kFar) + std::clamp(width, 0, kFar),
                      std::clamp(top, -kFar, kFar) + std::clamp(height, 0, kFar)};
    const RECT area = WorkAreaNear(wanted);
    RECT r = wanted;
    const LONG w = std::clamp<LONG>(r.right - r.left, 1, std::max<LONG>(1, area.right - area.left));
    const LONG h = std::clamp<LONG>(r.bottom - r.top, 1, std::max<LONG>(1, area.bottom - area.top));
    r.right = r.left + w;
    r.bottom = r.top + h;
    if (!Reachable(r, area)) {
        r.left = std::clamp<LONG>(r.left, area.left, area.right - w);
        r.top = std::clamp<LONG>(r.top, area.top, area.bottom - h);
        r.right = r.left + w;
        r.bottom = r.top + h;
    }
    return r;
}

}  // namespace

std::optional<int> StoredPlacementValue(const std::string& key) {
    const std::string text = GetSetting("General", key);
    if (text.empty()) return std::nullopt;
    const std::optional<double> value = vbrt::ToNumber(text);
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 2.0e9) return std::nullopt;
    return static_cast<int>(std::nearbyint(*value));
}

int TwipsPerPixelX() { return 1440 / Dpi(LOGPIXELSX); }
int TwipsPerPixelY() { return 1440 / Dpi(LOGPIXELSY); }
int ScreenWidthTwips() { return GetSystemMetrics(SM_CXSCREEN) * TwipsPerPixelX(); }
int ScreenHeightTwips() { return GetSystemMetrics(SM_CYSCREEN) * TwipsPerPixelY(); }

TwipsRect WindowTwips(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    const int tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    return {r.left * tx, r.top * ty, (r.right - r.left) * tx, (r.bottom - r.top) * ty};
}

void MoveWindowTwips(HWND window, const TwipsRect& rect) {
    const int tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    MoveWindow(window, ToPixels(rect.left, tx), ToPixels(rect.top, ty), ToPixels(rect.width, tx),
               ToPixels(rect.height, ty), TRUE);
}

std::string PlacementKey(HWND window) {
    char caption[512] = {};
    const int n = GetWindowTextA(window, caption, sizeof caption);
    return news::StripDiacritics(std::string(caption, n > 0 ? static_cast<size_t>(n) : 0));
}

void SaveFormPlacement(HWND window) {
    if (!window || IsIconic(window) || IsZoomed(window)) return;
    const std::string key = PlacementKey(window);
    const TwipsRect r = WindowTwips(window);
    SaveSetting("General", key + ".left", std::to_string(r.left));
    SaveSetting("General", key + ".top", std::to_string(r.top));
    SaveSetting("General", key + ".height", std::to_string(r.height));
    SaveSetting("General", key + ".width", std::to_string(r.width));
}

void LoadFormPlacement(HWND window, int& left, int& top, int& width, int& height) {
    if (!window) return;
    const TwipsRect current = WindowTwips(window);
    if (left == 0) {
        left = current.left;
        if (top == 0) top = current.top;
    }
    if (width == 0) {
        width = current.width;
        if (height == 0) height = current.height;
    }
    const std::string key = PlacementKey(window);
    // A missing value takes the argument; one that is there but no number keeps the window's own.
    auto pick = [&](const char* suffix, int argument, int own) {
        if (GetSetting("General", key + suffix).empty()) return argument;
        return StoredPlacementValue(key + suffix).value_or(own);
    };
    TwipsRect target;
    target.left = pick(".left", left, current.left);
    target.top = pick(".top", top, current.top);
    target.height = pick(".height", height, current.height);
    target.width = pick(".width", width, current.width);
    const RECT r = OnWorkArea(target, current);
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    if (GetSetting("Options", "niediakritika") == "1") StripFormCaptions(window);
}

std::string PageFilePath() { return news::InProgramFolder("temp.htm"); }

bool WritePageFile(const std::string& html, bool waitFirst) {
    const std::string path = PageFilePath();
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (waitFirst) CurrentHost().Cakaj(10);
        if (DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) break;
        if (!waitFirst) CurrentHost().Cakaj(10);
    }
    // A file that stayed locked is replaced through a temporary file.
    return news::ReplaceFileContents(path, html);
}

bool WritePageFileOrTell(const std::string& html, bool waitFirst) {
    static bool told = false;  // the user knows that the page file cannot be written
    if (WritePageFile(html, waitFirst)) {
        told = false;
        return true;
    }
    if (!told) {
        told = true;  // before the box: pages written while it is open are not told again
        std::string text = kPageNotWritten;
        CurrentHost().Msg(text, MB_ICONEXCLAMATION);
    }
    return false;
}

bool ShowHtml(htmlview::HtmlView* view, const std::string& html) {
    const bool written = WritePageFileOrTell(html, false);
    if (!view) return written;
    view->setOffline(true);
    view->Navigate(written ? PageFilePath() : "about:blank");
    return written;
}

}  // namespace dravolin
