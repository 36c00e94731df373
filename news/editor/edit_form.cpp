/*
 * Reads and fills an entry's editor page through the HTML view's element lists. Text fields are
 * matched by exact name, and the option lists are told apart by whether their text holds "Iba".
 * Reading takes the last field of a name, while filling sets every field of that name.
 */
#include "edit_form.h"

#include "dom.h"

namespace dravolin::editor {
namespace {

bool IsIbaList(const htmlview::Node* select) { return select->innerText().find("Iba") != std::string::npos; }

void SetFields(htmlview::Document& doc, std::string_view tag, std::string_view name, const std::string& value) {
    for (htmlview::Node* n : doc.getElementsByTagName(tag))
        if (n->name() == name) n->setValue(value);
}

}  // namespace

// Every match overwrites value, so the last field of that name in document order wins.
std::optional<std::string> FieldValue(const htmlview::Document& doc, std::string_view tag, std::string_view name) {
    std::optional<std::string> value;
    for (const htmlview::Node* n : doc.getElementsByTagName(tag))
        if (n->name() == name) value = n->value();
    return value;
}

std::string InputValue(const htmlview::Document& doc, std::string_view name) {
    return FieldValue(doc, "INPUT", name).value_or("");
}

EditForm ReadEditForm(const htmlview::Document& doc) {
    EditForm form;
    form.name = InputValue(doc, "nazov");
    form.url = InputValue(doc, "url");
    form.position = InputValue(doc, "pozicia");
    form.prefix = InputValue(doc, "prefix");
    // A text area of the same name wins over an input (the page entry has text areas, the mailbox
    // inputs).
    form.templateText = FieldValue(doc, "TEXTAREA", "sablona").value_or(InputValue(doc, "sablona"));
    form.display = FieldValue(doc, "TEXTAREA", "zobrazenie").value_or(InputValue(doc, "zobrazenie"));
    for (const htmlview::Node* select : doc.getElementsByTagName("SELECT")) {
        const int index = select->selectedIndex();
        // Only the first list of each kind is read, because its optional is set on the first one.
        // An index of -1 (nothing selected) counts as the first option.
        if (IsIbaList(select)) {
            if (!form.ibanove) form.ibanove = index <= 0 ? 0 : 1;
        } else if (!form.enabled) {
            form.enabled = index <= 0;
        }
    }
    return form;
}

void FillEditForm(htmlview::Document& doc, const news::WatchEntry& entry, int number, const std::string& password) {
    SetFields(doc, "INPUT", "nazov", entry.nazov);
    SetFields(doc, "INPUT", "url", entry.url);
    SetFields(doc, "INPUT", "pozicia", std::to_string(number));
    // The prefix field shows only a kind-2 prefix; any other kind shows it empty.
    SetFields(doc, "INPUT", "prefix", entry.prefixKind == 2 ? entry.prefix : std::string());
    SetFields(doc, "INPUT", "sablona", entry.sablona);
    // The input of this name takes the mailbox password, while a text area of the same name takes
    // the record's display text.
    SetFields(doc, "INPUT", "zobrazenie", password);
    SetFields(doc, "TEXTAREA", "sablona", entry.sablona);
    SetFields(doc, "TEXTAREA", "zobrazenie", entry.zobrazenie);
    bool enabledSet = false;
    for (htmlview::Node* select : doc.getElementsByTagName("SELECT")) {
        if (IsIbaList(select)) {
            // Every "Iba" list moves to its second option when ibanove is 1 and otherwise keeps
            // the page's own choice, as the first other list does for an enabled entry.
            if (entry.ibanove == 1) select->setSelectedIndex(1);
        } else if (!enabledSet) {
            enabledSet = true;
            if (!entry.enabled) select->setSelectedIndex(1);
        }
    }
}

bool HasLinkTo(const htmlview::Document& doc, std::string_view address) {
    // The address only has to appear somewhere in the link's toString text.
    for (const htmlview::Node* link : doc.links())
        if (link->toString().find(address) != std::string::npos) return true;
    return false;
}

}  // namespace dravolin::editor
