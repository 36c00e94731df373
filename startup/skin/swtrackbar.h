// A track bar: a bar picture along the track and a slider picture on a child panel that the mouse
// moves; lying or standing (the standing bar is the lying picture turned).
#pragma once
#include "swimagepanel.h"

#include <functional>

namespace skin {

enum class TswTrackBarOrientation { trHorizontal, trVertical };

class TswTrackBar : public vcl::Control {
public:
    explicit TswTrackBar(vcl::Control* parent);

    TswTrackBarOrientation Orientation() const { return orientation_; }
    void SetOrientation(TswTrackBarOrientation o);
    TswUIStyle UIStyle() const { return style_; }
    // A style equal to the current one is ignored.
    void SetUIStyle(TswUIStyle style);
    const BitmapPtr& BarImage() const { return bar_; }
    void SetBarImage(BitmapPtr p);
    BitmapPtr SliderImage() const { return slider_->Picture(); }
    void SetSliderImage(BitmapPtr p);
    int Min() const { return min_; }
    void SetMin(int v);
    int Max() const { return max_; }
    void SetMax(int v);
    int Position() const { return position_; }
    // Kept within Min..Max; moves the slider and reports the change.
    void SetPosition(int v);

    TswImagePanel& Slider() { return *slider_; }
    bool Dragging() const { return dragging_; }
    // Length of the track and of the slider along it.
    int TrackLength() const;
    int SliderLength() const;

    std::function<void(TswTrackBar&)> OnChange;

protected:
    void Paint(vcl::Canvas& canvas) override;
    bool EraseBackground(HDC) override { return true; }
    void MouseDown(vcl::MouseButton button, int x, int y) override;
    void Resized() override { PlaceSlider(); }

private:
    void PlaceSlider();
    void LoadStylePictures();
    void SliderDown(vcl::MouseButton button, int x, int y);
    void SliderMove(int x, int y);
    void SliderUp();
    bool Lying() const { return orientation_ == TswTrackBarOrientation::trHorizontal; }

    TswUIStyle style_ = TswUIStyle::Custom;
    TswTrackBarOrientation orientation_ = TswTrackBarOrientation::trHorizontal;
    BitmapPtr bar_;
    TswImagePanel* slider_ = nullptr;
    int min_ = 0, max_ = 100, position_ = 0;
    bool dragging_ = false;
    int grab_ = 0;  // where along the slider it was taken
};

}  // namespace skin
