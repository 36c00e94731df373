#include "notes.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "cp1250.h"
#include "neutralise.h"
#include "text_helpers.h"

namespace dravolin::calendar {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The Unicode value of each windows-1250 byte, so that notes sort as the user's characters do and
// not by the code page's byte values ("š" is 0x9A but comes after "á").
uint16_t CodePoint(unsigned char c) {
    static const uint16_t high[128] = {
        0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
        0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
        0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
        0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
        0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
        0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
        0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
        0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
        0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
        0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};
    return c < 0x80 ? c : high[c - 0x80];
}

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

bool Shown(std::string_view key, const std::string& category, const MenuCategory* item, bool allNotes) {
    if (IsSecretCategory(category)) return item && item->checked;
    return allNotes || IsNumberKey(key) || IsImportantCategory(category) || !item || item->checked;
}

}  // namespace

const std::array<const char*, 5> kFixedCategories = {"Bežné", "Dôležité", "Linky", "Heslá", "Kalendár"};

std::string CategoryOfKey(std::string_view key) {
    size_t i = 0;
    while (i < key.size() && IsDigit(key[i])) ++i;
    return std::string(key.substr(i));
}

bool IsNumberKey(std::string_view key) { return !key.empty() && CategoryOfKey(key).empty(); }

std::string LinkKey(std::string_view key) { return news::ReplaceAll(news::ReplaceAll(key, " ", "_"), ":", "_"); }

bool SameCategory(std::string_view a, std::string_view b) {
    return news::StripDiacritics(a) == news::StripDiacritics(b);
}

bool IsSecretCategory(std::string_view category) { return news::StripDiacritics(category) == "Hesla"; }
bool IsImportantCategory(std::string_view category) { return news::StripDiacritics(category) == "Dolezite"; }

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
        if (!category.empty() && listed.insert(news::StripDiacritics(category)).second)
            list.push_back(std::move(category));
    }
    return list;
}

Wrapper WrapperOf(std::string_view category, const std::string& skinPrefix, const std::string& skinSuffix) {
    Wrapper w;
    if (IsImportantCategory(category)) w = {"<font color=red>", "</font>"};
    if (!skinPrefix.empty()) w.prefix = skinPrefix;
    if (!skinSuffix.empty()) w.suffix = skinSuffix;
    return w;
}

std::string SortNoteLines(std::string_view text) {
    std::vector<std::string> lines;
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
    return Shown(key, category, MenuIndex(c.menu).Find(category), c.allNotes);
}

std::string NotesBlock(const Rows& notes, bool hasTerms, const NotesContext& c) {
    const MenuIndex menu(c.menu);
    std::string lines;
    for (const auto& [key, value] : notes) {
        if (key.empty()) continue;
        const std::string category = CategoryOfKey(key);
        if (!Shown(key, category, menu.Find(category), c.allNotes)) continue;
        const Wrapper w = c.skin ? c.skin(news::StripDiacritics(category)) : Wrapper{};
        const Wrapper wrap = WrapperOf(category, w.prefix, w.suffix);
        const std::string text = IsSecretCategory(category) && c.unscramble ? c.unscramble(value) : value;
        lines += "<li>" + wrap.prefix + (c.toHtml ? c.toHtml(text) : text) + wrap.suffix +
                 " <a href=\"dravolin:poznzmaz:" + news::EscapeAttribute(LinkKey(key)) + "\">[zmeniť]</a>\r\n";
    }
    if (lines.empty() && !hasTerms) return "";
    return SortNoteLines(lines) +
           "<li><a href=dravolin:poznnova>Nová poznámka</a> / <a href=dravolin:pridajkalendar>Nový termín</a>\r\n";
}

std::vector<NewMenuCategory> MenuCategoriesToAdd(const Rows& notes, const std::vector<MenuCategory>& menu,
                                                 bool stripping,
                                                 const std::function<bool(const std::string&)>& visible) {
    std::vector<NewMenuCategory> added;
    std::unordered_set<std::string> present;
    for (const auto& m : menu) present.insert(news::StripDiacritics(m.caption));
    for (const auto& row : notes) {
        const std::string category = CategoryOfKey(row.first);
        if (category.empty() || IsImportantCategory(category)) continue;
        const std::string stripped = news::StripDiacritics(category);
        // A new item's caption is the category, stripped or not: either way its stripped form.
        if (!present.insert(stripped).second) continue;
        NewMenuCategory item{category, stripping ? stripped : category, true};
        if (IsSecretCategory(category)) item.checked = false;
        else if (visible && !visible(category)) item.checked = false;
        added.push_back(std::move(item));
    }
    return added;
}

}  // namespace dravolin::calendar
