// The block renderer on any body: it ends, and items that went through the neutraliser come out
// inert whatever it drops, marks or shortens, with any skin and item limit. A shortened item's kept
// part and its rest show the item's text once, in order.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compose.h"
#include "inert_check.h"
#include "neutralise.h"
#include "page_charset.h"

namespace {

void Fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "%s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t flags = data[0];
    const size_t limit = 1 + ((data[1] | data[2] << 8) % 1000);
    // The body as the program has it: the bytes as they are, or a page turned into text by the
    // charset its server names.
    static const char* const kTypes[] = {"text/html; charset=utf-8", "text/html; charset=utf-16le"};
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
    const std::string text = data[1] & 0x80 ? news::WatchedPageText(bytes, kTypes[data[2] & 1]) : std::string(bytes);
    const std::string_view in = text;

    static const char* const kItems[] = {"<li><dravolin-li>", "<font color=blue size=2><dravolin-li></font>",
                                         "<li id=i<dravolin-naz2>><dravolin-li>\r\n", "<dravolin-li>"};
    static const char* const kShort[] = {
        "", "<li><dravolin-li1> <font color=#777777>(skrátené)</font>",
        "<li><dravolin-li1> <span id=<dravolin-naz><dravolin-naz2>><dravolin-li2></span>",
        "<li><dravolin-li1> <b id=<dravolin-naz2>>...</b><dravolin-li2> (zvyšok)"};
    news::CompositionSettings settings;
    settings.newOnly = flags & 1;
    settings.itemLimit = limit;
    settings.skin.caption = "<p><dravolin-caption> (<dravolin-nove>/<dravolin-spolu>)<ul>";
    settings.skin.captionFooter = "</ul>";
    settings.skin.item = kItems[(flags >> 1) & 3];
    settings.skin.shortItem = kShort[(flags >> 3) & 3];
    news::CompositionState state;

    // Whatever the body holds, the walk ends.
    std::string raw(in);
    news::OsetriLi(raw, in.substr(0, in.size() / 2), in.substr(in.size() / 3), settings, state);

    static const char kDigits[] = "012569";
    const std::string items = news::NeutraliseHtml(in, "http://a.sk/d/p.htm");
    std::string body = std::string("\r\n<dvcaption") + kDigits[(flags >> 5) % 6] + ">N@ x</dvcaption>" + items;
    const std::string old = news::NeutraliseHtml(in.substr(0, in.size() / 2));
    news::OsetriLi(body, old, items.substr(items.size() / 3), settings, state);
    std::string problem = news_test::PageProblem(body);
    if (!problem.empty()) Fail(("rendered block not inert: " + problem).c_str(), body);

    // Each item as the renderer splits it: the rest of a shortened item starts where its kept
    // part ends.
    const std::string collapsed = news::CollapseWhitespace(items), lower = text1250::Lower(collapsed);
    for (size_t at = lower.find("<li>"); at != std::string::npos;) {
        const size_t next = lower.find("<li>", at + 1);
        const std::string_view item = std::string_view(collapsed).substr(at + 4, (next == std::string::npos ? collapsed.size() : next) - at - 4);
        at = next;
        const news::ShortenedItem cut = news::ShortenItem(item, limit);
        if (cut.covered > item.size()) Fail("kept part covers more than the item", item);
        if (cut.kept == item) continue;
        if (news_test::ViewText(cut.kept) + news_test::ViewText(item.substr(cut.covered)) != news_test::ViewText(item))
            Fail("kept part and rest do not show the item's text once", std::string(item) + "\n--- kept ---\n" + cut.kept);
    }
    return 0;
}
