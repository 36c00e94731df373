// frmOptions: the settings of section `Options` on four tabs, corrected silently and stored on "OK".
#include <windows.h>
#include <commctrl.h>
#include <mmsystem.h>

#include <array>
#include <vector>

#include "calendar.h"
#include "convert.h"
#include "dravolin_settings.h"
#include "form_builder.h"
#include "form_ids.h"
#include "main_window.h"
#include "option_rules.h"
#include "options.h"
#include "sounds.h"
#include "text_helpers.h"

namespace dravolin::calendar {
namespace {

// Every setting this dialog reads or writes lives in this section.
constexpr char kOptions[] = "Options";

// Lives on ShowOptionsDialog's stack for the whole modal loop, and the procedure reaches it
// through GWLP_USERDATA. pages holds each tab's controls for ShowPage, onlineAtLoad records the
// online box's first state for NetToStore, and stored tells the caller that OK ran.
struct OptionsState {
    HWND dialog = nullptr;
    std::array<std::vector<HWND>, 4> pages;
    bool onlineAtLoad = false;
    bool stored = false;
};

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// An existing file named exactly (no wildcards, not a folder).
bool FileFound(const std::string& path) {
    // Paths containing * or ? are refused before the file system is asked, and an empty path is
    // never a file.
    if (path.empty() || path.find_first_of("*?") != std::string::npos) return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Option(const char* key, const char* fallback = "") { return GetSetting(kOptions, key, fallback); }
void Store(const char* key, const std::string& value) { SaveSetting(kOptions, key, value); }

void ShowPage(OptionsState& s) {
    // The tab control's current selection picks which of the four control lists is shown, and
    // every other list is hidden; a selection of -1 hides all four.
    const int page = static_cast<int>(SendMessageA(Item(s.dialog, ids::kOptionTabs), TCM_GETCURSEL, 0, 0));
    for (int i = 0; i < 4; ++i)
        for (HWND control : s.pages[static_cast<size_t>(i)]) ShowWindow(control, i == page ? SW_SHOW : SW_HIDE);
}

void ChooseFile(HWND dialog, int target, const char* title, const char* filter) {
    char file[MAX_PATH] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = dialog;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_HIDEREADONLY;
    // The chosen path reaches the target box only when it names an existing file. Cancelling the
    // file dialog leaves the box unchanged.
    if (GetOpenFileNameA(&ofn) && FileFound(file)) SetText(Item(dialog, target), file);
}

void Play(HWND box) {
    const std::string file = TextOf(box);
    // SND_ASYNC returns at once, so the dialog stays responsive while the sound plays.
    if (FileFound(file)) sndPlaySoundA(file.c_str(), SND_ASYNC);
}

// The length box is usable only while its check box is ticked.
void ShortenClick(HWND d) { EnableWindow(Item(d, ids::kShortenLength), Checked(Item(d, ids::kShorten))); }

// userTicked is false when Load syncs the box to the stored value, so the stored count is not
// overwritten. A tick by the user proposes "30" when the box held no positive number.
void TopClick(HWND d, bool userTicked) {
    const bool on = Checked(Item(d, ids::kTop));
    HWND box = Item(d, ids::kTopLines);
    EnableWindow(box, on);
    if (on && userTicked) SetText(box, ProposedTop(TextOf(box)));
}

void Load(OptionsState& s) {
    HWND d = s.dialog;
    FormBuilder b(d);
    // The tab control is made before the page controls, which are later raised above it in
    // z-order, so they paint over it.
    HWND tabs = b.Add(WC_TABCONTROLA, "", WS_TABSTOP | WS_CLIPSIBLINGS, ids::kOptionTabs, 8, 6, 470, 300);
    // Tab captions and tool tips lose their diacritics only when the stored flag is exactly "1".
    const bool stripping = Option("niediakritika") == "1";
    auto caption = [&](const char* text) { return stripping ? news::StripDiacritics(text) : std::string(text); };
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    for (const char* name : {"Okno", "Pripojenie", "E-Maily", "Synchronizácia"}) {
        const std::string text = caption(name);
        item.pszText = const_cast<char*>(text.c_str());
        // Each tab is inserted at the current item count, i.e. appended, so tab index i matches
        // pages[i].
        SendMessageA(tabs, TCM_INSERTITEMA, SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), reinterpret_cast<LPARAM>(&item));
    }
    auto tip = [&](HWND control, const char* text) { b.ToolTip(control, caption(text)); };
    const int x = 16, y = 33;  // every page at 240, 500 twips

    auto& okno = s.pages[0];
    okno.push_back(b.Label("Zvuk noviniek :", x + 8, y + 10, 120));
    okno.push_back(b.Edit(ids::kNewsSound, x + 130, y + 6, 230));
    tip(okno.back(), "Zvuk, ktorý vás upozorní na zmeny na monitorovaných stránkach. Žiadny text=žiadny zvuk");
    okno.push_back(b.Button("...", ids::kNewsSoundBrowse, x + 366, y + 5, 30));
    tip(okno.back(), "Prehliadať...");
    okno.push_back(b.Button(">", ids::kNewsSoundPlay, x + 400, y + 5, 30));
    okno.push_back(b.Label("Zvuk e-mailov :", x + 8, y + 40, 120));
    okno.push_back(b.Edit(ids::kMailSound, x + 130, y + 36, 230));
    tip(okno.back(), "Zvuk, ktorý vás upozorní na novú poštu. Žiadny text=žiadny zvuk");
    okno.push_back(b.Button("...", ids::kMailSoundBrowse, x + 366, y + 35, 30));
    tip(okno.back(), "Prehliadať...");
    okno.push_back(b.Button(">", ids::kMailSoundPlay, x + 400, y + 35, 30));
    okno.push_back(b.CheckBox("Vždy zobrazovať status bar ?", ids::kShowStatus, x + 8, y + 70, 420));
    tip(okno.back(), "Ak nepotrebujete ručne meniť stav online/offline , nastavte nie.");
    okno.push_back(b.CheckBox("Animovať okno pri prechode do nastavenia šablón ?", ids::kAnimate, x + 8, y + 96, 420));
    okno.push_back(b.CheckBox("Zrušiť diakritiku formulárov", ids::kNoDiacritics, x + 8, y + 122, 420));
    tip(okno.back(), "Pri problemoch s dlznami a makcenami.");
    okno.push_back(b.CheckBox("Na akú veľkosť zmenšiť príliš dlhé odstavce?", ids::kShorten, x + 8, y + 148, 330));
    tip(okno.back(), "Dlhšie odstavce budú rozdelené a zobrazí sa iba prvých x znakov.");
    okno.push_back(b.Edit(ids::kShortenLength, x + 346, y + 146, 60));
    tip(okno.back(), "300. Dlhšie odstavce budú rozdelené a zobrazí sa iba prvých x znakov.");

    auto& net = s.pages[1];
    net.push_back(b.Label("Na pomalších počítačoch môže program počas sťahovania na chvíľu \"zamrznúť\". V takom "
                          "prípade posuňte ovládač doprava.",
                          x + 8, y + 6, 430, 32));
    net.push_back(b.Add(TRACKBAR_CLASSA, "", TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP, ids::kSlider, x + 8, y + 40, 420, 30));
    // The slider spans positions 1 to 10.
    SendMessageA(net.back(), TBM_SETRANGE, FALSE, MAKELPARAM(1, 10));
    net.push_back(b.Label("rýchle sťahovanie", x + 8, y + 72, 200));
    net.push_back(b.Add("STATIC", "nízke zaťaženie CPU", SS_RIGHT, -1, x + 228, y + 72, 200, 16));
    net.push_back(b.Label("Web Browser:", x + 8, y + 102, 120));
    net.push_back(b.Edit(ids::kBrowser, x + 130, y + 98, 260));
    tip(net.back(), "Tu môžete zmeniť program, ktorý používate na prehliadanie  webu. Žiadny text=predvolený program.");
    net.push_back(b.Button("...", ids::kBrowserBrowse, x + 396, y + 97, 30));
    net.push_back(b.Label("Interval kontroly stránok a mailov :", x + 8, y + 134, 250));
    net.push_back(b.Edit(ids::kPages, x + 262, y + 130, 60));
    tip(net.back(), "30. Sťahovanie aktuálnych sledovaných stránok a  mailov. 0=nekontrolovať");
    net.push_back(b.Label("minút", x + 330, y + 134, 60));
    net.push_back(b.CheckBox("Vždy online", ids::kOnline, x + 8, y + 162, 250));
    tip(net.back(), "Ak Dravolin nedokáže rozoznať stav, môžete ho meniť kliknutím na stred status baru.");
    net.push_back(b.Label("Nesťahovať častejšie než každých :", x + 8, y + 194, 250));
    net.push_back(b.Edit(ids::kEveryMins, x + 262, y + 190, 60));
    tip(net.back(), "10. Minimálna doba sťahovania aktuálnych verzií stránok. Interval kontroly by nemal byť menší ako tento limit.");
    net.push_back(b.Label("minút", x + 330, y + 194, 60));

    auto& mail = s.pages[2];
    mail.push_back(b.Label("Interval kontroly e-mailov :", x + 8, y + 10, 250));
    mail.push_back(b.Edit(ids::kEmail, x + 262, y + 6, 60));
    tip(mail.back(), "10. Periodické kontrolovanie mailov. 0=nekontrolovať");
    mail.push_back(b.Label("minút", x + 330, y + 10, 60));
    mail.push_back(b.Label("Timeout pre POP (mail) servery :", x + 8, y + 40, 250));
    mail.push_back(b.Edit(ids::kTimeout, x + 262, y + 36, 60));
    tip(mail.back(), "60. Ak sa neskončí komunikácia skôr, bude prerušená. 30 až 3600");
    mail.push_back(b.Label("sekúnd", x + 330, y + 40, 60));
    mail.push_back(b.CheckBox("Týmto nastavením zamedzíte sťahovaniu veľkých e-mailov:", ids::kTop, x + 8, y + 70, 420));
    tip(mail.back(), "Dravolin zatiaľ nepracuje s prílohami, týmto nastavením zamedzíte sťahovaniu veľkých mailov.");
    mail.push_back(b.Label("Sťahovať iba prvých :", x + 28, y + 100, 230));
    mail.push_back(b.Edit(ids::kTopLines, x + 262, y + 96, 60));
    tip(mail.back(), "30. Dravolin zatiaľ nepracuje s prílohami, týmto nastavením zamedzíte sťahovaniu veľkých mailov.");
    mail.push_back(b.Label("riadkov", x + 330, y + 100, 60));
    mail.push_back(b.CheckBox("Ukladať e-maily na disk", ids::kMailSave, x + 8, y + 130, 420));
    tip(mail.back(), "Ak nie, po obnovení okna sa nezobrazia maily.");

    auto& sync = s.pages[3];
    sync.push_back(b.CheckBox("Povoliť synchronizáciu šablón s internetom ?", ids::kSync, x + 8, y + 6, 420));
    sync.push_back(b.Label("Synchronizácia znamená, že máte prístup k šablónam z internetu, teda nemusíte vytvárať "
                           "vlastné. Na druhej strane budú vaše šablóny anonymne posielané na internet kôli "
                           "rozširovaniu ponuky.",
                           x + 8, y + 32, 430, 48));
    sync.push_back(b.Label("Nesťahovať nové šablóny častejšie než raz za :", x + 8, y + 94, 300));
    sync.push_back(b.Edit(ids::kM14, x + 312, y + 90, 50));
    tip(sync.back(), "14. Slúži na obmedzenie príliš častého sťahovania nových šablón.");
    sync.push_back(b.Label("dní", x + 370, y + 94, 40));
    sync.push_back(b.Label("Nezisťovať aktualizácie častejšie než raz za :", x + 8, y + 124, 300));
    sync.push_back(b.Edit(ids::kM2, x + 312, y + 120, 50));
    tip(sync.back(), "2. Jedná sa o nové šablóny a verzie programu.");
    sync.push_back(b.Label("dní", x + 370, y + 124, 40));

    // OK and Cancel belong to no page list, so ShowPage never hides them.
    b.Button("OK", IDOK, 306, 316, 80, 26);
    b.Button("Zrušiť", IDCANCEL, 396, 316, 80, 26);
    // Raises every page control to the top of the z-order, above the tab control created first.
    for (auto& page : s.pages)
        for (HWND control : page) SetWindowPos(control, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    // The stored values.
    SetText(Item(d, ids::kNewsSound), Option("zvukN"));
    SetText(Item(d, ids::kMailSound), Option("zvukE"));
    // ShowSB and Animate count as on unless stored as "0", so a missing value ticks them; MailSave
    // below needs exactly "1".
    SetChecked(Item(d, ids::kShowStatus), Option("ShowSB") != "0");
    SetChecked(Item(d, ids::kAnimate), Option("Animate") != "0");
    SetChecked(Item(d, ids::kNoDiacritics), stripping);
    SetChecked(Item(d, ids::kShorten), GetSettingInt(kOptions, "skrat300", 1) > 0);
    // ShownLimit shows at least 200, whatever is stored.
    SetText(Item(d, ids::kShortenLength), ShownLimit(GetSettingInt(kOptions, "300", 400)));
    // Called after setting the check mark, so the length box starts enabled or disabled to match
    // it.
    ShortenClick(d);
    SendMessageA(Item(d, ids::kSlider), TBM_SETPOS, TRUE, GetSliderSetting(false));
    SetText(Item(d, ids::kBrowser), Option("Browser"));
    SetText(Item(d, ids::kPages), ShownCount(GetSettingInt(kOptions, "SyncPages", 30)));
    // Only the exact text "online" ticks the box; any other stored value leaves it unticked and is
    // recorded as such for NetToStore.
    s.onlineAtLoad = Option("net") == "online";
    SetChecked(Item(d, ids::kOnline), s.onlineAtLoad);
    SetText(Item(d, ids::kEveryMins), ShownCount(GetSettingInt(kOptions, "EveryMins", 30)));
    SetText(Item(d, ids::kEmail), ShownCount(GetSettingInt(kOptions, "SyncEmail", 10)));
    SetText(Item(d, ids::kTimeout), std::to_string(getTimeOut()));
    // Defaults to 30 when unset. The box is ticked only for a positive count, and a negative count
    // shows "0".
    const int16_t top = GetSettingInt(kOptions, "mailtop", 30);
    SetText(Item(d, ids::kTopLines), ShownCount(top));
    SetChecked(Item(d, ids::kTop), top > 0);
    TopClick(d, false);
    SetChecked(Item(d, ids::kMailSave), Option("MailSave") == "1");
    // Any stored value other than "0", such as a date or "-1", ticks the box.
    SetChecked(Item(d, ids::kSync), Option("Sync") != "0");
    SetText(Item(d, ids::kM14), std::to_string(mx14()));
    SetText(Item(d, ids::kM2), std::to_string(mx2()));
    SetText(d, "Nastavenia Dravolin");
    // Run after every control exists, so only the selected first tab's controls remain visible.
    ShowPage(s);
}

std::string Flag(bool on, const char* yes, const char* no) { return on ? yes : no; }

// A non-empty path that is not an existing file is silently left unstored, keeping the previous
// setting. After storing, play is called with 9 when it is given.
void StorePath(HWND box, const char* key, void (*play)(int16_t)) {
    const std::string path = TextOf(box);
    // The empty text means the default browser or no sound, and is always stored.
    if (!path.empty() && !FileFound(path)) return;
    Store(key, path);
    if (play) play(9);
}

// The interval boxes are corrected and written back first, so each box shows the value that is
// then stored.
void Ok(OptionsState& s) {
    HWND d = s.dialog;
    OptionBoxes boxes;
    boxes.email = TextOf(Item(d, ids::kEmail));
    boxes.pages = TextOf(Item(d, ids::kPages));
    boxes.limit300 = TextOf(Item(d, ids::kShortenLength));
    CorrectIntervals(boxes);
    SetText(Item(d, ids::kEmail), boxes.email);
    SetText(Item(d, ids::kPages), boxes.pages);
    SetText(Item(d, ids::kShortenLength), boxes.limit300);

    Store("Animate", Flag(Checked(Item(d, ids::kAnimate)), "-1", "0"));
    Store("ShowSB", Flag(Checked(Item(d, ids::kShowStatus)), "-1", "0"));
    // Reads the stored "net" before overwriting it, so an unchanged box keeps values such as
    // "offline".
    Store("net", NetToStore(Option("net"), s.onlineAtLoad, Checked(Item(d, ids::kOnline))));

    const bool strip = Checked(Item(d, ids::kNoDiacritics));
    // Unticking the box after stripping was on only shows a message. Ticking it strips the main
    // window's form captions at once, when a main window exists. The flag is stored afterwards,
    // because this check reads the old value.
    if (Option("niediakritika") == "1" && !strip) Message("Na zapnutie diakritiky musíte ukončiť a znova spustiť Dravolin.");
    if (strip)
        if (MainWindow* main = CurrentMainWindow()) StripFormCaptions(main->Handle());
    Store("niediakritika", Flag(strip, "1", "0"));

    Store("MailSave", Flag(Checked(Item(d, ids::kMailSave)), "1", "0"));
    // Sync is decided from the stored value before it is overwritten.
    Store("Sync", SyncToStore(Option("Sync"), Checked(Item(d, ids::kSync))));

    StorePath(Item(d, ids::kBrowser), "Browser", nullptr);
    StorePath(Item(d, ids::kNewsSound), "zvukN", PlayNewsSound);
    StorePath(Item(d, ids::kMailSound), "zvukE", PlayMailSound);

    const std::string everyMins = TextOf(Item(d, ids::kEveryMins));
    // EveryMins gets no correction; only a number of 0 or above is stored, otherwise the old value
    // stays.
    if (IsNumberText(everyMins) && vbrt::ToNumber(everyMins).value_or(-1) >= 0) Store("EveryMins", everyMins);
    // After CorrectIntervals the email and pages boxes always hold numbers, but limit300 may not,
    // and is then skipped.
    if (IsNumberText(boxes.email)) Store("SyncEmail", boxes.email);
    if (IsNumberText(boxes.pages)) Store("SyncPages", boxes.pages);
    if (IsNumberText(boxes.limit300)) Store("300", boxes.limit300);
    Store("skrat300", Flag(Checked(Item(d, ids::kShorten)), "1", "0"));

    Store("Slider", std::to_string(SendMessageA(Item(d, ids::kSlider), TBM_GETPOS, 0, 0)));
    GetSliderSetting(true);

    boxes.timeout = TextOf(Item(d, ids::kTimeout));
    boxes.m14 = TextOf(Item(d, ids::kM14));
    boxes.m2 = TextOf(Item(d, ids::kM2));
    boxes.top = TextOf(Item(d, ids::kTopLines));
    boxes.topChecked = Checked(Item(d, ids::kTop));
    // Every box is valid after CorrectLimits, so all four values below are stored unconditionally;
    // the line count becomes "0" when its box is unticked.
    CorrectLimits(boxes);
    SetText(Item(d, ids::kTimeout), boxes.timeout);
    Store("timeout", boxes.timeout);
    SetText(Item(d, ids::kM14), boxes.m14);
    Store("m14", boxes.m14);
    SetText(Item(d, ids::kM2), boxes.m2);
    Store("m2", boxes.m2);
    SetText(Item(d, ids::kTopLines), boxes.top);
    Store("mailtop", boxes.top);

    // Set before EndDialog so ShowOptionsDialog can report that the settings were stored.
    s.stored = true;
    EndDialog(d, IDOK);
}

INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_INITDIALOG find no user data, so s is null and the procedure
    // declines them.
    auto* s = reinterpret_cast<OptionsState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
    if (message == WM_INITDIALOG) {
        s = reinterpret_cast<OptionsState*>(lParam);
        s->dialog = dialog;
        // Storing the pointer lets every later message reach the state, and Load builds all
        // controls inside WM_INITDIALOG.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
        Load(*s);
        return TRUE;
    }
    if (!s) return FALSE;
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only a selection change on the tab control switches the pages, yet every WM_NOTIFY is
        // reported handled.
        if (header->idFrom == static_cast<UINT_PTR>(ids::kOptionTabs) && header->code == TCN_SELCHANGE) ShowPage(*s);
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: Ok(*s); return TRUE;
    // Cancel ends the dialog without storing anything, so stored stays false.
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
    // The literal's own terminator supplies the second NUL that ends the filter list.
    case ids::kBrowserBrowse: ChooseFile(dialog, ids::kBrowser, "Vyberte si Browser", "Programy\0*.exe\0"); return TRUE;
    case ids::kMailSoundBrowse: ChooseFile(dialog, ids::kMailSound, "Vyberte si zvuk e-mailov", "Zvuky\0*.wav\0"); return TRUE;
    case ids::kNewsSoundBrowse: ChooseFile(dialog, ids::kNewsSound, "Vyberte si zvuk noviniek", "Zvuky\0*.wav\0"); return TRUE;
    case ids::kMailSoundPlay: Play(Item(dialog, ids::kMailSound)); return TRUE;
    case ids::kNewsSoundPlay: Play(Item(dialog, ids::kNewsSound)); return TRUE;
    // Clicks on either check box re-sync the box that depends on it.
    case ids::kShorten: ShortenClick(dialog); return TRUE;
    case ids::kTop: TopClick(dialog, true); return TRUE;
    }
    return FALSE;
}

}  // namespace

// Returns true only when OK stored the settings; cancelling, closing or a failure to show the
// dialog leaves stored false.
bool ShowOptionsDialog() {
    OptionsState state;
    // 492 by 380 is the dialog's outer size in pixels, which leaves room for the tab control and
    // the OK row below it.
    ShowModalForm(OptionsProc, reinterpret_cast<LPARAM>(&state), 492, 380);
    return state.stored;
}

}  // namespace dravolin::calendar
