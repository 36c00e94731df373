// Dravolin's program entry: the installation checks first (before any setting is read), then the
// core services, the news window (hidden; it lives in the notification area), its start-up and the
// message loop.
#include <windows.h>

#include "active_form.h"
#include "app.h"
#include "dispatch_guard.h"
#include "frm_main.h"
#include "main_host.h"
#include "pump.h"
#include "services.h"
#include "startup_checks.h"

namespace {

int RunDravolin(HINSTANCE instance) {
    vbrt::StartActiveFormTracking();
    vbrt::app::SetTitle("Dravolin");
    if (!dravolin::StartupChecks()) return 0;
    dravolin::ConnectCoreServices();

    dravolin::FrmMain form(instance);
    if (!form.Create()) return 1;
    vbrt::SetMainForm(form.Handle());
    dravolin::MainHost host(form);
    dravolin::SetHost(&host);
    form.Form_Load();
    const int code = vbrt::RunMessageLoop();
    form.Form_Terminate();
    dravolin::SetHost(nullptr);
    return code;
}

}  // namespace

// A failure that reaches this far (outside every window procedure) ends the program with a line in
// the failure log, never without a word.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    int code = 1;
    vbrt::RunGuarded("program", [&] { code = RunDravolin(instance); });
    return code;
}
