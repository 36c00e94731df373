// Measures Dravolin.exe's full refresh from outside (not a test): N watched pages of SIZE bytes on
// the loopback server of run_with_news_server.sh, each cut by a ten-item template; the time of the
// full refresh online at the program's start (downloads paced by the Slider option), of a full
// refresh offline (the blocks built from the stored copies: the composition alone), and the
// program's peak memory.
//   refresh_measure.exe [PAGES [SIZE [SLIDER]]]
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dravolin_settings.h"
#include "e2e_support.h"
#include "menu_ids.h"
#include "settings.h"
#include "testkit.h"

namespace {

std::string Page(int page, int round, size_t size) {
    std::string items;
    for (int i = 1; i <= 10; ++i)
        items += "<li>P" + std::to_string(page) + " R" + std::to_string(round) + " item " + std::to_string(i) + "</li>";
    std::string filler;
    while (filler.size() + items.size() + 64 < size) filler += "<p>Filler text of the page, paragraph after paragraph.</p>\n";
    return "<html><body>" + filler + "<ul>" + items + "</ul></body></html>";
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(to.QuadPart - from.QuadPart) / double(f.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    const int pages = argc > 1 ? std::atoi(argv[1]) : 20;
    const size_t size = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100 * 1024;
    const std::string slider = argc > 3 ? argv[3] : "1";
    e2e::NewsServer server = e2e::ServerFromEnvironment();
    if (!server.Available()) return std::fprintf(stderr, "run through run_with_news_server.sh\n"), 2;
    e2e::ResetSettings(true);
    dravolin::SaveSetting("Options", "Slider", slider);
    // The home address has the shipped address's length, so the copy's version resource is patched.
    e2e::Installation inst("measure", "http://127.0.8.7/homeserver/");
    if (!inst.ok) return std::fprintf(stderr, "no installation\n"), 1;
    std::vector<news::WatchEntry> entries;
    std::string templ;
    for (int i = 0; i < 10; ++i) templ += "<li>{$}</li>";
    for (int p = 1; p <= pages; ++p) {
        server.Serve("p" + std::to_string(p) + ".htm", Page(p, 1, size));
        news::WatchEntry e;
        e.nazov = "Page " + std::to_string(p);
        e.enabled = true;
        e.url = server.Url("p" + std::to_string(p) + ".htm");
        e.sablona = templ;
        entries.push_back(e);
    }
    inst.WriteEntries(entries);
    const std::string last = "P" + std::to_string(pages) + " R1 item 10";
    auto pageHas = [&](const std::string& text) { return inst.Read("temp.htm").find(text) != std::string::npos; };
    // The full refresh online is the one the program runs at its start (the test server lives for
    // five minutes, room for one paced walk over many large pages).
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    testkit::ChildProcess program("\"" + inst.Exe() + "\"", inst.Folder());
    HWND window = e2e::WaitForClassWindow("DravolinNews", program.id(), 30000);
    if (!window || !e2e::WaitUntil([&] { return pageHas(last); }, 290000))
        return std::fprintf(stderr, "no first refresh (window %p): %s\n", static_cast<void*>(window),
                            inst.Read("temp.htm").substr(0, 3000).c_str()), 1;
    QueryPerformanceCounter(&t1);
    const double online = Seconds(t0, t1);
    Sleep(2000);

    dravolin::SaveSetting("Options", "net", "offline");
    Sleep(1500);
    DeleteFileA(inst.File("temp.htm").c_str());
    QueryPerformanceCounter(&t0);
    PostMessageA(window, WM_COMMAND, dravolin::menus::kObnov, 0);
    e2e::WaitUntil([&] { return pageHas(last); }, 600000);
    QueryPerformanceCounter(&t1);
    const double offline = Seconds(t0, t1);

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(program.handle(), &memory, sizeof memory);
    std::printf("pages %d of %u bytes, Slider %s: full refresh online %.2f s, offline (composition) %.2f s, "
                "peak working set %.1f MB, peak private %.1f MB\n",
                pages, static_cast<unsigned>(size), slider.c_str(), online, offline,
                memory.PeakWorkingSetSize / 1048576.0, memory.PeakPagefileUsage / 1048576.0);
    program.Terminate();
    program.Wait(5000);
    e2e::DeleteAllSettings();
    return 0;
}
