// Whether Dravolin may use the network now, the notification-area icon and the topmost switch.
#pragma once
#include <windows.h>

#include <string>

namespace dravolin {

// True when the home address contains "localhost"; else `Options` `net`: "online" true, "offline"
// false; else (automatic) true only while a dial-up connection is connected. A failed dial-up
// query shows "Chyba pri zisťovaní pripojenia k internetu." and gives false.
bool IsOnline();

// The message the notification icon sends to its window (wParam: icon number, lParam: the mouse
// message). A private message of the application's range, so that real mouse moves over the
// window are never taken for the icon's.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 0x0D0;

// Add, change and remove the program's notification icon; tips are cut to 63 characters. The
// platform's answer is returned for callers that care; Dravolin ignores it.
bool TrayAdd(HWND form, UINT iconNumber, HICON picture, const std::string& tip);
bool TrayModify(HWND form, UINT iconNumber, HICON picture, const std::string& tip);
bool TrayDelete(UINT iconNumber);

// Makes the window always on top, or not, keeping its position and size.
void SetOnTop(HWND form);
void ClearOnTop(HWND form);

}  // namespace dravolin
