// Hostile pages must end in a document: parse, serialise, read the text and select across it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dom.h"
#include "layout.h"

namespace {
// Gives layout fixed metrics: the font size and a quarter of it, and each character advancing size
// / 2 + 1 pixels, so at size 10 "abc" gets positions 0, 6, 12, 18.
class FixedMeasurer : public htmlview::Measurer {
public:
    htmlview::FontMetrics Metrics(const htmlview::FontSpec& f) override { return {f.size, f.size / 4}; }
    void Positions(const htmlview::FontSpec& f, std::string_view text, std::vector<int>& p) override {
        // One more position than characters: the last entry is where the text ends.
        p.resize(text.size() + 1);
        for (size_t i = 0; i <= text.size(); ++i) p[i] = static_cast<int>(i) * (f.size / 2 + 1);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view page(reinterpret_cast<const char*>(data), size);
    auto doc = htmlview::Document::Parse(page, "file:///C:/d/temp.htm");
    std::string html = doc->body()->outerHTML();
    std::string text = doc->visibleText();
    if (!text.empty()) {
        // Selects from a third of the text to a quarter before its end, e.g. 12 characters give 4
        // to 9; the start never passes the end.
        doc->selectVisible(text.size() / 3, text.size() - text.size() / 4);
        (void)doc->selectionHtmlText();
        (void)doc->selectionText();
    }
    FixedMeasurer measurer;
    // Lays out at 300 pixels wide, then hit-tests halfway down whatever height the page ended
    // with.
    auto layout = htmlview::LayOut(*doc, 300, measurer);
    (void)htmlview::HitTest(layout, *doc, 50, layout.height / 2);
    for (auto* e : doc->all()) {
        (void)e->innerText();
        if (e->isLink()) (void)e->toString();
        // Clicking runs each INPUT's click behaviour over the parsed tree.
        if (e->is("INPUT")) e->click();
    }
    return 0;
}
