// What "inert" means for a fragment of outside HTML after neutralising, checked the way the news
// view reads it: shared by the tests and the fuzz targets.
#pragma once
#include <string>
#include <string_view>

#include "cp1250.h"
#include "dom.h"
#include "text_helpers.h"
#include "tokenizer.h"

namespace news_test {

inline bool KeptScheme(std::string_view address) {
    auto starts = [&](std::string_view p) {
        return address.size() >= p.size() && text1250::EqualsNoCase(address.substr(0, p.size()), p);
    };
    return starts("http://") || starts("https://") || starts("mailto:");
}

// Links and fields of a whole page: empty when every link is a web or mail link and no form field
// stands in it.
inline std::string PageProblem(std::string_view page) {
    auto doc = htmlview::Document::Parse(page, "file:///C:/Dravolin/temp.htm");
    for (const htmlview::Node* e : doc->all()) {
        if ((e->isLink() || e->is("AREA")) && !KeptScheme(e->toString())) return "live link " + e->toString();
        if (e->isFormField() || e->is("FORM")) return "field " + e->tagName();
    }
    return {};
}

// The text of a piece of HTML as the view reads it: every text node, references decoded.
inline std::string ViewText(std::string_view html) {
    auto doc = htmlview::Document::Parse("<p>" + std::string(html), "file:///C:/a.htm");
    std::string text;
    for (const htmlview::Node* n : doc->nodes())
        if (n->kind() == htmlview::NodeKind::Text) text += n->text();
    return text;
}

// Empty when the fragment is inert in every place the program puts such a fragment, also after the
// page code collapses its white space.
inline std::string FragmentProblem(std::string_view f) {
    if (text1250::FindNoCase(f, "<dvcaption") != std::string_view::npos ||
        text1250::FindNoCase(f, "</dvcaption") != std::string_view::npos)
        return "block tag";
    htmlview::Tokenizer tokenizer(f);
    htmlview::Token t;
    while (tokenizer.Next(t)) {
        std::string_view raw = f.substr(t.begin, t.end - t.begin);
        if (t.kind == htmlview::Token::Kind::Comment) return "comment or unclosed opener";
        if (t.kind == htmlview::Token::Kind::Text) {
            if (raw.find('<') != std::string_view::npos) return "bare <";
            if (raw.find('>') != std::string_view::npos) return "bare >";
            continue;
        }
        if (raw.back() != '>') return "unclosed tag";
        // Any reader, a plain text scan included, finds the tag's end at its first ">".
        if (raw.find('>') + 1 != raw.size()) return "> inside a tag";
        for (size_t i = 0; i < raw.size(); ++i)
            if (static_cast<unsigned char>(raw[i]) < 0x20 || (raw[i] == '<' && i > 0))
                return "control character or < in a tag";
    }
    const std::string collapsed = news::CollapseWhitespace(f);
    for (std::string_view frag : {f, std::string_view(collapsed)}) {
        const std::string contexts[] = {"<li>" + std::string(frag) + "</font>",
                                        "<li>" + std::string(frag) + "\r\n<dvcaption1>X</dvcaption>",
                                        "\x95 " + std::string(frag) + "<b>x</b>",
                                        std::string(frag) + " bold>"};
        for (const std::string& page : contexts) {
            std::string p = PageProblem(page);
            if (!p.empty()) return p;
        }
    }
    return {};
}

}  // namespace news_test
