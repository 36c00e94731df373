// What a refresh costs on big pages: the page difference of a page watched without a template and
// the template engine of a page watched with one, on generated news pages of 100 KB, 1 MB and 4 MB
// (the download limit), fetched a quarter of an hour apart (the time at the top differs), with one
// new item in the middle and with every item new.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "news_pages.h"
#include "page_difference.h"
#include "template_engine.h"

namespace {

using news::sample::NewsPages;

struct PagePair {
    std::string now, old;
};

// A page of about kilobytes KB and the one before it.
PagePair MakePages(int kilobytes, bool everythingNew) {
    NewsPages gen(7);
    std::vector<int> ids;
    std::string probe;
    while (probe.size() < static_cast<size_t>(kilobytes) * 1024) {
        ids.push_back(1000 + static_cast<int>(ids.size()));
        probe += gen.Item(ids.back());
    }
    NewsPages oldGen(11), newGen(11);
    PagePair pages;
    pages.old = oldGen.Page(ids);
    std::vector<int> now = ids;
    if (everythingNew) {
        for (int& id : now) id += 1000000;
    } else {
        now.insert(now.begin() + static_cast<std::ptrdiff_t>(now.size() / 2), 999);
    }
    pages.now = newGen.Page(now, "08:30");
    return pages;
}

const PagePair& Pages(int kilobytes, bool everythingNew) {
    static std::vector<std::pair<std::pair<int, bool>, PagePair>> made;
    for (const auto& [key, pages] : made)
        if (key == std::make_pair(kilobytes, everythingNew)) return pages;
    made.emplace_back(std::make_pair(kilobytes, everythingNew), MakePages(kilobytes, everythingNew));
    return made.back().second;
}

void BM_PageDifference(benchmark::State& state) {
    const PagePair& pages = Pages(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(news::PageDifference(pages.now, pages.old));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pages.now.size()));
}

// A template as a user makes one for this portal: the titles, links, teasers and dates of the
// first ten items after the menu, and the footer at the end of the page.
void BM_ApplyTemplate(benchmark::State& state) {
    const PagePair& pages = Pages(static_cast<int>(state.range(0)), state.range(1) != 0);
    std::string templ = "</ul>{*}";
    std::string format;
    for (int i = 0; i < 10; ++i) {
        templ += "<h2><a href=\"{$}\">{$}</a></h2>\r\n<p class=\"perex\">{$}</p>{*}<span class=\"datum\">{$}</span>";
        format += "<li><a href=\"{$1}\">{$2}</a> ({$4})<br>{$3}";
    }
    templ += "{*}<p>{$}</p></body>";
    format += "<li>{$}";
    for (auto _ : state) {
        std::string t = templ, f = format;
        benchmark::DoNotOptimize(news::ApplyTemplate(pages.now, t, f));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(pages.now.size()));
}

// Arguments: page size in KB, then 0 for one new item in the middle or 1 for every item new.
void PageSizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"KB", "all_new"})->Unit(benchmark::kMillisecond);
    for (int kb : {100, 1024, 4096})
        for (int allNew : {0, 1}) b->Args({kb, allNew});
}

BENCHMARK(BM_PageDifference)->Apply(PageSizes);
BENCHMARK(BM_ApplyTemplate)->Apply(PageSizes);

// The news page's item clean-up (OsetriLi) and the neutraliser have their own benchmark beside
// them: newspage_benchmark in news/page.

}  // namespace

BENCHMARK_MAIN();
