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
    Key key{text1250::Lower(f.face), f.size, f.bold, f.italic, f.underline, f.monospace};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second.get();
    std::string face = f.monospace ? "Courier New" : f.face.empty() ? "Tahoma" : f.face;
    BYTE charset = IsSymbolFace(face) ? SYMBOL_CHARSET : DEFAULT_CHARSET;
    BYTE pitch = f.monospace ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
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
    if (m.ascent + m.descent <= 0) m = {f.size, f.size / 4};
    metrics_[key] = m;
    return m;
}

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
    DWORD n = GetGlyphIndicesA(dc_, &c, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc_, old);
    return n == 1 && glyph != 0xFFFF;
}

void GdiMeasurer::Positions(const FontSpec& f, std::string_view text, std::vector<int>& positions) {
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
            positions[i + 1] = positions[i] + w;
        }
        return;
    }
    HGDIOBJ old = SelectObject(dc_, Font(f));
    std::vector<INT> dx(text.size());
    SIZE size{};
    if (GetTextExtentExPointA(dc_, text.data(), static_cast<int>(text.size()), 0, nullptr, dx.data(), &size)) {
        for (size_t i = 0; i < text.size(); ++i) positions[i + 1] = std::max(dx[i], positions[i]);
    } else {
        for (size_t i = 0; i < text.size(); ++i) positions[i + 1] = positions[i] + f.size / 2;
    }
    SelectObject(dc_, old);
}

HBITMAP LoadLocalPicture(const std::string& address) {
    std::string path = PathFromFileUrl(address);
    if (path.empty()) return nullptr;  // nothing is ever fetched from the network
    for (char& c : path)
        if (c == '/') c = '\\';
    return static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

bool GdiMeasurer::PictureSize(const std::string& address, int* w, int* h) {
    HBITMAP bitmap = LoadLocalPicture(address);
    if (!bitmap) return false;
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    DeleteObject(bitmap);
    *w = info.bmWidth;
    *h = info.bmHeight;
    return true;
}

}  // namespace htmlview
