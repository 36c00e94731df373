// Hostile pages must end in a document: parse, serialise, read the text and select across it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view page(reinterpret_cast<const char*>(data), size);
    auto doc = htmlview::Document::Parse(page, "file:///C:/d/temp.htm");
    std::string html = doc->body()->outerHTML();
    std::string text = doc->visibleText();
    if (!text.empty()) {
        doc->selectVisible(text.size() / 3, text.size() - text.size() / 4);
        (void)doc->selectionHtmlText();
        (void)doc->selectionText();
    }
    for (auto* e : doc->all()) {
        (void)e->innerText();
        if (e->isLink()) (void)e->toString();
        if (e->is("INPUT")) e->click();
    }
    return 0;
}
