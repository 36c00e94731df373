/*
 * Turns page HTML into the texts the template wizard shows and hands on. Sel2html cuts HTML into
 * NUL-ended pieces and keeps only link tags, "</a>", "<li>" and text. LI2Chbx puts a check box in
 * front of each list item, and CheckedLI later reads the ticked boxes back from the view's body
 * and returns the matching items of the same list text. The remaining functions build the numbered
 * and template-maker paragraph lists, split a template preview into items, and choose where a
 * selected paragraph goes so the list keeps page order.
 */
#include "wizard_text.h"

#include "cp1250.h"
#include "template_engine.h"
#include "text_helpers.h"

namespace news {
namespace {

constexpr size_t npos = std::string::npos;
constexpr char kNul = '\0';

bool StartsNoCase(std::string_view text, std::string_view prefix) {
    // False when the text is shorter than the prefix, so no substring past the end is taken.
    return text.size() >= prefix.size() && text1250::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::string Sel2html(std::string_view html) {
    std::string out;
    size_t i = 0;
    while (i < html.size()) {
        const std::string_view rest = html.substr(i);
        // Example: "<b>Hi</b><li>x" gives "Hi", NUL, "<li>", NUL, "x", NUL. The "<b>" and "</b>"
        // tags are skipped, and "<a " only matches with the blank after it.
        const size_t gt = rest[0] == '<' ? rest.find('>') : npos;
        if (gt != npos && !text1250::EqualsNoCase(rest.substr(0, gt + 1), "</a>") && !StartsNoCase(rest, "<a ") &&
            !StartsNoCase(rest, "<li>")) {
            i += gt + 1;
            continue;
        }
        size_t length;
        if (rest[0] == '<') {
            length = gt == npos ? rest.size() : gt + 1;
        } else {
            const size_t lt = rest.find('<');
            length = lt == npos ? rest.size() : lt;
        }
        out.append(rest.substr(0, length));
        out.push_back(kNul);
        i += length;
    }
    RemoveCrLf(out);
    return out;
}

std::string LI2Chbx(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    size_t copied = 0;
    for (size_t li = text.find("<li>"); li != npos;) {
        const size_t start = li + 4;
        const std::string_view rest = text.substr(start);
        const size_t next = rest.find("<li>");
        // The item reaches the first character of the next "<li>", as its position counts from 1.
        const size_t e = next == npos ? rest.size() : next + 1;
        const std::string_view item = rest.substr(0, e);
        size_t m = e, scan = 0;
        // The tag lengths are subtracted only while the count is still at least 150. Example: an
        // item of 160 characters has "<b>" and "</b>" removed, leaving 153, so its box is ticked.
        while (m >= 150) {
            const size_t lt = item.find('<', scan);
            if (lt == npos) break;
            const size_t gt = item.find('>', lt);
            if (gt == npos) break;
            m -= gt - lt + 1;
            scan = gt;
        }
        out.append(text.substr(copied, li - copied));
        out += m >= 150 ? "<li><input type=checkbox CHECKED>" : "<li><input type=checkbox>";
        // copied skips past the item's own "<li>", because the check-box string already holds it.
        copied = start;
        li = text.find("<li>", start + 1);
    }
    out.append(text.substr(copied));
    return out;
}

std::string ntyLI(int n, std::string_view text) {
    if (n < 1) return "";
    size_t at = 0;
    for (int i = 1; i < n; ++i) {
        // Each search starts 3 past the current start, so the item at that start is not found
        // again. Example: for "<li>a<li>b", n=1 gives "<li>a" and n=2 gives "<li>b".
        const size_t next = text1250::FindNoCase(text, "<li>", at + 3);
        if (next == npos) return "";
        at = next;
    }
    const size_t end = text1250::FindNoCase(text, "<li>", at + 3);
    return std::string(text.substr(at, (end == npos ? text.size() : end) - at));
}

std::string CheckedLI(std::string_view bodyHtml, std::string_view listText, const std::function<void(int)>& progress) {
    // The body's own tags as the view writes them: "<BODY>" CR LF ... "</BODY>".
    std::string_view s = bodyHtml.size() > 15 ? bodyHtml.substr(8, bodyHtml.size() - 15) : std::string_view();
    if (s.size() >= 5 && s.substr(s.size() - 5) == "</LI>") s.remove_suffix(5);
    const int count = CountOccurrences(s, "<li>");

    // Where each item of the list text starts, found once.
    std::vector<size_t> starts{0};
    for (size_t at = text1250::FindNoCase(listText, "<li>", 3); at != npos; at = text1250::FindNoCase(listText, "<li>", at + 3))
        starts.push_back(at);
    // k is 1-based like ntyLI. An item number past the list text's items gives an empty view.
    const auto item = [&](size_t k) -> std::string_view {
        if (k > starts.size()) return {};
        const size_t end = k < starts.size() ? starts[k] : listText.size();
        return listText.substr(starts[k - 1], end - starts[k - 1]);
    };

    std::string result;
    size_t k = 0;
    while (text1250::FindNoCase(s, "<li>") != npos) {
        ++k;
        // Example: with 4 boxes, progress receives 10, 20, 30 and 40.
        if (progress) progress(static_cast<int>(k * 40 / count));
        const size_t next = text1250::FindNoCase(s, "<li>", 1);
        const std::string_view box = s.substr(0, next == npos ? s.size() : next);
        // 33 is the length of "<li><input type=checkbox checked>". The lowercased head is compared
        // against both attribute orders the view may write.
        const std::string head = text1250::Lower(box.substr(0, 33));
        if (head == "<li><input type=checkbox checked>" || head == "<li><input checked type=checkbox>") result += item(k);
        s.remove_prefix(box.size());
    }
    return result;
}

std::string NumberedParagraphs(const std::vector<std::string>& paragraphs) {
    std::string out;
    for (size_t i = 0; i < paragraphs.size(); ++i) out += "<li>(" + std::to_string(i + 1) + ")" + paragraphs[i] + "\r\n";
    return out;
}

std::string ParagraphListPage(const std::vector<std::string>& paragraphs) {
    // Sel2html drops the html and body tags and the CR LF that NumberedParagraphs adds.
    return Sel2html("<html><body>" + NumberedParagraphs(paragraphs) + "</body></html>");
}

std::string ChosenParagraphList(const std::vector<std::string>& paragraphs) {
    // Each paragraph is converted once as it joins the list: converting the whole list again for
    // every paragraph, as a literal reading would, only adds NULs that the maker collapses.
    static const std::string nul(1, kNul);
    std::string list;
    for (const std::string& paragraph : paragraphs) {
        std::string part = "<li>" + paragraph;
        // The longer line ends come first, so a blank plus CR LF becomes a single NUL instead of
        // being split into separate pieces.
        for (const char* end : {" \r\n", "\r\n", " \r", "\r", " \n", "\n"}) part = ReplaceAllFrom(part, end, nul);
        part = ReplaceAllFrom(part, "<", nul + "<");
        part = ReplaceAllFrom(part, ">", ">" + nul);
        if (!part.empty() && part.back() == ' ') part.pop_back();
        list += part;
    }
    return list;
}

std::vector<std::string> PreviewItems(std::string_view preview) {
    std::vector<std::string> items;
    const int count = CountOccurrences(preview, "<li>");
    // At most count items are taken, and each one excludes its "<li>".
    size_t li = text1250::FindNoCase(preview, "<li>", 1);
    while (li != npos && static_cast<int>(items.size()) < count) {
        const size_t start = li + 4;
        li = text1250::FindNoCase(preview, "<li>", start + 1);
        items.emplace_back(preview.substr(start, (li == npos ? preview.size() : li) - start));
    }
    return items;
}

int PagePosition(const std::vector<std::string>& paragraphs, std::string_view whole, std::string_view sel) {
    std::vector<size_t> at;  // 1-based positions, as the ordering compares them
    for (const std::string& p : paragraphs) {
        const size_t found = whole.find(p);
        if (found == npos) return 0;
        at.push_back(found + 1);
    }
    // An empty list places the selection first.
    if (paragraphs.empty()) return 1;
    const size_t selFound = whole.find(sel);
    // A selection not found in whole gets 0, so it goes before every paragraph.
    const size_t p = selFound == npos ? 0 : selFound + 1;
    const size_t count = paragraphs.size();
    size_t pos = 1;
    while (pos < count && at[pos - 1] < p) ++pos;
    if (pos == count && at[count - 1] < p) pos = count + 1;
    return static_cast<int>(pos);
}

std::string StripTrailingTags(std::string sel) {
    // Example: "x<b>y</b></i>" loses "</i>" and then "</b>", leaving "x<b>y". A ">" with no "<"
    // before it stops the loop.
    while (!sel.empty() && sel.back() == '>') {
        const size_t lt = sel.rfind('<');
        if (lt == npos) break;
        sel.resize(lt);
    }
    return sel;
}

}  // namespace news
