/*
 * Keeps option values that the windows read, and rewrites window, control, menu and combo texts
 * without diacritics. The slider value and installation number are read once and kept in g_slider
 * and g_userId until ForgetCachedOptions. The other range getters read the setting at each call
 * through OptionInRange. StripFormCaptions walks the window's own caption, each child control that
 * carries a caption, and its menu tree.
 */
#include "options.h"

#include <cstdlib>
#include <ctime>
#include <vector>

#include "active_form.h"
#include "dispatch_guard.h"
#include "dravolin_settings.h"
#include "pump.h"
#include "text_helpers.h"

namespace dravolin {
namespace {

int16_t g_slider = 0;
std::string g_userId;

std::string WindowCaption(HWND window) {
    // The extra byte holds the terminating NUL. The string is then cut to the count of characters
    // GetWindowTextA actually copied.
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

bool HasCaption(HWND control) {
    char cls[32] = "";
    GetClassNameA(control, cls, sizeof cls);
    // Buttons, check boxes, option buttons, frames and labels carry captions.
    return _stricmp(cls, "Button") == 0 || _stricmp(cls, "Static") == 0;
}

void StripControl(HWND control) {
    if (HasCaption(control)) {
        const std::string caption = WindowCaption(control);
        const std::string stripped = news::StripDiacritics(caption);
        if (stripped != caption) SetWindowTextA(control, stripped.c_str());
    }
}

void StripMenu(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_TYPE | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = sizeof text;
        if (!GetMenuItemInfoA(menu, i, TRUE, &info)) continue;
        if (info.hSubMenu) StripMenu(info.hSubMenu);
        // Separators, bitmaps and owner-drawn items have no text caption to change. Submenus are
        // walked before this test, so their items are stripped either way.
        if (info.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)) continue;
        // On return cch holds the length of the copied text, not the buffer size, so the caption
        // excludes the terminating NUL.
        const std::string caption(text, info.cch);
        const std::string stripped = news::StripDiacritics(caption);
        if (stripped == caption) continue;
        MENUITEMINFOA change{};
        change.cbSize = sizeof change;
        change.fMask = MIIM_TYPE;
        change.fType = info.fType;
        change.dwTypeData = const_cast<char*>(stripped.c_str());
        SetMenuItemInfoA(menu, i, TRUE, &change);
    }
}

bool StrippingOn() { return GetSetting("Options", "niediakritika", "0") == "1"; }

}  // namespace

int16_t GetSliderSetting(bool reload) {
    // Zero is never a kept value, because the valid range starts at 1, so it marks "not read yet".
    if (reload || g_slider == 0) {
        const int16_t value = GetSettingInt("Options", "Slider", 5);
        g_slider = (value >= 1 && value <= 10) ? value : 5;
    }
    return g_slider;
}

namespace {
int16_t OptionInRange(const char* key, int16_t low, int16_t high, int16_t fallback) {
    const int16_t value = GetSettingInt("Options", key, fallback);
    return value >= low && value <= high ? value : fallback;
}
}  // namespace

int16_t mx14() { return OptionInRange("m14", 1, 30, 14); }
int16_t mx2() { return OptionInRange("m2", 1, 15, 2); }
int16_t getTimeOut() { return OptionInRange("timeout", 30, 3600, 60); }

std::string GetUserId() {
    if (!g_userId.empty()) return g_userId;
    g_userId = GetSetting("General", "id", "");
    // r lies in [0,1), so r*5000+1 runs from 1 to just under 5001 and truncates to 1..5000. For
    // example, r = 0.5 gives 2501. The clamp keeps the result within 1 to 5000 should float
    // rounding reach a bound.
    if (g_userId.empty() || !news::IsPlainNumber(g_userId)) {
        srand(static_cast<unsigned>(time(nullptr)) ^ GetTickCount());
        vbrt::DoEvents();
        const float r = static_cast<float>(rand()) / (static_cast<float>(RAND_MAX) + 1.0f);
        const int number = static_cast<int>(r * 5000.0f + 1.0f);
        g_userId = std::to_string(number < 1 ? 1 : number > 5000 ? 5000 : number);
        SaveSetting("General", "id", g_userId);
    }
    return g_userId;
}

bool IsMainWindowActive() {
    HWND active = vbrt::ActiveForm();
    // A message box carries the application's title "Dravolin" too: once the main window is known,
    // only it counts.
    HWND main = vbrt::MainForm();
    if (main && active != main) return false;
    // Before the main window is known, any active window captioned "Dravolin" counts.
    return active && IsWindow(active) && WindowCaption(active) == "Dravolin";
}

std::string OptionalStripDiacritics(const std::string& text) {
    return StrippingOn() ? news::StripDiacritics(text) : text;
}

void StripFormCaptions(HWND window) {
    if (!window || !IsWindow(window)) return;
    const std::string caption = WindowCaption(window);
    const std::string stripped = news::StripDiacritics(caption);
    if (stripped != caption) SetWindowTextA(window, stripped.c_str());
    vbrt::GuardedEnumChildWindows(window, [](HWND control) {
        StripControl(control);
        return true;
    });
    if (HMENU menu = GetMenu(window)) {
        StripMenu(menu);
        DrawMenuBar(window);
    }
}

void StripComboItems(HWND combo) {
    // Unlike StripFormCaptions, this checks the niediakritika setting itself.
    if (!combo || !StrippingOn()) return;
    const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, i, 0);
        if (length == CB_ERR) continue;
        std::string item(static_cast<size_t>(length) + 1, '\0');
        SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        item.resize(static_cast<size_t>(length));
        const std::string stripped = news::StripDiacritics(item);
        if (stripped == item) continue;
        // Item data is read before the delete, and the item is reinserted at the same index, so
        // order and data survive. The selection is put back after the loop because deleting and
        // inserting items can change it.
        const LRESULT data = SendMessageA(combo, CB_GETITEMDATA, i, 0);
        SendMessageA(combo, CB_DELETESTRING, i, 0);
        SendMessageA(combo, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(stripped.c_str()));
        SendMessageA(combo, CB_SETITEMDATA, i, data);
    }
    if (selected != CB_ERR) SendMessageA(combo, CB_SETCURSEL, selected, 0);
}

void ForgetCachedOptions() {
    g_slider = 0;
    g_userId.clear();
}

}  // namespace dravolin
