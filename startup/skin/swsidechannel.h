// A side channel: a panel that stays folded to a narrow side bar at the left or right of its
// parent and slides open when the mouse comes over the bar (or the bar is clicked), closing again
// half a second after the mouse has left it unless it is pinned open.
#pragma once
#include "swbutton.h"

#include <functional>
#include <memory>

namespace skin {

enum class TswSideChannelAlign { swLeft, swRight };
enum class TswSideChannelPopupMode { swMouseOn, swMouseClick };

class TswSideChannel : public vcl::Panel {
public:
    explicit TswSideChannel(vcl::Control* parent);
    ~TswSideChannel() override;

    // The open width (the panel itself is only the side bar wide while closed).
    int OpenWidth() const { return openWidth_; }
    void SetOpenWidth(int w);
    Color SideBarColor() const { return sideBar_->GetColor(); }
    void SetSideBarColor(Color c);
    int SideBarWidth() const { return sideBarWidth_; }
    void SetSideBarWidth(int w);
    // Shown in the caption strip while open.
    std::string ChannelCaption() const { return caption_; }
    void SetChannelCaption(const std::string& c);
    // Where the caption stands in its strip (centred after creation).
    vcl::TextAlign CaptionAlignment() const { return strip_->Alignment(); }
    void SetCaptionAlignment(vcl::TextAlign a) { strip_->SetAlignment(a); }
    TswSideChannelAlign ChannelAlign() const { return align_; }
    void SetChannelAlign(TswSideChannelAlign a);
    // Set: opens and stays open with the pin down; cleared: closes at once.
    bool StayOn() const { return stayOn_; }
    void SetStayOn(bool v);
    TswSideChannelPopupMode PopupMode() const { return popupMode_; }
    void SetPopupMode(TswSideChannelPopupMode m) { popupMode_ = m; }
    // Opens and closes in one step instead of sliding.
    bool QuickMove() const { return quickMove_; }
    void SetQuickMove(bool v) { quickMove_ = v; }

    bool IsOpen() const { return open_; }
    bool Animating() const { return animating_; }
    void Open();
    void Close();
    // The parts, for tests and for programs that place their own controls.
    vcl::Panel& SideBar() { return *sideBar_; }
    TswButton& SideBarButton() { return *barButton_; }
    vcl::Panel& CaptionStrip() { return *strip_; }
    vcl::Control& Pin();
    bool PinDown() const;

    std::function<void(TswSideChannel&)> OnPop;
    std::function<void(TswSideChannel&)> OnPush;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool CanResize(int& width, int& height) override;
    void Resized() override;
    // The caption strip shows in the channel's colour.
    void ColorChanged() override;

private:
    class PinButton;
    void Slide(const std::vector<int>& widths);
    void SetChannelWidth(int w);
    void StartTimer();
    void StopTimer();
    void PinClicked();
    void PlaceBarButton();

    vcl::Panel* sideBar_ = nullptr;
    TswButton* barButton_ = nullptr;
    vcl::Panel* strip_ = nullptr;
    PinButton* pin_ = nullptr;
    std::string caption_;
    int openWidth_ = 185;
    int sideBarWidth_ = 10;
    TswSideChannelAlign align_ = TswSideChannelAlign::swLeft;
    TswSideChannelPopupMode popupMode_ = TswSideChannelPopupMode::swMouseOn;
    bool stayOn_ = false;
    bool quickMove_ = false;
    bool open_ = false;
    bool animating_ = false;
    bool sizing_ = false;  // widths set by the channel itself
    bool timer_ = false;
    // Cleared at destruction: a slide that handles messages checks it before touching the channel.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace skin
