#include "status_line.h"

#include <commctrl.h>

#include "active_form.h"
#include "dialogs.h"
#include "dravolin_settings.h"
#include "pump.h"
#include "text_helpers.h"

namespace dravolin::menus {
namespace {

int g_stripStatus = -1;  // -1: not read yet

bool StrippingOn() { return GetSetting("Options", "niediakritika", "0") == "1"; }

std::string Caption(HWND window) {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void PutPanel(HWND statusBar, int panel, const std::string& text) {
    if (!statusBar || panel < 1) return;
    SendMessageA(statusBar, SB_SETTEXTA, static_cast<WPARAM>(panel - 1), reinterpret_cast<LPARAM>(text.c_str()));
}

// Captions compared without diacritics: with stripping on, the windows show stripped captions.
bool SameCaption(const std::string& caption, const char* expected) {
    return news::StripDiacritics(caption) == news::StripDiacritics(expected);
}

}  // namespace

void SetStatus(HWND statusBar, std::string& text, int panel) {
    if (g_stripStatus < 0) g_stripStatus = StrippingOn() ? 1 : 0;
    if (g_stripStatus == 1) text = news::StripDiacritics(text);
    PutPanel(statusBar, panel, text);
    vbrt::DoEvents();
}

void ResetStatusStripping() { g_stripStatus = -1; }

void SetStatus1(HWND mainStatusBar, const MenuSeams& seams, std::string& text, int panel) {
    if (StrippingOn()) text = news::StripDiacritics(text);
    HWND active = vbrt::ActiveForm();
    if (!active) return;
    const std::string caption = Caption(active);
    if (SameCaption(caption, "Dravolin")) {
        PutPanel(mainStatusBar, panel, text);
    } else {
        StatusToOtherWindow(active, seams, text);
    }
}

void StatusToOtherWindow(HWND active, const MenuSeams& seams, const std::string& text) {
    const std::string caption = Caption(active);
    if (SameCaption(caption, "Testovanie šablóny")) {
        PutPanel(FindWindowExA(active, nullptr, STATUSCLASSNAMEA, nullptr), 1, text);
    } else if (SameCaption(caption, "Stiahnuť šablónu z internetu") || SameCaption(caption, "Hľadanie šablón na internete")) {
        if (seams.libraryComment) seams.libraryComment("Sťahuje sa stránka.. " + text);
    }
}

void MenuHost::SetStatus(std::string& text, int panel) { menus::SetStatus(StatusBar(), text, panel); }

int Msg(MenuHost& host, std::string& text, unsigned buttons) {
    if (StrippingOn()) text = news::StripDiacritics(text);
    host.SuspendTopmost(0);
    const int answer = vbrt::MsgBox(text, buttons);
    host.SuspendTopmost(-1);
    return answer;
}

void Cakaj(long milliseconds) { vbrt::WaitWithEvents(milliseconds); }

std::string StatusText(HWND statusBar, int panel) {
    if (!statusBar || panel < 1) return "";
    const LRESULT length = SendMessageA(statusBar, SB_GETTEXTLENGTHA, static_cast<WPARAM>(panel - 1), 0);
    std::string text(static_cast<size_t>(LOWORD(length)) + 1, '\0');
    SendMessageA(statusBar, SB_GETTEXTA, static_cast<WPARAM>(panel - 1), reinterpret_cast<LPARAM>(text.data()));
    text.resize(LOWORD(length));
    return text;
}

}  // namespace dravolin::menus
