// Outside HTML after neutralising: the view's parser finds no command link and no field in it, in
// any of the places the program puts such a fragment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string_view>

#include "inert_check.h"
#include "neutralise.h"
#include "page_charset.h"
#include "text_to_html.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    // The bytes as they are, and as a page in UTF-8 or UTF-16 turns into text.
    const std::string texts[] = {std::string(in), news::WatchedPageText(in, "text/html; charset=utf-8"),
                                 news::WatchedPageText(in, "text/html; charset=utf-16le")};
    for (const std::string& text : texts) {
        for (std::string_view page : {std::string_view("http://www.a.sk/d/p.htm"), std::string_view()}) {
            std::string out = news::NeutraliseHtml(text, page);
            std::string problem = news_test::FragmentProblem(out);
            if (!problem.empty()) {
                std::fprintf(stderr, "neutralised fragment not inert: %s\n", problem.c_str());
                std::abort();
            }
        }
    }
    std::string text = news::NahradZahtml(in);
    std::string problem = news_test::PageProblem("<li>" + news::CollapseWhitespace(text));
    if (!problem.empty()) {
        std::fprintf(stderr, "converted text not inert: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
