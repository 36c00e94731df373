// Dravolin.exe under Wine, one full refresh over watched pages whose servers misbehave (silent, a
// trickled head, redirects without end, a redirect to a host that floods its head, a cut chunked
// page, a reply without status line, a compressed page, a missing page) and two healthy pages, one
// of them UTF-8: the window answers throughout (asked from here as the latency tools do), the
// refresh ends, the program's memory stays bounded, every broken reply is a failed download that
// leaves the stored copy and whose line says why, and the healthy pages come with their letters.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dravolin_settings.h"
#include "e2e_support.h"
#include "page_cache.h"
#include "records.h"
#include "testkit.h"

namespace {

// The same length as the shipped address; nothing listens there, so the exchange fails at once.
constexpr char kHome[] = "http://127.0.9.9/homeserver/";
// Each misbehaving server costs at most these (wait, transfer) milliseconds.
constexpr char kLimits[] = "3000,8000";
constexpr char kStoredDate[] = "1.1.2000 10:00:00";

struct Probe {
    std::atomic<bool> stop{false};
    std::atomic<DWORD> worst{0};
    std::atomic<int> answers{0}, unanswered{0};
    std::atomic<SIZE_T> peakMemory{0};
};

TEST(Downloads, ARefreshOverMisbehavingServersKeepsTheWindowAnsweringAndTheStoredCopies) {
    const e2e::NewsServer server = e2e::ServerFromEnvironment();
    if (!server.Available()) GTEST_SKIP() << "run through run_with_loopback.sh with news_server.py";
    e2e::ResetSettings(true);
    e2e::FixDraw("1");
    e2e::FixHttpLimits(kLimits);
    // The shortened limits must not outlive the test, even when an assertion ends it early.
    struct TestKeyRemover {
        ~TestKeyRemover() { e2e::FixDraw(nullptr); }
    } removeTestKey;
    server.Serve("healthy.htm", "<html><body><ul><li>Zdravá správa</li></ul>" + std::string(2000, ' ') + "</body></html>");
    // A Slovak page as web sites serve them today: UTF-8, said in the header and in a meta.
    const std::u8string_view slovak = u8"<html><head><meta charset=\"utf-8\"></head><body><ul>"
                                      u8"<li>Obyčajná správa: šťastie, ľúbosť, žaba, Ťava © «citát»</li></ul></body></html>";
    server.Serve("slovak.htm", std::string(reinterpret_cast<const char*>(slovak.data()), slovak.size()));
    server.Serve("slovak.htm.type", "text/html; charset=utf-8");

    e2e::Installation inst("e2e_downloads", kHome);
    ASSERT_TRUE(inst.ok);
    // Each broken page with the reason its line gives.
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"silent.htm", "server neodpovedal"},
        {"trickle.htm", "sťahovanie trvalo príliš dlho"},
        {"loop0.htm", "príliš veľa presmerovaní"},
        {"away.htm", "server neposlal platnú odpoveď"},
        {"cut.htm", "spojenie sa prerušilo pred koncom stránky"},
        {"nostatus.htm", "server neposlal platnú odpoveď"},
        {"gzip.htm", "server poslal stránku komprimovanú"},
        {"missing.htm", "server odpovedal chybou 404"},
    };
    std::vector<news::WatchEntry> entries;
    for (const auto& [page, reason] : broken) {
        news::WatchEntry e;
        e.nazov = "Pokazená " + page;
        e.enabled = true;
        e.url = server.Url(page);
        entries.push_back(e);
        inst.SetStoreValue(e.url, "uložená kópia " + page);
        inst.SetStoreValue(dravolin::PageDateKey(e.url), kStoredDate);
    }
    news::WatchEntry healthy;
    healthy.nazov = "Zdravá";
    healthy.enabled = true;
    healthy.url = server.Url("healthy.htm");
    healthy.sablona = "<li>{$}</li>";
    entries.push_back(healthy);
    news::WatchEntry utf8 = healthy;
    utf8.nazov = "Slovenská";
    utf8.url = server.Url("slovak.htm");
    entries.push_back(utf8);
    inst.WriteEntries(entries);

    const DWORD started = GetTickCount();
    testkit::ChildProcess program("\"" + inst.Exe() + "\"", inst.Folder());
    ASSERT_TRUE(program.started());
    const e2e::NewsWindow news = e2e::WaitForNewsWindow(program.id(), e2e::kPatience);
    ASSERT_NE(news.window, nullptr);

    // From the window's first moment until the refresh is over: ask it every 20 ms, and note the
    // program's memory.
    Probe probe;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program.id());
    std::thread asker([&] {
        while (!probe.stop) {
            const DWORD asked = GetTickCount();
            DWORD_PTR answer = 0;
            if (SendMessageTimeoutA(news.window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer)) ++probe.answers;
            else ++probe.unanswered;
            const DWORD took = GetTickCount() - asked;
            if (took > probe.worst) probe.worst = took;
            PROCESS_MEMORY_COUNTERS counters{};
            counters.cb = sizeof counters;
            if (process && GetProcessMemoryInfo(process, &counters, sizeof counters) &&
                counters.PeakPagefileUsage > probe.peakMemory)
                probe.peakMemory = counters.PeakPagefileUsage;
            Sleep(20);
        }
    });
    const bool shown = e2e::WaitUntil([&] { return inst.Read("temp.htm").find("Zdravá správa") != std::string::npos; },
                                      120000);
    const DWORD refresh = GetTickCount() - started;
    Sleep(1000);  // the refresh's last steps after the page is shown
    probe.stop = true;
    asker.join();
    if (process) CloseHandle(process);

    ASSERT_TRUE(shown) << inst.Read("temp.htm");
    printf("refresh over the misbehaving servers: %lu ms from the start; the window's worst answer: %lu ms "
           "(%d answers); peak memory %lu KB\n",
           static_cast<unsigned long>(refresh), static_cast<unsigned long>(probe.worst.load()), probe.answers.load(),
           static_cast<unsigned long>(probe.peakMemory.load() / 1024));
    EXPECT_FALSE(program.Wait(0)) << "the program lives";
    EXPECT_EQ(probe.unanswered, 0);
    EXPECT_GT(probe.answers, 50);
    // Without the network off the window's thread a silent server alone held it for 3 s.
    EXPECT_LT(probe.worst, 2000u) << "the window did not answer for " << probe.worst << " ms";
    EXPECT_LT(probe.peakMemory, SIZE_T(150) << 20) << "memory bounded whatever the servers send";
    // Silent 3 s, trickle 8 s, the rest at once, and the healthy page paced: well within a minute.
    EXPECT_LT(refresh, 60000u);

    const std::string newsPage = inst.Read("temp.htm");
    for (const auto& [page, reason] : broken) {
        const std::string url = server.Url(page);
        EXPECT_EQ(inst.StoreValue(url), "uložená kópia " + page) << page;
        EXPECT_EQ(inst.StoreValue(dravolin::PageDateKey(url)), kStoredDate) << page;
        EXPECT_NE(newsPage.find("<li>Nepodarilo sa stiahnuť stránku <a href=" + url + ">" + url + "</a>: " + reason + "."),
                  std::string::npos)
            << page << "\n" << newsPage;
    }
    EXPECT_NE(inst.StoreValue(healthy.url).find("Zdravá správa"), std::string::npos);
    EXPECT_NE(inst.StoreValue(dravolin::PageDateKey(healthy.url)), "");
    // The UTF-8 page's item in the news view with every letter, none of them "repaired".
    EXPECT_NE(newsPage.find("Obyčajná správa: šťastie, ľúbosť, žaba, Ťava © «citát»"), std::string::npos) << newsPage;

    // Every broken page was asked for; the redirect chain was followed five hops and no further,
    // and the other host was reached once.
    int loops = 0, floods = 0;
    std::vector<std::string> asked;
    for (const std::string& r : server.Requests()) {
        if (r.find("GET /loop") != std::string::npos) ++loops;
        if (r.find("GET /flood.htm") != std::string::npos) {
            ++floods;
            EXPECT_NE(r.find("\t127.0.9.2\t"), std::string::npos) << r;
        }
        asked.push_back(r);
    }
    for (const auto& [page, reason] : broken) {
        bool found = false;
        for (const std::string& r : asked) found = found || r.find("GET /" + page + " ") != std::string::npos;
        EXPECT_TRUE(found) << page;
    }
    EXPECT_EQ(loops, 6);
    EXPECT_EQ(floods, 1);
    program.Terminate();
    program.Wait(5000);
    e2e::DeleteAllSettings();
}

}  // namespace
