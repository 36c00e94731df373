#include "htmlview_control.h"
#include "pump.h"
#include "tools_group.h"
#include "tools_ids.h"

namespace dravolin::tools {

// Creates the form and its view only once, with the view filling the client area. Close only hides
// the window, so later calls reuse the view.
void HtmlWindow::Load() {
    if (!Created()) {
        CreateForm(kHtmlCaption, WS_OVERLAPPEDWINDOW, 485, 336);
        RECT client{};
        GetClientRect(hwnd_, &client);
        view_ = htmlview::HtmlView::Create(hwnd_, kHtmlView, 0, 0, client.right, client.bottom);
        BindSidePage(view_.get());
    }
    // These are the starting values handed by reference to LoadFormPlacement.
    int left = 7725, top = 375, width = 7275, height = 5040;
    LoadFormPlacement(hwnd_, left, top, width, height);
    view_->setOffline(true);
}

void HtmlWindow::ShowPage(const std::string& html) {
    if (!Visible()) Load();
    ShowHtml(view_.get(), html);
    // Pumps messages after the page is set. The window is then shown while the view is hidden, and
    // the view is shown only after a second pump.
    vbrt::DoEvents();
    ShowWindow(view_->hwnd(), SW_HIDE);
    ShowWindow(hwnd_, SW_SHOW);
    vbrt::DoEvents();
    if (view_) ShowWindow(view_->hwnd(), SW_SHOW);
}

std::string HtmlWindow::getSel() {
    htmlview::Document* doc = view_ ? view_->document() : nullptr;
    if (!doc || !doc->hasSelection()) return "";
    // Taking the selection clears it, so a second call gives "" until the user selects again.
    std::string sel = doc->selectionHtmlText();
    doc->emptySelection();
    return sel;
}

std::string HtmlWindow::getHtml() {
    htmlview::Document* doc = view_ ? view_->document() : nullptr;
    return doc && doc->body() ? doc->body()->outerHTML() : "";
}

bool HtmlWindow::Close() {
    if (!Created()) return true;
    const WizardWindow& wizard = Tools().wizard;
    // Refused while the wizard is showing and not itself closing. The placement is saved only when
    // the window was visible.
    if (wizard.Visible() && !wizard.Closing()) return false;
    if (Visible()) SaveFormPlacement(hwnd_);
    ShowWindow(hwnd_, SW_HIDE);
    return true;
}

LRESULT HtmlWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CLOSE:
        // Returns 0 without passing the message to Form, so the window is never destroyed here,
        // even when Close refuses.
        Close();
        return 0;
    case WM_SIZE:
        if (view_) view_->Move(0, 0, LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    return Form::OnMessage(msg, wParam, lParam);
}

}  // namespace dravolin::tools
