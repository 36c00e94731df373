// The block renderer on any body: it ends, and items that went through the neutraliser come out
// inert whatever it drops, marks or shortens.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compose.h"
#include "inert_check.h"
#include "neutralise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);

    news::CompositionSettings settings;
    settings.newOnly = flags & 1;
    settings.itemLimit = 1 + (flags >> 4) * 7;
    settings.skin.caption = "<p><dravolin-caption> (<dravolin-nove>/<dravolin-spolu>)<ul>";
    settings.skin.captionFooter = "</ul>";
    settings.skin.item = (flags & 2) ? "<font color=blue size=2><dravolin-li></font>" : "<li><dravolin-li>";
    settings.skin.shortItem = (flags & 4) ? "<li><dravolin-li1> <span id=<dravolin-naz><dravolin-naz2>><dravolin-li2></span>" : "";
    news::CompositionState state;

    // Whatever the body holds, the walk ends.
    std::string raw(in);
    news::OsetriLi(raw, in.substr(0, in.size() / 2), in.substr(in.size() / 3), settings, state);

    static const char kDigits[] = "012569";
    const std::string items = news::NeutraliseHtml(in, "http://a.sk/d/p.htm");
    std::string body = std::string("\r\n<dvcaption") + kDigits[(flags >> 3) % 6] + ">N@ x</dvcaption>" + items;
    const std::string old = news::NeutraliseHtml(in.substr(0, in.size() / 2));
    news::OsetriLi(body, old, items.substr(items.size() / 3), settings, state);
    std::string problem = news_test::PageProblem(body);
    if (!problem.empty()) {
        std::fprintf(stderr, "rendered block not inert: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
