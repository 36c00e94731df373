/*
 * Measures text and loads pictures for the layout through GDI and OLE. Each font is created once
 * per face, size and style and kept in fonts_ until the measurer is destroyed. Metrics and
 * Positions select fonts into one memory DC and restore the previous font each time. Pictures are
 * cached per address, failures included, until ForgetPictures.
 */
#include "gdi_measurer.h"

#include <vector>

#include "cp1250.h"
#include "url.h"

namespace htmlview {
namespace {

bool IsSymbolFace(const std::string& face) {
    std::string f = text1250::Lower(face);
    return f == "wingdings" || f == "webdings" || f == "symbol" || f.rfind("wingdings ", 0) == 0;
}

}  // namespace

GdiMeasurer::GdiMeasurer() : dc_(CreateCompatibleDC(nullptr)) {}

GdiMeasurer::~GdiMeasurer() {
    fonts_.clear();
    if (dc_) DeleteDC(dc_);
}

HFONT GdiMeasurer::Font(const FontSpec& f) {
    // Face names that differ only in case count as one font; a monospace spec always uses Courier
    // New, whatever face it names.
    Key key{text1250::Lower(f.face), f.size, f.bold, f.italic, f.underline, f.monospace};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    std::string face = f.monospace ? "Courier New" : f.face.empty() ? "Tahoma" : f.face;
    BYTE charset = IsSymbolFace(face) ? SYMBOL_CHARSET : DEFAULT_CHARSET;
    BYTE pitch = f.monospace ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
    // A negative height asks GDI for the character height in pixels rather than the cell height;
    // face names are cut to 31 characters to fit LOGFONT's 32.
    HFONT font = CreateFontA(-f.size, 0, 0, 0, f.bold ? FW_BOLD : FW_NORMAL, f.italic, f.underline, FALSE, charset,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitch, face.substr(0, 31).c_str());
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return fonts_.emplace(key, UniqueFont(font)).first->second.get();
}

FontMetrics GdiMeasurer::Metrics(const FontSpec& f) {
    Key key{text1250::Lower(f.face), f.size, f.bold, f.italic, f.underline, f.monospace};
    auto it = metrics_.find(key);
    if (it != metrics_.end()) return it->second;
    HGDIOBJ old = SelectObject(dc_, Font(f));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc_, &tm);
    SelectObject(dc_, old);
    FontMetrics m{static_cast<int>(tm.tmAscent), static_cast<int>(tm.tmDescent)};
    // A font that reports no height falls back to the size and a quarter of it: size 16 gives
    // ascent 16 and descent 4.
    if (m.ascent + m.descent <= 0) m = {f.size, f.size / 4};
    metrics_[key] = m;
    return m;
}

bool GdiMeasurer::IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

bool GdiMeasurer::IsSymbol(const FontSpec& f) { return !f.monospace && IsSymbolFace(f.face); }

bool GdiMeasurer::HasGlyph(const FontSpec& f, char c) {
    HGDIOBJ old = SelectObject(dc_, Font(f));
    // A symbol face that is not installed comes back as an ordinary face: its letters are not
    // the pictures the page meant.
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc_, LF_FACESIZE, face);
    if (!text1250::EqualsNoCase(face, f.face)) {
        SelectObject(dc_, old);
        return false;
    }
    WORD glyph = 0xFFFF;
    // With GGI_MARK_NONEXISTING_GLYPHS, a missing glyph comes back as 0xFFFF.
    DWORD n = GetGlyphIndicesA(dc_, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc_, old);
    return n == 1 && glyph != 0xFFFF;
}

void GdiMeasurer::Positions(const FontSpec& f, std::string_view text, std::vector<int>& positions) {
    // positions[i] is the x offset where byte i starts, so there is one more entry than there are
    // bytes, and positions[0] is 0.
    positions.assign(text.size() + 1, 0);
    if (text.empty()) return;
    if (IsSymbol(f)) {
        // Pictures the font lacks are drawn by the view in a square of the font's size.
        for (size_t i = 0; i < text.size(); ++i) {
            int w = f.size;
            if (HasGlyph(f, text[i])) {
                HGDIOBJ old = SelectObject(dc_, Font(f));
                SIZE size{};
                if (GetTextExtentPoint32A(dc_, &text[i], 1, &size)) w = size.cx;
                SelectObject(dc_, old);
            }
            // Each symbol advances by its own width, or by the font size when the font lacks it.
            positions[i + 1] = positions[i] + w;
        }
        return;
    }
    HGDIOBJ old = SelectObject(dc_, Font(f));
    std::vector<INT> dx(text.size());
    SIZE size{};
    if (GetTextExtentExPointA(dc_, text.data(), static_cast<int>(text.size()), 0, nullptr, dx.data(), &size)) {
        // Control characters (the template tools separate pieces of text with NUL) take no room
        // and are not drawn; the font would show them as boxes.
        int hidden = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            // dx holds cumulative extents. A control character's own width is subtracted from it
            // and from everything after it, and max keeps positions from going back: "a\0b" with
            // extents 7, 14, 21 gives 0, 7, 7, 14.
            int own = dx[i] - (i ? dx[i - 1] : 0);
            if (IsControl(text[i])) hidden += own;
            positions[i + 1] = std::max(dx[i] - hidden, positions[i]);
        }
    } else {
        // If measuring fails, each byte is given half the font size.
        for (size_t i = 0; i < text.size(); ++i) positions[i + 1] = positions[i] + f.size / 2;
    }
    SelectObject(dc_, old);
}

Picture::Picture(IPicture* picture) : picture_(picture) {
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    picture_->get_Width(&w);
    picture_->get_Height(&h);
    // HIMETRIC (0.01 mm) to pixels at 96 dots per inch.
    width_ = MulDiv(w, 96, 2540);
    // 2540 HIMETRIC units are one inch, so a picture 2540 units wide or high is 96 pixels.
    height_ = MulDiv(h, 96, 2540);
}

Picture::~Picture() { picture_->Release(); }

void Picture::Draw(HDC dc, int x, int y, int w, int h) const {
    OLE_XSIZE_HIMETRIC hw = 0;
    OLE_YSIZE_HIMETRIC hh = 0;
    picture_->get_Width(&hw);
    picture_->get_Height(&hh);
    // HIMETRIC runs bottom-up, so the source starts at the height and moves up by it, which draws
    // the picture upright.
    picture_->Render(dc, x, y, w, h, 0, hh, hw, -hh, nullptr);
}

const Picture* GdiMeasurer::LoadPicture(const std::string& address) {
    auto it = pictures_.find(address);
    if (it != pictures_.end()) return it->second.get();
    // The slot is made before loading, so a failed load stays as nullptr and is not retried until
    // ForgetPictures.
    std::unique_ptr<Picture>& slot = pictures_[address];
    std::string path = PathFromFileUrl(address);
    if (path.empty() || IsNetworkPath(path)) return nullptr;  // nothing is ever fetched from the network
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    DWORD size = GetFileSize(file, nullptr);
    // Files that are empty, of unknown size, or 64 MiB or larger are not read.
    HGLOBAL memory = size != INVALID_FILE_SIZE && size > 0 && size < (64u << 20) ? GlobalAlloc(GMEM_MOVEABLE, size) : nullptr;
    DWORD read = 0;
    bool ok = false;
    if (memory) {
        void* p = GlobalLock(memory);
        ok = p && ReadFile(file, p, size, &read, nullptr) && read == size;
        GlobalUnlock(memory);
    }
    CloseHandle(file);
    if (!ok) {
        if (memory) GlobalFree(memory);
        return nullptr;
    }
    IStream* stream = nullptr;
    // With TRUE the stream owns the memory block and frees it when released, so the block is freed
    // by hand only if the stream cannot be made.
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        GlobalFree(memory);
        return nullptr;
    }
    IPicture* picture = nullptr;
    HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture, reinterpret_cast<void**>(&picture));
    stream->Release();
    if (FAILED(hr) || !picture) return nullptr;
    slot = std::make_unique<Picture>(picture);
    return slot.get();
}

bool GdiMeasurer::PictureSize(const std::string& address, int* w, int* h) {
    const Picture* picture = LoadPicture(address);
    if (!picture) return false;
    *w = picture->width();
    *h = picture->height();
    return true;
}

}  // namespace htmlview
