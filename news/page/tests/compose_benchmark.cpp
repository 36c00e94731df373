// The news page's composition on pages of 100 KB to 4 MB: refreshes must not slow down as pages grow.
#include <benchmark/benchmark.h>

#include <string>

#include "compose.h"
#include "neutralise.h"

namespace {

// The seed shifts only the shown numbers, and i%13*40 pads items with 0 to 480 'x's, so some items
// exceed the default 400-character limit.
std::string Items(int seed, size_t bytes) {
    std::string items;
    for (int i = 0; items.size() < bytes; ++i)
        items += "<li><a title=http://a.sk/" + std::to_string(i) + " href=http://a.sk/" + std::to_string(i) +
                 ">Správa číslo " + std::to_string(seed + i) + "</a> " + std::string(i % 13 * 40, 'x');
    return items;
}

void BM_OsetriLi(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    news::CompositionSettings settings;
    settings.skin.caption = "<p><b><dravolin-caption></b> (<dravolin-nove>/<dravolin-spolu>)<ul>";
    settings.skin.captionFooter = "</ul>";
    settings.skin.item = "<li><dravolin-li>";
    settings.skin.shortItem = "<li><dravolin-li1> <a href=#>..</a><span id=<dravolin-naz>><dravolin-li2></span>";
    settings.newOnly = true;
    std::string body;
    // Digits cycle through 1, 2, 5 and 6, so the blocks cover dropping old items, plain blocks and
    // both shortened kinds.
    for (int b = 0; b < 20; ++b)
        body += "\r\n<dvcaption" + std::string(1, "1256"[b % 4]) + ">Blok " + std::to_string(b) + "</dvcaption>\r\n" +
                Items(b * 100000, bytes / 20);
    // Block 0's items are the first items of old, so under newOnly they are dropped.
    const std::string previous = Items(50, bytes / 2), old = Items(0, bytes / 4);
    news::CompositionState composition;
    for (auto _ : state) {
        // OsetriLi renders in place, so each iteration needs a fresh copy. The composition state
        // carries over, and item numbers keep running because the counter wraps.
        std::string page = body;
        news::OsetriLi(page, old, previous, settings, composition);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
// Time per byte should stay flat across the three sizes if rendering is linear.
BENCHMARK(BM_OsetriLi)->Arg(100 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// A downloaded page of ordinary markup with links on its way into the news page.
void BM_NeutraliseHtml(benchmark::State& state) {
    std::string page;
    while (page.size() < static_cast<size_t>(state.range(0)))
        page += "<tr><td class=\"t\"><a href=\"/clanky/" + std::to_string(page.size()) +
                ".htm\" target=_blank>Titulok</a> <b>text</b> &amp; <!-- pozn --></td></tr>\r\n";
    // Relative "/clanky/" links resolve against the scheme and host of the given page address.
    for (auto _ : state) benchmark::DoNotOptimize(news::NeutraliseHtml(page, "http://www.a.sk/spravy/"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_NeutraliseHtml)->Arg(100 << 10)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
