// The menu bar of a skinned frame: the menu's top-level items as flat buttons under the title bar,
// hot and pressed items drawn in the frame's style; and menu shortcuts taken from item texts.
#pragma once
#include "swpublic.h"

#include <functional>
#include <string>
#include <vector>

namespace skin {

class TswForm;

// The text of a menu item (caption, a tab, the shortcut) by menu and position; empty: ask the
// platform's menu.
using MenuTextSource = std::function<std::string(HMENU menu, int position)>;
// An item's caption as a button or an owner-drawn item shows it (no shortcut, no accelerator
// marks), and the shortcut text after its tab.
std::string MenuCaption(const std::string& itemText);
std::string MenuShortcutText(const std::string& itemText);

class TswMenuBar : public vcl::Control {
public:
    TswMenuBar(vcl::Control* parent, TswForm& frame);

    // Removes all buttons and adds one per top-level item of the menu, in menu order.
    void Rebuild(HMENU menu, const MenuTextSource& text = {});
    int ButtonCount() const { return static_cast<int>(items_.size()); }
    std::string ButtonCaption(int i) const { return items_[static_cast<size_t>(i)].caption; }
    RECT ButtonRect(int i) const;
    int HotButton() const { return hot_; }

protected:
    void Paint(vcl::Canvas& canvas) override;
    bool EraseBackground(HDC) override { return true; }
    void MouseMove(int x, int y) override;
    void MouseLeave() override;
    void MouseDown(vcl::MouseButton button, int x, int y) override;

private:
    struct Item {
        std::string caption;
        int width = 0;
        HMENU submenu = nullptr;
        UINT id = 0;
    };
    int ItemAt(int x, int y) const;
    TswForm& frame_;
    HMENU menu_ = nullptr;
    std::vector<Item> items_;
    int hot_ = -1;
    int pressed_ = -1;
};

// When a key (with the modifier keys as they are now) is the shortcut of an enabled item of the
// menu, the item's command is posted to the window and true returned.
bool MenuTakesShortcut(HMENU menu, WPARAM key, HWND window, const MenuTextSource& text = {});

}  // namespace skin
