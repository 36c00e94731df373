// The news window's menus and what hangs on them: every item's action, the settings menu's
// filling on opening, the skins, the status-bar online menu, the notification icon's messages and
// menu, the switch between the news page and the entry editor, the two timers, help and logs. The
// news window creates one NewsMenus, routes its messages here and implements MenuHost.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "menu_host.h"
#include "menu_model.h"
#include "timers.h"
#include "win_menus.h"

namespace dravolin::menus {

inline constexpr UINT_PTR kRefreshTimerId = 0x4D31;  // "Timer", 1 s
inline constexpr UINT_PTR kAlarmTimerId = 0x4D32;    // "tAlarm", 10 s
// What the user is told when the editor's page did not show and the window stays on the news page.
inline constexpr char kEditorNotShown[] =
    "Editor sa nepodarilo otvoriť, jeho stránka sa nezobrazila. Zostáva zobrazená stránka so správami.";

class NewsMenus {
public:
    // The timers' ids on the window (the window may have set them up already).
    explicit NewsMenus(MenuHost& host, UINT_PTR refreshTimerId = kRefreshTimerId, UINT_PTR alarmTimerId = kAlarmTimerId);
    ~NewsMenus();
    NewsMenus(const NewsMenus&) = delete;
    NewsMenus& operator=(const NewsMenus&) = delete;

    // Builds the menu bar on the window and starts the ten-second timer.
    void Attach(HWND window);

    MenuModel& Model() { return model_; }
    Win32Menus& Menus() { return menus_; }
    MenuSeams& Seams() { return seams_; }
    RefreshTicker& Ticker() { return ticker_; }

    // --- Messages of the news window; each returns true when it handled the message.
    // WM_COMMAND of a menu item (also posted by tests and drivers). Items that are disabled, or
    // whose menu is not shown in the current mode, do nothing.
    bool OnCommand(unsigned id);
    // WM_INITMENUPOPUP: the settings and logs menus update themselves while opening.
    void OnInitMenuPopup(HMENU menu);
    bool OnTimer(UINT_PTR timerId);
    // The notification icon's callback message (lParam: the mouse message).
    void OnTrayMessage(LPARAM mouseMessage);
    // A click on a status bar panel (1 to 3).
    void OnStatusBarClick(int panel);
    // F5 (render again, news page only) and F1 (help), for the message filter.
    bool OnShortcutKey(const MSG& message);

    // --- Services of the news window.
    void Timer_Timer();
    void tAlarm_Timer();
    void EnableRefreshTimer(bool on);
    // Switches between the news page (true) and the entry editor (false); nothing when the
    // window already shows the asked mode.
    void EnableMenus(bool show);
    void BackToMain() { EnableMenus(true); }
    // The refresh driver starts (true) and ends (false).
    void SetRefreshRunning(bool running);
    // Applies the skin of element index of the skins menu (0 at start-up when none is active).
    void mSkins_Click(int index);
    // Start-up: when no skin is active, or the active one is no longer in the skins folder, the
    // first skin of the skins menu is applied. The user is told when the folder holds no skin, and
    // when a file that the active skin needs (a fragment, a picture) cannot be read.
    void ApplyFirstSkinUnlessOneIsActive();
    // Fills the skins menu from the skins folder.
    void FillSkinsMenu();
    // The check mark of an item by its name ("mNewOnly"); false for an unknown name.
    bool MenuChecked(const std::string& itemName) const;
    std::vector<std::pair<std::string, bool>> CategoryItems() const;
    void AddCategoryItem(const std::string& caption, const std::string& category, bool checked);
    // Enables or disables an item by its name ("mZobraz"); unknown names do nothing.
    void EnableItem(const std::string& itemName, bool enabled);
    // The link menu's "Skopírovať URL" caption changes for mail addresses.
    void SetCaption(unsigned id, const std::string& caption);
    // Pops up a pop-up menu (mRight, mRightSel, mDummy, mP) at the point and runs the chosen item.
    void PopupAt(unsigned popupId, POINT at);

private:
    bool Usable(unsigned id) const;
    // mSkins_Click; false when the skin's files could not be read (the user was told).
    bool ApplySkin(int index);
    void Rebuild();
    void ToggleStored(unsigned id, const char* section, const char* key);
    void Suspended(const std::function<void()>& action);
    void OptionsClick();
    void CategoryClick(unsigned id);
    void ShowWindowFromTray();
    bool InEditor() const;
    // The help menu and F1: the help file in the viewer, or a message saying why it cannot show.
    void OpenHelpOrTell();

    MenuHost& host_;
    MenuModel model_;
    Win32Menus menus_;
    MenuSeams seams_;
    RefreshTicker ticker_;
    AlarmTicker alarm_;
    HWND window_ = nullptr;
    std::string entryListSnapshot_;
    UINT_PTR refreshTimerId_, alarmTimerId_;
};

// The texts of the help menu's message boxes.
std::string BugReportText();
std::string AboutText();

}  // namespace dravolin::menus
