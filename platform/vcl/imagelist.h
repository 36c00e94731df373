// An image list of small pictures (icons or masked bitmaps) of one size.
#pragma once
#include "graphics.h"

#include <commctrl.h>

namespace vcl {

class ImageList {
public:
    ImageList(int width, int height);
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    HIMAGELIST Handle() const { return list_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const;
    // Each returns the new image's index, or -1.
    int AddIcon(HICON icon);
    // The bitmap with the colour of its pixel (0, 0) taken as transparent when masked.
    int Add(const Bitmap& bitmap, bool masked);
    void Delete(int index);
    void Clear();
    void Draw(HDC dc, int index, int x, int y, bool greyed = false) const;

private:
    HIMAGELIST list_ = nullptr;
    int width_, height_;
};

}  // namespace vcl
