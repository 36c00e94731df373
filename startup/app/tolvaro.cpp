// Tolvaro's program entry, in the order the program's parts start: the class library's
// application object first, then the catalogue's platform facts (the service functions bound, the
// computer name read), then the window module's (the platform family), and only then the
// application titled "Tolvaro", its main form (which fills the first tab's list) and the message
// loop.
#include <windows.h>

#include <objbase.h>

#include <exception>
#include <stdexcept>

#include "main_form.h"
#include "mavrok_dialogs.h"
#include "service_api_win.h"
#include "system_helpers_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    vcl::Application& app = vcl::Application::Instance();

    ServiceAPIAvailable();
    LocalComputerName();
    Mavrok_Dialogs::StartModule();

    // The shell's link object (startup-folder shortcuts) and its Properties sheets need COM.
    const HRESULT com = CoInitialize(nullptr);

    app.SetTitle("Tolvaro");
    int code = 0;
    try {
        tolvaro::Twnd_lx_Main form;
        code = app.Run(form);
    } catch (const std::exception& e) {
        app.ShowException(e);
        code = 1;
    } catch (...) {
        app.ShowException(std::runtime_error("Unknown failure"));
        code = 1;
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return code;
}
