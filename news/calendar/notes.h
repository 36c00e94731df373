// Notes and their categories: keys, the category list, wrappers, visibility and the notes block.
// Portable: the settings rows, menu states, the text-to-HTML conversion and the unscrambling come
// from the caller.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "terms.h"

namespace dravolin::calendar {

// The fixed categories, in the order of the note form's list.
extern const std::array<const char*, 5> kFixedCategories;

// A note key is a number followed by its category ("1Bežné"). The category is what follows the
// leading digits; a key that is a number only has none.
std::string CategoryOfKey(std::string_view key);
bool IsNumberKey(std::string_view key);
// The key as links and comparisons see it: blanks and colons become "_".
std::string LinkKey(std::string_view key);
// Category names are compared without diacritics.
bool SameCategory(std::string_view a, std::string_view b);
bool IsSecretCategory(std::string_view category);     // "Heslá"
bool IsImportantCategory(std::string_view category);  // "Dôležité"

// The key for a new note of the category: the smallest number n from 1 such that no stored key
// equals n + category after the replacements. Stored names ignore case, so keys differing only in
// case count as equal (else a note of "linky" would overwrite "1Linky").
std::string NewNoteKey(const Rows& notes, std::string_view category);

// The fixed categories, then those of the stored keys not yet listed, in listing order.
std::vector<std::string> CategoryList(const Rows& notes);

struct Wrapper {
    std::string prefix, suffix;
};
// The HTML around each note of a category: red for "Dôležité", else none; a non-empty skin value
// (`Skin` "prefix"/"sufix" + the category without diacritics) replaces either part.
Wrapper WrapperOf(std::string_view category, const std::string& skinPrefix, const std::string& skinSuffix);

// The lines of a CR LF terminated list (text after the last CR LF dropped), sorted ascending by the
// characters' Unicode values, each followed by CR LF.
std::string SortNoteLines(std::string_view lines);

// One item of the main window's category menu.
struct MenuCategory {
    std::string caption;
    bool checked = false;
};

struct NotesContext {
    bool allNotes = false;                  // "Všetky poznámky"
    std::vector<MenuCategory> menu;         // the category items, in menu order
    // The skin wrapper values of a category (given without diacritics).
    std::function<Wrapper(const std::string& strippedCategory)> skin;
    std::function<std::string(const std::string&)> toHtml;
    std::function<std::string(const std::string&)> unscramble;
};

// Whether a stored note shows on the page. "Heslá" notes show only while their menu item is ticked,
// whatever "Všetky poznámky" says, so secrets reach the page only when asked for.
bool NoteShown(std::string_view key, const NotesContext& context);

// The notes block with its footer; empty when there are neither notes shown nor term lines.
std::string NotesBlock(const Rows& notes, bool hasTerms, const NotesContext& context);

// The category items to add to the main window's menu: stored categories not yet in the menu
// (and never "Dôležité"), with their first tick. visible(category) reads the stored visibility.
struct NewMenuCategory {
    std::string category;   // as in the keys
    std::string caption;    // without diacritics when stripping is on
    bool checked = true;
};
std::vector<NewMenuCategory> MenuCategoriesToAdd(const Rows& notes, const std::vector<MenuCategory>& menu,
                                                 bool stripping,
                                                 const std::function<bool(const std::string&)>& visible);

}  // namespace dravolin::calendar
