/*
 * Runs the template wizard as a step machine in step_. "1" is the mode page, "2" plus the chosen
 * option number is the check-box list or the paragraph list, and "3" plus the same number is the
 * preview of the made template. Next and Back move between steps and show one of the three control
 * groups in panels_. The final Next hands template_ and format_ to the tester and closes. Steps
 * pump messages while they work, so busy_ keeps button clicks and WM_CLOSE out until a step ends.
 * Paragraphs for options 2 and 3 are added from the side window's selection and kept in
 * paragraphs_.
 */
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <thread>

#include "annotations.h"
#include "convert.h"
#include "cp1250.h"
#include "dialogs.h"
#include "dispatch_guard.h"
#include "htmlview_control.h"
#include "pump.h"
#include "template_engine.h"
#include "template_maker.h"
#include "tools_group.h"
#include "tools_ids.h"
#include "wizard_text.h"

namespace dravolin::tools {
namespace {

// The fixed size in twips: at 15 twips per pixel this is 379 by 325 pixels, the size CreateForm is
// given.
constexpr int kWidthTwips = 5685, kHeightTwips = 4875;
// Heights of the progress bar in twips. 2880 is 192 pixels at 15 twips per pixel, where the bar is
// created. 80 puts it near the top while the panels are hidden during making.
constexpr int kProgressTop = 2880, kProgressTopWhileMaking = 80;
constexpr char kLabel4Start[] = "Nechajte označené odstavce, ktoré sú správne";
constexpr char kLabel4Preview[] = "Prezrite si výsledok. Ak je správny, stlačte Dokončiť.";

}  // namespace

// The maker reads the page on another thread while this one keeps the windows answering (the
// wizard's buttons rest meanwhile); its progress reaches the bar from here. A failure of the
// maker (memory) gives no template, as any other, and a line in the failure log.
std::string WizardWindow::MakeTemplateAnswering(const std::string page, const std::string list) {
    // -1 stands for no progress reported yet, and the loop below passes a value to the bar only
    // when it changes.
    std::atomic<int> progress{-1};
    std::atomic<bool> done{false};
    std::string templ, format;
    // The worker captures these locals by reference, so the join below must happen before they go
    // out of scope. A guarded failure empties both outputs, so the caller sees no template.
    std::thread maker(vbrt::GuardedThreadBody("template maker", [&] {
        if (!vbrt::RunGuarded("template maker",
                              [&] { templ = news::MakeTemplate(page, list, format, [&](int v) { progress = v; }); })) {
            templ.clear();
            format.clear();
        }
        done = true;
    }));
    // With no handles, MsgWaitForMultipleObjects returns after 20 ms or as soon as input arrives.
    // DoEvents then dispatches that input, so windows answer without a busy spin.
    for (int shown = -1; !done;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        vbrt::DoEvents();
        if (progress != shown) Progress(shown = progress);
    }
    maker.join();
    // This passes on a value the worker wrote after the last poll.
    if (progress >= 0) Progress(progress);
    format_ = format;
    return templ;
}

void WizardWindow::Load() {
    // Controls and views are created on the first call only. Every call resets the state below.
    if (!Created()) {
        CreateForm(kWizardCaption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 379, 325);
        const int w = 355;
        // The mode page.
        panels_[0] = {
            AddControl("STATIC",
                       "  Dravolin môže automaticky vytvoriť šablónu k webu, ktorý obsahuje anotácie na články, ako je to "
                       "napríklad na stránkach internetových magazínov, novín a niektorých webov, na ktorých denne pribúdajú "
                       "nové články.\r\n  Ak ide o takúto stránku, kliknite sem:",
                       0, 0, 8, 6, w, 84),
            AddControl("BUTTON", "Vytvoriť šablónu pre redakčné stránky", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON,
                       kWizardOption1, 24, 92, 330, 18),
            AddControl("STATIC",
                       "  Šablóna nebude správne nájdená, ak pôjde o iný druh webu. V tomto prípade kliknite sem:", 0, 0, 8,
                       118, w, 32),
            AddControl("BUTTON", "Vytvoriť šablónu označením", WS_TABSTOP | BS_AUTORADIOBUTTON, kWizardOption1 + 1, 24, 152,
                       330, 18),
            AddControl("BUTTON", "Editovať niektoré odstavce (už existujúcej šablóny)", WS_TABSTOP | BS_AUTORADIOBUTTON,
                       kWizardOption1 + 2, 24, 174, 330, 18),
        };
        // The check-box list and the preview.
        HWND label4 = AddControl("STATIC", kLabel4Start, 0, kWizardLabel4, 8, 4, w, 16);
        list_ = htmlview::HtmlView::Create(hwnd_, kWizardList, 8, 22, w, 208);
        // Each panels_ entry lists the controls ShowPanel shows or hides together.
        panels_[1] = {label4, list_->hwnd()};
        // The numbered paragraphs.
        paragraphsView_ = htmlview::HtmlView::Create(hwnd_, kWizardParagraphs, 8, 40, 245, 190);
        panels_[2] = {
            AddControl("STATIC", "Vo vedľajšom okne označte časť stránky, ktorá sa má zobraziť a stlačte tlačidlo ", 0, 0, 8,
                       4, w, 32),
            paragraphsView_->hwnd(),
            AddControl("BUTTON", "Pridať odstavec", WS_TABSTOP | BS_PUSHBUTTON, kWizardAdd, 260, 40, 103, 24),
            AddControl("BUTTON", "Zmazať odstavec", WS_TABSTOP | BS_PUSHBUTTON, kWizardDelete, 260, 70, 103, 24),
        };
        BindToolPage(list_.get());
        BindToolPage(paragraphsView_.get());
        // The three navigation buttons belong to no panel, so they stay on screen through every
        // step. The progress bar is created hidden.
        const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
        AddControl("BUTTON", "< Späť", button, kWizardBack, 120, 240, 75, 24);
        AddControl("BUTTON", "Ďalej >", button, kWizardNext, 199, 240, 80, 24);
        AddControl("BUTTON", "Zrušiť", button, kWizardCancel, 287, 240, 75, 24);
        AddControl(PROGRESS_CLASSA, "", 0, kWizardProgress, 8, 192, w, 16);
    }
    paragraphs_.clear();
    // The centred place is worked out from the current size and then given to LoadFormPlacement.
    // The size is forced to the fixed twips afterwards either way.
    TwipsRect place = WindowTwips(hwnd_);
    place.left = (ScreenWidthTwips() - place.width) / 2;
    place.top = (ScreenHeightTwips() - place.height) / 2;
    LoadFormPlacement(hwnd_, place.left, place.top, place.width, place.height);
    SetWindowPos(hwnd_, nullptr, 0, 0, kWidthTwips / TwipsPerPixelX(), kHeightTwips / TwipsPerPixelY(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    list_->setOffline(true);
    paragraphsView_->setOffline(true);
    step_ = "1";
    listText_.clear();
    // With no option ticked, Next stays disabled until a click on an option enables it in
    // OnMessage.
    for (int i = 0; i < 3; ++i) SendMessageA(Item(kWizardOption1 + i), BM_SETCHECK, BST_UNCHECKED, 0);
    SetControlText(Item(kWizardNext), Shown("Ďalej >"));
    SetControlText(Item(kWizardLabel4), Shown(kLabel4Start));
    ShowWindow(Item(kWizardProgress), SW_HIDE);
    ShowPanel(0);
    // Option three edits the tester's existing template, so it is enabled only when the tester
    // holds one.
    EnableWindow(Item(kWizardOption1 + 2), !Tools().tester.Template().empty());
    EnableButtons(false, false, true);
}

void WizardWindow::Open() {
    // Cleared so that WM_SIZE while the window is shown saves the placement again.
    closing_ = false;
    Load();
    ShowWindow(hwnd_, SW_SHOW);
}

void WizardWindow::ShowPanel(int panel) {
    // A panel number outside 0..2, such as -1, hides every panel.
    for (int i = 0; i < 3; ++i)
        for (HWND control : panels_[i]) ShowWindow(control, i == panel ? SW_SHOW : SW_HIDE);
}

void WizardWindow::EnableButtons(bool next, bool back, bool cancel) {
    EnableWindow(Item(kWizardNext), next);
    EnableWindow(Item(kWizardBack), back);
    EnableWindow(Item(kWizardCancel), cancel);
}

void WizardWindow::Hourglass(bool busy) {
    hourglass_ = busy;
    SetCursor(LoadCursorA(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void WizardWindow::ShowProgress(bool show, int topTwips) {
    HWND pb = Item(kWizardProgress);
    RECT r{};
    GetWindowRect(pb, &r);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    // The bar keeps its x position and size. Only its top moves, converted from twips to pixels,
    // and its position restarts at 0.
    MoveWindow(pb, r.left, topTwips / TwipsPerPixelY(), r.right - r.left, r.bottom - r.top, TRUE);
    SendMessageA(pb, PBM_SETPOS, 0, 0);
    ShowWindow(pb, show ? SW_SHOW : SW_HIDE);
}

void WizardWindow::Progress(int value) { SendMessageA(Item(kWizardProgress), PBM_SETPOS, value, 0); }

void WizardWindow::WaitForList(long slice) {
    ToolsWait(slice);
    // Only the paragraph view's busy state is polled. Example: with a slice of 100, it waits at
    // most 1001 slices, about 100 seconds.
    for (int rounds = 0; paragraphsView_->Busy() && rounds < 1000; ++rounds) ToolsWait(slice);
}

void WizardWindow::lisInput() {
    // The whole paragraph page is rebuilt from paragraphs_ after every change.
    ShowHtml(paragraphsView_.get(), news::ParagraphListPage(paragraphs_));
    WaitForList(50);
}

void WizardWindow::ScrollListToEnd() {
    htmlview::Document* doc = paragraphsView_->document();
    // Scrolling to the document's last element shows a paragraph just appended at the end.
    if (doc && !doc->all().empty()) doc->all().back()->scrollIntoView(true);
}

void WizardWindow::Next() {
    // A copy: the making lets the windows work, and the tester may load another page meanwhile.
    const std::string page = Tools().tester.pageSource;
    vbrt::DoEvents();
    EnableButtons(false, false, false);
    Hourglass(true);
    // Resetting insertDefault_ makes the next unplaced add offer position 1.
    insertDefault_ = 0;
    // finish runs on each exit from steps 1 and 2x, so Cancel ends enabled even after
    // EnableButtons turned it off.
    const auto finish = [this] {
        EnableWindow(Item(kWizardCancel), TRUE);
        Hourglass(false);
    };

    if (step_ == "1") {
        listText_.clear();
        // Options are numbered from 1, matching the second digit of step_.
        const auto chosen = [this](int i) { return SendMessageA(Item(kWizardOption1 + i - 1), BM_GETCHECK, 0, 0) == BST_CHECKED; };
        if (chosen(1)) {
            step_ = "21";
            ShowProgress(true, kProgressTop);
            // The annotations found become the list text that CheckedLI later reads back by item
            // number.
            listText_ = news::FindAnnotations(page, [this](int v) { Progress(v); });
            ShowHtml(list_.get(), news::LI2Chbx(listText_));
            ShowWindow(Item(kWizardProgress), SW_HIDE);
            EnableButtons(true, true, false);
            SetControlText(Item(kWizardLabel4), Shown(kLabel4Start));
            ShowPanel(1);
        } else if (chosen(2)) {
            step_ = "22";
            lisInput();
            WaitForList(100);
            ShowPanel(2);
            EnableButtons(true, true, false);
        } else if (chosen(3)) {
            step_ = "23";
            // The tester's current pair is applied to the page, and its preview items become the
            // paragraphs to edit.
            const std::string preview = news::ApplyWizardTemplate(page, Tools().tester.Template(), Tools().tester.Format());
            if (text1250::FindNoCase(preview, "<li>") == std::string::npos) {
                // The template finds nothing: back to the mode page without a word.
                step_ = "1";
                finish();
                return;
            }
            paragraphs_ = news::PreviewItems(preview);
            ShowHtml(paragraphsView_.get(), news::NumberedParagraphs(paragraphs_));
            WaitForList(100);
            ShowPanel(2);
            EnableButtons(true, true, false);
        }
        finish();
        return;
    }

    if (step_ == "21" || step_ == "22" || step_ == "23") {
        std::string list;
        if (step_ == "21") {
            htmlview::Document* doc = list_->document();
            // With no document or body, the text is empty, CheckedLI finds no ticked box, and the
            // message below is shown.
            const std::string body = doc && doc->body() ? doc->body()->outerHTML() : "";
            list = news::CheckedLI(body, listText_, [this](int v) {
                Progress(v);
                vbrt::DoEvents();
            });
            if (list.empty()) {
                ToolsMsg("Žiadny odstavec nie je označený");
                EnableButtons(true, true, false);
                finish();
                return;
            }
        } else {
            list = news::ChosenParagraphList(paragraphs_);
            if (list.empty()) {
                ToolsMsg("Žiadny odstavec nie je vybraný");
                EnableButtons(true, true, true);
                finish();
                return;
            }
        }
        // Every panel is hidden, so only the progress bar moved to the top shows while the maker
        // runs.
        ShowPanel(-1);
        ShowProgress(true, kProgressTopWhileMaking);
        vbrt::DoEvents();
        template_ = MakeTemplateAnswering(page, list);
        if (template_.empty()) {
            ToolsMsg("Nepodarilo sa vytvoriť šablónu.");
            ShowProgress(false, kProgressTop);
            // Back from a 2x step returns to the mode page and step "1".
            Back();
            finish();
            return;
        }
        std::string templ = template_;
        ShowHtml(list_.get(), news::ApplyTemplate(page, templ, format_));
        // Only the first digit changes, so "21" becomes "31" and the chosen option is remembered
        // for Back.
        step_[0] = '3';
        SetControlText(Item(kWizardLabel4), Shown(kLabel4Preview));
        SetControlText(Item(kWizardNext), Shown("Dokončiť"));
        ShowProgress(false, kProgressTop);
        ShowPanel(1);
        EnableButtons(true, true, false);
        finish();
        return;
    }

    // A preview: the pair goes to the tester, which tests it.
    TesterWindow& tester = Tools().tester;
    // Reached only from a 3x step, after the preview was shown.
    tester.SetPair(template_, format_);
    Hourglass(false);
    // busy_ is cleared before closing and testing, so the wizard no longer counts as mid-step
    // while the tester runs. Rest clears it again on return.
    busy_ = false;
    Close();
    tester.cmdTest_Click();
}

void WizardWindow::Back() {
    EnableButtons(false, false, false);
    SetControlText(Item(kWizardNext), Shown("Ďalej >"));
    listText_.clear();
    if (step_ == "21" || step_ == "22" || step_ == "23") {
        ShowPanel(0);
        step_ = "1";
    } else if (step_ == "32" || step_ == "33") {
        step_[0] = '2';
        ShowPanel(2);
        EnableButtons(true, true, false);
        lisInput();
    } else if (step_ == "31") {
        step_ = "1";
        ShowWindow(Item(kWizardLabel4), SW_HIDE);
        vbrt::DoEvents();
        Next();
        ShowWindow(Item(kWizardLabel4), step_ == "21" ? SW_SHOW : SW_HIDE);
        ShowProgress(false, kProgressTop);
    }
    // Whatever the case, Next and Cancel end enabled.
    EnableWindow(Item(kWizardNext), TRUE);
    EnableWindow(Item(kWizardCancel), TRUE);
}

void WizardWindow::AddParagraph() {
    HtmlWindow& html = Tools().html;
    std::string sel;
    // CR and LF are dropped from the selection before it is located in the page and stored.
    for (const char c : html.getSel())
        if (c != '\r' && c != '\n') sel.push_back(c);
    const std::string whole = html.getHtml();
    if (sel.empty()) return;
    int pos = news::PagePosition(paragraphs_, whole, sel);
    const int count = static_cast<int>(paragraphs_.size());
    // PagePosition gives 0 when a listed paragraph is not found in the page. Example: with 3
    // paragraphs the answer must be 1 to 4, and a cancel, a non-number or a value out of range
    // adds nothing.
    if (pos == 0) {
        const std::optional<std::string> answer = vbrt::InputBox(Shown("Na ktoré miesto pridať odstavec?"),
                                                                 Shown("Pridávanie odstavcov"),
                                                                 std::to_string(insertDefault_ == 0 ? 1 : insertDefault_));
        const std::optional<int16_t> n = answer ? vbrt::ToInt16(*answer) : std::nullopt;
        if (!n || *n < 1 || *n > count + 1) return;
        pos = *n;
        // Offering the slot right after this one lets consecutive adds go in order.
        insertDefault_ = pos + 1;
    } else {
        insertDefault_ = pos + 1;
    }
    paragraphs_.insert(paragraphs_.begin() + (pos - 1), news::StripTrailingTags(sel));
    lisInput();
    // A paragraph appended at the end is scrolled into view.
    if (pos == static_cast<int>(paragraphs_.size())) ScrollListToEnd();
}

void WizardWindow::DeleteParagraph() {
    // With nothing to delete, the view is still cleared.
    if (paragraphs_.empty()) {
        ShowHtml(paragraphsView_.get(), "<html><body></body></html>");
        return;
    }
    int n = 1;
    // A single paragraph is removed without asking. With more, the prompt offers the last number.
    if (paragraphs_.size() > 1) {
        const std::optional<std::string> answer =
            vbrt::InputBox(Shown("Ktorý odstavec zmazať?"), Shown("Mazanie odstavcov"), std::to_string(paragraphs_.size()));
        const std::optional<int16_t> value = answer ? vbrt::ToInt16(*answer) : std::nullopt;
        if (!value) return;
        n = *value;
    }
    // insertDefault_ takes the answer even when it is out of range and nothing is deleted.
    insertDefault_ = n;
    if (n < 1 || n > static_cast<int>(paragraphs_.size())) return;
    paragraphs_.erase(paragraphs_.begin() + (n - 1));
    lisInput();
    // After the last paragraph is removed, the list scrolls to its new end.
    if (n > static_cast<int>(paragraphs_.size())) ScrollListToEnd();
}

void WizardWindow::Close() {
    if (!Created() || !Visible()) return;
    // closing_ stops WM_SIZE from saving the placement a second time while the window is being
    // hidden. Closing() also exposes this state to other windows.
    closing_ = true;
    SaveFormPlacement(hwnd_);
    ShowWindow(hwnd_, SW_HIDE);
    TesterWindow& tester = Tools().tester;
    // The side window goes away with the wizard, through the tester's own handler.
    if (Tools().html.Visible()) tester.cmdHTML_Click();
    ShowWindow(tester.hwnd(), SW_SHOW);
    SetForegroundWindow(tester.hwnd());
    closing_ = false;
}

LRESULT WizardWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CLOSE:
        // A step in progress finishes first (it lets the message loop run).
        if (!busy_) Close();
        return 0;
    case WM_SIZE:
        // Placement is saved only for a shown window that is not in the middle of closing.
        if (Visible() && !closing_) SaveFormPlacement(hwnd_);
        break;
    case WM_SETCURSOR:
        // While a step runs, the wait cursor is kept over the window instead of the class arrow.
        if (hourglass_) {
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_COMMAND:
        // Clicks are ignored while a step runs, because steps pump messages and a second click
        // would start another step inside the first.
        if (HIWORD(wParam) != BN_CLICKED || busy_) break;
        switch (LOWORD(wParam)) {
        case kWizardOption1:
        case kWizardOption1 + 1:
        case kWizardOption1 + 2:
            // Any option makes Next available, since Next reads which one is ticked.
            EnableWindow(Item(kWizardNext), TRUE);
            return 0;
        case kWizardNext:
        case kWizardBack:
        case kWizardAdd:
        case kWizardDelete: {
            // Rests again also when a step fails: the failure guard lets the program go on, and a
            // wizard left busy could never be closed.
            busy_ = true;
            struct Rest {
                bool& busy;
                ~Rest() { busy = false; }
            } rest{busy_};
            const int id = LOWORD(wParam);
            if (id == kWizardNext) Next();
            if (id == kWizardBack) Back();
            if (id == kWizardAdd) AddParagraph();
            if (id == kWizardDelete) DeleteParagraph();
            return 0;
        }
        case kWizardCancel:
            // Cancel hides the wizard at once. It is reached only when busy_ is false.
            Close();
            return 0;
        }
        break;
    }
    return Form::OnMessage(msg, wParam, lParam);
}

}  // namespace dravolin::tools
