#include "template_engine.h"

#include <vector>

#include "charset_fixup.h"
#include "cp1250.h"
#include "text_helpers.h"

namespace news {
namespace {

constexpr std::string_view kEmpty;
constexpr size_t npos = std::string::npos;
const std::string kRejected = "Nesprávna šablóna !";

struct Mark {
    size_t start = 0, end = 0;
};

// The first n "{$" marks of a template; a mark runs through its "}" when one follows before the
// next mark.
std::vector<Mark> TemplateMarks(std::string_view templ, int n) {
    std::vector<Mark> marks;
    size_t pos = templ.find("{$");
    while (pos != npos && static_cast<int>(marks.size()) < n) {
        const size_t next = templ.find("{$", pos + 2);
        const size_t close = templ.find('}', pos + 2);
        marks.push_back({pos, close != npos && close < next ? close + 1 : pos + 2});
        pos = next;
    }
    return marks;
}

struct Captures {
    std::vector<std::string> texts;  // one per field, lower case as found in the page
    std::vector<size_t> at;          // where each capture stands in the page (npos: nowhere)
    int missing = 0;
};

Captures CaptureFields(std::string_view lowerPage, std::string_view templ, int n) {
    Captures result;
    const auto marks = TemplateMarks(templ, n);
    std::string_view rest = lowerPage;
    bool failed = false;
    for (int f = 0; f < n; ++f) {
        if (failed) {
            ++result.missing;
            failed = false;
        }
        const size_t segStart = f == 0 ? 0 : marks[f - 1].end;
        const size_t segEnd = f + 1 < n ? marks[f + 1].start : templ.size();
        std::string_view seg = templ.substr(segStart, segEnd - segStart);

        for (size_t skip; (skip = seg.find("{*}")) != npos;) {
            if (skip < seg.find("{$")) {
                const std::string_view w = seg.substr(0, skip);
                const size_t at = rest.find(w);
                if (at != npos)
                    rest.remove_prefix(at + w.size());
                else
                    ++result.missing;
                seg.remove_prefix(skip + 3);
            } else {
                seg = seg.substr(0, skip);
            }
        }

        const std::string_view before = seg.substr(0, seg.find('{'));
        const size_t close = seg.find('}');
        const std::string_view after = close == npos ? kEmpty : seg.substr(close + 1);

        std::string capture;
        size_t captureAt = npos;
        const size_t beforeAt = rest.find(before);
        if (beforeAt != npos && rest.find(after) != npos) {
            const std::string_view text = rest.substr(beforeAt + before.size());
            const size_t afterAt = text.find(after);
            if (afterAt == npos)
                failed = true;  // the closing literal stands only in front of the opening one
            else {
                capture = std::string(text.substr(0, afterAt));
                captureAt = static_cast<size_t>(text.data() - lowerPage.data());
            }
        }
        if (beforeAt != npos) rest.remove_prefix(beforeAt + before.size());
        result.texts.push_back(std::move(capture));
        result.at.push_back(captureAt);
    }
    return result;
}

struct Layout {
    std::vector<std::string> literals;  // n + 1 pieces
    std::vector<int> order;             // 1-based field number per display position
};

Layout SplitFormat(std::string_view format, int n) {
    Layout layout;
    size_t prevEnd = 0;
    size_t groupStart = 0;  // display position where the current item group begins
    size_t pos = format.find("{$");
    for (int i = 0; i < n; ++i) {
        if (pos == npos) {
            layout.literals.emplace_back();
            layout.order.push_back(i + 1);
            continue;
        }
        layout.literals.emplace_back(format.substr(prevEnd, pos - prevEnd));
        if (text1250::FindNoCase(layout.literals.back(), "<li>") != npos) groupStart = i;
        size_t end = pos + 2;
        if (end < format.size() && format[end] == '}') {
            layout.order.push_back(i + 1);
            ++end;
        } else {
            int digit = 0;
            if (end < format.size()) {
                if (format[end] >= '0' && format[end] <= '9') digit = format[end] - '0';
                ++end;
                if (end < format.size() && format[end] == '}') ++end;
            }
            layout.order.push_back(static_cast<int>(groupStart) + digit);
        }
        prevEnd = end;
        pos = format.find("{$", end);
    }
    layout.literals.emplace_back(format.substr(std::min(prevEnd, format.size())));
    return layout;
}

// Removes every tag but links. A removed tag leaves one blank between the texts it joined, or
// nothing when the text before ends with ">" or the text after begins with "<"; in the wizard it
// leaves one NUL. Built left to right in one pass.
std::string CleanTags(std::string_view s, bool wizard) {
    std::string out;
    out.reserve(s.size());
    size_t from = 0;  // s[from..] is not copied yet
    size_t scan = 0;
    for (;;) {
        const size_t lt = s.find('<', scan);
        if (lt == npos) break;
        const size_t gt = s.find('>', lt + 1);
        if (gt == npos) break;
        const std::string_view tag = s.substr(lt, gt - lt + 1);
        if (text1250::EqualsNoCase(tag.substr(0, 2), "<a") || text1250::EqualsNoCase(tag.substr(0, 3), "</a")) {
            scan = lt + 1;
            continue;
        }
        out.append(s.substr(from, lt - from));
        if (wizard) {
            out.push_back('\0');
        } else if (!(!out.empty() && out.back() == '>') && !(gt + 1 < s.size() && s[gt + 1] == '<')) {
            out.push_back(' ');
        }
        from = scan = gt + 1;
    }
    out.append(s.substr(from));
    return out;
}

std::string Apply(std::string_view page, std::string& templ, std::string& format, bool wizard) {
    const std::string lowerPage = text1250::Lower(page);
    RemoveCrLf(templ);
    templ = text1250::Lower(templ);
    const int n = CountOccurrences(templ, "{$");
    if (n == 0) return std::string(page);

    if (wizard) RemoveCrLf(format);
    const int marks = CountOccurrences(format, wizard ? "{$}" : "{$");
    if (format.empty() || marks < n)
        for (int i = marks; i < n; ++i) format += "<li>{$}";
    if (!text1250::EqualsNoCase(std::string_view(format).substr(0, 4), "<li>")) format.insert(0, "<li>");

    // The wizard finds each captured text between NUL marks in its preview.
    const std::string layoutText = wizard ? ReplaceAll(format, "{$}", std::string("\0{$}\0", 5)) : format;

    Captures captures = CaptureFields(lowerPage, templ, n);
    const Layout layout = SplitFormat(layoutText, n);

    if (captures.missing * 100 / (n + 1) > 40) {
        format.clear();
        return wizard ? kRejected : "<li>" + kRejected;
    }

    for (int f = 0; f < n; ++f) {
        std::string& c = captures.texts[f];
        // The page's own case, taken where the capture stands (not where its text first occurs,
        // which may be inside a tag or another item).
        if (captures.at[f] != npos) c = std::string(page.substr(captures.at[f], c.size()));
        c = CleanTags(c, wizard);
        if (!wizard) c = FixCharset(c, lowerPage);
    }

    std::string out;
    for (int i = 0; i < n; ++i) {
        const int field = layout.order[i];
        out += "\r\n";
        out += layout.literals[i];
        if (field >= 1 && field <= n) out += captures.texts[field - 1];
    }
    out += layout.literals[n];
    if (wizard) return out;
    out = ReplaceAll(out, "&nbsp;", "");
    return ReplaceAllFrom(out, "> ", ">");
}

}  // namespace

std::string ApplyTemplate(std::string_view page, std::string& templ, std::string& format) {
    return Apply(page, templ, format, false);
}

std::string ApplyWizardTemplate(std::string_view page, std::string templ, std::string format) {
    return Apply(page, templ, format, true);
}

int CountOccurrences(std::string_view text, std::string_view part) {
    if (part.empty()) return 0;
    int count = 0;
    for (size_t at = text1250::FindNoCase(text, part); at != npos; at = text1250::FindNoCase(text, part, at + part.size()))
        ++count;
    return count;
}

void RemoveCrLf(std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    text = std::move(out);
}

}  // namespace news
