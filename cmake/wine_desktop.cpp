// Holds the test display's desktop from `wine-run --start` to `wine-run --stop`.
//
// Wine starts its desktop process (explorer.exe /desktop) with the first program that needs the
// desktop, hands it that program's standard error, and ends it about a second after the desktop's
// last other user has gone. Started by a test, it kept the test's output pipe open for as long as
// any other program used the display, so ctest waited for a test that had long exited and at last
// timed it out. This program starts the desktop with quiet standard handles and stays one of its
// users, so the desktop process lives for the whole run and no test ever starts it.
//
//   wine_desktop.exe READY_FILE   creates READY_FILE once the desktop is up, then waits until the
//                                 wineserver is stopped
#include <windows.h>

int main(int argc, char** argv) {
    if (!GetDesktopWindow()) return 1;
    if (argc > 1) {
        HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (ready == INVALID_HANDLE_VALUE) return 1;
        CloseHandle(ready);
    }
    for (;;) Sleep(INFINITE);
}
