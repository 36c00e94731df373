// Helpers shared by the skin's window tests: letting the form's messages run, drawing a control
// into a bitmap as its own paint would, reading the screen, and the style names used in file names.
#pragma once
#include "skin.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace skin::testing {

// Runs the application's messages for about ms milliseconds.
inline void Pump(int ms = 60) {
    const DWORD end = GetTickCount() + ms;
    do {
        vcl::Application::Instance().ProcessMessages();
        Sleep(5);
    } while (GetTickCount() < end);
}

// What the control paints, as its own WM_PAINT with a device context draws it.
inline vcl::Bitmap Render(vcl::Control& c) {
    vcl::Bitmap b(c.Width(), c.Height());
    c.PaintTo(b.Dc());
    GdiFlush();
    return b;
}

inline COLORREF ScreenPixel(int x, int y) {
    HDC dc = GetDC(nullptr);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

// One step of real input: a mouse move to screen coordinates, a left button press or release, a
// key press or release (the virtual key in x), or a call made between two steps.
struct Step {
    enum Kind { Move, Down, Up, KeyDown, KeyUp, Call } kind;
    int x = 0, y = 0;
    std::function<void()> call = {};
};

inline void SendStep(const Step& s) {
    if (s.kind == Step::Call) {
        s.call();
        return;
    }
    INPUT in{};
    if (s.kind == Step::KeyDown || s.kind == Step::KeyUp) {
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = static_cast<WORD>(s.x);
        in.ki.dwFlags = s.kind == Step::KeyUp ? KEYEVENTF_KEYUP : 0;
        SendInput(1, &in, sizeof in);
        return;
    }
    in.type = INPUT_MOUSE;
    if (s.kind == Step::Move) {
        in.mi.dx = (s.x * 65536 + GetSystemMetrics(SM_CXSCREEN) - 1) / GetSystemMetrics(SM_CXSCREEN);
        in.mi.dy = (s.y * 65536 + GetSystemMetrics(SM_CYSCREEN) - 1) / GetSystemMetrics(SM_CYSCREEN);
        in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    } else {
        in.mi.dwFlags = s.kind == Step::Down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    }
    SendInput(1, &in, sizeof in);
}

// Real input from a second thread while this one keeps handling messages: a press on a title bar
// enters the platform's move loop and a menu runs its own, and only later input ends them.
inline void Input(const std::vector<Step>& steps, int pause = 80) {
    std::atomic<bool> done{false};
    std::thread sender([&] {
        for (const Step& s : steps) {
            SendStep(s);
            Sleep(pause);
        }
        done = true;
    });
    while (!done) Pump(10);
    sender.join();
    Pump(100);
}

// A point of the control's client area on the screen.
inline POINT ScreenOf(const vcl::Control& c, int x, int y) {
    POINT p{x, y};
    ClientToScreen(c.Handle(), &p);
    return p;
}

inline const char* StyleName(TswUIStyle s) {
    switch (s) {
    case TswUIStyle::MacOS: return "macos";
    case TswUIStyle::WinXP: return "winxp";
    case TswUIStyle::DeepBlue: return "deepblue";
    case TswUIStyle::Protein: return "protein";
    default: return "blueglass";
    }
}

}  // namespace skin::testing
