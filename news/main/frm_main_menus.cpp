/*
 * Builds the running window's single set of news menus. FormServices passes each service the menus
 * ask for on to the window's own methods, and CreateNewsMenus attaches the menus to the window
 * handle and installs a message filter for their shortcut keys. CreateNewsMenus must run after the
 * window exists, because it reads the handle. Until then TheNewsMenus returns nullptr.
 */
#include "frm_main_menus.h"

#include <memory>

#include "frm_main.h"
#include "host.h"
#include "page_state.h"
#include "pump.h"
#include "text_helpers.h"
#include "window_placement.h"

namespace dravolin {
namespace {

class FormServices final : public menus::MenuHost {
public:
    explicit FormServices(FrmMain& form) : form_(form) {}
    HWND Window() override { return form_.Handle(); }
    HWND StatusBar() override { return form_.StatusBar(); }
    void Obnov(const std::string& mode) override { form_.Obnov(mode); }
    bool RefreshBusy() override { return form_.RefreshBusy(); }
    bool FullRefreshFlag() override { return form_.FullRefreshFlag(); }
    bool MailRefreshFlag() override { return form_.MailRefreshFlag(); }
    void SuspendTopmost(int state) override { form_.SuspendTopmost(state); }
    void SaveFormPlacement() override { dravolin::SaveFormPlacement(form_.Handle()); }
    // Removes the tray icon and the page files, then ends the process at once with exit code 0, so
    // no code after this call runs.
    void Terminate() override {
        form_.Form_Terminate();
        ExitProcess(0);
    }
    void FormResize() override { form_.Form_Resize(); }
    void FocusView() override {
        // While the window has no view, focus and visibility requests are ignored.
        if (form_.View()) SetFocus(form_.View()->hwnd());
    }
    void ShowView(bool show) override {
        if (form_.View()) ShowWindow(form_.View()->hwnd(), show ? SW_SHOWNA : SW_HIDE);
    }
    void ShowStatusBar(bool show) override { form_.ShowStatusBar(show); }
    void OpenEditWindow(bool editor) override { form_.OpenEditWindow(editor); }
    // True only when the editor page is shown together with its way back to the news page.
    bool FillEditPage() override { return form_.ShowEditorPage(); }
    void ClearMailDeleteList() override { editor::MailDeleteList().clear(); }
    int ItemLimit() override { return form_.ItemLimit(); }
    // The cast keeps only values in the 16-bit range intact.
    void SetItemLimit(int limit) override { form_.SetItemLimit(static_cast<int16_t>(limit)); }
    news::DayNumber Now() override { return CurrentHost().Now(); }
    void SetStatus(std::string& text, int panel) override { form_.SetStatus(text, panel); }
    int Msg(std::string& text, unsigned buttons) override { return form_.Msg(text, buttons); }
    void ToggleOnTop() override { form_.mOntop_Click(); }

private:
    FrmMain& form_;
};

std::unique_ptr<FormServices> g_services;
std::unique_ptr<menus::NewsMenus> g_menus;

// F1 and F5 are the menus' shortcuts wherever the focus is in the window.
bool ShortcutFilter(MSG& message) { return g_menus && g_menus->OnShortcutKey(message); }

}  // namespace

menus::NewsMenus* TheNewsMenus() { return g_menus.get(); }

void CreateNewsMenus(FrmMain& form) {
    // The services are made first because the menus are built on them.
    g_services = std::make_unique<FormServices>(form);
    g_menus = std::make_unique<menus::NewsMenus>(*g_services, kTimerId, kAlarmTimerId);
    g_menus->Attach(form.Handle());
    // The filter is installed only after g_menus exists; until then it passes every message
    // through.
    vbrt::SetMessageFilter(ShortcutFilter);
}

}  // namespace dravolin
