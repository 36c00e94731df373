// The HTML view as a Win32 child control: lays the document out, paints it, hosts real child
// controls for the form fields, scrolls, selects with the mouse and dispatches the document
// events. It stays inert: no scripts, nothing fetched from the network, and it never follows a
// link by itself. Other processes can drive it with WM_COPYDATA requests (driver.h).
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "browser.h"
#include "gdi_measurer.h"
#include "layout.h"

namespace htmlview {

// The window class of the view; test programs find the control by it.
inline constexpr char kViewClassName[] = "HtmlView";

class HtmlView : private DocumentHost {
public:
    // Creates the view as a child of parent (visible, with a vertical scroll bar).
    static std::unique_ptr<HtmlView> Create(HWND parent, int id, int x, int y, int width, int height);
    ~HtmlView() override;
    HtmlView(const HtmlView&) = delete;
    HtmlView& operator=(const HtmlView&) = delete;
    static HtmlView* FromWindow(HWND window);

    HWND hwnd() const { return hwnd_; }
    void Move(int x, int y, int width, int height);

    // The browser's face as the program uses it.
    bool Navigate(std::string_view address) { return browser_.Navigate(address); }
    void LoadHtml(std::string_view html, std::string url = "about:blank") { browser_.Load(html, std::move(url)); }
    bool Offline() const { return browser_.Offline(); }
    void setOffline(bool offline) { browser_.setOffline(offline); }
    bool Busy() const { return browser_.Busy(); }
    const std::string& LocationURL() const { return browser_.LocationURL(); }
    Document* document() { return browser_.document().get(); }
    // Called after a navigation has loaded its page (the program binds its page handlers here).
    std::function<void(const std::string& url)> onNavigateComplete, onDocumentComplete;

    int scrollTop() const { return scrollY_; }
    void setScrollTop(int y);
    int pageHeight() const { return layout_.height; }
    // Every document event with its outcome, one line each (read by the driving requests).
    const std::string& eventLog() const { return eventLog_; }
    void clearEventLog() { eventLog_.clear(); }

private:
    friend LRESULT CALLBACK ViewProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK FieldProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    // A form field of the page. Its control is made when the field first comes near the
    // visible part of the page (a page may hold thousands), and moved only while it is there.
    struct Field {
        Node* node;
        FieldBox box;
        HWND hwnd = nullptr;
        bool failed = false;     // the control could not be made
        int placedY = kNotPlaced;  // the control's top in the view, as last placed
        int placedX = 0, placedW = 0;
        static constexpr int kNotPlaced = -0x40000000;
    };

    HtmlView() = default;
    // A field control's text, and its class name in upper case ("EDIT", "BUTTON", ...).
    static std::string TextOf(HWND control);
    static std::string ClassOf(HWND control);
    LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
    bool HandleField(Field& field, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    LRESULT HandleCopyData(HWND replyTo, const COPYDATASTRUCT* data);

    // DocumentHost
    void FocusElement(Node* element) override;
    void ScrollIntoView(Node* element, bool alignTop) override;
    void StateChanged(Node* element) override;

    void DocumentReplaced(const std::shared_ptr<Document>& doc);
    void Relayout();
    void CreateFields();
    // Makes the field's control if it has none yet; false when it cannot be made.
    bool EnsureControl(Field& f);
    // Scrolls the field into view when it is not and makes its control.
    bool RevealField(Field& f);
    void RetireFields();
    void PlaceFields();
    void UpdateScrollBar();
    void SyncField(Field& f);
    Field* FieldOf(HWND window);
    Field* FieldOf(const Node* node);
    void Paint(HDC dc, const RECT& area);
    void PaintSymbols(HDC dc, const TextRun& run, int top);
    Hit HitAt(int clientX, int clientY);

    void OnMouseDown(int x, int y);
    void OnMouseMove(int x, int y, bool dragging);
    void OnMouseUp(int x, int y);
    // The context-menu event; false when the page cancelled it.
    bool OnContextMenu(Node* target, int x, int y);
    bool OnKey(bool down, Node* target, int vk, bool ctrl, bool alt, bool shift);
    void DefaultViewKey(int vk, bool ctrl);
    void CopySelection();

    void Log(const std::string& line);
    bool Click(Node* target, int x, int y);

    HWND hwnd_ = nullptr;
    Browser browser_;
    GdiMeasurer measurer_;
    Layout layout_;
    int layoutWidth_ = -1;
    int scrollY_ = 0;
    std::vector<Field> fields_;
    std::vector<HWND> retired_;
    int nextFieldId_ = 0;
    bool syncing_ = false, dropChar_ = false;
    bool dragging_ = false, dragMoved_ = false;
    SelectionPoint anchor_;
    POINT downAt_{};
    Node* focusedLink_ = nullptr;
    std::string eventLog_;
    int pendingDrives_ = 0;
};

}  // namespace htmlview
