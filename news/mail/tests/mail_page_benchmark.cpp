// The mail boxes of a page, which every render of the news page looks for, on mailboxes of
// thousands of mails: the time must grow with the page, not with the page times the mails.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "mail_render.h"
#include "pop3_reply.h"

namespace {

void BM_MailBoxesOnPage(benchmark::State& state) {
    const int mails = static_cast<int>(state.range(0));
    std::string raw;
    std::vector<std::string> ids;
    for (int n = 1; n <= mails; ++n) {
        raw += "<li>+ok 2345 octets\r\n+OK\r\nFrom: Odosielatel <a@b.sk>\r\nSubject: Sprava " + std::to_string(n) +
               "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0100\r\n\r\nRiadok textu mailu\r\nDruhy riadok\r\n";
        ids.push_back(news::mail::UidlMailId("id-" + std::to_string(n)));
    }
    std::vector<std::string> names;
    const std::string page = news::mail::RenderMails(raw, "jan", "pop.a.sk", ids, &names);
    for (auto _ : state) benchmark::DoNotOptimize(news::mail::MailBoxesOnPage(page, names));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_MailBoxesOnPage)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
