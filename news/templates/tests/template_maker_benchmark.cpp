// What the template maker costs on big pages: generated news pages of 1 MB and 4 MB (the download
// limit) with every item chosen as a paragraph, as when the user keeps every annotation the wizard
// found; each paragraph is its title link, its title, and a teaser piece the page lacks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "news_pages.h"
#include "template_maker.h"

namespace {

using news::sample::NewsPages;

struct Case {
    std::string page, list;
};

Case MakeCase(int kilobytes) {
    NewsPages sizer(7);
    std::vector<int> ids;
    for (size_t size = 0; size < static_cast<size_t>(kilobytes) * 1024;) {
        ids.push_back(1000 + static_cast<int>(ids.size()));
        size += sizer.Item(ids.back()).size();
    }
    NewsPages gen(7);
    Case c;
    c.page = gen.Page(ids);
    const std::string nul(1, '\0');
    for (int id : ids) {
        const std::string link = "<a href=\"/clanky/" + std::to_string(id) + ".html\">";
        c.list += "<li>" + nul + link + nul + "(" + std::to_string(id) + ")" + nul + "</a>" + nul + "teaser " +
                  std::to_string(id) + " not on the page" + nul;
    }
    return c;
}

const Case& Cases(int kilobytes) {
    static std::vector<std::pair<int, Case>> made;
    for (const auto& [size, c] : made)
        if (size == kilobytes) return c;
    made.emplace_back(kilobytes, MakeCase(kilobytes));
    return made.back().second;
}

void BM_MakeTemplate(benchmark::State& state) {
    const Case& c = Cases(static_cast<int>(state.range(0)));
    std::string format;
    for (auto _ : state) benchmark::DoNotOptimize(news::MakeTemplate(c.page, c.list, format));
    if (format.empty()) state.SkipWithError("no template was made");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.page.size()));
}

BENCHMARK(BM_MakeTemplate)->ArgName("KB")->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
