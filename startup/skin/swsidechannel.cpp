/*
 * A panel that folds to a narrow side bar and widens to openWidth_ when the mouse comes over the
 * bar or the bar is clicked, depending on popupMode_. The constructor builds the parts: the side
 * bar with a centred button, and a caption strip with the pin button at its right. Open and Close
 * change the width either in one step or by Slide, which pumps messages between steps. The
 * animating_ flag blocks re-entry during a slide, and the shared alive_ flag lets a slide notice
 * that the channel was destroyed. Widths the channel sets itself run under sizing_, so Resized can
 * treat any other resize of the open channel as its new open width. A 500 ms timer, started after
 * opening unless the channel is pinned, closes it once the cursor is outside its window.
 */
#include "swsidechannel.h"

namespace skin {

namespace {
// The one timer id shared by StartTimer, StopTimer and WndProc.
constexpr UINT_PTR kCloseTimer = 1;
// The height of the caption strip; the pin is made just as tall.
constexpr int kStripHeight = 16;
}  // namespace

// The flat pin of the caption strip: up, the channel closes when the mouse leaves; down, it stays.
class TswSideChannel::PinButton : public vcl::Control {
public:
    explicit PinButton(vcl::Control* parent) : vcl::Control(parent, vcl::WindowSpec{"TswSideChannelPin"}) {
        SetBounds(0, 0, 20, kStripHeight);
    }
    bool Down() const { return down_; }
    void SetDown(bool v) {
        down_ = v;
        Invalidate();
    }

protected:
    bool EraseBackground(HDC) override { return true; }
    void Paint(vcl::Canvas& canvas) override {
        const int w = Width(), h = Height();
        if (w <= 0 || h <= 0) return;
        vcl::Bitmap off(w, h);
        vcl::Canvas c(off);
        // The background is filled with the parent's colour so the pin blends into the strip. The
        // control's own colour is used only when there is no parent.
        c.Fill(RECT{0, 0, w, h}, Parent() ? Parent()->GetColor() : GetColor());
        // The resource name follows down_. A missing picture leaves only the background and the
        // edge.
        if (BitmapPtr pic = StyleBitmap(down_ ? "SIDECHANNEL_BTN_ONTOP" : "SIDECHANNEL_BTN_NOONTOP"))
            c.Draw((w - pic->Width()) / 2, (h - pic->Height()) / 2, *pic, true);
        if (down_ || MouseInside()) {
            // A flat button shows its edge only when pointed at or down.
            const RECT r{0, 0, w, h};
            // The RECT is cast to non-const only because DrawEdge takes a non-const pointer.
            DrawEdge(c.Handle(), const_cast<RECT*>(&r), down_ ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        }
        // Everything is drawn into the off-screen bitmap first and copied to the window in one
        // step.
        canvas.CopyFrom(off);
    }
    // The repaint shows the hover edge when the mouse comes over the button.
    void MouseEnter() override {
        vcl::Control::MouseEnter();
        Invalidate();
    }
    // The repaint removes the hover edge when the mouse leaves the button.
    void MouseLeave() override {
        vcl::Control::MouseLeave();
        Invalidate();
    }

private:
    bool down_ = false;
};

TswSideChannel::TswSideChannel(vcl::Control* parent) : vcl::Panel(parent, "TswSideChannel") {
    SetBevelOuter(vcl::Bevel::None);
    vcl::Panel::SetCaption("");
    // A TswForm found on the parent form gives the colour; without one, the button face colour is
    // used for the panel, the bar and the strip alike.
    const vcl::Form* form = ParentForm();
    const Color color = form ? GetFormColor(*form) : vcl::clBtnFace;
    SetColor(color);

    sideBar_ = &Add<vcl::Panel>();
    sideBar_->SetBevelOuter(vcl::Bevel::None);
    sideBar_->SetColor(color);
    sideBar_->SetWidth(sideBarWidth_);
    barButton_ = &sideBar_->Add<TswButton>();
    barButton_->SetPicNormalResName("SIDECHANNEL_BAR_NORMAL");
    barButton_->SetPicMouseOnResName("SIDECHANNEL_BAR_MOUSEON");
    // A pressed bar button shows the same picture as a hovered one.
    barButton_->SetPicMouseDownResName("SIDECHANNEL_BAR_MOUSEON");
    barButton_->SetCaption("");

    strip_ = &Add<vcl::Panel>();
    strip_->SetBevelOuter(vcl::Bevel::None);
    strip_->SetHeight(kStripHeight);
    strip_->SetAlignment(vcl::TextAlign::Center);
    strip_->SetColor(color);
    pin_ = &strip_->Add<PinButton>();
    // The pin stays hidden while the channel is closed; Open shows it and places it.
    pin_->SetVisible(false);
    pin_->SetAnchors(vcl::akRight | vcl::akTop);
    pin_->OnClick = [this](vcl::Control&) { PinClicked(); };

    // Both the bar and its button call the same handlers, so the whole bar reacts. Each handler
    // checks popupMode_ when it fires, so changing the mode later takes effect at once.
    auto opener = [this](vcl::Control&) {
        if (popupMode_ == TswSideChannelPopupMode::swMouseOn) Open();
    };
    sideBar_->OnMouseEnter = opener;
    barButton_->OnMouseEnter = opener;
    auto clicker = [this](vcl::Control&) {
        if (popupMode_ == TswSideChannelPopupMode::swMouseClick) Open();
    };
    sideBar_->OnClick = clicker;
    barButton_->OnClick = clicker;

    SetChannelAlign(TswSideChannelAlign::swLeft);
    strip_->SetAlign(vcl::Align::Top);
    // The channel starts closed, only as wide as the side bar (10 pixels by default).
    SetChannelWidth(sideBarWidth_);  // closed at run time
}

TswSideChannel::~TswSideChannel() {
    *alive_ = false;
    StopTimer();
}

void TswSideChannel::SetChannelAlign(TswSideChannelAlign a) {
    align_ = a;
    // The panel and its bar take the same side, so the bar stays at the outer edge of the channel.
    SetAlign(a == TswSideChannelAlign::swLeft ? vcl::Align::Left : vcl::Align::Right);
    sideBar_->SetAlign(a == TswSideChannelAlign::swLeft ? vcl::Align::Left : vcl::Align::Right);
    PlaceBarButton();
}

void TswSideChannel::PlaceBarButton() {
    const int w = barButton_->Width(), h = barButton_->Height();
    // The button is centred in the bar. A vertical offset below 0 is clamped to 0, but a
    // horizontal one is not: an 8-pixel button in a 10-pixel bar sits at x = 1.
    barButton_->SetBounds((sideBar_->Width() - w) / 2, std::max(0, (sideBar_->Height() - h) / 2), w, h);
}

void TswSideChannel::SetOpenWidth(int w) {
    openWidth_ = w;
    // While the channel is closed or sliding, the width is only stored, and the next Open uses it.
    if (open_ && !animating_) SetChannelWidth(w);
}

void TswSideChannel::ColorChanged() {
    vcl::Panel::ColorChanged();
    // The check is needed because SetColor in the constructor runs before strip_ is created.
    if (strip_) strip_->SetColor(GetColor());
}

void TswSideChannel::SetSideBarColor(Color c) {
    sideBar_->SetColor(c);
    sideBar_->Invalidate();
}

void TswSideChannel::SetSideBarWidth(int w) {
    sideBarWidth_ = w;
    sideBar_->SetWidth(w);
    PlaceBarButton();
    // While the channel is closed, the panel's width follows the bar's width.
    if (!open_) SetChannelWidth(w);
}

void TswSideChannel::SetChannelCaption(const std::string& c) {
    caption_ = c;
    // While the channel is closed, the caption is only stored; Open puts it in the strip.
    if (open_) strip_->SetCaption(c);
}

bool TswSideChannel::PinDown() const { return pin_->Down(); }
vcl::Control& TswSideChannel::Pin() { return *pin_; }

void TswSideChannel::SetChannelWidth(int w) {
    // The flag tells CanResize and Resized that this width change comes from the channel itself.
    sizing_ = true;
    SetWidth(w);
    sizing_ = false;
}

bool TswSideChannel::CanResize(int& width, int& height) {
    (void)height;
    // A width set from outside is refused only while the channel is open and the width is under
    // 50. A closed channel accepts any width.
    return sizing_ || !open_ || width >= 50;
}

void TswSideChannel::Resized() {
    vcl::Panel::Resized();
    PlaceBarButton();
    // Someone else (the user, the program) resized the open channel: that is its open width now.
    if (open_ && !sizing_ && !animating_) openWidth_ = Width();
}

void TswSideChannel::Slide(const std::vector<int>& widths) {
    // Messages are handled between the steps, and with them the triggers that open or close the
    // channel: those are ignored while a slide runs (see Open and Close), and a channel destroyed
    // meanwhile is not touched again.
    animating_ = true;
    // The local copy keeps the flag readable after the channel and its own pointer are gone.
    const std::shared_ptr<bool> alive = alive_;
    for (int w : widths) {
        SetChannelWidth(w);
        Repaint();
        if (Parent()) Parent()->Repaint();
        vcl::Application::Instance().ProcessMessages();
        // When the channel was destroyed, this returns at once and leaves animating_ as it was.
        if (!*alive) return;
    }
    animating_ = false;
}

void TswSideChannel::Open() {
    if (open_ || animating_) return;
    // The pin is shown and placed at the strip's right edge before the slide, and placed again
    // once the final width is set.
    pin_->SetVisible(true);
    pin_->SetBounds(strip_->Width() - pin_->Width(), 0, pin_->Width(), kStripHeight);
    // open_ is set before the widening starts, so a second trigger during the slide is refused
    // both by this flag and by animating_.
    open_ = true;
    const std::shared_ptr<bool> alive = alive_;
    if (quickMove_) SetChannelWidth(openWidth_);
    else Slide(SideChannelOpenSteps(Width(), openWidth_));
    if (!*alive) return;
    // The final width is set explicitly, whatever the last slide step was.
    SetChannelWidth(openWidth_);
    pin_->SetBounds(strip_->Width() - pin_->Width(), 0, pin_->Width(), kStripHeight);
    // A pinned channel gets no close timer.
    if (!stayOn_) StartTimer();
    strip_->SetCaption(caption_);
    // OnPop fires only after the width, the pin and the caption are in place.
    if (OnPop) OnPop(*this);
}

void TswSideChannel::Close() {
    if (!open_ || animating_) return;
    // The timer is stopped before the slide pumps messages.
    StopTimer();
    const std::shared_ptr<bool> alive = alive_;
    if (!quickMove_) Slide(SideChannelCloseSteps(Width(), sideBarWidth_));
    if (!*alive) return;
    // The state is marked closed only after the slide, and then the width is set to the bar's
    // width.
    open_ = false;
    SetChannelWidth(sideBarWidth_);
    pin_->SetVisible(false);
    strip_->SetCaption("");
    // OnPush fires after the pin is hidden and the caption is cleared.
    if (OnPush) OnPush(*this);
}

void TswSideChannel::SetStayOn(bool v) {
    stayOn_ = v;
    pin_->SetDown(v);
    if (v) {
        // Because stayOn_ is already true, Open starts no timer. StopTimer also stops a timer left
        // from an earlier open.
        Open();
        StopTimer();
        return;
    }
    // Clearing the flag always closes without a slide: quickMove_ is forced on for this Close and
    // then restored.
    const bool quick = quickMove_;
    quickMove_ = true;
    Close();
    quickMove_ = quick;
}

void TswSideChannel::PinClicked() {
    // The pin only keeps the channel open or lets the timer close it again once the mouse is gone.
    stayOn_ = !pin_->Down();
    pin_->SetDown(stayOn_);
    if (stayOn_) StopTimer();
    else if (open_) StartTimer();
}

void TswSideChannel::StartTimer() {
    // Without a window handle no timer is set, and timer_ stays false.
    if (!Handle()) return;
    // A second SetTimer with the same id replaces the running timer, so repeated opens keep a
    // single 500 ms timer.
    SetTimer(Handle(), kCloseTimer, 500, nullptr);
    timer_ = true;
}

void TswSideChannel::StopTimer() {
    // KillTimer is called only for a timer that was started and while a handle exists; timer_ is
    // cleared in every case.
    if (timer_ && Handle()) KillTimer(Handle(), kCloseTimer);
    timer_ = false;
}

LRESULT TswSideChannel::WndProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kCloseTimer) {
        POINT p;
        GetCursorPos(&p);
        RECT r;
        GetWindowRect(Handle(), &r);
        // Both the cursor and the window rect are in screen coordinates. While the cursor is
        // inside, the timer keeps running and checks again on the next tick.
        if (!PtInRect(&r, p)) Close();
        return 0;
    }
    return vcl::Panel::WndProc(message, wParam, lParam);
}

}  // namespace skin
