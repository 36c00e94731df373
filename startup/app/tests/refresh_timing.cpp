// Measures how long Tolvaro takes to rebuild its Registry tab when the run key is crowded. Not a
// test: it prints times and judges none; it fails only when the window does not show the rows.
//
//   build-win/wine-run build-win/startup/app/tolvaro_refresh_timing.exe [count]
//
// Two rounds, each with `count` run values (default 5,000) in HKEY_CURRENT_USER's Run key, removed
// again afterwards: first all naming one existing program with an icon and a version resource,
// then each naming a different missing file. For each round it starts Tolvaro, clicks the Registry
// tab twice (the first click after start, then the same tab again, which also empties the list's
// icons of the first), then the INI files tab, and prints the time of each click.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "entry_rows.h"
#include "tolvaro_driver.h"

namespace {

const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const DWORD kClickTimeoutMs = 10 * 60 * 1000;

std::string Dir() { return testkit::ProgramDir(); }

// Run values written for one round and deleted again, whatever happens in between.
class RunValues {
public:
    RunValues(const std::string& prefix, int count, std::string (*command)(int)) {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr) !=
            ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        RemoveLeftovers(prefix);
        for (int i = 0; i < count; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s %05d", prefix.c_str(), i);
            const std::string text = command(i);
            if (RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                               static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS)
                names_.push_back(name);
        }
    }
    ~RunValues() {
        for (const std::string& name : names_) RegDeleteValueA(key_, name.c_str());
        if (key_) RegCloseKey(key_);
    }
    RunValues(const RunValues&) = delete;
    RunValues& operator=(const RunValues&) = delete;
    int written() const { return static_cast<int>(names_.size()); }
    const std::string& first() const { return names_.front(); }

private:
    // What an interrupted run may have left.
    void RemoveLeftovers(const std::string& prefix) {
        std::vector<std::string> found;
        char name[256];
        for (DWORD i = 0;; ++i) {
            DWORD length = sizeof name;
            if (RegEnumValueA(key_, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            if (std::string(name, length).rfind(prefix + " ", 0) == 0) found.emplace_back(name, length);
        }
        for (const std::string& leftover : found) RegDeleteValueA(key_, leftover.c_str());
    }

    HKEY key_ = nullptr;
    std::vector<std::string> names_;
};

std::string OneProgram(int) { return "\"" + Dir() + "tolvaro_e2e_sample.exe\" /timing"; }

std::string MissingFiles(int i) {
    char text[128];
    std::snprintf(text, sizeof text, "C:\\tolvaro timing\\nowhere\\missing%05d.exe /timing", i);
    return text;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double TimedClick(e2e::TolvaroWindow& window, int tab) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    window.ClickTab(tab, kClickTimeoutMs);
    QueryPerformanceCounter(&end);
    return Seconds(start, end);
}

// The number in "Count: N"; -1 when the text is not of that form.
int ShownCount(const e2e::TolvaroWindow& window) {
    const std::string text = window.Count();
    return text.rfind("Count: ", 0) == 0 ? std::atoi(text.c_str() + 7) : -1;
}

// One round; false when the window did not show what was written.
bool Round(const char* title, const std::string& prefix, int count,
           std::string (*command)(int), bool expectIcon) {
    RunValues values(prefix, count, command);
    if (values.written() != count) {
        std::printf("%s: only %d of %d run values could be written\n", title, values.written(), count);
        return false;
    }
    e2e::TolvaroWindow window(Dir() + "Tolvaro.exe");
    if (!window.ok()) {
        std::printf("%s: no Tolvaro window\n", title);
        return false;
    }
    const double first = TimedClick(window, tolvaro::kTabRegistry);
    const int shown = ShownCount(window);
    const double again = TimedClick(window, tolvaro::kTabRegistry);
    const int shownAgain = ShownCount(window);

    // The first of our rows (the run values of the current user come first) has its icon or not.
    int image = -3;
    for (int row = 0; row < window.reader().Count() && row < 200; ++row)
        if (window.reader().Indent(row) == 0 && window.reader().Text(row, 0) == values.first()) {
            image = window.ImageOf(row);
            break;
        }
    const double ini = TimedClick(window, tolvaro::kTabIni);
    window.ClickButton("Close");
    window.process().Wait(10000);

    std::printf("%s, %d run values: Registry tab %.2f s, again %.2f s; INI files tab after it %.2f s\n", title,
                count, first, again, ini);
    bool ok = true;
    if (shown < count || shownAgain != shown) {
        std::printf("  the window showed %d and then %d entries\n", shown, shownAgain);
        ok = false;
    }
    if ((image >= tolvaro::kFirstIconImage) != expectIcon) {
        std::printf("  the first entry's image is %d\n", image);
        ok = false;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    if (count <= 0 || count > 100000) {
        std::printf("usage: tolvaro_refresh_timing [count of run values, 1 to 100000]\n");
        return 2;
    }
    bool ok = Round("One program with an icon", "Tolvaro Timing Program", count, OneProgram, true);
    ok = Round("Distinct missing files", "Tolvaro Timing Missing", count, MissingFiles, false) && ok;
    std::printf("%s\n", ok ? "done" : "FAILED");
    std::fflush(stdout);
    return ok ? 0 : 1;
}
