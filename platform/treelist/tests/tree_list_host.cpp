// A window with a filled tree list, for tests that read it from another process. The static
// child 200 logs the control's events, one line per event, newest last.
#include <windows.h>

#include <string>

#include "tree_list.h"

namespace {

treelist::TreeList* g_tree = nullptr;
HWND g_log = nullptr;

// Rewrites the whole window text with the new line appended, so the test reads every event in
// order from one text.
void Log(const std::string& line) {
    char text[4096] = "";
    GetWindowTextA(g_log, text, sizeof text);
    SetWindowTextA(g_log, (std::string(text) + line + "\n").c_str());
}

// A 16 x 16 square of one colour with a transparent border.
int AddSquare(HIMAGELIST images, COLORREF color) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 16, 16}, inner{3, 3, 13, 13};
    // Magenta fills the square first and is also the mask colour, so only the 3-pixel border
    // around the 10 x 10 fill becomes transparent.
    HBRUSH key = CreateSolidBrush(RGB(255, 0, 255)), fill = CreateSolidBrush(color);
    FillRect(dc, &all, key);
    FillRect(dc, &inner, fill);
    SelectObject(dc, old);
    // ImageList_AddMasked returns the new image's index, which the rows then use as their image.
    const int index = ImageList_AddMasked(images, bitmap, RGB(255, 0, 255));
    DeleteObject(key);
    DeleteObject(fill);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return index;
}

// Adds three top-level entries in the order the outside test expects, the first with four detail
// rows. Between BeginUpdate and EndUpdate no rows show.
void Fill(treelist::TreeList& tree, HIMAGELIST images) {
    const int detail = AddSquare(images, RGB(0xA0, 0xA0, 0xA0));
    const int program = AddSquare(images, RGB(0x20, 0x60, 0xC0));
    const int zeta = AddSquare(images, RGB(0xC0, 0x30, 0x30));
    tree.BeginUpdate();
    tree.Clear();
    auto* z = tree.AddChild(nullptr, "Zeta tool", "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", zeta);
    tree.AddChild(z, "Command line", "\"C:\\Program Files\\Zeta\\zeta.exe\" /quiet", program);
    tree.AddChild(z, "Description", "Zeta background helper", detail);
    tree.AddChild(z, "Version", "1.2.3.4", detail);
    tree.AddChild(z, "Copyright", "(c) Zeta", detail);
    auto* a = tree.AddChild(nullptr, "alpha", "C:\\Startup", program);
    tree.AddChild(a, "Command line", "C:\\alpha.exe", program);
    auto* c = tree.AddChild(nullptr, "Čierny program s veľmi dlhým menom, ktoré sa nezmestí", "WIN.INI", program);
    tree.AddChild(c, "Command line", "čierny.exe", program);
    tree.EndUpdate();
}

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        // Leaves 10 pixels at the sides and top, and 60 at the bottom for the 40-pixel log under
        // the tree.
        if (g_tree) MoveWindow(g_tree->Handle(), 10, 10, LOWORD(lParam) - 20, HIWORD(lParam) - 60, TRUE);
        if (g_log) MoveWindow(g_log, 10, HIWORD(lParam) - 45, LOWORD(lParam) - 20, 40, TRUE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The title carries the caller's tag, so that parallel runs find their own window.
    std::string commandLine = GetCommandLineA();
    // A quoted program path ends at a closing quote followed by a space; an unquoted one ends at
    // the first space. Everything after that separator is the tag, and with no argument the tag is
    // empty.
    const size_t space = commandLine[0] == '"' ? commandLine.find("\" ") : commandLine.find(' ');
    const std::string tag = space == std::string::npos ? "" : commandLine.substr(space + (commandLine[0] == '"' ? 2 : 1));

    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "TreeListHost";
    RegisterClassA(&wc);
    HWND window = CreateWindowA("TreeListHost", ("Tree list host " + tag).c_str(), WS_OVERLAPPEDWINDOW, 40, 40, 520,
                                320, nullptr, nullptr, instance, nullptr);
    // Id 200 is what the outside test passes to GetDlgItem to read the event log.
    g_log = CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, window,
                          reinterpret_cast<HMENU>(200), instance, nullptr);

    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 4);
    // The tree lives on WinMain's stack for the whole message loop; g_tree lets HostProc reach it.
    treelist::TreeList tree(window, 10, 10, 480, 200, 100);
    g_tree = &tree;
    tree.SetColumn(0, "             Name", 170);
    tree.SetColumn(1, "Location / Value", 290);
    tree.SetAutoSizeColumn(1);
    tree.SetBackgroundColor(RGB(0xF0, 0xFB, 0xFF));
    tree.SetImageList(images);
    tree.OnCompare = [](const treelist::Node& a, const treelist::Node& b, int column) {
        // CompareStringA returns 1, 2 or 3 for less, equal and greater, so subtracting 2 gives a
        // negative, zero or positive result.
        return CompareStringA(LOCALE_USER_DEFAULT, 0, a.texts[column].c_str(), -1, b.texts[column].c_str(), -1) - 2;
    };
    tree.OnHeaderClick = [&](int column) {
        // A handler on OnHeaderClick takes over the click from the built-in sorting, so this one
        // sorts explicitly before logging.
        tree.SortByHeaderClick(column);
        Log("header " + std::to_string(column));
    };
    tree.OnDoubleClick = [&] {
        Log(std::string("double click ") + (tree.FocusedNode() ? tree.FocusedNode()->texts[1] : "<none>"));
    };
    tree.OnFocusChanged = [&](treelist::Node* node) { Log("focus " + (node ? node->texts[0] : "<none>")); };
    Fill(tree, images);

    ShowWindow(window, SW_SHOW);
    RECT client{};
    GetClientRect(window, &client);
    // Lays out the tree and the log for the actual client area, since WM_SIZE is sent here by
    // hand.
    SendMessageA(window, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    SetFocus(tree.Handle());

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    g_tree = nullptr;
    ImageList_Destroy(images);
    return 0;
}
