/*
 * Wraps a common-controls image list of one picture size, with masks. Add hands the list a
 * device-dependent copy of a Bitmap, and Draw paints transparently, blended to half when greyed;
 * each method does nothing or returns 0 or -1 when the list could not be created.
 */
#include "imagelist.h"

#include "application.h"

namespace vcl {

ImageList::ImageList(int width, int height) : width_(width), height_(height) {
    Application::Instance();  // the common controls are initialised with it
    // The list starts with room for 4 images and grows by 4.
    list_ = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 4, 4);
}

ImageList::~ImageList() {
    if (list_) ImageList_Destroy(list_);
}

int ImageList::Count() const { return list_ ? ImageList_GetImageCount(list_) : 0; }

int ImageList::AddIcon(HICON icon) { return list_ && icon ? ImageList_AddIcon(list_, icon) : -1; }

int ImageList::Add(const Bitmap& bitmap, bool masked) {
    if (!list_ || bitmap.Empty()) return -1;
    // The list wants a bitmap that no device context holds, so it gets a copy of its own.
    HDC screen = GetDC(nullptr);
    // The copy is deleted when Add returns, after the list has taken its pixels.
    GdiObject copy(CreateCompatibleBitmap(screen, bitmap.Width(), bitmap.Height()));
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, copy.get());
    GdiFlush();
    BitBlt(dc, 0, 0, bitmap.Width(), bitmap.Height(), bitmap.Dc(), 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    HBITMAP h = static_cast<HBITMAP>(copy.get());
    // When masked, every pixel matching pixel (0, 0) becomes transparent.
    return masked ? ImageList_AddMasked(list_, h, ColorToRGB(bitmap.Pixel(0, 0))) : ImageList_Add(list_, h, nullptr);
}

void ImageList::Delete(int index) {
    if (list_) ImageList_Remove(list_, index);
}

void ImageList::Clear() {
    if (list_) ImageList_RemoveAll(list_);
}

void ImageList::Draw(HDC dc, int index, int x, int y, bool greyed) const {
    if (!list_) return;
    ImageList_DrawEx(list_, index, dc, x, y, 0, 0, CLR_NONE, CLR_NONE, greyed ? (ILD_TRANSPARENT | ILD_BLEND50) : ILD_TRANSPARENT);
}

}  // namespace vcl
