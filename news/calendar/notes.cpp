/*
 * Turns the stored note rows into the page's notes block, and keeps the category bookkeeping
 * around it. A key's category is the text after its leading digits, and categories are compared
 * with diacritics stripped, so two spellings that differ only in accents count as one. NotesBlock
 * walks the rows and filters each through Shown, using one MenuIndex built per call. It then wraps
 * and converts each visible note, and sorts the finished lines by Unicode value through
 * SortNoteLines before adding the footer. NewNoteKey, CategoryList and MenuCategoriesToAdd scan
 * the same rows to pick a free key, list the categories and propose menu items.
 */
#include "notes.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "charset.h"
#include "cp1250.h"
#include "neutralise.h"
#include "text_helpers.h"

namespace dravolin::calendar {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The Unicode value of each windows-1250 byte, so that notes sort as the user's characters do and
// not by the code page's byte values ("š" is 0x9A but comes after "á").
// The five unassigned bytes sort by their own value.
uint16_t CodePoint(unsigned char c) {
    const uint32_t cp = text1250::CodePointOf(c);
    // Every character windows-1250 assigns lies in the Basic Multilingual Plane, so the narrowing
    // cast loses nothing. The unassigned bytes keep their distinct byte values instead of all
    // tying as U+FFFD.
    return cp == 0xFFFD ? c : static_cast<uint16_t>(cp);
}

// A strict "greater than" over code points, compared position by position. When one line is a
// prefix of the other, the longer line is greater, e.g. "ab" > "a", and an empty line is less than
// any other.
bool LineGreater(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const uint16_t x = CodePoint(static_cast<unsigned char>(a[i]));
        const uint16_t y = CodePoint(static_cast<unsigned char>(b[i]));
        if (x != y) return x > y;
    }
    return a.size() > b.size();
}

// The first menu item of each category (captions compared without diacritics), for lookups that
// do not walk the menu once per note.
class MenuIndex {
public:
    // Stores pointers into the caller's vector, so the index must not outlive that vector and must
    // not see it reallocated.
    explicit MenuIndex(const std::vector<MenuCategory>& menu) {
        for (const auto& m : menu) items_.emplace(news::StripDiacritics(m.caption), &m);
    }
    const MenuCategory* Find(std::string_view category) const {
        const auto it = items_.find(news::StripDiacritics(category));
        return it == items_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<std::string, const MenuCategory*> items_;  // emplace keeps the first
};

// Secret categories ignore allNotes and need a ticked item, so a missing item hides them. Any
// other note shows when all notes are wanted, when its key has no category, when it is important,
// when no menu item covers its category, or when that item is ticked. Example: "3Linky" with an
// unticked "Linky" item and allNotes off is hidden.
bool Shown(std::string_view key, const std::string& category, const MenuCategory* item, bool allNotes) {
    if (IsSecretCategory(category)) return item && item->checked;
    return allNotes || IsNumberKey(key) || IsImportantCategory(category) || !item || item->checked;
}

}  // namespace

const std::array<const char*, 5> kFixedCategories = {"Bežné", "Dôležité", "Linky", "Heslá", "Kalendár"};

// Example: "12Linky" gives "Linky", "12" gives "", and a key with no leading digits gives the
// whole key.
std::string CategoryOfKey(std::string_view key) {
    size_t i = 0;
    while (i < key.size() && IsDigit(key[i])) ++i;
    return std::string(key.substr(i));
}

// The empty key is excluded explicitly, because its category is also empty.
bool IsNumberKey(std::string_view key) { return !key.empty() && CategoryOfKey(key).empty(); }

// Example: "1Moje poznámky:x" becomes "1Moje_poznámky_x".
std::string LinkKey(std::string_view key) { return news::ReplaceAll(news::ReplaceAll(key, " ", "_"), ":", "_"); }

bool SameCategory(std::string_view a, std::string_view b) {
    return news::StripDiacritics(a) == news::StripDiacritics(b);
}

bool IsSecretCategory(std::string_view category) { return news::StripDiacritics(category) == "Hesla"; }
bool IsImportantCategory(std::string_view category) { return news::StripDiacritics(category) == "Dolezite"; }

// Both the stored keys and the candidate are reduced to lowercase LinkKey form, but the returned
// key keeps the category as given. Example: with "1Linky" and "2linky" stored, category "Linky"
// yields "3Linky". The loop ends because the set of taken keys is finite.
std::string NewNoteKey(const Rows& notes, std::string_view category) {
    std::unordered_set<std::string> taken;
    for (const auto& row : notes) taken.insert(text1250::Lower(LinkKey(row.first)));
    const std::string replaced = text1250::Lower(LinkKey(category));
    for (int n = 1;; ++n)
        if (!taken.count(std::to_string(n) + replaced)) return std::to_string(n) + std::string(category);
}

std::vector<std::string> CategoryList(const Rows& notes) {
    std::vector<std::string> list(kFixedCategories.begin(), kFixedCategories.end());
    std::unordered_set<std::string> listed;
    for (const auto& have : list) listed.insert(news::StripDiacritics(have));
    for (const auto& row : notes) {
        std::string category = CategoryOfKey(row.first);
        // Duplicates are judged without diacritics, so only the first spelling met is listed, and
        // a stored spelling of a fixed category adds nothing.
        if (!category.empty() && listed.insert(news::StripDiacritics(category)).second)
            list.push_back(std::move(category));
    }
    return list;
}

Wrapper WrapperOf(std::string_view category, const std::string& skinPrefix, const std::string& skinSuffix) {
    Wrapper w;
    // Skin values override each part separately, so an important note whose skin gives only a
    // suffix keeps the red prefix.
    if (IsImportantCategory(category)) w = {"<font color=red>", "</font>"};
    if (!skinPrefix.empty()) w.prefix = skinPrefix;
    if (!skinSuffix.empty()) w.suffix = skinSuffix;
    return w;
}

std::string SortNoteLines(std::string_view text) {
    std::vector<std::string> lines;
    // Splits on CR LF only. A trailing piece with no CR LF is dropped, and empty lines between CR
    // LFs are kept and sort first.
    for (size_t start = 0;;) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos) break;
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    // Lines that compare equal are the same text, so any sort gives the one order.
    std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) { return LineGreater(b, a); });
    std::string sorted;
    for (const auto& line : lines) sorted += line + "\r\n";
    return sorted;
}

bool NoteShown(std::string_view key, const NotesContext& c) {
    const std::string category = CategoryOfKey(key);
    // Builds an index for this single lookup; NotesBlock builds one for all rows instead.
    return Shown(key, category, MenuIndex(c.menu).Find(category), c.allNotes);
}

// Each shown note becomes one "<li>" line ending in CR LF, which SortNoteLines needs to keep it.
// The sort runs over the finished HTML, so wrapper prefixes take part in the order.
std::string NotesBlock(const Rows& notes, bool hasTerms, const NotesContext& c) {
    const MenuIndex menu(c.menu);
    std::string lines;
    for (const auto& [key, value] : notes) {
        if (key.empty()) continue;
        const std::string category = CategoryOfKey(key);
        if (!Shown(key, category, menu.Find(category), c.allNotes)) continue;
        // The skin callback receives the stripped category. Without a callback both skin parts are
        // empty, and WrapperOf's default applies.
        const Wrapper w = c.skin ? c.skin(news::StripDiacritics(category)) : Wrapper{};
        const Wrapper wrap = WrapperOf(category, w.prefix, w.suffix);
        // Only secret notes are unscrambled, and only when a callback is given; otherwise the
        // stored value is used as it is.
        const std::string text = IsSecretCategory(category) && c.unscramble ? c.unscramble(value) : value;
        lines += "<li>" + wrap.prefix + (c.toHtml ? c.toHtml(text) : text) + wrap.suffix +
                 " <a href=\"dravolin:poznzmaz:" + news::EscapeAttribute(LinkKey(key)) + "\">[zmeniť]</a>\r\n";
    }
    // With term lines but no shown notes, the footer alone is returned, so the page still offers
    // the new note and new term links.
    if (lines.empty() && !hasTerms) return "";
    return SortNoteLines(lines) +
           "<li><a href=dravolin:poznnova>Nová poznámka</a> / <a href=dravolin:pridajkalendar>Nový termín</a>\r\n";
}

std::vector<NewMenuCategory> MenuCategoriesToAdd(const Rows& notes, const std::vector<MenuCategory>& menu,
                                                 bool stripping,
                                                 const std::function<bool(const std::string&)>& visible) {
    std::vector<NewMenuCategory> added;
    std::unordered_set<std::string> present;
    // The present set starts with the menu's stripped captions and grows with each added item. Two
    // stored spellings of one category therefore add a single item, the first one met.
    for (const auto& m : menu) present.insert(news::StripDiacritics(m.caption));
    for (const auto& row : notes) {
        const std::string category = CategoryOfKey(row.first);
        if (category.empty() || IsImportantCategory(category)) continue;
        const std::string stripped = news::StripDiacritics(category);
        // A new item's caption is the category, stripped or not: either way its stripped form.
        if (!present.insert(stripped).second) continue;
        NewMenuCategory item{category, stripping ? stripped : category, true};
        // Secret categories always start unticked, so their notes stay hidden until the item is
        // ticked.
        if (IsSecretCategory(category)) item.checked = false;
        else if (visible && !visible(category)) item.checked = false;
        added.push_back(std::move(item));
    }
    return added;
}

}  // namespace dravolin::calendar
