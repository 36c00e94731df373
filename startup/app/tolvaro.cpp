// Tolvaro's program entry: the platform facts first (the service functions bound, the computer
// name and the platform family recorded), then the application titled "Tolvaro", its main form
// and the message loop.
#include <windows.h>

#include <objbase.h>

#include <exception>

#include "main_form.h"
#include "mavrok_dialogs.h"
#include "service_api_win.h"
#include "system_helpers_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    ServiceAPIAvailable();
    LocalComputerName();
    (void)Mavrok_Dialogs::IsNT;

    // The shell's link object (startup-folder shortcuts) and its Properties sheets need COM.
    const HRESULT com = CoInitialize(nullptr);

    vcl::Application& app = vcl::Application::Instance();
    app.SetTitle("Tolvaro");
    int code = 0;
    try {
        tolvaro::Twnd_lx_Main form;
        code = app.Run(form);
    } catch (const std::exception& e) {
        app.ShowException(e);
        code = 1;
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return code;
}
