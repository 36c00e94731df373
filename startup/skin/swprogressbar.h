// A progress bar 12 pixels thick, lying or standing, filled with its style's picture and showing
// its percentage.
#pragma once
#include "swpublic.h"

namespace skin {

enum class TswProgressBarOrientation { swHorizontal, swVertical };

class TswProgressBar : public vcl::Control {
public:
    explicit TswProgressBar(vcl::Control* parent);

    TswUIStyle UIStyle() const { return style_; }
    // Named styles take the picture of the bar and the colours; Custom keeps what was set.
    void SetUIStyle(TswUIStyle style);
    Color CaptionColor() const { return captionColor_; }
    void SetCaptionColor(Color c) { captionColor_ = c; Invalidate(); }
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool v) { showCaption_ = v; Invalidate(); }
    // Hides the caption while Position = Min.
    bool SmartShowCaption() const { return smartShowCaption_; }
    void SetSmartShowCaption(bool v) { smartShowCaption_ = v; Invalidate(); }
    int Min() const { return min_; }
    void SetMin(int v);
    int Max() const { return max_; }
    void SetMax(int v);
    int Position() const { return position_; }
    void SetPosition(int v);
    TswProgressBarOrientation Orientation() const { return orientation_; }
    // Swaps to 12 x the longer side; a standing bar shows no caption.
    void SetOrientation(TswProgressBarOrientation o);
    Color BorderColor() const { return borderColor_; }
    void SetBorderColor(Color c) { borderColor_ = c; Invalidate(); }
    const BitmapPtr& Picture() const { return picture_; }
    void SetPicture(BitmapPtr p);

protected:
    void Paint(vcl::Canvas& canvas) override;
    bool EraseBackground(HDC) override { return true; }
    // A size is taken only when the bar stays 12 pixels thick.
    bool CanResize(int& width, int& height) override;

private:
    void Changed();
    TswUIStyle style_ = TswUIStyle::DeepBlue;
    Color captionColor_ = vcl::clWindowText;
    Color borderColor_ = 0;
    bool showCaption_ = true;
    bool smartShowCaption_ = false;
    int min_ = 0, max_ = 100, position_ = 50;
    TswProgressBarOrientation orientation_ = TswProgressBarOrientation::swHorizontal;
    BitmapPtr picture_;
    std::shared_ptr<vcl::Bitmap> standing_;  // the picture turned for a standing bar
    bool swapping_ = false;
};

}  // namespace skin
