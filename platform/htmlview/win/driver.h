// Driving the HTML view from another process, as end-to-end tests of the programs do: standard
// WM_COPYDATA requests to the view's window, each answered by a WM_COPYDATA back to the window
// named in wParam before the request returns. Actions are carried out as the user's own input
// (posted mouse and key messages), so the page's handlers see exactly what a user would cause.
// The requests are described in this folder's README.
#pragma once
#include <windows.h>

#include <string>

namespace htmlview {

inline constexpr ULONG_PTR kDriveRequest = 0x48564431;  // COPYDATASTRUCT.dwData of a request
inline constexpr ULONG_PTR kDriveAnswer = 0x48564432;   // ... and of its answer

// Private messages the view posts to itself while it carries out a request.
inline constexpr UINT kDriveKey = WM_APP + 0x3C2;
inline constexpr UINT kDriveDone = WM_APP + 0x3C3;
inline constexpr UINT kDriveChoose = WM_APP + 0x3C4;
inline constexpr UINT kDriveScroll = WM_APP + 0x3C5;
inline constexpr UINT kDriveChar = WM_APP + 0x3C6;

// Sends one request ("command<TAB>argument...") and returns the view's answer; false when the
// view did not answer in time or refused the request (the answer then says why).
bool DriveView(HWND view, const std::string& request, std::string* answer, DWORD timeoutMs = 10000);
// Sends an action request and waits until the view has handled all the input it posted.
bool DriveAndWait(HWND view, const std::string& request, std::string* answer = nullptr, DWORD timeoutMs = 10000);
// The first HTML view among the descendants of a window (nullptr if none).
HWND FindViewWindow(HWND top);

}  // namespace htmlview
