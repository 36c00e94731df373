/*
 * A skinned tab strip (TswTabControlTopPanel) lies across the top of a TswTab and paints tabs from
 * three style pictures. At each paint it records the tab widths, and MouseDown hit-tests against
 * them; a valid choice goes to the owner's DoTabActive. TswTabControl is just the strip over a
 * bordered body. TswPageControl keeps an ordered list of TswTabSheet pointers. Each sheet
 * registers itself when created with a page control as parent and unregisters when destroyed, and
 * each side clears the other's pointer. Renumber rebuilds the strip's captions and visibility from
 * that list. ShowSheet shows one sheet and brings the strip's index into line with it without
 * firing OnTabActive.
 */
#include "swtab.h"

#include <algorithm>

namespace skin {

// ---- the strip ----

TswTabControlTopPanel::TswTabControlTopPanel(vcl::Control* parent, TswTab& owner)
    : vcl::Control(parent, vcl::WindowSpec{"TswTabControlTopPanel"}), owner_(owner) {
    // A slot of -1 has no recorded width, and every tab slot starts visible.
    slots_.fill(-1);
    visible_.fill(true);
    // A named style later replaces this height through SetUIStyle.
    SetHeight(22);
    SetAlign(vcl::Align::Top);
}

void TswTabControlTopPanel::SetTabs(const std::vector<std::string>& tabs) {
    // The current index is kept even if it now lies past the new list.
    tabs_ = tabs;
    Invalidate();
}

void TswTabControlTopPanel::SetTabIndex(int i) {
    // With no tabs, the index becomes -1 with no repaint and no notification.
    if (tabs_.empty()) {
        tabIndex_ = -1;
        return;
    }
    // Any index from -1 to the last tab is stored and reported to the owner, even when it is
    // unchanged. With 3 tabs, index 3 only repaints.
    if (i >= -1 && i <= static_cast<int>(tabs_.size()) - 1) {
        tabIndex_ = i;
        Repaint();
        owner_.DoTabActive(i);
    } else {
        Repaint();
    }
}

void TswTabControlTopPanel::SetTabVisible(int i, bool v) {
    // Only the first kTabSlots slots can be set; other indexes are ignored, but the strip is still
    // invalidated.
    if (i >= 0 && i < kTabSlots) visible_[static_cast<size_t>(i)] = v;
    Invalidate();
}

// Only resource names are stored; Paint loads the pictures each time it runs.
void TswTabControlTopPanel::SetPictures(const std::string& active, const std::string& inactive, const std::string& line) {
    names_[0] = active;
    names_[1] = inactive;
    names_[2] = line;
    Invalidate();
}

void TswTabControlTopPanel::Paint(vcl::Canvas& canvas) {
    // The size is clamped to at least 1 x 1 so an off-screen bitmap can always be made.
    const int w = std::max(1, Width()), h = std::max(1, Height());
    vcl::Bitmap off(w, h);
    vcl::Canvas c(off);
    c.Fill(RECT{0, 0, w, h}, GetColor());
    PaintParentBackground(c, owner_);
    const BitmapPtr active = StyleBitmap(names_[0]), inactive = StyleBitmap(names_[1]), line = StyleBitmap(names_[2]);
    // The tab height comes from the active picture. Without that picture the height is 0, and the
    // line is drawn from the top.
    tabHeight_ = active ? active->Height() : 0;
    const int lineH = line ? line->Height() : 0;
    // The line is stretched between columns 1 and w-2, and the border colour covers columns 0 and
    // w-1 over the same rows.
    if (line) c.StretchDraw(RECT{1, tabHeight_, w - 1, tabHeight_ + lineH}, *line);
    c.Line(0, tabHeight_, 0, tabHeight_ + lineH, owner_.BorderColor());
    c.Line(w - 1, tabHeight_, w - 1, tabHeight_ + lineH, owner_.BorderColor());
    std::vector<int> widths;
    int x = leftMargin_;
    for (size_t i = 0; i < tabs_.size(); ++i) {
        const bool shown = TabVisible(static_cast<int>(i));
        // Hidden tabs still get a width, which is recorded in its slot, but x does not advance for
        // them.
        const int tw = TabWidth(shown, tabs_[i].empty(), c.TextWidth(tabs_[i], owner_.GetFont()));
        widths.push_back(tw);
        if (!shown) continue;
        const bool isActive = static_cast<int>(i) == tabIndex_;
        // The active tab is drawn one pixel lower, over the first row of the line. With a tab
        // height of 20, it gets rows 1..20 and the others get rows 0..19.
        const RECT r = isActive ? RECT{x, 1, x + tw, tabHeight_ + 1} : RECT{x, 0, x + tw, tabHeight_};
        const BitmapPtr& pic = isActive ? active : inactive;
        if (pic) DrawThreePartBitmap(*pic, c, r, true);
        c.TextRect(r, tabs_[i], owner_.GetFont(), owner_.GetFont().color, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        x += tw;
    }
    // Hit tests use the widths from the last paint, so before the first paint every slot is -1.
    slots_ = RecordTabWidths(widths);
    canvas.CopyFrom(off);
}

void TswTabControlTopPanel::MouseDown(vcl::MouseButton button, int x, int y) {
    vcl::Control::MouseDown(button, x, y);
    // The repaint comes before the hit test, which reads slots_ as Paint recorded them.
    Repaint();
    const int i = TabHitTest(slots_, leftMargin_, x, y, tabHeight_);
    // A negative hit changes nothing.
    if (i >= 0) SetTabIndex(i);
}

// ---- TswTab ----

TswTab::TswTab(vcl::Control* parent, const char* className) : vcl::Panel(parent, className) {
    strip_ = &Add<TswTabControlTopPanel>(*this);
    vcl::Panel::SetCaption(" ");
    SetBevelOuter(vcl::Bevel::None);
    SetBounds(0, 0, 200, 80);
    // The style is taken from the form the tab stands on. The concrete controls apply it in their
    // own constructors through SetUIStyle.
    style_ = OwnerFormUIStyle(*this);
}

void TswTab::SetUIStyle(TswUIStyle style) {
    style_ = style;
    // Custom only records the style and keeps the current colours, pictures and strip height.
    if (style == TswUIStyle::Custom) return;
    strip_->SetColor(GetStyleColor(style, row::PanelColor));
    borderColor_ = GetStyleColor(style, row::ControlBorderColor);
    strip_->SetPictures(GetStyleResName(style, row::TabActive), GetStyleResName(style, row::TabInactive),
                        GetStyleResName(style, row::TabLine));
    strip_->SetHeight(GetStyleInteger(style, row::TabStripHeight));
    // WinXP gives a white body; every other named style uses its panel colour.
    SetColor(style == TswUIStyle::WinXP ? vcl::clWhite : GetStyleColor(style, row::PanelColor));
    // This runs after SetColor, so a page control's sheets take the new body colour through
    // GetColor.
    ApplyChildStyle(style);
    Invalidate();
    strip_->Invalidate();
}

void TswTab::SetBorderColor(Color c) {
    borderColor_ = c;
    // BorderColorChanged lets the page control pass the colour on to its sheets.
    BorderColorChanged();
    Invalidate();
    strip_->Invalidate();
}

void TswTab::ApplyChildStyle(TswUIStyle style) { ApplyUIStyleToChildren(*this, style); }

void TswTab::DoTabActive(int index) {
    // No event is fired while the control is loading.
    if (!Loading() && OnTabActive) OnTabActive(*this, index);
}

void TswTab::Paint(vcl::Canvas& canvas) {
    const int top = strip_->Height(), w = Width(), h = Height();
    canvas.Fill(RECT{0, top, w, h}, GetColor());
    const POINT edge[4] = {{0, top}, {0, h - 1}, {w - 1, h - 1}, {w - 1, top - 1}};
    // The edge covers the left, bottom and right sides below the strip and is open at the top.
    // With a strip 22 high and a 200 x 80 control, the points are (0,22), (0,79), (199,79) and
    // (199,21).
    canvas.Polyline(edge, 4, borderColor_);
}

TswTabControl::TswTabControl(vcl::Control* parent) : TswTab(parent, "TswTabControl") { SetUIStyle(style_); }

// ---- page control ----

TswPageControl::TswPageControl(vcl::Control* parent) : TswTab(parent, "TswPageControl") {
    // The strip holds no captions until sheets are inserted.
    strip_->SetTabs({});
    SetUIStyle(style_);
}

TswPageControl::~TswPageControl() {
    // Sheets destroyed after this point still hold a null page control and do not call
    // RemoveSheet. If RemoveSheet runs anyway, it stops after Renumber and shows no sheet.
    closing_ = true;
    for (TswTabSheet* s : sheets_) s->pageControl_ = nullptr;
}

void TswPageControl::InsertSheet(TswTabSheet& sheet) {
    sheet.pageControl_ = this;
    // A new sheet takes the control's colour and border colour and becomes the shown sheet.
    sheet.SetColor(GetColor());
    sheet.borderColor_ = borderColor_;
    sheets_.push_back(&sheet);
    Renumber();
    ShowSheet(&sheet);
}

void TswPageControl::RemoveSheet(TswTabSheet& sheet) {
    auto it = std::find(sheets_.begin(), sheets_.end(), &sheet);
    if (it == sheets_.end()) return;
    // The position is taken before the erase. The sheet that came just before the removed one is
    // shown: removing index 2 shows the sheet now at 1.
    const int index = static_cast<int>(it - sheets_.begin());
    sheets_.erase(it);
    sheet.pageControl_ = nullptr;
    Renumber();
    if (closing_) return;
    if (active_ == &sheet) active_ = nullptr;
    ShowSheet(Page(index - 1));
}

void TswPageControl::MoveSheet(TswTabSheet& sheet, int index) {
    auto it = std::find(sheets_.begin(), sheets_.end(), &sheet);
    if (it == sheets_.end()) return;
    sheets_.erase(it);
    // The index is not checked here; SetPageIndex checks the range before calling.
    sheets_.insert(sheets_.begin() + index, &sheet);
    Renumber();
    ShowSheet(&sheet);
}

void TswPageControl::Renumber() {
    std::vector<std::string> captions;
    for (size_t i = 0; i < sheets_.size(); ++i) {
        sheets_[i]->pageIndex_ = static_cast<int>(i);
        captions.push_back(sheets_[i]->Caption());
        // Visibility is set again by position, because the order of the sheets may have changed.
        strip_->SetTabVisible(static_cast<int>(i), sheets_[i]->tabVisible_);
    }
    strip_->SetTabs(captions);
}

void TswPageControl::ShowSheet(TswTabSheet* sheet) {
    active_ = sheet;
    if (!sheet) {
        for (TswTabSheet* s : sheets_) s->SetVisible(false);
        return;
    }
    // Passing the strip its own captions only marks it for repaint.
    strip_->SetTabs(strip_->Tabs());
    for (TswTabSheet* s : sheets_)
        if (s != sheet) s->SetVisible(false);
    sheet->SetVisible(true);
    sheet->BringToFront();
    // The strip's index follows without firing: only a choice by the user fires OnTabActive.
    if (strip_->TabIndex() != sheet->pageIndex_) {
        // Tracing the call: SetTabIndex calls DoTabActive, which finds that the page at that index
        // already equals active_ (set above), so no second ShowSheet runs. The handler is null, so
        // nothing fires.
        const TTabActiveNotify keep = std::move(OnTabActive);
        OnTabActive = nullptr;
        strip_->SetTabIndex(sheet->pageIndex_);
        OnTabActive = keep;
    }
}

void TswPageControl::SetActivePage(TswTabSheet* sheet) {
    // A sheet that belongs to another page control is ignored; nullptr hides every sheet.
    if (sheet && sheet->pageControl_ != this) return;
    ShowSheet(sheet);
}

void TswPageControl::DoTabActive(int index) {
    // A tab chosen in the strip shows its sheet unless that sheet is already active, and then the
    // event fires.
    if (TswTabSheet* s = Page(index); s && s != active_) ShowSheet(s);
    TswTab::DoTabActive(index);
}

void TswPageControl::ApplyChildStyle(TswUIStyle style) {
    // The style goes to each sheet's children, not to the page control's own direct controls.
    for (TswTabSheet* s : sheets_) {
        s->SetColor(GetColor());
        s->SetBorderColor(borderColor_);
        ApplyUIStyleToChildren(*s, style);
    }
}

void TswPageControl::BorderColorChanged() {
    for (TswTabSheet* s : sheets_) s->SetBorderColor(borderColor_);
}

void TswPageControl::ColorChanged() {
    TswTab::ColorChanged();
    for (TswTabSheet* s : sheets_) s->SetColor(GetColor());
}

// ---- sheets ----

TswTabSheet::TswTabSheet(vcl::Control* parent) : vcl::Panel(parent, "TswTabSheet") {
    SetBevelOuter(vcl::Bevel::None);
    SetAlign(vcl::Align::Client);
    // A sheet registers itself only when its parent is a page control.
    if (auto* pc = dynamic_cast<TswPageControl*>(parent)) pc->InsertSheet(*this);
}

TswTabSheet::~TswTabSheet() {
    if (pageControl_) pageControl_->RemoveSheet(*this);
}

void TswTabSheet::SetPageIndex(int i) {
    // Indexes outside 0..PageCount()-1, or a sheet with no page control, change nothing.
    if (!pageControl_ || i < 0 || i > pageControl_->PageCount() - 1) return;
    pageControl_->MoveSheet(*this, i);
}

void TswTabSheet::SetCaption(const std::string& c) {
    vcl::Panel::SetCaption(c);
    if (pageControl_) pageControl_->Renumber();
}

void TswTabSheet::SetTabVisible(bool v) {
    tabVisible_ = v;
    if (!pageControl_) return;
    pageControl_->Renumber();
    // Making a tab visible also shows its sheet.
    if (v) {
        pageControl_->ShowSheet(this);
        return;
    }
    if (pageControl_->ActivePage() != this) return;
    // When the active tab is hidden, the nearest visible tab before it is shown, else the nearest
    // after it. If no other tab is visible, the hidden sheet stays active. With sheets 0..3 and
    // sheet 2 hidden, the order checked is 1, 0, then 3.
    for (int i = pageIndex_ - 1; i >= 0; --i)
        if (pageControl_->Page(i)->tabVisible_) return pageControl_->ShowSheet(pageControl_->Page(i));
    for (int i = pageIndex_ + 1; i < pageControl_->PageCount(); ++i)
        if (pageControl_->Page(i)->tabVisible_) return pageControl_->ShowSheet(pageControl_->Page(i));
}

void TswTabSheet::Paint(vcl::Canvas& canvas) {
    const RECT r = ClientRect();
    canvas.Fill(r, GetColor());
    // The border covers the left, bottom and right sides. The right side starts at row -1, and the
    // top is open.
    const POINT edge[4] = {{0, 0}, {0, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, -1}};
    canvas.Polyline(edge, 4, borderColor_);
}

}  // namespace skin
