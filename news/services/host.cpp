/*
 * Supplies the default Host, which waits and shows message boxes through vbrt and ignores status
 * and progress. It also keeps the process-wide pointers to the installed host and the main window.
 * The date calls read the system clock in local time or UTC and convert the reading to a day
 * number.
 */
#include "host.h"

#include <windows.h>

#include "dialogs.h"
#include "freshness.h"
#include "main_window.h"
#include "pump.h"

namespace dravolin {
namespace {
Host g_default;
Host* g_host = &g_default;
MainWindow* g_mainWindow = nullptr;

news::DayNumber DayNumberOf(const SYSTEMTIME& t) {
    news::DateParts parts{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
    // A clock reading that MakeDate rejects becomes day number 0 rather than an error for the
    // caller.
    return news::MakeDate(parts).value_or(0.0);
}
}  // namespace

void Host::Cakaj(long milliseconds) { vbrt::WaitWithEvents(milliseconds); }
void Host::SetStatus1(std::string&, int) {}
void Host::SetProgress(int) {}
int Host::Msg(std::string& text, unsigned buttons) { return vbrt::MsgBox(text, buttons); }
int Host::MsgVerbatim(const std::string& text, unsigned buttons) { return vbrt::MsgBox(text, buttons); }

bool Host::DatvIntervale(const std::string& dateText, int days, int hours, int minutes) {
    return DateWithin(dateText, Now(), days, hours, minutes);
}

news::DayNumber Host::Now() { return LocalNow(); }

news::DayNumber Host::UtcNow() {
    SYSTEMTIME t;
    GetSystemTime(&t);
    return DayNumberOf(t);
}

news::DayNumber LocalNow() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return DayNumberOf(t);
}

Host& CurrentHost() { return *g_host; }
// Passing nullptr falls back to the static default, so CurrentHost never dereferences a null
// pointer.
void SetHost(Host* host) { g_host = host ? host : &g_default; }

MainWindow* CurrentMainWindow() { return g_mainWindow; }
void SetMainWindow(MainWindow* window) { g_mainWindow = window; }

}  // namespace dravolin
