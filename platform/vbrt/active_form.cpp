/*
 * Tracks which top-level window of the GUI thread was activated last, fed by a CBT hook on that
 * thread and by NoteFormActivated calls. g_order holds each window once, most recent last; a
 * destroyed window leaves it and clears the main form if it was that form. ActiveForm picks from
 * this list.
 */
#include "active_form.h"

#include <algorithm>
#include <vector>

#include "dispatch_guard.h"

namespace vbrt {
namespace {

HHOOK g_hook = nullptr;
HWND g_main = nullptr;
std::vector<HWND> g_order;  // activation order, most recent last

HWND TopLevel(HWND window) {
    HWND root = GetAncestor(window, GA_ROOT);
    return root ? root : window;
}

void Forget(HWND window) { g_order.erase(std::remove(g_order.begin(), g_order.end(), window), g_order.end()); }

LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        // wParam is the window being activated; NoteFormActivated stores its root window instead.
        NoteFormActivated(reinterpret_cast<HWND>(wParam));
    } else if (code == HCBT_DESTROYWND) {
        HWND window = reinterpret_cast<HWND>(wParam);
        Forget(window);
        if (window == g_main) g_main = nullptr;
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

void StartActiveFormTracking() {
    if (!g_hook) g_hook = SetWindowsHookExA(WH_CBT, GuardedHookProc<CbtHook>, nullptr, GetCurrentThreadId());
}

void SetMainForm(HWND form) { g_main = form; }

HWND MainForm() { return g_main && IsWindow(g_main) ? g_main : nullptr; }

void NoteFormActivated(HWND form) {
    if (!form) return;
    form = TopLevel(form);
    // The window is removed first, so it appears only once and moves to the end.
    Forget(form);
    g_order.push_back(form);
}

HWND ActiveForm() {
    // Drop windows destroyed without the hook seeing it (tracking started late).
    g_order.erase(std::remove_if(g_order.begin(), g_order.end(), [](HWND w) { return !IsWindow(w); }),
                  g_order.end());
    for (auto it = g_order.rbegin(); it != g_order.rend(); ++it)
        if (IsWindowVisible(*it)) return *it;
    if (HWND main = MainForm()) return main;
    // Reaching this line means the list is empty or holds only hidden windows.
    return g_order.empty() ? nullptr : g_order.back();
}

}  // namespace vbrt
