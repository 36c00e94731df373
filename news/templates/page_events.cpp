/*
 * Installs document event handlers on an HtmlView in one of two profiles. Tool pages keep the
 * context menu, selection and clicks only for form fields. Side pages refuse the context menu,
 * every key and every click. The handlers are set at once and again on each navigate and
 * document-complete event, so a page loaded later gets them too.
 */
#include "htmlview_control.h"
#include "tools_group.h"

namespace dravolin::tools {
namespace {

// Safe on null: no active element counts as no form field.
bool IsFormField(htmlview::Node* e) { return e && (e->is("SELECT") || e->is("INPUT") || e->is("TEXTAREA")); }

void BindToolDocument(htmlview::HtmlView* view) {
    htmlview::Document* doc = view->document();
    if (!doc) return;
    doc->oncontextmenu = [doc] { return IsFormField(doc->activeElement()); };
    const auto clearOutsideFields = [doc] {
        if (!IsFormField(doc->activeElement())) doc->emptySelection();
    };
    doc->onmousemove = clearOutsideFields;
    doc->onkeyup = clearOutsideFields;
    doc->onkeydown = [doc] {
        htmlview::Event* e = doc->event();
        // The two listed key codes and any key with Ctrl held are cancelled by clearing
        // returnValue and zeroing keyCode.
        if (e && (e->keyCode == 116 || e->keyCode == 8 || e->ctrlKey)) {
            e->returnValue = false;
            e->keyCode = 0;
        }
    };
    doc->onclick = [doc] {
        // Only a click on an INPUT element goes on; the selection is emptied in either case.
        const bool proceed = doc->activeElement() && doc->activeElement()->is("INPUT");
        doc->emptySelection();
        return proceed;
    };
    doc->onerror = [doc](const std::string&, const std::string&, long) {
        // Setting returnValue to true on the current event is what each script error gets.
        if (htmlview::Event* e = doc->event()) e->returnValue = true;
    };
}

void BindSideDocument(htmlview::HtmlView* view) {
    htmlview::Document* doc = view->document();
    if (!doc) return;
    doc->oncontextmenu = [] { return false; };
    doc->onkeydown = [doc] {
        if (htmlview::Event* e = doc->event()) {
            e->returnValue = false;
            e->keyCode = 0;
        }
    };
    doc->onclick = [] { return false; };
    doc->onerror = [doc](const std::string&, const std::string&, long) {
        if (htmlview::Event* e = doc->event()) e->returnValue = true;
    };
}

}  // namespace

void BindToolPage(htmlview::HtmlView* view) {
    // The handlers keep the view pointer, so the view must outlive its document's events.
    view->onNavigateComplete = [view](const std::string&) { BindToolDocument(view); };
    view->onDocumentComplete = [view](const std::string&) { BindToolDocument(view); };
    BindToolDocument(view);
}

void BindSidePage(htmlview::HtmlView* view) {
    view->onNavigateComplete = [view](const std::string&) { BindSideDocument(view); };
    view->onDocumentComplete = [view](const std::string&) { BindSideDocument(view); };
    BindSideDocument(view);
}

}  // namespace dravolin::tools
