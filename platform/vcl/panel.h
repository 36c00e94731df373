// A plain panel: a coloured area with an optional bevel and caption; children may align in it,
// inside its border width.
#pragma once
#include "control.h"

namespace vcl {

enum class Bevel { None, Raised, Lowered };
enum class TextAlign { Left, Center, Right };

class Panel : public Control {
public:
    explicit Panel(Control* parent, const char* className = "TPanel");

    Bevel BevelOuter() const { return bevel_; }
    void SetBevelOuter(Bevel bevel) { bevel_ = bevel; Invalidate(); }
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width) { borderWidth_ = width; Realign(); Invalidate(); }
    TextAlign Alignment() const { return alignment_; }
    void SetAlignment(TextAlign a) { alignment_ = a; Invalidate(); }

protected:
    void Paint(Canvas& canvas) override;
    RECT AlignRect() const override;

private:
    Bevel bevel_ = Bevel::Raised;
    int borderWidth_ = 0;
    TextAlign alignment_ = TextAlign::Center;
};

}  // namespace vcl
