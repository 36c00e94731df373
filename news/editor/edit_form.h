// The fields of the editor pages in the page shown: reading what the user typed and filling in an
// entry. Fields are found by their name among the page's INPUT, TEXTAREA and SELECT elements.
// Portable (works on the HTML view's document model).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "entry_editor.h"
#include "records.h"

namespace htmlview {
class Document;
}

namespace dravolin::editor {

// The value of the last field of that tag ("INPUT", "TEXTAREA") with exactly that name; nothing
// when the page has none.
std::optional<std::string> FieldValue(const htmlview::Document& doc, std::string_view tag, std::string_view name);
// The same, with a missing field read as the empty text.
std::string InputValue(const htmlview::Document& doc, std::string_view name);

// Reads an entry's editor page ("editweb" or "editmail").
EditForm ReadEditForm(const htmlview::Document& doc);

// Fills an entry's editor page: the entry, its number and, for a mailbox, its password.
void FillEditForm(htmlview::Document& doc, const news::WatchEntry& entry, int number, const std::string& password);

// True when the page holds a link whose address contains the text (for "dravolin:backedit": the
// entry page has been shown).
bool HasLinkTo(const htmlview::Document& doc, std::string_view address);

}  // namespace dravolin::editor
