// Shared pieces of the skinned controls: style propagation, form lookups and drawing helpers.
#pragma once
#include "layout.h"
#include "themes.h"
#include "vcl.h"

#include <memory>
#include <string>

namespace skin {

using vcl::Color;
using BitmapPtr = std::shared_ptr<const vcl::Bitmap>;

// A picture of the program's resources by name (loaded once, kept for the run); nullptr if missing.
BitmapPtr StyleBitmap(const std::string& name, HINSTANCE module = nullptr);
// The table's picture of a style and row; nullptr for Custom or a missing picture.
BitmapPtr StyleBitmap(TswUIStyle style, int row);

Color ThemeColor(TswUIStyle style, int row);

// The first TswForm among the container's direct controls decides; without one: the button-face
// colour, border colour 0 and DeepBlue.
Color GetFormColor(const vcl::Control& container);
Color GetFormBorderColor(const vcl::Control& container);
TswUIStyle GetFormUIStyle(const vcl::Control& container);
// The same, asked of the form a control stands on.
TswUIStyle OwnerFormUIStyle(const vcl::Control& control);

void ApplyUIStyleToChildren(vcl::Control& container, TswUIStyle style);
void ApplyUIStyleToContainers(vcl::Control& form, TswUIStyle style);

void PaintParentBackground(vcl::Canvas& canvas, const vcl::Control& control);
void TileDraw(vcl::Canvas& canvas, const vcl::Bitmap& picture, const RECT& rect);
bool PointInRect(POINT p, const RECT& r);
RECT GetWorkAreaRect();
void PlaceControlAt(vcl::Control& control, POINT p);
void SetFormBoundsRect(vcl::Form& form, const RECT& r);
void DrawSkinButtonBitmap(const vcl::Bitmap& face, vcl::Canvas& canvas, const RECT& rect, bool transparent);
// A one-pixel frame in outer around the whole window and one in inner just inside it.
void DrawControlBorder(HWND window, Color outer, Color inner);
std::string PCharToString(const char* text);
void DrawThreePartBitmap(const vcl::Bitmap& bitmap, vcl::Canvas& canvas, const RECT& rect, bool transparent);
void RotateBitmap90(vcl::Bitmap& bitmap);

inline RECT ToRect(const Rc& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace skin
