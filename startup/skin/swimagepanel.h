// Panels that show a picture drawn normally, stretched or tiled, optionally over the parent's
// background, with a one-line caption.
#pragma once
#include "swpublic.h"

namespace skin {

enum class TswDrawStyle { swNormal = 0, swStretch = 1, swTile = 2 };

class TswCustomPanel : public vcl::Panel {
public:
    TswCustomPanel(vcl::Control* parent, const char* className);

    const BitmapPtr& Picture() const { return picture_; }
    void SetPicture(BitmapPtr picture);
    bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool v);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    TswDrawStyle DrawStyle() const { return drawStyle_; }
    void SetDrawStyle(TswDrawStyle s);
    RECT CaptionRect() const { return captionRect_; }
    // Passes a style on to the direct children.
    virtual void ApplyChildStyle(TswUIStyle style) { ApplyUIStyleToChildren(*this, style); }

protected:
    void Paint(vcl::Canvas& canvas) override;
    bool EraseBackground(HDC) override { return true; }
    void Resized() override { Invalidate(); }
    void TextChanged() override { Invalidate(); }
    virtual void FillBackground();
    virtual void PictureChanged();

private:
    void ApplyAutoSize();
    BitmapPtr picture_;
    bool transparent_ = false;
    bool autoSize_ = false;
    TswDrawStyle drawStyle_ = TswDrawStyle::swNormal;
    RECT captionRect_{};
};

class TswImagePanel : public TswCustomPanel {
public:
    explicit TswImagePanel(vcl::Control* parent) : TswCustomPanel(parent, "TswImagePanel") {}
};

}  // namespace skin
