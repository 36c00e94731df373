/*
 * Answers whether the network may be used, and drives the notification icon and the topmost state.
 * IsOnline checks the home address, then the net setting, and only then loads the dial-up library
 * to look at its first connection. TrayAdd and TrayModify fill one static record that TrayDelete
 * shares, so a delete reuses the window and flags that the last add or modify left in it.
 */
#include "online.h"

#include <shellapi.h>

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "dravolin_settings.h"
#include "home.h"
#include "host.h"

namespace dravolin {
namespace {

// The dial-up service's records as the platform lays them out: 412-byte connection entries
// (size, then the connection handle) and a 160-byte status (size, then the state).
constexpr DWORD kRasConnSize = 412;
constexpr DWORD kRasConnCount = 256;
constexpr DWORD kRasStatusSize = 160;
constexpr DWORD kRasConnected = 0x2000;

using RasEnumConnections = DWORD(WINAPI*)(void* connections, DWORD* bytes, DWORD* count);
using RasGetConnectStatus = DWORD(WINAPI*)(HANDLE connection, void* status);

struct LibraryCloser {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};

// 1: connected; 0: not; -1: the query failed.
int DialUpConnected() {
    // The library is loaded on each call and freed by LibraryCloser on every return path; when it
    // cannot be loaded the result is -1.
    std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryCloser> ras(LoadLibraryA("rasapi32.dll"));
    if (!ras) return -1;
    auto enumerate = reinterpret_cast<RasEnumConnections>(GetProcAddress(ras.get(), "RasEnumConnectionsA"));
    auto status = reinterpret_cast<RasGetConnectStatus>(GetProcAddress(ras.get(), "RasGetConnectStatusA"));
    if (!enumerate || !status) return -1;
    // This reserves room for 256 entries of 412 bytes. The first DWORD tells the service the entry
    // size, and the handle is read from the second DWORD of the first entry.
    std::vector<DWORD> list(kRasConnSize * kRasConnCount / sizeof(DWORD));
    list[0] = kRasConnSize;
    DWORD bytes = kRasConnSize * kRasConnCount, count = 0;
    if (enumerate(list.data(), &bytes, &count) != 0) return -1;
    if (count == 0) return 0;
    HANDLE first = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(list[1]));
    std::vector<DWORD> state(kRasStatusSize / sizeof(DWORD));
    state[0] = kRasStatusSize;
    // A failed status query counts as not connected (0), not as a failed query, so IsOnline shows
    // no message for it.
    if (status(first, state.data()) != 0) return 0;
    return state[1] == kRasConnected ? 1 : 0;
}

NOTIFYICONDATAA& TrayRecord() {
    static NOTIFYICONDATAA record{};
    return record;
}

bool TrayCall(DWORD what, HWND form, UINT iconNumber, HICON picture, const std::string& tip) {
    NOTIFYICONDATAA& record = TrayRecord();
    record.cbSize = NOTIFYICONDATAA_V1_SIZE;  // 88 bytes: the form every platform version reads
    record.hWnd = form;
    record.uID = iconNumber;
    record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record.uCallbackMessage = kTrayCallbackMessage;
    record.hIcon = picture;
    // The tip buffer holds 64 bytes, and at most 63 are copied after zeroing, so the last byte
    // stays NUL. For example, a 100-character tip keeps its first 63.
    const size_t length = tip.size() < 63 ? tip.size() : 63;
    memset(record.szTip, 0, 64);
    memcpy(record.szTip, tip.data(), length);
    return Shell_NotifyIconA(what, &record) != FALSE;
}

}  // namespace

bool IsOnline() {
    // A local home address needs no network, so it counts as online without reading the setting or
    // querying the dial-up service.
    if (HomeAddress().find("localhost") != std::string::npos) return true;
    const std::string net = GetSetting("Options", "net", "");
    if (net == "online") return true;
    if (net == "offline") return false;
    const int connected = DialUpConnected();
    if (connected < 0) {
        std::string message = "Chyba pri zisťovaní pripojenia k internetu.";
        CurrentHost().Msg(message);
        return false;
    }
    return connected == 1;
}

bool TrayAdd(HWND form, UINT iconNumber, HICON picture, const std::string& tip) {
    return TrayCall(NIM_ADD, form, iconNumber, picture, tip);
}

bool TrayModify(HWND form, UINT iconNumber, HICON picture, const std::string& tip) {
    return TrayCall(NIM_MODIFY, form, iconNumber, picture, tip);
}

bool TrayDelete(UINT iconNumber) {
    NOTIFYICONDATAA& record = TrayRecord();
    record.uID = iconNumber;
    return Shell_NotifyIconA(NIM_DELETE, &record) != FALSE;
}

void SetOnTop(HWND form) { SetWindowPos(form, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }
void ClearOnTop(HWND form) { SetWindowPos(form, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

}  // namespace dravolin
