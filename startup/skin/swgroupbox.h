// Group boxes (a framed panel with its caption in the top edge) and the check group, a group box
// with one check box per line of its items.
#pragma once
#include "swbutton.h"
#include "swimagepanel.h"

#include <functional>
#include <string>
#include <vector>

namespace skin {

class TswCustomGroupBox : public TswCustomPanel {
public:
    explicit TswCustomGroupBox(vcl::Control* parent, const char* className = "TswCustomGroupBox");

    Color BorderColor() const { return borderColor_; }
    void SetBorderColor(Color c) { borderColor_ = c; Invalidate(); }
    // Enabling or disabling the group does the same to all its children.
    void SetEnabled(bool enabled) override;
    // The area inside the frame, under the caption.
    RECT InnerRect() const;

protected:
    void Paint(vcl::Canvas& canvas) override;
    void EnabledChanged() override { Invalidate(); }

    Color borderColor_ = 0;
};

class TswGroupBox : public TswCustomGroupBox {
public:
    explicit TswGroupBox(vcl::Control* parent) : TswCustomGroupBox(parent, "TswGroupBox") {}
};

class TswCheckGroup : public TswCustomGroupBox {
public:
    explicit TswCheckGroup(vcl::Control* parent);

    TswUIStyle UIStyle() const { return style_; }
    void SetUIStyle(TswUIStyle style);
    const std::vector<std::string>& Items() const { return items_; }
    // One check box per line, created or freed from the end; captions from the lines.
    void SetItems(const std::vector<std::string>& items);
    int Columns() const { return columns_; }
    // Below 1 is refused.
    void SetColumns(int columns);
    int TopMargin() const { return topMargin_; }
    void SetTopMargin(int margin);
    // The group takes its parent's colour (the state after creation) until a colour is set.
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    void SetGroupColor(Color c);

    int Count() const { return static_cast<int>(boxes_.size()); }
    TswCheckBox& CheckBox(int i) { return *boxes_.at(static_cast<size_t>(i)); }
    bool Checked(int i) const { return boxes_.at(static_cast<size_t>(i))->Checked(); }

protected:
    void Resized() override;
    void FontChanged() override;

private:
    void ArrangeItems();
    void StyleBox(TswCheckBox& box);
    Color EffectiveColor() const;

    TswUIStyle style_ = TswUIStyle::DeepBlue;
    std::vector<std::string> items_;
    std::vector<TswCheckBox*> boxes_;
    int columns_ = 1;
    int topMargin_ = 8;
    bool parentColor_ = true;
};

}  // namespace skin
