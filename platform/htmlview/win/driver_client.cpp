/*
 * Client side of the driving requests. DriveView makes a message-only reply window whose
 * GWLP_USERDATA points at a local string and sends the request with a timeout. While the sender
 * waits, ReplyProc copies the view's WM_COPYDATA answer into that string. DriveAndWait adds
 * polling of the view's pending count, and FindViewWindow locates the view by its window class.
 */
#include "driver.h"

#include "dispatch_guard.h"
#include "htmlview_control.h"

namespace htmlview {
namespace {

constexpr char kReplyClass[] = "HtmlViewDriverReply";

LRESULT CALLBACK ReplyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Answers with any other dwData, or arriving when no request is waiting, are ignored.
        auto* answer = reinterpret_cast<std::string*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (answer && data && data->dwData == kDriveAnswer)
            answer->assign(static_cast<const char*>(data->lpData), data->cbData);
        return TRUE;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

struct WindowDeleter {
    void operator()(HWND w) const { DestroyWindow(w); }
};

}  // namespace

bool DriveView(HWND view, const std::string& request, std::string* answer, DWORD timeoutMs) {
    static bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = vbrt::GuardedWindowProc<ReplyProc>;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kReplyClass;
        return RegisterClassA(&wc) != 0;
    }();
    if (!registered) return false;
    std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter> reply(
        CreateWindowExA(0, kReplyClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr));
    if (!reply) return false;
    std::string received;
    SetWindowLongPtrA(reply.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&received));
    COPYDATASTRUCT cds{kDriveRequest, static_cast<DWORD>(request.size()), const_cast<char*>(request.data())};
    DWORD_PTR result = 0;
    bool sent = SendMessageTimeoutA(view, WM_COPYDATA, reinterpret_cast<WPARAM>(reply.get()), reinterpret_cast<LPARAM>(&cds),
                                    SMTO_NORMAL, timeoutMs, &result) != 0;
    // Cleared before received goes out of scope, so an answer arriving late has nowhere to write.
    SetWindowLongPtrA(reply.get(), GWLP_USERDATA, 0);
    if (answer) *answer = received;
    // The view returns 1 only for an accepted request; a refusal still fills the answer with its
    // reason.
    return sent && result == 1;
}

bool DriveAndWait(HWND view, const std::string& request, std::string* answer, DWORD timeoutMs) {
    if (!DriveView(view, request, answer, timeoutMs)) return false;
    // Each poll may itself wait up to the full timeout. The loop ends when the view reports no
    // pending driven input, rechecking every 20 ms.
    const DWORD start = GetTickCount();
    std::string pending;
    while (GetTickCount() - start < timeoutMs) {
        if (!DriveView(view, "get\tpending", &pending, timeoutMs)) return false;
        if (pending == "0") return true;
        Sleep(20);
    }
    return false;
}

HWND FindViewWindow(HWND top) {
    HWND found = nullptr;
    vbrt::GuardedEnumChildWindows(top, [&found](HWND child) {
        char name[32] = {};
        GetClassNameA(child, name, sizeof name);
        if (std::string(name) != kViewClassName) return true;
        found = child;
        return false;
    });
    return found;
}

}  // namespace htmlview
