// Shows Dravolin's news window as a double click on its notification icon does: where no
// notification area is drawn (a bare X display), this is how scripts/run brings the window up.
// Waits up to 30 seconds for the window; exit code 0 when it was shown.
#include <windows.h>

#include "online.h"

int main() {
    for (int i = 0; i < 300; ++i) {
        if (HWND window = FindWindowA("DravolinNews", "Dravolin")) {
            if (!IsWindowVisible(window)) PostMessageA(window, dravolin::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
            return 0;
        }
        Sleep(100);
    }
    return 1;
}
